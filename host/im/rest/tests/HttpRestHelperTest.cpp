// The IM REST calls: what each one sends, and how each shapes its reply.
#include "im/rest/HttpRestHelper.h"

#include "RestTestSupport.h"
#include "im/rest/HttpServiceFactory.h"
#include "im/rest/RestCallCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace resttest;
using fakehttp::RestCall;
using fakehttp::RestReply;

namespace {
class HelperTest : public RestFixture {
protected:
    void SetUp() override
    {
        RestFixture::SetUp();
        helper = &HttpRestHelper::sharedInstance();
        // Point the process's default endpoint at this test's fake.
        HttpServiceFactory::addServices(HttpServiceFactory::kDefaultServiceName, url(), true);
    }

    // Waits until the fake has seen one more request than before.
    void waitForRequest(int before)
    {
        ASSERT_TRUE(testsupport::runUntil([&] { return int(rest.calls().size()) > before; }));
    }

    HttpRestHelper* helper = nullptr;
};

QJsonObject obj(std::initializer_list<QPair<QString, QJsonValue>> pairs)
{
    return QJsonObject(pairs);
}

template <typename T> auto record(std::shared_ptr<Outcome<T>> r)
{
    return [r](bool ok, T value, RestOutcome outcome) {
        ++r->calls;
        r->success = ok;
        r->value = value;
        r->outcome = outcome;
    };
}
}

