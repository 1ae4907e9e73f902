// The group information and group invitation hosts as their pages call
// them: the card and the local switches, the owner's writes reaching the
// server and the other members, the member's refusals sent nowhere, leaving
// and dismissing, the invitation's QR code read back, its checks and the join.
#include "CompanionFixture.h"
#include "companions/ForwardTargetVeneerViewController.h"
#include "companions/GroupInfoVeneerViewController.h"
#include "companions/GroupQRVeneerViewController.h"
#include "companions/MemberSelectVeneerViewController.h"
#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/ChatMessageEventProcessor.h"
#include "im/files/SendImageHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "media/QrCode.h"
#include "os/NotificationCenter.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

using veneer::MethodResponse;

namespace {
const QString kMyGroup = QStringLiteral("700002");
} // namespace

class GroupInfoHosts : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        rest->addGroup({ { "g_id", kMyGroup }, { "g_name", "Mine" }, { "g_owner_user_uid", kMe } },
            { kMe, kFriend, kOtherFriend });
        server->setGroupMembers(kMyGroup, { kMe, kFriend, kOtherFriend });
        // What the IM server sends the members when the owner changes the group.
        rest->setGroupNotice([this](const QString& to, int typeu, const QString& content) {
            server->sendPacket(to, FakeImServer::commonData(QStringLiteral("0"), to, content, typeu));
        });
        login();
        ASSERT_TRUE(testsupport::runUntil([&] { return groups()->size() == 2; }));
    }
    GroupInfoVeneerViewController* open(const QString& gid)
    {
        return show(GroupInfoVeneerViewController::createWithGroupInfo(groups()->getGroupInfoByGid(gid)));
    }
    PeerClient& member(const QString& uid)
    {
        PeerClient& p = peer(uid);
        p.setKeepMessages(true);
        return p;
    }
};

TEST_F(GroupInfoHosts, TheCardAndTheSwitchesKeptOnThisDevice)
{
    auto* info = open(kGroup);
    QVariantMap card = call(info, "getGroupInfo").value.toMap();
    EXPECT_EQ(card.size(), 12);
    EXPECT_EQ(card.value("groupName"), "Team");
    EXPECT_EQ(card.value("groupOwnerUid"), kFriend);
    EXPECT_EQ(card.value("memberCount"), 3);
    EXPECT_EQ(card.value("isGroupOwner"), false);
    EXPECT_EQ(card.value("showNick"), true) << "nothing stored";
    EXPECT_EQ(card.value("msgMuted"), false);
    EXPECT_EQ(card.value("isPinned"), false);

    QVariant told;
    NotificationCenter::defaultCenter().addObserver(
        "kGroupShowNickChanged", nullptr, [&](const Notification& n) { told = n.userInfo.value("object"); }, this);
    call(info, "setShowNick", QVariantMap { { "show", false } });
    call(info, "setMsgMuted", QVariantMap { { "muted", true } });
    call(info, "setPinned", QVariantMap { { "pinned", true } });
    NotificationCenter::defaultCenter().removeObservers(this);
    EXPECT_EQ(told, kGroup);
    EXPECT_FALSE(UserDefaultsToolKits::isChatMsgToneOpen(kGroup));
    card = call(info, "getGroupInfo").value.toMap();
    EXPECT_EQ(card.value("showNick"), false);
    EXPECT_EQ(card.value("msgMuted"), true);
    EXPECT_EQ(card.value("isPinned"), true);

    const QVariantMap members = call(info, "getGroupMembers").value.toMap();
    EXPECT_EQ(members.value("totalCount"), 3);
    EXPECT_EQ(call(info, "getMoreGroupMembers").value, QVariant(members)) << "the same whole list";

    EXPECT_EQ(call(show(GroupInfoVeneerViewController::create()), "getGroupInfo").code, "NO_DATA");
}

