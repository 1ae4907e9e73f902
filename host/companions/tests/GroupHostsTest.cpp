#include "CompanionFixture.h"
#include "companions/AddFriendVeneerViewController.h"
#include "companions/CreateGroupVeneerViewController.h"
#include "companions/FriendInfoVeneerViewController.h"
#include "companions/GroupInfoVeneerViewController.h"
#include "companions/GroupsVeneerViewController.h"
#include "companions/MemberSelectVeneerViewController.h"
#include "companions/MentionSelectVeneerViewController.h"
#include "companions/TransferOwnerVeneerViewController.h"
#include "im/base/AlarmDto.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsProvider.h"

#include <QJsonArray>
#include <QJsonDocument>

using veneer::MethodResponse;

namespace {
const QString kMyGroup = QStringLiteral("700002");

QStringList memberIds(const MethodResponse& r, const char* list = "members", const char* key = "userId")
{
    QStringList ids;
    for (const QVariant& m : r.value.toMap().value(list).toList())
        ids << m.toMap().value(key).toString();
    return ids;
}
} // namespace

class GroupHosts : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        rest->addGroup({ { "g_id", kMyGroup }, { "g_name", "Mine" }, { "g_owner_user_uid", kMe } }, { kMe, kFriend });
        login();
        ASSERT_TRUE(testsupport::runUntil([&] { return groups()->size() == 2; }));
    }
};

TEST_F(GroupHosts, GroupsListOwnershipAndMutingAndSelectACard)
{
    UserDefaultsToolKits::setChatMsgToneOpen(false, kGroup);
    auto* list = show(GroupsVeneerViewController::create());
    QHash<QString, QVariantMap> byId;
    for (const QVariant& g : call(list, "getGroups").value.toMap().value("groups").toList())
        byId.insert(g.toMap().value("id").toString(), g.toMap());
    ASSERT_EQ(byId.size(), 2);
    EXPECT_EQ(byId[kGroup].value("name"), "Team");
    EXPECT_EQ(byId[kGroup].value("memberCount"), "3");
    EXPECT_EQ(byId[kGroup].value("isOwner"), false);
    EXPECT_EQ(byId[kGroup].value("isMuted"), true);
    EXPECT_EQ(byId[kMyGroup].value("isOwner"), true);
    EXPECT_EQ(byId[kMyGroup].value("isMuted"), false);

    call(list, "gotoGroupChat", QVariantMap { { "groupId", kGroup }, { "groupName", "Team" } });
    ASSERT_TRUE(testsupport::runUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList { "group:700001:Team:0" }) << "above the list, not from the root";
    nav->popViewController(false);
    settle();
    EXPECT_EQ(call(list, "selectGroup", QVariantMap { { "groupId", kGroup } }).value, QVariant());
    EXPECT_EQ(top(), list) << "no selection outside selection mode";

    QList<CompanionTarget> chosen;
    auto* picker = show(
        GroupsVeneerViewController::createForSelection(2, kGroup, [&](const CompanionTarget& t) { chosen << t; }));
    EXPECT_EQ(memberIds(call(picker, "getGroups"), "groups", "id"), QStringList { kMyGroup }) << "not inside itself";
    EXPECT_EQ(call(picker, "getContext").value.toMap().value("title"), "选择群聊");
    call(picker, "selectGroup", QVariantMap { { "groupId", kMyGroup }, { "groupName", "Mine" } });
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].targetChatType, 2);
    EXPECT_TRUE(testsupport::runUntil([&] { return top() == list; }));
}