TEST_F(HelperTest, EveryCallSendsItsTripleAndExactlyItsKeys)
{
    using H = HttpRestHelper;
    auto text = [](bool, QString, RestOutcome) { };
    auto json = [](bool, QVariant, RestOutcome) { };
    auto maps = [](bool, QList<QVariantMap>, RestOutcome) { };
    auto user = [](bool, std::shared_ptr<UserEntity>, RestOutcome) { };
    auto users = [](bool, QList<std::shared_ptr<UserEntity>>, RestOutcome) { };
    auto group = [](bool, std::shared_ptr<GroupEntity>, RestOutcome) { };
    auto groups = [](bool, QList<std::shared_ptr<GroupEntity>>, RestOutcome) { };
    auto members = [](bool, QList<std::shared_ptr<GroupMemberEntity>>, RestOutcome) { };
    auto owner = std::make_shared<GroupMemberEntity>();
    owner->setUser_uid(kUid);
    owner->setNickname("Me");

    struct Case {
        QString method;
        std::function<void(H&)> invoke;
        int p, j, a;
        QJsonValue newData;
    };
    const QList<Case> cases {
        { "submitLoginToServerV2",
            [&](H& h) {
                h.submitLoginToServerV2(QVariantMap { { "loginName", "me@example.org" }, { "loginType", "0" } }, json,
                    nullptr, false, nullptr);
            },
            1017, -1, -1, obj({ { "loginName", "me@example.org" }, { "loginType", "0" } }) },
        { "submitLogoutToServer",
            [&](H& h) { h.submitLogoutToServer(QVariantMap { { "uid", kUid }, { "dontClearDeviceToken", "0" } }); }, -2,
            -1, -1, obj({ { "uid", kUid }, { "dontClearDeviceToken", "0" } }) },
        { "submitGetSMS", [&](H& h) { h.submitGetSMS("13800000000", "1", text, nullptr, false, nullptr); }, 1008, 1, 27,
            obj({ { "phone_num", "13800000000" }, { "biz_type", "1" } }) },
        { "submitRegisterToServer",
            [&](H& h) {
                h.submitRegisterToServer(
                    QVariantMap { { "neadPhone", false }, { "user_mail", "n@example.org" } }, json, nullptr);
            },
            1008, 1, 7, obj({ { "neadPhone", false }, { "user_mail", "n@example.org" } }) },
        { "submitForgotPasswordToServer",
            [&](H& h) { h.submitForgotPasswordToServer("me@example.org", text, nullptr); }, 1008, 3, 9,
            QJsonValue("me@example.org") },
        { "submitUserBaseInfoModifiyToServer",
            [&](H& h) { h.submitUserBaseInfoModifiyToServer(kUid, "Nick", "1", text, nullptr); }, 1008, 1, 8,
            obj({ { "nickName", "Nick" }, { "sex", "1" }, { "uid", kUid } }) },
        { "submitUserPasswordModifiyToServer",
            [&](H& h) { h.submitUserPasswordModifiyToServer(kUid, "old", "new", text, nullptr); }, 1008, 1, 9,
            obj({ { "uid", kUid }, { "old_psw", "old" }, { "psw", "new" } }) },
        { "submitUserWhatsUpModifiyToServer",
            [&](H& h) { h.submitUserWhatsUpModifiyToServer(kUid, "hi", text, nullptr); }, 1008, 1, 22,
            obj({ { "whats_up", "hi" }, { "uid", kUid } }) },
        { "submitUserOtherCaptionModifiyToServer",
            [&](H& h) { h.submitUserOtherCaptionModifiyToServer(kUid, "about", text, nullptr); }, 1008, 1, 24,
            obj({ { "user_desc", "about" }, { "uid", kUid } }) },
        { "submitGetRosterToServer", [&](H& h) { h.submitGetRosterToServer(kUid, users, nullptr); }, 1008, 2, 7,
            QJsonValue(kUid) },
        { "submitRosterRemarkModifiyToServer",
            [&](H& h) { h.submitRosterRemarkModifiyToServer("R", "139", "more", kUid, "400002", text, nullptr); }, 1008,
            2, 8,
            obj({ { "remark", "R" }, { "mobile_num", "139" }, { "more_desc", "more" }, { "user_uid", kUid },
                { "friend_user_uid", "400002" } }) },
        { "submitGetOfflineChatMessagesToServer",
            [&](H& h) { h.submitGetOfflineChatMessagesTextToServer(kUid, QString(), text, nullptr); }, 1008, 4, 8,
            obj({ { "user_uid", kUid }, { "include_fp", "1" } }) },
        { "submitGetOfflineAddFriendsReqToServer",
            [&](H& h) { h.submitGetOfflineAddFriendsReqToServer(kUid, users, nullptr); }, 1008, 4, 7,
            QJsonValue(kUid) },
        { "submitDeleteFriendToServer", [&](H& h) { h.submitDeleteFriendToServer(kUid, "400002", text, nullptr); },
            1008, 5, 7, obj({ { "local_uid", kUid }, { "friend_uid", "400002" } }) },
        { "submitGetRandomFindFriendsToServer",
            [&](H& h) { h.submitGetRandomFindFriendsToServer(kUid, "1", "0", users, nullptr); }, 1008, 3, 23,
            obj({ { "local_uid", kUid }, { "sex_condition", "1" }, { "online_condition", "0" } }) },
        { "submitGetFriendInfoToServer",
            [&](H& h) { h.submitGetFriendInfoToServer(true, "f@example.org", QString(), user, nullptr); }, 1008, 3, 8,
            obj({ { "use_mail", "1" }, { "friend_mail", "f@example.org" }, { "friend_uid", "" },
                { "my_uid", kUid } }) },
        { "submitInviteFriendToServer",
            [&](H& h) { h.submitInviteFriendToServer("f@example.org", "Me", "me@example.org", kUid, text, nullptr); },
            1008, 3, 7,
            obj({ { "receiver_mail", "f@example.org" }, { "local_nickname", "Me" }, { "local_mail", "me@example.org" },
                { "local_uid", kUid } }) },
        { "submitDeleteProfileBinaryToServer",
            [&](H& h) { h.submitDeleteProfileBinaryToServer("9", "a.jpg", "0", text, nullptr); }, 1008, 10, 7,
            obj({ { "resourceId", "9" }, { "fileName", "a.jpg" }, { "resType", "0" } }) },
        { "queryPhotosOrVoicesCountFromServer",
            [&](H& h) { h.queryPhotosOrVoicesCountFromServer(kUid, [](bool, int, int, RestOutcome) { }, nullptr); },
            1008, 10, 8, obj({ { "user_uid", kUid } }) },
        { "queryPhotosOrVoicesListFromServer",
            [&](H& h) { h.queryPhotosOrVoicesListFromServer(kUid, 1, maps, nullptr); }, 1008, 10, 9,
            obj({ { "user_uid", kUid }, { "res_type", "1" } }) },
        { "queryPhotosPreviewListFromServer", [&](H& h) { h.queryPhotosPreviewListFromServer(kUid, json, nullptr); },
            1008, 10, 22, obj({ { "user_uid", kUid } }) },
        { "queryBigFileInfoFromServer",
            [&](H& h) {
                h.queryBigFileInfoFromServer(
                    "abc", kUid, 2, [](bool, const QString&, int, RestOutcome) { }, nullptr, nullptr);
            },
            1015, 23, 7, obj({ { "file_md5", "abc" }, { "user_uid", kUid }, { "file_type", "2" } }) },
        { "submitGetGroupsListFromServer", [&](H& h) { h.submitGetGroupsListFromServer(kUid, groups, nullptr); }, 1016,
            25, 7, QJsonValue(kUid) },
        { "submitGetGroupInfoToServer", [&](H& h) { h.submitGetGroupInfoToServer("g1", QString(), group, nullptr); },
            1016, 25, 8, obj({ { "gid", "g1" }, { "my_user_id", "" } }) },
        { "submitGetGroupMembersListFromServer",
            [&](H& h) { h.submitGetGroupMembersListFromServer("g1", members, nullptr); }, 1016, 25, 9,
            QJsonValue("g1") },
        { "submitCreateGroupToServer",
            [&](H& h) { h.submitCreateGroupToServer(kUid, "Me", { owner }, group, nullptr); }, 1016, 24, 7,
            obj({ { "owner_uid", kUid }, { "owner_nickname", "Me" },
                { "members",
                    ORUToolKits::toJSONForObjectsArray(QList<std::shared_ptr<GroupMemberEntity>> { owner }) } }) },
        { "submitGroupNameModifiyToServer",
            [&](H& h) { h.submitGroupNameModifiyToServer("New", "g1", kUid, "Me", text, nullptr); }, 1016, 24, 8,
            obj({ { "group_name", "New" }, { "gid", "g1" }, { "modify_by_uid", kUid },
                { "modify_by_nickname", "Me" } }) },
        { "submitGroupNickNameModifiyToServer",
            [&](H& h) { h.submitGroupNickNameModifiyToServer("MeInG", "g1", kUid, text, nullptr); }, 1016, 24, 9,
            obj({ { "nickname_ingroup", "MeInG" }, { "gid", "g1" }, { "user_uid", kUid } }) },
        { "submitGroupNoticeModifiyToServer",
            [&](H& h) { h.submitGroupNoticeModifiyToServer("Hello", kUid, "g1", text, nullptr); }, 1016, 24, 22,
            obj({ { "g_notice", "Hello" }, { "g_notice_updateuid", kUid }, { "g_id", "g1" } }) },
        { "submitDeleteOrQuitGroupToServer",
            [&](H& h) {
                h.submitDeleteOrQuitGroupToServer(
                    kUid, "Me", "g1", QVariantList { QVariant(QVariantList { "g1", kUid, "Me" }) }, text, nullptr);
            },
            1016, 24, 23,
            obj({ { "del_opr_uid", kUid }, { "del_opr_nickname", "Me" }, { "gid", "g1" },
                { "members", R"([["g1","400001","Me"]])" } }) },
        { "submitInviteToGroupToServer",
            [&](H& h) {
                h.submitInviteToGroupToServer(
                    kUid, "Me", "g1", QVariantList { QVariant(QVariantList { "g1", "400002", "B" }) }, text, nullptr);
            },
            1016, 24, 24,
            obj({ { "src_from", "0" }, { "invite_uid", kUid }, { "invite_nickname", "Me" }, { "invite_to_gid", "g1" },
                { "members", R"([["g1","400002","B"]])" } }) },
        { "submitTransferGroupToServer",
            [&](H& h) { h.submitTransferGroupToServer(kUid, "400002", "B", "g1", text, nullptr); }, 1016, 24, 25,
            obj({ { "old_owner_uid", kUid }, { "new_owner_uid", "400002" }, { "new_owner_nickname", "B" },
                { "g_id", "g1" } }) },
        { "submitDismissGroupToServer", [&](H& h) { h.submitDismissGroupToServer(kUid, "Me", "g1", text, nullptr); },
            1016, 24, 26, obj({ { "owner_uid", kUid }, { "owner_nickname", "Me" }, { "g_id", "g1" } }) },
        { "submitSetNoAddFriendToServer", [&](H& h) { h.submitSetNoAddFriendToServer(kUid, "g1", 1, text, nullptr); },
            1016, 24, 27, obj({ { "owner_uid", kUid }, { "gid", "g1" }, { "no_add_friend", "1" } }) },
        { "createRedPacket",
            [&](H& h) {
                h.createRedPacket(
                    "400002", QString(), QString(), 1, 0, QString(), QString(), kUid, "ptok", text, nullptr);
            },
            1018, 27, 0,
            obj({ { "receiver_uid", "400002" }, { "amount", "0" }, { "currency", "USDT" }, { "count", 1 },
                { "type", 0 }, { "message", "恭喜发财，大吉大利" }, { "payment_method", "tolvana" }, { "im_uid", kUid },
                { "tolvana_token", "ptok" } }) },
        { "createGroupRedPacket",
            [&](H& h) {
                h.createGroupRedPacket(
                    "g1", "5", "USDT", 3, 2, QString(), "hi", "wallet", kUid, QString(), text, nullptr);
            },
            1018, 27, 0,
            obj({ { "group_id", "g1" }, { "amount", "5" }, { "currency", "USDT" }, { "count", 3 }, { "type", 2 },
                { "message", "hi" }, { "payment_method", "wallet" }, { "im_uid", kUid }, { "tolvana_token", "" } }) },
        { "createGroupRedPacket",
            [&](H& h) {
                h.createGroupRedPacket("g1", "5", "USDT", 3, 2, "123", "hi", "wallet", kUid, "p", text, nullptr);
            },
            1018, 27, 0,
            obj({ { "group_id", "g1" }, { "amount", "5" }, { "currency", "USDT" }, { "count", 3 }, { "type", 2 },
                { "exclusive_uid", "123" }, { "message", "hi" }, { "payment_method", "wallet" }, { "im_uid", kUid },
                { "tolvana_token", "p" } }) },
        { "queryRedPacketStatus", [&](H& h) { h.queryRedPacketStatus("rp1", QString(), text, nullptr); }, 1018, 27, 5,
            obj({ { "packet_id", "rp1" } }) },
        { "claimRedPacket", [&](H& h) { h.claimRedPacket(QString(), kUid, "p", text, nullptr); }, 1018, 27, 7,
            obj({ { "packet_id", "" }, { "im_uid", kUid }, { "tolvana_token", "p" } }) },
        { "queryRedPacketRecords", [&](H& h) { h.queryRedPacketRecords("rp1", text, nullptr); }, 1018, 27, 8,
            obj({ { "packet_id", "rp1" } }) },
    };

    QSet<QString> covered;
    for (const Case& c : cases) {
        const int before = int(rest.calls().size());
        c.invoke(*helper);
        waitForRequest(before);
        const RestCall call = rest.calls().last();
        const RestCallSpec& spec = RestCallCatalogue::call(c.method);
        EXPECT_EQ(QList<int>({ call.processor, call.job, call.action }), QList<int>({ c.p, c.j, c.a }))
            << c.method.toStdString();
        EXPECT_EQ(QList<int>({ spec.processorId, spec.jobDispatchId, spec.actionId }), QList<int>({ c.p, c.j, c.a }))
            << c.method.toStdString();
        EXPECT_EQ(call.newData, c.newData)
            << c.method.toStdString() << " sent " << call.envelope.value("newData").toString().toStdString();
        covered.insert(c.method);
    }
    testsupport::drainEvents();
    const QStringList all = RestCallCatalogue::methods();
    EXPECT_EQ(covered, QSet<QString>(all.begin(), all.end()));
}