TEST_F(GroupInfoHosts, AMemberIsRefusedTheOwnersWritesWithoutAnyRequest)
{
    auto* info = open(kGroup);
    // The group writes (1016/24/*); the user's own records may still be
    // fetched in the background meanwhile.
    const auto groupWrites = [&] {
        int n = 0;
        for (const fakehttp::RestCall& c : rest->calls())
            n += c.processor == 1016 && c.job == 24;
        return n;
    };
    const int before = groupWrites();
    const struct {
        const char* method;
        QVariantMap args;
        const char* message;
    } cases[] = {
        { "setGroupName", { { "name", "Ours" } }, "Failed to update group name" },
        { "setGroupNotice", { { "notice", "Hi" } }, "Failed to update notice" },
        { "setNoAddFriend", { { "noAddFriend", true } }, "Failed to update setting" },
        { "deleteMember", { { "userId", kOtherFriend } }, "Failed to remove member" },
        { "dismissGroup", {}, "Failed to dismiss group" },
    };
    for (const auto& c : cases) {
        const MethodResponse r = call(info, c.method, c.args);
        EXPECT_EQ(r.code, "FAILED") << c.method;
        EXPECT_EQ(r.message, c.message) << c.method;
    }
    EXPECT_EQ(groupWrites(), before) << "nothing reached the server";
    EXPECT_EQ(groups()->getGroupInfoByGid(kGroup)->g_name(), "Team");
    // The server holds the same rule: a member's rename is answered "2".
    QString returned;
    HttpRestHelper::sharedInstance().submitGroupNameModifiyToServer(
        "Ours", kGroup, kMe, "Me", [&](bool, QString value, RestOutcome) { returned = value; }, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return !returned.isNull(); }));
    EXPECT_EQ(returned, "2");
    EXPECT_EQ(rest->groupFor(kGroup, kMe).value("g_name").toString(), "Team");

    // Had it been sent, the server would have said "2": still a failure.
    rest->on(1016, 24, 8, [](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QStringLiteral("2")); });
    auto* mine = open(kMyGroup);
    const int rows = storedGroupCount(kMyGroup);
    EXPECT_EQ(call(mine, "setGroupName", QVariantMap { { "name", "Ours" } }).code, "FAILED");
    EXPECT_EQ(groups()->getGroupInfoByGid(kMyGroup)->g_name(), "Mine");
    EXPECT_EQ(storedGroupCount(kMyGroup), rows) << "no system line for a refused rename";
}

TEST_F(GroupInfoHosts, TheOwnersRenameNoticeAndRemovalReachTheMembers)
{
    PeerClient& fay = member(kFriend);
    PeerClient& otto = member(kOtherFriend);
    auto* info = open(kMyGroup);

    EXPECT_EQ(call(info, "setGroupName", QVariantMap { { "name", "Ours" } }).kind, MethodResponse::Kind::Success);
    EXPECT_EQ(groups()->getGroupInfoByGid(kMyGroup)->g_name(), "Ours");
    EXPECT_EQ(rest->groupFor(kMyGroup, kFriend).value("g_name").toString(), "Ours");
    ASSERT_TRUE(testsupport::runUntil([&] { return !fay.messagesOfTypeu(51).isEmpty(); }));
    EXPECT_TRUE(fay.messagesOfTypeu(51).first().value("dataContent").toString().contains("Ours"));

    EXPECT_EQ(
        call(info, "setGroupNotice", QVariantMap { { "notice", "Meet at 9" } }).kind, MethodResponse::Kind::Success);
    EXPECT_EQ(rest->groupFor(kMyGroup, kFriend).value("g_notice").toString(), "Meet at 9") << "what Fay loads";
    EXPECT_EQ(call(info, "getGroupInfo").value.toMap().value("groupNotice"), "Meet at 9");

    EXPECT_EQ(call(info, "setMyNickname", QVariantMap { { "nickname", "Boss" } }).kind, MethodResponse::Kind::Success);
    EXPECT_EQ(call(info, "getGroupInfo").value.toMap().value("myNicknameInGroup"), "Boss");

    EXPECT_EQ(
        call(info, "deleteMember", QVariantMap { { "userId", kOtherFriend } }).kind, MethodResponse::Kind::Success);
    EXPECT_EQ(rest->groupMembers(kMyGroup), (QStringList { kMe, kFriend }));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !otto.messagesOfTypeu(49).isEmpty() && !fay.messagesOfTypeu(50).isEmpty(); }));
}

TEST_F(GroupInfoHosts, DismissingClosesTheScreenOnceAndTellsTheMembers)
{
    PeerClient& fay = member(kFriend);
    auto* below = new ViewController;
    nav->pushViewController(below, false);
    auto* info = open(kMyGroup);
    const qsizetype depth = nav->viewControllers().size();
    EXPECT_EQ(call(info, "dismissGroup").kind, MethodResponse::Kind::Success);
    EXPECT_EQ(groups()->getGroupInfoByGid(kMyGroup), nullptr);
    EXPECT_FALSE(rest->groupIds().contains(kMyGroup));
    ASSERT_TRUE(testsupport::runUntil([&] { return top() == below; }));
    settle();
    EXPECT_EQ(nav->viewControllers().size(), depth - 1) << "only the group information screen closed";
    ASSERT_TRUE(testsupport::runUntil([&] { return !fay.messagesOfTypeu(48).isEmpty(); }));
}

