// The target record and its sources, the filters, and the chooser screen.
#include "ScreenTestSupport.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/client/IMClientUi.h"
#include "im/files/tests/FilesTestSupport.h"
#include "screens/TargetChooseTableViewCell.h"
#include "screens/TargetChooseViewController.h"
#include "screens/TargetChooser.h"
#include "screens/TargetListModel.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTest>

using namespace screentest;

namespace {

std::shared_ptr<AlarmDto> alarm(int type, const QString& id, const QString& title, const QString& content = {})
{
    auto a = std::make_shared<AlarmDto>();
    a->setAlarmType(type);
    a->setDataId(id);
    a->setTitle(title);
    a->setAlarmContent(content);
    return a;
}

std::shared_ptr<UserEntity> user(const QString& uid, const QString& nickname, const QString& remark = {})
{
    auto u = std::make_shared<UserEntity>();
    u->setUser_uid(uid);
    u->setNickname(nickname);
    u->setFriendRemark(remark);
    return u;
}

std::shared_ptr<GroupEntity> group(const QString& gid, const QString& name, const QString& owner = {})
{
    auto g = std::make_shared<GroupEntity>();
    g->setG_id(gid);
    g->setG_name(name);
    g->setG_owner_user_uid(owner);
    g->setCreate_time(QStringLiteral("2024-05-01"));
    return g;
}

std::shared_ptr<GroupMemberEntity> member(const QString& uid, const QString& nickname, const QString& inGroup = {})
{
    auto m = std::make_shared<GroupMemberEntity>();
    m->setUser_uid(uid);
    m->setNickname(nickname);
    m->setNickname_ingroup(inGroup);
    return m;
}

QString describe(const TargetPtr& t)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(t->targetChatType)
        .arg(t->targetId, t->targetName, t->targetOtherInfo, t->userAvatarFileName)
        .arg(t->selected);
}

QStringList names(const QList<TargetPtr>& targets)
{
    QStringList out;
    for (const auto& t : targets)
        out << t->targetName;
    return out;
}

struct RecordingChooseDelegate : QObject, UserChooseCompleteDelegate {
    void processTargetChooseComplete(const TargetPtr& target, const QVariant& extraObj, int requestCode) override
    {
        calls.append(QStringLiteral("%1:%2:%3").arg(target->targetId, extraObj.toString()).arg(requestCode));
    }
    QStringList calls;
};

} // namespace

TEST(TargetEntity, EveryItemBecomesATargetOfItsKind)
{
    EXPECT_EQ(describe(std::make_shared<TargetEntity>()), "-1|||||0") << "a new record";

    auto stranger = alarm(AlarmDto::StrangerChat, "8", "Stan", "yo [微笑]");
    stranger->setExtraString1("8_face.jpg");
    auto withAvatar = user("5", "Fay", "  ");
    withAvatar->setUserAvatarFileName("5_fay.jpg");
    const QList<std::pair<TargetPtr, QString>> cases {
        { TargetEntity::fromAlarm(*alarm(AlarmDto::FriendChat, "7", "Fay", "hi")), "0|7|Fay|hi||0" },
        { TargetEntity::fromAlarm(*stranger), "1|8|Stan|yo [微笑]|8_face.jpg|0" },
        { TargetEntity::fromAlarm(*alarm(AlarmDto::GroupChat, "g1", "Team")), "2|g1|Team|||0" },
        { TargetEntity::fromAlarm(*alarm(AlarmDto::AddFriendFailed, "9", "notice")), "-1|9|notice|||0" },
        { TargetEntity::fromFriend(*withAvatar), "0|5|Fay||5_fay.jpg|0" },
        { TargetEntity::fromFriend(*user("6", "Otto", "Boss")), "0|6|Boss|||0" },
        { TargetEntity::fromGroup(*group("g1", "Team")), "2|g1|Team|创建于 2024-05-01||0" },
        { TargetEntity::fromGroupMember(*member("5", "Fay", "Fay in team"), true), "0|5|Fay in team|||0" },
        { TargetEntity::fromGroupMember(*member("9", "Nina", " \t "), false), "1|9|Nina|||0" },
        { TargetEntity::mentionAll(), "991|0|所有人|群主权限||0" },
    };
    for (const auto& [target, expected] : cases)
        EXPECT_EQ(describe(target), expected);
}