TEST_F(HelperTest, GuardedCallsRefuseAnyUidThatIsNotDigitsWithoutARequest)
{
    testsupport::LogCapture log;
    for (const QString& uid :
        { QString(), QStringLiteral("me@example.org"), QStringLiteral("12a4"), QStringLiteral(" 123") }) {
        auto r = std::make_shared<Outcome<QList<std::shared_ptr<UserEntity>>>>();
        helper->submitGetRosterToServer(uid, record(r), nullptr);
        EXPECT_EQ(r->calls, 1) << uid.toStdString(); // at once, on the calling (main) thread
        EXPECT_FALSE(r->success);
        EXPECT_TRUE(r->value.isEmpty());
    }
    EXPECT_TRUE(log.contains("【好友列表HTTP】跳过请求：uid 无效（可能是email: <14 chars>），等待有效 UID"));
    EXPECT_FALSE(log.contains("me@example.org"));

    auto m = std::make_shared<Outcome<QString>>();
    helper->submitGetOfflineChatMessagesTextToServer("me@example.org", QString(), record(m), nullptr);
    EXPECT_EQ(m->calls, 1);
    // The friend lookup is guarded on the logged-in user's own uid.
    ImTokenSource::setProvider([] { return ImCredentials { true, "me@example.org", kToken }; });
    auto u = std::make_shared<Outcome<std::shared_ptr<UserEntity>>>();
    helper->submitGetFriendInfoToServer(false, QString(), "400002", record(u), nullptr);
    EXPECT_EQ(u->calls, 1);
    EXPECT_FALSE(u->success);
    testsupport::drainEvents();
    EXPECT_TRUE(rest.calls().isEmpty());
}