TEST_F(GroupHosts, CreateGroupWithTheChosenFriendsAndTheLocalUserLast)
{
    auto* create = show(CreateGroupVeneerViewController::createWithDefaultSelectedUid(kFriend));
    const QVariantMap friends = call(create, "getFriends").value.toMap();
    EXPECT_EQ(friends.value("defaultSelectedUid"), kFriend);
    EXPECT_EQ(friends.value("friends").toList().size(), 2);

    http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Drop);
    EXPECT_EQ(call(create, "createGroup", QVariantMap { { "selectedUserIds", QVariantList { kFriend } } }).code,
        "CREATE_GROUP_FAILED")
        << "an unreachable server is answered too";
    http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
    rest->on(1016, 24, 7, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    const MethodResponse failed
        = call(create, "createGroup", QVariantMap { { "selectedUserIds", QVariantList { kFriend } } });
    EXPECT_EQ(failed.code, "CREATE_GROUP_FAILED");
    EXPECT_EQ(failed.message, "建群失败，请稍后重试");
    EXPECT_EQ(groups()->size(), 2);
    rest->off(1016, 24, 7);

    EXPECT_EQ(call(create, "createGroup",
                  QVariantMap { { "selectedUserIds", QVariantList { kFriend, kOtherFriend, "499999" } } })
                  .value,
        QVariant(true));
    const QJsonArray sent
        = QJsonDocument::fromJson(rest->lastCall(1016, 24, 7)->newData.toObject().value("members").toString().toUtf8())
              .array();
    QStringList sentIds;
    for (const QJsonValue& m : sent)
        sentIds << m.toObject().value("user_uid").toString() + ':' + m.toObject().value("nickname").toString();
    EXPECT_EQ(sentIds, (QStringList { kFriend + ":Fay", kOtherFriend + ":Otto", "499999:", kMe + ":Me" }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened[0].startsWith("group:g")) << opened[0].toStdString();
    EXPECT_EQ(groups()->size(), 3);
    // Its maker finds the new group in the recent chats at once, with whom it invited.
    const QString gid = opened[0].section(':', 1, 1);
    const auto row = IMClientManager::sharedInstance().getAlarmsProvider()->getAlarmDto(AlarmDto::GroupChat, gid);
    ASSERT_TRUE(row) << gid.toStdString();
    EXPECT_EQ(row->alarmContent(), "你邀请\"Fay 等\" 3人加入了群聊");
    EXPECT_FALSE(nav->viewControllers().contains(create)) << "the chat took the screen's place";
}

// What the server could not give reaches each page as a failure: an empty
// member list would read as a group of nobody, an empty album as nothing
// shared, no search result as nobody found.
TEST_F(GroupHosts, ListsAndSearchesTheServerCouldNotGiveAreFailures)
{
    const auto group = groups()->getGroupInfoByGid(kMyGroup);
    const struct {
        const char* what;
        int processor, job, action;
        std::function<CompanionHost*()> open;
        const char* method;
        QVariantMap args;
    } cases[] = {
        { "group info members", 1016, 25, 9,
            [&] { return show(GroupInfoVeneerViewController::createWithGroupInfo(group)); }, "getGroupMembers", {} },
        { "transfer owner", 1016, 25, 9,
            [&] { return show(TransferOwnerVeneerViewController::createWithGroupInfo(group)); }, "getGroupMembers",
            {} },
        { "member select", 1016, 25, 9,
            [&] {
                return show(MemberSelectVeneerViewController::createWithGroupInfo(
                    group, MemberSelectVeneerViewController::InviteMembers));
            },
            "getFriendList", {} },
        { "mention", 1016, 25, 9,
            [&] { return show(MentionSelectVeneerViewController::createWithGroupId(kMyGroup, true, {})); },
            "getGroupMembers", {} },
        { "a friend's photos", 1008, 10, 9,
            [&] {
                return show(FriendInfoVeneerViewController::createWithFriendId(kFriend, "Fay", QString(), {}, {}, {}));
            },
            "getFriendPhotos", {} },
        { "a friend's voices", 1008, 10, 9,
            [&] {
                return show(FriendInfoVeneerViewController::createWithFriendId(kFriend, "Fay", QString(), {}, {}, {}));
            },
            "getFriendVoices", {} },
        { "add friend search", 1008, 3, 8, [&] { return show(AddFriendVeneerViewController::create()); }, "searchUser",
            { { "keyword", kOtherFriend } } },
    };
    for (const auto& c : cases) {
        CompanionHost* host = c.open();
        EXPECT_TRUE(call(host, c.method, c.args).isSuccess()) << c.what << ": answered while the server answers";
        rest->on(
            c.processor, c.job, c.action, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
        const MethodResponse failed = call(host, c.method, c.args);
        rest->off(c.processor, c.job, c.action);
        EXPECT_EQ(failed.code, "LOAD_FAILED") << c.what;
    }
}

TEST_F(GroupHosts, OnlyTheOwnerTransfersAndTheScreenClosesOnce)
{
    auto* below = new ViewController;
    nav->pushViewController(below, false);
    auto* transfer
        = show(TransferOwnerVeneerViewController::createWithGroupInfo(groups()->getGroupInfoByGid(kMyGroup)));
    veneer::Engine* engine = transfer->engine();
    EXPECT_EQ(memberIds(call(transfer, "getGroupMembers")), QStringList { kFriend }) << "never the local user";

    EXPECT_EQ(call(transfer, "transferTo", QVariantMap { { "userId", kFriend } }).kind, MethodResponse::Kind::Success);
    EXPECT_EQ(rest->groupOwner(kMyGroup), kFriend);
    EXPECT_EQ(rest->lastCall(1016, 24, 25)->newData.toObject().value("new_owner_nickname").toString(), "Fay");
    ASSERT_TRUE(testsupport::runUntil([&] { return top() == below; }));
    // The page sends "close" after its successful transfer: it must not take the screen below.
    testsupport::callChannel(engine->context()->messenger(), TransferOwnerVeneerViewController::kChannel, "close");
    settle();
    EXPECT_EQ(top(), below);

    // Not the owner: refused here, and by the server had it been sent.
    auto* notMine = show(TransferOwnerVeneerViewController::createWithGroupInfo(groups()->getGroupInfoByGid(kGroup)));
    const int sent = rest->callCount(1016, 24, 25);
    const MethodResponse refused = call(notMine, "transferTo", QVariantMap { { "userId", kOtherFriend } });
    EXPECT_EQ(refused.code, "FAILED");
    EXPECT_EQ(refused.message, "转让群主失败");
    EXPECT_EQ(rest->callCount(1016, 24, 25), sent);
    EXPECT_EQ(top(), notMine) << "stays open";
}

TEST_F(GroupHosts, MentionHandsOverTheLastChoiceOnlyOnClose)
{
    QStringList chosen;
    const auto open = [&] {
        auto* host = MentionSelectVeneerViewController::createWithGroupId(
            kGroup, true, [&](const QString& id, const QString& name) { chosen << id + ':' + name; });
        return show(host);
    };
    auto* mention = open();
    const QStringList listed = memberIds(call(mention, "getGroupMembers"));
    EXPECT_EQ(listed.size(), 2);
    EXPECT_FALSE(listed.contains(kMe)) << "nobody mentions herself";
    call(mention, "selectMember", QVariantMap { { "userId", kFriend }, { "nickname", "Fay" } });
    call(mention, "selectMember", QVariantMap { { "userId", kOtherFriend }, { "nickname", "Otto" } });
    EXPECT_TRUE(chosen.isEmpty()) << "choosing does not close";
    veneer::Engine* engine = mention->engine(); // cached: it outlives the host
    call(mention, "close");
    testsupport::callChannel(engine->context()->messenger(), MentionSelectVeneerViewController::kChannel, "close");
    EXPECT_EQ(chosen, QStringList { kOtherFriend + ":Otto" }) << "handed over once";
    ASSERT_TRUE(testsupport::runUntil([&] { return top() != mention; }));

    auto* cancelled = open();
    call(cancelled, "selectMember", QVariantMap { { "userId", kFriend } });
    call(cancelled, "cancel");
    ASSERT_TRUE(testsupport::runUntil([&] { return top() != cancelled; }));
    auto* empty = open();
    call(empty, "close");
    ASSERT_TRUE(testsupport::runUntil([&] { return top() != empty; }));
    EXPECT_EQ(chosen.size(), 1);
}

TEST_F(GroupHosts, MentionAsksThePageToReloadAfterEachAppearance)
{
    auto* mention = MentionSelectVeneerViewController::createWithGroupId(kGroup, false, {});
    HostListener module;
    module.listen(mention->engine(), MentionSelectVeneerViewController::kChannel);
    show(mention);
    nav->pushViewController(new ViewController, false);
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return module.methods.size() == 2; }));
    EXPECT_EQ(module.methods, (QStringList { "reload", "reload" }));
}