TEST_F(GroupInfoHosts, LeavingRemovesTheGroupAndItsChatEntryBeforeClosing)
{
    AlarmsProvider::doSetAlwaysTopNow(true, AlarmDto::GroupChat, kGroup, "Team");
    ASSERT_GE(alarms()->getAlarmIndex(AlarmDto::GroupChat, kGroup), 0);
    auto* below = new ViewController;
    nav->pushViewController(below, false);
    auto* info = open(kGroup);
    EXPECT_EQ(call(info, "exitGroup").kind, MethodResponse::Kind::Success);
    EXPECT_EQ(groups()->getGroupInfoByGid(kGroup), nullptr);
    EXPECT_LT(alarms()->getAlarmIndex(AlarmDto::GroupChat, kGroup), 0);
    EXPECT_FALSE(rest->groupMembers(kGroup).contains(kMe));
    ASSERT_TRUE(testsupport::runUntil([&] { return top() == below; }));
}

TEST_F(GroupInfoHosts, ComingBackFromInvitingAsksThePageToReloadOnce)
{
    auto* info = GroupInfoVeneerViewController::createWithGroupInfo(groups()->getGroupInfoByGid(kMyGroup));
    HostListener module;
    module.listen(info->engine(), GroupInfoVeneerViewController::kChannel);
    show(info);
    nav->pushViewController(new ViewController, false);
    nav->popViewController(false);
    settle();
    EXPECT_TRUE(module.methods.isEmpty()) << "only after the invite or transfer screens";
    call(info, "inviteMembers");
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<MemberSelectVeneerViewController*>(top()); }));
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return !module.methods.isEmpty(); }));
    nav->pushViewController(new ViewController, false);
    nav->popViewController(false);
    settle();
    EXPECT_EQ(module.methods, QStringList { "reloadGroupInfo" });
}

TEST_F(GroupInfoHosts, TheServersNoticesToItsGroupReloadTheOpenPage)
{
    auto* info = GroupInfoVeneerViewController::createWithGroupInfo(groups()->getGroupInfoByGid(kMyGroup));
    HostListener module;
    module.listen(info->engine(), GroupInfoVeneerViewController::kChannel);
    show(info);
    settle();
    const auto line = [](const QString& gid, const QString& text) {
        return QStringLiteral(R"({"f":"0","t":"%1","m":"%2","cy":2,"ty":90})").arg(gid, text);
    };
    // A join and a new owner (47), a departure (50); another group's notice is not this page's.
    ChatMessageEventProcessor::processMT47_OF_GROUP_SYSCMD_COMMON_INFO_FROM_SERVER(
        "0", line(kMyGroup, QStringLiteral("Cy加入了群聊")));
    ChatMessageEventProcessor::processMT47_OF_GROUP_SYSCMD_COMMON_INFO_FROM_SERVER(
        "0", line(kGroup, QStringLiteral("Cy已成为新群主")));
    ChatMessageEventProcessor::processMT50_OF_GROUP_SYSCMD_SOMEONEB_REMOVED_FROM_SERVER(
        "0", line(kMyGroup, QStringLiteral("Cy已退出本群")));
    ASSERT_TRUE(testsupport::runUntil([&] { return module.methods.size() >= 2; }));
    settle();
    EXPECT_EQ(module.methods, (QStringList { "reloadGroupInfo", "reloadGroupInfo" }));
}

TEST(GroupQrInvitation, ScannedValuesAreSplitAndCheckedBeforeUse)
{
    using Host = GroupQRVeneerViewController;
    const struct {
        const char* value;
        const char* gid;
        const char* sharer;
        bool acceptable;
    } cases[] = {
        { "1001_2002_3003", "1001_2002", "3003", true },
        { "1001", "1001", "", true },
        { "g1_400001", "g1", "400001", true },
        { "", "", "", false },
        { "_400001", "", "400001", false },
        { "1001_abc", "1001", "abc", false },
        { "../etc_400001", "../etc", "400001", false },
        { "10 01_400001", "10 01", "400001", false },
        { "1001'--_400001", "1001'--", "400001", false },
    };
    for (const auto& c : cases) {
        const Host::Invitation i = Host::parseQrcodeValue(QString::fromUtf8(c.value));
        EXPECT_EQ(i.groupId, c.gid) << c.value;
        EXPECT_EQ(i.sharedByUid, c.sharer) << c.value;
        EXPECT_EQ(Host::isAcceptable(i), c.acceptable) << c.value;
    }
}