TEST_F(HelperTest, RepliesAreShapedPerCall)
{
    rest.addUser(QJsonObject { { "user_uid", "400002" }, { "nickname", "B" } });
    rest.addUser(QJsonObject { { "user_uid", "400003" }, { "nickname", "C" } });
    rest.addFriends(kUid, "400002");
    rest.addFriends(kUid, "400003");
    rest.addGroup(
        QJsonObject { { "g_id", "g1" }, { "g_name", "Team" }, { "g_owner_user_uid", kUid } }, { kUid, "400002" });

    // Roster: records of users.
    auto roster = std::make_shared<Outcome<QList<std::shared_ptr<UserEntity>>>>();
    helper->submitGetRosterToServer(kUid, record(roster), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return roster->calls > 0; }));
    ASSERT_TRUE(roster->success);
    QStringList uids;
    for (const auto& u : roster->value)
        uids.append(u->user_uid() + '/' + u->nickname());
    EXPECT_EQ(uids, QStringList({ "400002/B", "400003/C" }));

    struct Case {
        const char* name;
        int p, j, a;
        RestReply reply;
        std::function<void(std::function<void(QString)>)> invoke; // reports a summary of the result
        QString expected;
    };
    auto sum = [](bool ok, const QString& detail) { return QString(ok ? "true:" : "false:") + detail; };
    const QList<Case> cases {
        { "roster with empty value", 1008, 2, 7, RestReply::ok(""),
            [&](auto report) {
                helper->submitGetRosterToServer(
                    kUid, [=](bool ok, auto list, RestOutcome) { report(sum(ok, QString::number(list.size()))); },
                    nullptr);
            },
            "false:0" },
        { "list row with an empty JSON list", 1016, 25, 7, RestReply::ok("[]"),
            [&](auto report) {
                helper->submitGetGroupsListFromServer(
                    kUid, [=](bool ok, auto list, RestOutcome) { report(sum(ok, QString::number(list.size()))); },
                    nullptr);
            },
            "true:0" },
        { "list row whose value is not JSON", 1008, 3, 23, RestReply::ok("oops"),
            [&](auto report) {
                helper->submitGetRandomFindFriendsToServer(
                    kUid, "1", "1",
                    [=](bool ok, auto list, RestOutcome) { report(sum(ok, QString::number(list.size()))); }, nullptr);
            },
            "false:0" },
        { "group create answered 0", 1016, 24, 7, RestReply::ok("0"),
            [&](auto report) {
                helper->submitCreateGroupToServer(
                    kUid, "Me", {}, [=](bool ok, auto g, RestOutcome) { report(sum(ok, g ? g->g_id() : "nil")); },
                    nullptr);
            },
            "false:nil" },
        { "group create answered a group", 1016, 24, 7, RestReply::ok(R"({"g_id":"g9","g_name":"New"})"),
            [&](auto report) {
                helper->submitCreateGroupToServer(
                    kUid, "Me", {}, [=](bool ok, auto g, RestOutcome) { report(sum(ok, g ? g->g_id() : "nil")); },
                    nullptr);
            },
            "true:g9" },
        { "friend info without value", 1008, 3, 8, RestReply::ok(QJsonValue::Null),
            [&](auto report) {
                helper->submitGetFriendInfoToServer(
                    false, QString(), "400009",
                    [=](bool ok, auto u, RestOutcome) { report(sum(ok, u ? u->user_uid() : "nil")); }, nullptr);
            },
            "true:nil" },
        { "photo and voice counts", 1008, 10, 8, RestReply::ok(R"([["3","0"],["2","1"],["5","9"],["4",""]])"),
            [&](auto report) {
                helper->queryPhotosOrVoicesCountFromServer(
                    kUid,
                    [=](bool ok, int ph, int vo, RestOutcome) { report(sum(ok, QString("%1,%2").arg(ph).arg(vo))); },
                    nullptr);
            },
            "true:3,2" },
        { "photo counts refused", 1008, 10, 8, RestReply::refused("no"),
            [&](auto report) {
                helper->queryPhotosOrVoicesCountFromServer(
                    kUid,
                    [=](bool ok, int ph, int vo, RestOutcome) { report(sum(ok, QString("%1,%2").arg(ph).arg(vo))); },
                    nullptr);
            },
            "false:0,0" },
        { "photo rows carry the request's uid and type", 1008, 10, 9,
            RestReply::ok(R"([["7","a.jpg","1 KB","1024","3","1700000000000"]])"),
            [&](auto report) {
                helper->queryPhotosOrVoicesListFromServer(
                    kUid, 0,
                    [=](bool ok, auto rows, RestOutcome) {
                        const QVariantMap r = rows.value(0);
                        report(sum(ok,
                            QStringList({ r["resource_id"].toString(), r["res_file_name"].toString(),
                                            r["res_human_size"].toString(), r["res_size"].toString(),
                                            r["view_count"].toString(), r["create_time"].toString(),
                                            r["user_uid"].toString(), r["res_type"].toString() })
                                .join('|')));
                    },
                    nullptr);
            },
            "true:7|a.jpg|1 KB|1024|3|1700000000000|400001|0" },
        { "member list not an array", 1016, 25, 9, RestReply::ok(R"({"user_uid":"1"})"),
            [&](auto report) {
                helper->submitGetGroupMembersListFromServer(
                    "g1", [=](bool ok, auto list, RestOutcome) { report(sum(ok, QString::number(list.size()))); },
                    nullptr);
            },
            "false:0" },
        { "member list skips non-objects", 1016, 25, 9, RestReply::ok(R"([{"user_uid":"1"},"x",3,{"user_uid":"2"}])"),
            [&](auto report) {
                helper->submitGetGroupMembersListFromServer(
                    "g1",
                    [=](bool ok, auto list, RestOutcome) {
                        QStringList ids;
                        for (const auto& m : list)
                            ids.append(m->user_uid());
                        report(sum(ok, ids.join(',')));
                    },
                    nullptr);
            },
            "true:1,2" },
        { "big file partly uploaded", 1015, 23, 7, RestReply::ok(R"({"retCode":"2","chunkCount":"5"})"),
            [&](auto report) {
                helper->queryBigFileInfoFromServer(
                    "m", kUid, 0,
                    [=](bool ok, const QString& code, int n, RestOutcome) {
                        report(sum(ok, code + ',' + QString::number(n)));
                    },
                    nullptr, nullptr);
            },
            "true:2,5" },
        { "big file without chunk count", 1015, 23, 7, RestReply::ok(R"({"retCode":"1","chunkCount":""})"),
            [&](auto report) {
                helper->queryBigFileInfoFromServer(
                    "m", kUid, 0,
                    [=](bool ok, const QString& code, int n, RestOutcome) {
                        report(sum(ok, code + ',' + QString::number(n)));
                    },
                    nullptr, nullptr);
            },
            "true:1,1" },
        { "big file refused", 1015, 23, 7, RestReply::refused(),
            [&](auto report) {
                helper->queryBigFileInfoFromServer(
                    "m", kUid, 0,
                    [=](bool ok, const QString& code, int n, RestOutcome) {
                        report(sum(ok, code + ',' + QString::number(n)));
                    },
                    nullptr, nullptr);
            },
            "false:-1,0" },
        { "value row refused keeps no text", 1016, 24, 8, RestReply::refused("server says no"),
            [&](auto report) {
                helper->submitGroupNameModifiyToServer(
                    "N", "g1", kUid, "Me",
                    [=](bool ok, const QString& v, RestOutcome) { report(sum(ok, v.isNull() ? "nil" : v)); }, nullptr);
            },
            "false:nil" },
        { "pass row refused keeps the server's text", 1008, 5, 7, RestReply::refused("server says no"),
            [&](auto report) {
                helper->submitDeleteFriendToServer(
                    kUid, "400002", [=](bool ok, const QString& v, RestOutcome) { report(sum(ok, v)); }, nullptr);
            },
            "false:server says no" },
        { "login reply parsed as an object", 1017, -1, -1,
            RestReply::ok(R"({"authed_info":"{\"user_uid\":\"400001\"}"})"),
            [&](auto report) {
                helper->submitLoginToServerV2(
                    QVariantMap { { "loginName", "me@example.org" } },
                    [=](bool ok, const QVariant& v, RestOutcome) {
                        report(sum(ok, v.toMap().value("authed_info").toString()));
                    },
                    nullptr, false, nullptr);
            },
            R"(true:{"user_uid":"400001"})" },
        { "registration answered with a user", 1008, 1, 7, RestReply::ok(R"({"user_uid":"400010"})"),
            [&](auto report) {
                helper->submitRegisterToServer(
                    QVariantMap { { "neadPhone", false } },
                    [=](bool ok, const QVariant& v, RestOutcome) {
                        report(sum(ok, v.toMap().value("user_uid").toString()));
                    },
                    nullptr);
            },
            "true:400010" },
        { "offline messages as the list's text", 1008, 4, 8,
            RestReply::ok(R"([{"user_uid":"400002","msg_content2":"fp-1","history_time2":"1700000000000"}])"),
            [&](auto report) {
                helper->submitGetOfflineChatMessagesTextToServer(
                    kUid, "400002", [=](bool ok, const QString& value, RestOutcome) { report(sum(ok, value)); },
                    nullptr);
            },
            R"(true:[{"user_uid":"400002","msg_content2":"fp-1","history_time2":"1700000000000"}])" },
    };
    testsupport::LogCapture log;
    for (const Case& c : cases) {
        const RestReply reply = c.reply;
        rest.on(c.p, c.j, c.a, [reply](const RestCall&) { return reply; });
        auto got = std::make_shared<QStringList>();
        c.invoke([got](QString s) { got->append(s); });
        ASSERT_TRUE(testsupport::runUntil([&] { return !got->isEmpty(); })) << c.name;
        testsupport::drainEvents();
        EXPECT_EQ(*got, QStringList { c.expected }) << c.name;
    }
    EXPECT_TRUE(log.contains("【HttpRestHelper.queryPhotosOrVoicesCountFromServer】未知的resType=9"));
    EXPECT_TRUE(log.contains("【群成员列表】服务端返回格式异常(非数组)，网络不稳定时可能发生"));
}