TEST_F(GroupHosts, MemberSelectMarksMembersAndInvites)
{
    rest->addFriends(kMe, kStranger);
    auto* select = show(MemberSelectVeneerViewController::createWithGroupInfo(
        groups()->getGroupInfoByGid(kMyGroup), MemberSelectVeneerViewController::InviteMembers));
    const MethodResponse list = call(select, "getFriendList");
    EXPECT_EQ(list.value.toMap().value("title"), "邀请成员");
    QStringList marks;
    for (const QVariant& f : list.value.toMap().value("friends").toList())
        marks << f.toMap().value("userId").toString() + '=' + f.toMap().value("isInGroup").toString();
    EXPECT_EQ(marks, (QStringList { kFriend + "=true", kOtherFriend + "=false" }));

    const int before = rest->callCount(1016, 24, 24);
    EXPECT_EQ(
        call(select, "confirmInvite", QVariantMap { { "uids", QVariantList() } }).kind, MethodResponse::Kind::Success);
    EXPECT_EQ(rest->callCount(1016, 24, 24), before) << "nothing sent";
    EXPECT_EQ(call(select, "confirmInvite", QVariantMap { { "uids", QVariantList { kOtherFriend, kStranger } } }).kind,
        MethodResponse::Kind::Success);
    EXPECT_EQ(rest->groupMembers(kMyGroup), (QStringList { kMe, kFriend, kOtherFriend, kStranger }));
    const QJsonArray rows
        = QJsonDocument::fromJson(rest->lastCall(1016, 24, 24)->newData.toObject().value("members").toString().toUtf8())
              .array();
    EXPECT_EQ(rows.at(1).toArray().at(2).toString(), "") << "not in the roster: no nickname";

    rest->on(1016, 24, 24, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    const MethodResponse refused
        = call(select, "confirmInvite", QVariantMap { { "uids", QVariantList { kOtherFriend } } });
    EXPECT_EQ(refused.code, "FAILED");
    EXPECT_EQ(refused.message, "Invite failed");
    call(select, "onBackPressed");
    EXPECT_TRUE(testsupport::runUntil([&] { return top() != select; }));
}