TEST(TargetSourceFilterFactory, FiltersKeepWhatEachFlowOffers)
{
    using F = TargetSourceFilterFactory;
    const auto chats = TargetChooser::buildLatestChatting(
        { alarm(AlarmDto::FriendChat, "7", "Fay"), alarm(AlarmDto::StrangerChat, "8", "Stan"),
            alarm(AlarmDto::GroupChat, "7", "Group seven"), alarm(AlarmDto::AddFriendFailed, "9", "notice"),
            alarm(AlarmDto::FriendRequests, "1", "requests") },
        F::createTargetSourceFilterLatestChatting4MsgForward(0, "7"));
    EXPECT_EQ(names(chats), QStringList({ "Stan" })) << "chats only, the chat itself left out";
    EXPECT_EQ(names(TargetChooser::buildLatestChatting({ alarm(AlarmDto::AddFriendFailed, "9", "notice") }, {})),
        QStringList({ "notice" }))
        << "no filter keeps notices";

    const QList<std::shared_ptr<UserEntity>> friends { user("7", "Seven"), user("70", "Seventy") };
    const QList<std::shared_ptr<GroupEntity>> groups { group("7", "G7"), group("8", "G8") };
    struct Case {
        const char* name;
        QStringList friends;
        QStringList groups;
        FriendFilter friendFilter;
        GroupFilter groupFilter;
    };
    const QList<Case> cases {
        { "forward from the chat with user 7", { "Seventy" }, { "G8" },
            F::createTargetSourceFilterFriend4MsgForward(0, "7"), F::createTargetSourceFilterGroup4MsgForward(0, "7") },
        { "forward with no id", { "Seven", "Seventy" }, { "G7", "G8" },
            F::createTargetSourceFilterFriend4MsgForward(0, QString()),
            F::createTargetSourceFilterGroup4MsgForward(0, QString()) },
        { "contact card in a friend chat", { "Seventy" }, { "G7", "G8" },
            F::createTargetSourceFilter4UserContact(0, "7"), F::createTargetSourceFilter4GroupContact(0, "7") },
        { "contact card in a stranger chat", { "Seventy" }, { "G7", "G8" },
            F::createTargetSourceFilter4UserContact(1, "7"), F::createTargetSourceFilter4GroupContact(1, "7") },
        { "contact card in group 7", { "Seven", "Seventy" }, { "G8" }, F::createTargetSourceFilter4UserContact(2, "7"),
            F::createTargetSourceFilter4GroupContact(2, "7") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(TargetChooser::buildFriends(friends, c.friendFilter)), c.friends) << c.name;
        EXPECT_EQ(names(TargetChooser::buildGroups(groups, c.groupFilter)), c.groups) << c.name;
    }
}

TEST(TargetSourceFilterFactory, MembersForAMentionLeaveOutTheUserAndLeadWithEveryoneForTheOwner)
{
    auto me = std::make_shared<UserEntity>();
    me->setUser_uid("1");
    IMClientHooks::setLocalUserProvider([me] { return me; });
    const auto friendOf = [](const QString& uid) { return uid == "2"; };
    const auto members = TargetChooser::buildGroupMembers(
        { member("1", "Me"), member("2", "Fay"), member("3", "Stan", "Stan in group") },
        TargetSourceFilterFactory::createTargetSourceFilterGroupMember4At(), friendOf, true);
    QStringList got;
    for (const auto& t : members)
        got << describe(t);
    EXPECT_EQ(got, QStringList({ "991|0|所有人|群主权限||0", "0|2|Fay|||0", "1|3|Stan in group|||0" }));
    EXPECT_EQ(TargetChooser::buildGroupMembers({ member("2", "Fay") }, {}, friendOf, false).size(), 1);
    IMClientHooks::setLocalUserProvider(nullptr);
}

