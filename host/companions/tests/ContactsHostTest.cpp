#include "CompanionFixture.h"
#include "companions/AddFriendVeneerViewController.h"
#include "companions/ContactsVeneerViewController.h"
#include "companions/CreateGroupVeneerViewController.h"
#include "companions/FriendInfoVeneerViewController.h"
#include "companions/FriendRequestsVeneerViewController.h"
#include "companions/GroupsVeneerViewController.h"
#include "im/client/IMClientManager.h"
#include "im/providers/FriendsReqProvider.h"
#include "os/Config.h"

using veneer::MethodResponse;

namespace {
QStringList uids(const MethodResponse& r)
{
    QStringList out;
    for (const QVariant& f : r.value.toMap().value("friends").toList())
        out << f.toMap().value("uid").toString() + '/' + f.toMap().value("firstLetter").toString();
    return out;
}
} // namespace

TEST_F(CompanionFixture, ContactsListTheRosterByLetterAndLeadToTheOtherScreens)
{
    rest->addUser({ { "user_uid", "400005" }, { "nickname", "张伟" } }, "tok-400005");
    rest->addUser({ { "user_uid", "400006" }, { "nickname", "42club" } }, "tok-400006");
    rest->addFriends(kMe, "400005");
    rest->addFriends(kMe, "400006");
    login(4);
    auto* contacts = show(ContactsVeneerViewController::create());

    const MethodResponse friends = call(contacts, "getFriends");
    EXPECT_EQ(uids(friends), (QStringList { kFriend + "/F", kOtherFriend + "/O", "400005/Z", "400006/#" }));
    const QVariantMap fay = friends.value.toMap().value("friends").toList().first().toMap();
    EXPECT_EQ(fay.value("nickname"), "Fay");
    EXPECT_EQ(fay.value("remarkName"), "");
    EXPECT_TRUE(fay.value("avatarUrl").toString().contains("400002"));
    EXPECT_EQ(fay.value("isOnline").typeId(), QMetaType::Bool);

    EXPECT_EQ(call(contacts, "getContext").value, QVariant(QVariantMap { { "selectionMode", false } }));
    IMClientManager::sharedInstance().getFriendsReqProvider()->setUnreadCount(3, false);
    EXPECT_EQ(call(contacts, "getNewFriendCount").value, QVariant(QVariantMap { { "count", 3 } }));
    EXPECT_EQ(call(contacts, "GetFriends").kind, MethodResponse::Kind::NotImplemented) << "names match exactly";
    EXPECT_EQ(call(contacts, "selectFriend", QVariantMap { { "uid", kFriend } }).kind, MethodResponse::Kind::Success);
    EXPECT_EQ(top(), contacts) << "no selection outside selection mode";

    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(call(contacts, "gotoFriendRequests").value, QVariant());
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<FriendRequestsVeneerViewController*>(top()); }));
    EXPECT_FALSE(nav->isNavigationBarHidden()) << "shown again when the contacts host disappears";
    nav->popViewController(false);
    settle();

    EXPECT_EQ(call(contacts, "gotoCreateGroup").value, QVariant());
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<CreateGroupVeneerViewController*>(top()); }));
    EXPECT_TRUE(static_cast<CreateGroupVeneerViewController*>(top())->defaultSelectedUid().isNull());
    nav->popViewController(false);
    settle();

    // A profile of someone no longer in the roster opens with what the page sent.
    call(contacts, "gotoFriendInfo", QVariantMap { { "uid", "499999" }, { "nickname", "Gone" }, { "sex", "0" } });
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<FriendInfoVeneerViewController*>(top()); }));
    auto* info = static_cast<FriendInfoVeneerViewController*>(top());
    settle();
    const QVariantMap card = call(info, "getFriendInfo").value.toMap();
    EXPECT_EQ(card.value("friendId"), "499999");
    EXPECT_EQ(card.value("nickname"), "Gone");
    EXPECT_EQ(card.value("sex"), "0");
    EXPECT_EQ(card.value("whatsUp"), "");
}