TEST_F(GroupInfoHosts, TheInvitationCardCarriesAQrCodeThatReadsBackToTheJoinLink)
{
    auto* info = open(kMyGroup);
    call(info, "openGroupQRCode");
    GroupQRVeneerViewController* qr = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (qr = qobject_cast<GroupQRVeneerViewController*>(top())); }));
    settle();
    const QVariantMap card = call(qr, "getGroupQRInfo").value.toMap();
    EXPECT_EQ(card.value("groupId"), kMyGroup);
    EXPECT_EQ(card.value("groupName"), "Mine");
    EXPECT_EQ(card.value("joined"), true);
    EXPECT_EQ(card.value("memberCount"), "3");
    EXPECT_EQ(card.value("memberAvatarUrls").toList().size(), 3);
    const QImage image = QImage::fromData(QByteArray::fromBase64(card.value("qrBase64").toString().toLatin1()), "PNG");
    ASSERT_EQ(image.size(), QSize(400, 400));
    const QList<media::DecodedCode> codes = media::decodeQrCodes(image);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, "tolvana://group/join?gid=" + kMyGroup);

    // Forwarding: the code saved as a chat picture, then the forward-target chooser.
    EXPECT_EQ(call(qr, "forwardQR").kind, MethodResponse::Kind::Success);
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<ForwardTargetVeneerViewController*>(top()); }));
    EXPECT_FALSE(QDir(SendImageHelper::getSendPicSavedDir()).entryList(QDir::Files).isEmpty());
    nav->popViewController(false);
    settle();

    const int before = int(rest->calls().size());
    EXPECT_EQ(call(qr, "joinGroup").kind, MethodResponse::Kind::Success);
    ASSERT_TRUE(testsupport::runUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.last(), "group:" + kMyGroup + ":Mine:1") << "from the root";
    EXPECT_EQ(int(rest->calls().size()), before) << "a member opens the chat without asking the server";
}

TEST_F(GroupInfoHosts, AScannedInvitationIsFetchedThenJoinedAndABadOneGoesNowhere)
{
    rest->addGroup({ { "g_id", "700009" }, { "g_name", "Club" }, { "g_owner_user_uid", kFriend } }, { kFriend });
    auto* qr = show(GroupQRVeneerViewController::createWithQrcodeValue("700009_" + kFriend, 0));
    EXPECT_EQ(qr->sharedByUid(), kFriend);
    const QVariantMap card = call(qr, "getGroupQRInfo").value.toMap();
    EXPECT_EQ(card.value("groupName"), "Club") << "fetched from the server";
    EXPECT_EQ(card.value("joined"), false);
    EXPECT_EQ(card.value("sharedByName"), "Fay");

    EXPECT_EQ(call(qr, "joinGroup").kind, MethodResponse::Kind::Success);
    EXPECT_TRUE(rest->groupMembers("700009").contains(kMe));
    const QJsonObject sent = rest->lastCall(1016, 24, 24)->newData.toObject();
    EXPECT_EQ(sent.value("src_from").toString(), "1") << "a scanned code";
    EXPECT_EQ(sent.value("invite_uid").toString(), kFriend);
    EXPECT_NE(groups()->getGroupInfoByGid("700009"), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.last(), "group:700009:Club:1");

    // A sharer who is not in the group: the server refuses, nothing is kept.
    rest->addGroup({ { "g_id", "700010" }, { "g_name", "Closed" }, { "g_owner_user_uid", kFriend } }, { kFriend });
    auto* stranger = show(GroupQRVeneerViewController::createWithQrcodeValue("700010_" + kStranger, 0));
    const MethodResponse refused = call(stranger, "joinGroup");
    EXPECT_EQ(refused.code, "FAILED");
    EXPECT_EQ(refused.message, "Join group failed");
    EXPECT_EQ(groups()->getGroupInfoByGid("700010"), nullptr);

    // From a group id alone (the Mine screen's group): the local user shares it, source "2".
    auto* byId = show(GroupQRVeneerViewController::createWithGroupId("700010"));
    EXPECT_EQ(byId->sharedByUid(), kMe);
    EXPECT_EQ(call(byId, "joinGroup").code, "FAILED") << "not a member, so not a sharer either";
    EXPECT_EQ(rest->lastCall(1016, 24, 24)->newData.toObject().value("src_from").toString(), "2");

    const int before = int(rest->calls().size());
    for (const char* bad : { "../x_400002", "700011_abc", "" }) {
        auto* host = show(GroupQRVeneerViewController::createWithQrcodeValue(QString::fromUtf8(bad), 0));
        EXPECT_EQ(call(host, "getGroupQRInfo").code, "NO_DATA") << bad;
        EXPECT_EQ(call(host, "joinGroup").code, "NO_DATA") << bad;
        EXPECT_EQ(call(host, "forwardQR").code, "NO_DATA") << bad;
    }
    EXPECT_EQ(int(rest->calls().size()), before) << "a bad invitation reaches no server";
}