TEST(TargetChooser, SearchAndTheOneCheckMark)
{
    TargetChooser chooser(TargetSource::Friend);
    chooser.setBase(TargetChooser::buildFriends({ user("1", "Anna"), user("2", "anton"), user("3", "Bea") }, {}));
    EXPECT_FALSE(chooser.okEnabled());
    ASSERT_TRUE(chooser.select(0));
    ASSERT_TRUE(chooser.select(2));
    EXPECT_EQ(chooser.selectedShownCount(), 1) << "a second tap moves the check mark";
    EXPECT_EQ(chooser.singleSelected()->targetName, "Bea");

    chooser.setSearchText("AN");
    EXPECT_EQ(names(chooser.shown()), QStringList({ "Anna", "anton" })) << "any letter case";
    EXPECT_FALSE(chooser.okEnabled()) << "a hidden choice does not count";
    chooser.setSearchText("");
    EXPECT_TRUE(chooser.okEnabled()) << "clearing the search shows the choice again";

    chooser.setSearchText("an");
    chooser.select(1);
    chooser.setSearchText("");
    EXPECT_EQ(chooser.selectedShownCount(), 1) << "the choice hidden by the search was cleared too";
    EXPECT_FALSE(chooser.select(5));
}

namespace {

class TargetChooseScreen : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logInAs("1");
        providers.alarms->getAlarmsData().add(alarm(AlarmDto::FriendChat, "7", "Fay", "see you"), false);
        providers.alarms->getAlarmsData().add(alarm(AlarmDto::GroupChat, "g1", "Team", "lunch?"), false);
        providers.alarms->getAlarmsData().add(alarm(AlarmDto::FriendRequests, "r", "好友请求"), false);
        providers.friends->getFriendsData().add(user("7", "Fay"), false);
        providers.friends->getFriendsData().add(user("8", "Otto", "Boss"), false);
        providers.groups->getGroupsListData().add(group("g1", "Team", "1"), false);
    }

    TargetChooseViewController* open(int sources, const QString& gid = {})
    {
        auto* chooser
            = new TargetChooseViewController(sources, {}, {}, {}, {}, QVariant("the message"), gid, 2, &delegate);
        nav->pushViewController(chooser, false);
        tester = std::make_unique<QAbstractItemModelTester>(chooser->model());
        return chooser;
    }
    QListView* list(TargetChooseViewController* c) { return c->view()->findChild<QListView*>("targetChoose.list"); }
    void tapRow(TargetChooseViewController* c, int row)
    {
        QListView* view = list(c);
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(80, 0));
    }

    RecordingChooseDelegate delegate;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(TargetChooseScreen, PicksFromTabsWithSearchAndHandsTheChoiceBack)
{
    auto* chooser = open(TargetSource::LatestChatting | TargetSource::Friend | TargetSource::Group);
    EXPECT_EQ(chooser->title(), "选择目标");
    EXPECT_TRUE(chooser->view()->findChild<QWidget*>("targetChoose.tabBar")->isVisible());
    EXPECT_EQ(chooser->currentTab(), TargetSource::LatestChatting);
    EXPECT_EQ(names(chooser->chooser().shown()), QStringList({ "Fay", "Team", "好友请求" }))
        << "without a filter the notices are targets too";
    EXPECT_FALSE(rightButton()->isEnabled());

    chooser->view()->findChild<QPushButton*>("targetChoose.tab2")->click();
    EXPECT_EQ(names(chooser->chooser().shown()), QStringList({ "Fay", "Boss" }));
    tapRow(chooser, 1);
    EXPECT_TRUE(rightButton()->isEnabled());
    testsupport::screenshot(window.contentView(), "target-choose");

    auto* search = chooser->view()->findChild<QLineEdit*>("targetChoose.search");
    search->setText("fa");
    EXPECT_EQ(names(chooser->chooser().shown()), QStringList({ "Fay" }));
    EXPECT_FALSE(rightButton()->isEnabled());
    search->clear();
    EXPECT_TRUE(rightButton()->isEnabled());

    rightButton()->click();
    EXPECT_EQ(delegate.calls, QStringList({ "8:the message:2" }));
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().first()) << "the chooser closed";
}