TEST_F(CompanionFixture, ContactsSelectionLeavesOutTheChatPartnerAndHandsTheChoiceOver)
{
    login();
    QList<CompanionTarget> chosen;
    auto* contacts = show(
        ContactsVeneerViewController::createForSelection(0, kFriend, [&](const CompanionTarget& t) { chosen << t; }));
    EXPECT_EQ(uids(call(contacts, "getFriends")), QStringList { kOtherFriend + "/O" });
    EXPECT_EQ(call(contacts, "getContext").value.toMap().value("title"), "选择好友");

    EXPECT_EQ(call(contacts, "selectFriend", QVariantMap { { "uid", kOtherFriend }, { "nickname", "Otto" } }).value,
        QVariant());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].targetId, kOtherFriend);
    EXPECT_EQ(chosen[0].targetName, "Otto");
    EXPECT_EQ(chosen[0].targetChatType, 0);
    EXPECT_TRUE(testsupport::runUntil([&] { return top() != contacts; })) << "closed after the choice";

    // Left with the back button: no choice, and the chooser's own engine ends with it.
    auto* leftAlone = show(
        ContactsVeneerViewController::createForSelection(0, kFriend, [&](const CompanionTarget& t) { chosen << t; }));
    std::weak_ptr<veneer::Engine> scoped = leftAlone->sharedEngine();
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return scoped.expired(); }));
    EXPECT_EQ(chosen.size(), 1);

    // From a group chat nobody is left out; a select with no arguments still chooses.
    auto* fromGroup = show(ContactsVeneerViewController::createForSelection(2, kGroup, {}));
    EXPECT_EQ(uids(call(fromGroup, "getFriends")).size(), 2);
    call(fromGroup, "selectFriend");
    EXPECT_TRUE(testsupport::runUntil([&] { return top() != fromGroup; }));
}

TEST_F(CompanionFixture, ListHostsAskTheirPagesToReloadOnEveryAppearance)
{
    login();
    const struct {
        std::function<CompanionHost*()> make;
        QStringList perAppearance;
        QStringList perOpening = {}; // at the first appearance only
    } cases[] = {
        { [] { return ContactsVeneerViewController::create(); }, { "reloadContactsContext", "reloadContacts" } },
        { [] { return GroupsVeneerViewController::create(); }, { "reloadGroupsContext", "reloadGroups" } },
        { [] { return FriendRequestsVeneerViewController::create(); }, { "reloadRequests" } },
        // The pages on cached engines start afresh at each opening, and keep
        // their search or choice while the same opening comes back.
        { [] { return AddFriendVeneerViewController::create(); }, {}, { "reloadAddFriend" } },
        { [] { return CreateGroupVeneerViewController::createWithDefaultSelectedUid({}); }, {},
            { "reloadCreateGroup" } },
    };
    for (const auto& c : cases) {
        CompanionHost* host = c.make();
        HostListener module;
        module.listen(host->engine(), host->channelName());
        show(host);
        nav->pushViewController(new ViewController, false);
        nav->popViewController(false);
        settle();
        EXPECT_EQ(module.methods, c.perOpening + c.perAppearance + c.perAppearance)
            << host->channelName().toStdString();
        nav->popViewController(false);
        settle();
    }
}

TEST_F(CompanionFixture, PhoneContactsWithPermissionAndTheInvitation)
{
    Config::instance().set("companions.downloadPageUrl", "https://get.example/app");
    login();
    auto* contacts = show(ContactsVeneerViewController::create());
    phoneBook.contacts = { { "Ann", "Lee", { "(555) 010-1" } } };
    EXPECT_EQ(call(contacts, "getPhoneContacts").value,
        QVariant(QVariantMap {
            { "contacts", QVariantList { QVariantMap { { "name", "LeeAnn" }, { "phone", "5550101" } } } } }));

    const QVariant denied = QVariantMap { { "contacts", QVariantList() }, { "permissionDenied", true } };
    phoneBook.status = PhoneBook::Authorization::Denied;
    EXPECT_EQ(call(contacts, "getPhoneContacts").value, denied);
    phoneBook.status = PhoneBook::Authorization::NotDetermined;
    phoneBook.grant = false;
    EXPECT_EQ(call(contacts, "getPhoneContacts").value, denied) << "asked and refused";

    EXPECT_EQ(call(contacts, "openAppSettings").value, QVariant());
    EXPECT_EQ(phoneBook.settingsOpened, 1);
    call(contacts, "invitePhoneContact", QVariantMap { { "phone", "5550101" }, { "name", "x" } });
    ASSERT_TRUE(testsupport::runUntil([&] { return !phoneBook.texts.isEmpty(); }));
    EXPECT_EQ(
        phoneBook.texts, QStringList { "5550101|我在使用 Tolvana，邀请你一起加入！下载地址：https://get.example/app" });
}