TEST_F(HelperTest, FailuresStillReachTheCallerOnce)
{
    Config::instance().set("imrest.timeoutMs", 300);
    // Transport failure: the short form shows the network alert, the caller hears once.
    server.setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Http500);
    auto name = std::make_shared<Outcome<QString>>();
    helper->submitGroupNameModifiyToServer("N", "g1", kUid, "Me", record(name), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return name->calls > 0; }));
    // The roster call is full form with the alert off.
    auto roster = std::make_shared<Outcome<QList<std::shared_ptr<UserEntity>>>>();
    helper->submitGetRosterToServer(kUid, record(roster), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return roster->calls > 0; }));
    testsupport::drainEvents();
    EXPECT_EQ(name->calls, 1);
    EXPECT_EQ(name->outcome, RestOutcome::Transport);
    EXPECT_EQ(roster->calls, 1);
    EXPECT_EQ(roster->outcome, RestOutcome::Transport);
    EXPECT_EQ(ui.events.filter("alert:").size(), 1);

    // An IM token the server no longer accepts: one re-login alert, one completion.
    server.setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
    ui.events.clear();
    rest.invalidateToken(kToken);
    auto groups = std::make_shared<Outcome<QList<std::shared_ptr<GroupEntity>>>>();
    helper->submitGetGroupsListFromServer(kUid, record(groups), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return groups->calls > 0; }));
    testsupport::drainEvents();
    EXPECT_EQ(groups->calls, 1);
    EXPECT_FALSE(groups->success);
    EXPECT_EQ(groups->outcome, RestOutcome::TokenExpired);
    EXPECT_EQ(ui.events.filter("relogin:").size(), 1);

    // The logout call has no completion but, being short form, alerts on a network failure.
    ui.events.clear();
    server.setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Drop);
    helper->submitLogoutToServer(QVariantMap { { "uid", kUid } });
    ASSERT_TRUE(testsupport::runUntil([&] { return !ui.events.filter("alert:").isEmpty(); }));
}

TEST_F(HelperTest, RedPacketLogsKeepTheProductTokenOut)
{
    testsupport::LogCapture log;
    const QString productToken = QStringLiteral("eyJhbGciOi.product.token");
    auto created = std::make_shared<Outcome<QString>>();
    helper->createRedPacket(
        "400002", "1.5", "USDT", 1, 0, "hi", "tolvana", kUid, productToken, record(created), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return created->calls > 0; }));
    ASSERT_TRUE(created->success);
    const QJsonObject reply = QJsonDocument::fromJson(created->value.toUtf8()).object();
    EXPECT_EQ(reply.value("code").toInt(), 0);
    EXPECT_FALSE(reply.value("packet_id").toString().isEmpty());
    EXPECT_FALSE(log.lines().filter("【红包HTTP】").isEmpty());
    EXPECT_TRUE(log.lines().filter(productToken).isEmpty());
}