// A tap on a friend's or a group's avatar asks for its information and
// chooses nothing (offline, with no roster of the IM side here, the answer is
// that the network is weak); a tap beside it chooses the row and asks
// nothing. The current tab, tapped again, keeps its list and the choice.
TEST_F(TargetChooseScreen, AnAvatarAsksForItsInformationAndTheCurrentTabKeepsTheChoice)
{
    struct Asking : IMClientUi {
        void goFriendInfoViewController(NavigationController*, const std::shared_ptr<UserEntity>& user, bool) override
        {
            asked << QStringLiteral("user ") + user->user_uid();
        }
        void goGroupInfoViewControllerV2(NavigationController*, const std::shared_ptr<GroupEntity>& group) override
        {
            asked << QStringLiteral("group ") + group->g_id();
        }
        void showAlertWarn(const QString& content) override { asked << QStringLiteral("told ") + content; }
        QStringList asked;
    } ui;
    IMClientUi::setCurrent(&ui);
    const auto restore = qScopeGuard([] { IMClientUi::setCurrent(nullptr); });
    auto* chooser = open(TargetSource::LatestChatting | TargetSource::Friend | TargetSource::Group);
    ASSERT_EQ(names(chooser->chooser().shown()), QStringList({ "Fay", "Team", "好友请求" }));
    const auto tapAvatar = [&](int row) {
        QListView* view = list(chooser);
        const QRect avatar = TargetChooseTableViewCell::avatarRect(view->visualRect(view->model()->index(row, 0)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, avatar.center());
    };
    const QString weak = QStringLiteral("told ") + BasicTool::localizedString(QStringLiteral("im_network_weak"));
    tapAvatar(0);
    tapAvatar(1);
    EXPECT_EQ(ui.asked, QStringList({ weak, weak })) << "each avatar asks for its information";
    EXPECT_FALSE(rightButton()->isEnabled()) << "an avatar chooses nothing";
    tapRow(chooser, 1);
    EXPECT_TRUE(rightButton()->isEnabled());
    EXPECT_EQ(ui.asked.size(), 2) << "a row asks nothing";

    chooser->view()->findChild<QPushButton*>("targetChoose.tab1")->click();
    EXPECT_EQ(chooser->currentTab(), TargetSource::LatestChatting);
    EXPECT_TRUE(rightButton()->isEnabled()) << "the choice stays";
    rightButton()->click();
    EXPECT_EQ(delegate.calls, QStringList({ "g1:the message:2" }));
}

TEST_F(TargetChooseScreen, OneSourceCollapsesTheTabsAndNoSourceIsRefused)
{
    auto* chooser = open(TargetSource::Friend);
    EXPECT_EQ(chooser->title(), "选择好友");
    EXPECT_FALSE(chooser->view()->findChild<QWidget*>("targetChoose.tabBar")->isVisible());
    chooser->doSave();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), "选择的目标是空的！");
    topAlert()->triggerAction(0);
    nav->popViewController(false);

    testsupport::LogCapture log;
    auto* none = open(16);
    EXPECT_TRUE(log.contains("不支持的目标数据源类型16"));
    EXPECT_EQ(none->currentTab(), 0);
    EXPECT_TRUE(none->chooser().shown().isEmpty());
}

namespace {

class GroupMemberScreen : public TargetChooseScreen {
protected:
    void SetUp() override
    {
        TargetChooseScreen::SetUp();
        ASSERT_TRUE(server.listen());
        Config::instance().set(QStringLiteral("imrest.baseUrl"), server.baseUrl());
        HttpServiceFactory::addServices(
            HttpServiceFactory::kDefaultServiceName, server.baseUrl() + fakehttp::FakeImRest::kPath, true);
        rest.addUser(QJsonObject { { "user_uid", "1" }, { "nickname", "Me" } }, "tok-1");
        ImTokenSource::setProvider([] { return ImCredentials { true, "1", "tok-1" }; });
    }
    void TearDown() override
    {
        ImTokenSource::setProvider(nullptr);
        TargetChooseScreen::TearDown();
    }

    fakehttp::HttpServer server;
    fakehttp::FakeImRest rest { server };
    filestest::SilentRestUi restUi;
};

} // namespace

TEST_F(GroupMemberScreen, MembersComeFromTheServerWithEveryoneFirstForTheOwner)
{
    rest.on(1016, 25, 9, [](const fakehttp::RestCall&) {
        return fakehttp::RestReply::ok(
            QStringLiteral(R"([{"user_uid":"1","nickname":"Me"},)"
                           R"({"user_uid":"7","nickname":"Fay","nickname_ingroup":"Fay F."},)"
                           R"({"user_uid":"9","nickname":"Nina"}])"));
    });
    auto* chooser = new TargetChooseViewController(TargetSource::GroupMember, {}, {}, {},
        TargetSourceFilterFactory::createTargetSourceFilterGroupMember4At(), QVariant(true), "g1", 3, &delegate);
    nav->pushViewController(chooser, false);
    EXPECT_TRUE(chooser->chooser().shown().isEmpty());
    EXPECT_TRUE(chooser->view()->findChild<QLabel*>("targetChoose.emptyHint")->isVisible())
        << "the empty hint shows while the members load";
    ASSERT_TRUE(testsupport::runUntil([&] { return !chooser->chooser().shown().isEmpty(); }))
        << (topAlert() ? topAlert()->message().toStdString() : "no alert");
    QStringList got;
    for (const auto& t : chooser->chooser().shown())
        got << describe(t);
    EXPECT_EQ(got, QStringList({ "991|0|所有人|群主权限||0", "0|7|Fay F.|||0", "1|9|Nina|||0" }));
    testsupport::screenshot(window.contentView(), "target-choose-members");
}

// Members that could not be fetched are told as a failure in the list's place,
// never as a group without members, and the retry fetches them again.
TEST_F(GroupMemberScreen, AFailedMemberQuerySaysSoInTheListsPlaceAndTriesAgain)
{
    rest.on(1016, 25, 9, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    auto* chooser = open(TargetSource::GroupMember, "g1");
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), "数据加载失败！");
    ASSERT_TRUE(chooseAction(topAlert(), topAlert()->actions().first().title));
    chooser->view()->findChild<QLineEdit*>("targetChoose.search")->setText("a");
    EXPECT_TRUE(chooser->chooser().shown().isEmpty());
    EXPECT_FALSE(rightButton()->isEnabled());
    QWidget* root = chooser->view();
    auto* failed = root->findChild<QLabel*>("loadFailed.message");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isVisibleTo(root));
    EXPECT_EQ(failed->text(), "数据加载失败！");
    EXPECT_FALSE(root->findChild<QLabel*>("targetChoose.emptyHint")->isVisibleTo(root));
    EXPECT_FALSE(list(chooser)->isVisibleTo(root));
    chooser->view()->findChild<QLineEdit*>("targetChoose.search")->clear();
    testsupport::screenshot(window.contentView(), "target-choose-members-failed");

    rest.on(1016, 25, 9, [](const fakehttp::RestCall&) {
        return fakehttp::RestReply::ok(QStringLiteral(R"([{"user_uid":"9","nickname":"Nina"}])"));
    });
    root->findChild<QPushButton*>("loadFailed.retry")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !chooser->chooser().shown().isEmpty(); }));
    EXPECT_EQ(names(chooser->chooser().shown()), QStringList({ "所有人", "Nina" }));
    EXPECT_FALSE(failed->isVisibleTo(root));
    EXPECT_TRUE(list(chooser)->isVisibleTo(root));
}

// On the recent-chats tab a chat's last message shows its face codes as the
// faces (coloured pictures); elsewhere the second line is drawn as it is.
TEST(TargetChooseTableViewCell, RecentChatsShowFaceCodesAsFaces)
{
    QStandardItemModel model;
    auto* item = new QStandardItem;
    item->setData(QStringLiteral("Fay"), TargetListModel::NameRole);
    item->setData(QStringLiteral("[/smile] hi"), TargetListModel::OtherInfoRole);
    item->setData(int(TargetEntity::Friend), TargetListModel::ChatTypeRole);
    model.appendRow(item);
    const auto colouredPixels = [&](bool recentChats) {
        TargetChooseTableViewCell cell;
        cell.setRecentChatsTab(recentChats);
        QImage row(390, TargetChooseTableViewCell::kRowHeight, QImage::Format_ARGB32);
        row.fill(Qt::white);
        QPainter painter(&row);
        QStyleOptionViewItem option;
        option.rect = row.rect();
        cell.paint(&painter, option, model.index(0, 0));
        painter.end();
        // The second line, right of the avatar.
        int coloured = 0;
        for (int y = 30; y < 48; ++y)
            for (int x = 70; x < 300; ++x)
                coloured += row.pixelColor(x, y).hsvSaturation() > 120 ? 1 : 0;
        return coloured;
    };
    EXPECT_GT(colouredPixels(true), 20) << "the face is drawn";
    EXPECT_EQ(colouredPixels(false), 0);
}
