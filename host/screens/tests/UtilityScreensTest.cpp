#include "app/ScreenHostServices.h"
#include "harness/FakeDevice.h"
#include "harness/TestSupport.h"
#include "im/base/GroupEntity.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/IMProviders.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/LocationMeta.h"
#include "im/store/MsgSummaryContentDTO.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "media/QrCode.h"
#include "os/Config.h"
#include "screens/ChattingEntrance.h"
#include "screens/DiscoverViewController.h"
#include "screens/PlaceholderViewController.h"
#include "screens/QQLBXScanViewController.h"
#include "screens/QRCodeGenerateViewController.h"
#include "screens/QRCodeScheme.h"
#include "screens/SWBadgeView.h"
#include "screens/ScanAreaView.h"
#include "screens/SearchSections.h"
#include "screens/SearchViewController.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::shared_ptr<UserEntity> user(const QString& uid, const QString& nickname, const QString& remark = {})
{
    auto u = std::make_shared<UserEntity>();
    u->setUser_uid(uid);
    u->setNickname(nickname);
    u->setFriendRemark(remark);
    u->setUser_sex(QStringLiteral("1"));
    return u;
}

std::shared_ptr<GroupEntity> group(const QString& gid, const QString& name)
{
    auto g = std::make_shared<GroupEntity>();
    g->setG_id(gid);
    g->setG_name(name);
    g->setCreate_time(QStringLiteral("2026-01-02"));
    return g;
}

// The album pick answers at once with the given picture.
class FakePicker : public ImagePicker {
public:
    FakePicker(ImagePickerDelegate* delegate, QImage image)
        : delegate_(delegate)
        , image_(std::move(image))
    {
    }
    void takePhoto() override { }
    void takeAlbum(bool) override { delegate_->processImagePickerComplete(image_, QString()); }

private:
    ImagePickerDelegate* delegate_;
    QImage image_;
};

class UtilityScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MyDataBase::clean();
        me = user(QStringLiteral("100"), QStringLiteral("Ann"));
        IMClientHooks::setLocalUserProvider([u = me] { return u; });
        IMClientManager::sharedInstance().setLocalUserInfo(me);
        friends = std::make_shared<FriendsListProvider>();
        groups = std::make_shared<GroupsProvider>();
        IMProviders::install({ nullptr, nullptr, nullptr, friends, groups, nullptr });
        ViewControllerFactory::installClientUi();
        nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
    }
    void TearDown() override
    {
        IMClientUi::setCurrent(nullptr);
        ScreenHostServices::reset();
        ViewControllerFactory::clearMakers();
        IMProviders::clear();
        IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
        IMClientHooks::setLocalUserProvider({});
        MyDataBase::clean();
    }
    QString top() const { return nav->topViewController()->objectName(); }
    AlertController* alert() const { return qobject_cast<AlertController*>(window.topMostViewController()); }

    std::shared_ptr<UserEntity> me;
    std::shared_ptr<FriendsListProvider> friends;
    std::shared_ptr<GroupsProvider> groups;
    ApplicationWindow window;
    NavigationController* nav = nullptr;
};

} // namespace

TEST(QRCodeSchemeTable, SplitsAndDecidesEveryText)
{
    using A = QRCodeScheme::Action;
    const QString add = QRCodeScheme::kAddUserScheme;
    const QString join = QRCodeScheme::kJoinGroupScheme;
    struct Case {
        QString text;
        A action;
        QString value;
    };
    const Case cases[] = {
        { add + "10001", A::AddUser, "10001" },
        { join + "300_10001", A::JoinGroup, "300_10001" },
        { join + "300", A::JoinGroup, "300" },
        { join + "30_0_10001", A::JoinGroup, "30_0_10001" },
        { add, A::Invalid, {} },
        { add + " ", A::Invalid, {} },
        { add + "\t", A::Invalid, {} },
        { "no slash at all", A::Invalid, {} },
        { QString(), A::Invalid, {} },
        { "", A::Invalid, {} },
        { add + "12/34", A::Unsupported, {} },
        { "https://example.com/x", A::Unsupported, {} },
        { add.toUpper() + "10001", A::Unsupported, {} },
        { " " + add + "10001", A::Unsupported, {} },
        { "tolvana://group/join?gid=5", A::Unsupported, {} },
        { "'; DROP TABLE chat_msg; --/1", A::Unsupported, {} },
    };
    for (const Case& c : cases) {
        const auto d = QRCodeScheme::decide(c.text);
        EXPECT_EQ(d.action, c.action) << c.text.toStdString();
        EXPECT_EQ(d.value, c.value) << c.text.toStdString();
        if (c.action == A::Invalid) {
            EXPECT_EQ(d.message, "无效的2维码！");
        }
        if (c.action == A::Unsupported) {
            EXPECT_EQ(d.message, "不支持的2维码内容！");
        }
    }
    const auto split = QRCodeScheme::parseCodeData(add + "12/34");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->scheme, add + "12/");
    EXPECT_EQ(split->value, "34");
    EXPECT_EQ(QRCodeScheme::constructJoinGroupCodeStr("300", "10001"), join + "300_10001");
    EXPECT_TRUE(QRCodeScheme::isAddUserQRCode(add));
    EXPECT_FALSE(QRCodeScheme::isAddUserQRCode(add + "10001"));
}

TEST_F(UtilityScreensTest, FactoryOpensEachScreenItNames)
{
    using F = ViewControllerFactory;
    struct Case {
        std::function<void()> open;
        QString screen;
    };
    const Case cases[] = {
        { [&] { F::goRegisterViewController(nav, true, "1", "2"); }, "RegisterViewController" },
        { [&] { F::goInviteFriendViewController(nav, QString()); }, "InviteFriendViewController" },
        { [&] { F::goVerificationsViewController(nav); }, "FriendRequestsVeneerViewController" },
        { [&] { F::goFindFriendViewController(nav); }, "AddFriendVeneerViewController" },
        { [&] { F::goFriendInfoViewController(nav, user("7", "Bo"), false); }, "FriendInfoVeneerViewController" },
        { [&] { F::goUserViewController(nav); }, "UserInfoVeneerViewController" },
        { [&] { F::goGroupInfoViewControllerV2(nav, group("g1", "G")); }, "GroupInfoVeneerViewController" },
        { [&] { F::goGroupMemberViewController(nav, 0, QString(), true, QString()); }, "GroupMemberViewController" },
        { [&] { F::goVoicesViewController(nav, "7", false); }, "voices" },
        { [&] { F::goShortVideoPlayerViewController_fromUrl(nav, 3, "http://x/v.mp4"); },
            "ShortVideoPlayViewController" },
        { [&] {
             TargetChooseRequest request;
             request.supportedTargetSource = 7;
             F::goTargetChooseViewController(nav, request);
         },
            "targetChoose" },
        { [&] { F::goLocationChooseViewController(nav, nullptr); }, "getLocation" },
        { [&] { F::goViewLocationViewController(nav, LocationMeta()); }, "viewLocation" },
        { [&] { F::goGroupsViewController(nav); }, "GroupsVeneerViewController" },
        { [&] { F::goJoinGroupViewController(nav, "300_10001", 0); }, "GroupQRVeneerViewController" },
        { [&] { F::goQRCodeGenerateMyViewController(nav); }, "qrCard" },
        { [&] { F::goQRCodeGenerateGroupViewController(nav, "g1"); }, "qrCard" },
        { [&] { F::goSearchViewController(nav, SearchSections::standardSections(), QString(), false); }, "search" },
        { [&] { F::goAIViewController(nav); }, "AIViewController" },
        { [&] { F::goMomentViewController(nav); }, "MomentViewController" },
        { [&] { F::goNearbyViewController(nav); }, "NearbyViewController" },
        { [&] { F::goMeetingViewController(nav); }, "MeetingVeneerViewController" },
        { [&] { F::goContactsViewController(nav); }, "ContactsVeneerViewController" },
        { [&] { QRCodeScheme::gotoQrCodeScan(nav, {}); }, "scan" },
    };
    for (const Case& c : cases) {
        nav->popToRootViewController(false);
        c.open();
        EXPECT_EQ(nav->viewControllers().size(), 2) << c.screen.toStdString();
        EXPECT_EQ(top(), c.screen);
    }
    nav->popToRootViewController(false);
    F::goMomentViewController(nav);
    EXPECT_EQ(nav->topViewController()->title(), "朋友圈");

    // An installed maker builds its screen with the entry's arguments.
    QVariantList seen;
    F::setMaker("InviteFriendViewController", [&](const ScreenArguments& a) {
        seen = a.values;
        return new PlaceholderViewController("invite", QString());
    });
    F::goInviteFriendViewController(nav, QString());
    EXPECT_EQ(top(), "invite");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].toString().isEmpty());

    // No logged-in user: the own card shows nothing; no navigation shows nothing.
    nav->popToRootViewController(false);
    IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
    F::goQRCodeGenerateMyViewController(nav);
    F::goAboutViewController(nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// With the native screens preferred, the entries that open hosted pages open
// the host's own screens where they are installed, and the hosted pages where not.
TEST_F(UtilityScreensTest, WithTheNativeScreensTheRouterOpensTheHostsOwn)
{
    using F = ViewControllerFactory;
    struct Case {
        std::function<void()> open;
        QString hosted;
        QString native;
    };
    const Case cases[] = {
        { [&] { F::goVerificationsViewController(nav); }, "FriendRequestsVeneerViewController",
            "FriendsReqViewController" },
        { [&] { F::goFindFriendViewController(nav); }, "AddFriendVeneerViewController", "FindFriendViewController" },
        { [&] { F::goFriendInfoViewController(nav, user("7", "Bo"), false); }, "FriendInfoVeneerViewController",
            "FriendInfoViewController" },
        { [&] { F::goGroupsViewController(nav); }, "GroupsVeneerViewController", "GroupsViewController" },
        { [&] { F::goContactsViewController(nav); }, "ContactsVeneerViewController", "ContactViewController" },
        { [&] { F::goCreateGroupVeneerViewController(nav, "7"); }, "CreateGroupVeneerViewController",
            "GroupMemberViewController" },
        { [&] { F::goUserViewController(nav); }, "UserInfoVeneerViewController", "UserViewController" },
        { [&] { F::goGroupInfoViewControllerV2(nav, group("g1", "G")); }, "GroupInfoVeneerViewController",
            "GroupInfoViewController" },
        { [&] { F::goJoinGroupViewController(nav, "300_10001", 0); }, "GroupQRVeneerViewController",
            "JoinGroupViewController" },
    };
    // The hosted screens are installed, as in the app.
    for (const Case& c : cases)
        F::setMaker(c.hosted,
            [name = c.hosted](const ScreenArguments&) { return new PlaceholderViewController(name, QString()); });
    struct Restore {
        ~Restore() { Config::instance().set("startup.nativeScreens", false); }
    } restore;
    QHash<QString, ScreenArguments> seen;
    const auto install = [&](const QString& name) {
        F::setMaker(name, [&seen, name](const ScreenArguments& a) {
            seen.insert(name, a);
            return new PlaceholderViewController("native:" + name, QString());
        });
    };
    const auto opens = [&](const Case& c) {
        nav->popToRootViewController(false);
        c.open();
        return top();
    };
    // Bo is a friend: his page is the friend's page of the preferred kind.
    friends->putFriends(QList<std::shared_ptr<UserEntity>> { user("7", "Bo") });
    for (const bool preferred : { false, true }) {
        Config::instance().set("startup.nativeScreens", preferred);
        EXPECT_EQ(F::prefersNativeScreens(), preferred);
        for (const Case& c : cases)
            EXPECT_EQ(opens(c), c.hosted) << "before the native screen is installed: " << c.native.toStdString();
        for (const Case& c : cases)
            install(c.native);
        for (const Case& c : cases)
            EXPECT_EQ(opens(c), preferred ? "native:" + c.native : c.hosted) << c.native.toStdString();
        for (const Case& c : cases)
            F::setMaker(c.native, {});
    }
    // Someone who is not a friend gets the native page, which offers the
    // friend request, whichever kind is preferred.
    Config::instance().set("startup.nativeScreens", false);
    install("FriendInfoViewController");
    nav->popToRootViewController(false);
    F::goFriendInfoViewController(nav, user("9", "Cy"), true);
    EXPECT_EQ(top(), "native:FriendInfoViewController");
    F::setMaker("FriendInfoViewController", {});
    Config::instance().set("startup.nativeScreens", true);

    // The native friend information gets the user and whether it offers chats;
    // the native group start preselects the friend and owns the new group.
    install("FriendInfoViewController");
    install("GroupMemberViewController");
    F::goFriendInfoViewController(nav, user("7", "Bo"), false);
    ASSERT_TRUE(seen.value("FriendInfoViewController").user);
    EXPECT_EQ(seen.value("FriendInfoViewController").user->user_uid(), "7");
    EXPECT_EQ(seen.value("FriendInfoViewController").values.value(6), QVariant(false));
    F::goCreateGroupVeneerViewController(nav, "7");
    EXPECT_EQ(seen.value("GroupMemberViewController").values, QVariantList({ 0, QString(), true, "7", false }));
    // Without a user there is no one to show natively: the hosted page's entry decides.
    nav->popToRootViewController(false);
    F::goFriendInfoViewController(nav, nullptr, true);
    EXPECT_EQ(top(), "FriendInfoVeneerViewController");
}

TEST_F(UtilityScreensTest, ChatEntriesReturnToAnOpenChatOfTheSameKind)
{
    using F = ViewControllerFactory;
    F::goChatViewController("7", "Bo", nav, false, QString());
    F::goAIViewController(nav);
    F::goChatViewController("7", "Bo", nav, true, "fp9");
    ASSERT_EQ(nav->viewControllers().size(), 2) << "returns to the open chat, even with pop-to-root";
    auto* chat = qobject_cast<PlaceholderChatViewController*>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->highlightOnceMsgFingerprint(), "fp9");

    F::goTempChatViewController("7", "guest", 5, nav, false, QString());
    EXPECT_EQ(nav->viewControllers().size(), 3) << "a stranger chat never matches a friend chat";
    F::goGroupChattingViewController(nav, "g1", "G", false, true, QString());
    ASSERT_EQ(nav->viewControllers().size(), 2) << "pop to root, then push";
    EXPECT_EQ(top(), "GroupChattingViewController");
    F::goChatViewController(QString(), "x", nav, false, QString());
    EXPECT_EQ(nav->viewControllers().size(), 3);
}

TEST_F(UtilityScreensTest, SearchResultsOpenChatsOnlyWhereTheTabWould)
{
    friends->putFriends(QList<std::shared_ptr<UserEntity>> { user("7", "Alice") });
    groups->putGroups({ group("g1", "Alpine club") });
    const int depth = int(nav->viewControllers().size());

    // Without a uid, or for a group the list does not know, nothing opens.
    ChattingEntrance::gotoSingleChattingViewController(nav, QString(), "x", QString());
    ChattingEntrance::gotoGroupChattingViewController(nav, "g-gone", nullptr, QString());
    EXPECT_EQ(nav->viewControllers().size(), depth);
    ChattingEntrance::gotoSingleChattingViewController(nav, "7", "Alice", QString());
    EXPECT_EQ(top(), "ChatViewController");
    ChattingEntrance::gotoSingleChattingViewController(nav, "99", "guest", QString());
    EXPECT_EQ(top(), "TempChatViewController");
    nav->popToRootViewController(false);

    // A message summary of a group that has gone opens nothing; the known
    // group's summary, asked after it, opens once both loads have run.
    const auto summary = [](int chatType, const QString& id) {
        auto dto = std::make_shared<MsgSummaryContentDTO>();
        dto->chatType = chatType;
        dto->dataId = id;
        return dto;
    };
    MsgSummaryContent::toChattingPage(nav, window.contentView(), summary(1, "g-gone"), "fp-a");
    MsgSummaryContent::toChattingPage(nav, window.contentView(), summary(1, "g1"), "fp-b");
    ASSERT_TRUE(testsupport::runUntil([&] { return top() == "GroupChattingViewController"; }));
    EXPECT_EQ(nav->viewControllers().size(), depth + 1);
    EXPECT_FALSE(qobject_cast<AlertController*>(window.topMostViewController())) << "a message not found is no failure";

    // A store that cannot be read: said so, and the chat opens all the same.
    nav->popToRootViewController(false);
    IMProviders::install({ nullptr, std::make_shared<GroupsMessagesProvider>(), nullptr, friends, groups, nullptr });
    MyDataBase::markFailed(QStringLiteral("unreadable"));
    MsgSummaryContent::toChattingPage(nav, window.contentView(), summary(1, "g1"), "fp-c");
    ASSERT_TRUE(testsupport::runUntil([&] { return top() == "GroupChattingViewController"; }));
    auto* alert = qobject_cast<AlertController*>(window.topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "聊天数据加载失败！");
}

TEST_F(UtilityScreensTest, QrCardIsReadBackByTheScannerFromAFile)
{
    testsupport::VirtualTime time;
    testsupport::FakeDevice device;
    ViewControllerFactory::goQRCodeGenerateMyViewController(nav);
    auto* card = qobject_cast<QRCodeGenerateViewController*>(nav->topViewController());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->qrText(), QRCodeScheme::kAddUserScheme + "100");
    EXPECT_EQ(card->title(), "我的二维码");
    EXPECT_EQ(card->view()->findChild<QLabel*>("qrCard.desc")->text(), "ID号：100");
    EXPECT_TRUE(card->view()->findChild<QLabel*>("qrCard.sex")->isVisibleTo(card->view()));
    testsupport::screenshot(window.contentView(), "qr-card");

    const QString file = testsupport::home() + "/camera.png";
    ASSERT_TRUE(card->qrImage().save(file));
    Config::instance().set("media.cameraFile", file);

    QStringList scanned;
    QRCodeScheme::gotoQrCodeScan(nav, [&](const QString& text) { scanned << text; });
    auto* scanner = qobject_cast<QQLBXScanViewController*>(nav->topViewController());
    ASSERT_TRUE(scanner);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // A second opener returns to this scanner, which keeps its completion.
    QRCodeScheme::gotoQrCodeScan(nav, [&](const QString&) { scanned << "second"; });
    EXPECT_EQ(nav->topViewController(), scanner);
    time.advance(100);
    ASSERT_TRUE(testsupport::runUntil([&] { return !scanned.isEmpty(); }));
    EXPECT_EQ(scanned, QStringList { QRCodeScheme::kAddUserScheme + "100" });
    EXPECT_EQ(device.vibrations, 1) << "a read is felt";
    EXPECT_EQ(nav->topViewController(), card) << "the scanner closed itself";
    EXPECT_FALSE(nav->isNavigationBarHidden());

    // Two reads at once: the first closes the scanner, the second changes
    // nothing (the card under it stays).
    scanned.clear();
    QRCodeScheme::gotoQrCodeScan(nav, [&](const QString& text) { scanned << text; });
    QPointer<QQLBXScanViewController> again = qobject_cast<QQLBXScanViewController*>(nav->topViewController());
    ASSERT_TRUE(again);
    const media::DecodedCode code { QRCodeScheme::kAddUserScheme + "100", {} };
    again->scanResultWithArray({ code });
    if (again)
        again->scanResultWithArray({ code });
    testsupport::drainEvents();
    EXPECT_EQ(scanned, QStringList { QRCodeScheme::kAddUserScheme + "100" });
    EXPECT_EQ(nav->topViewController(), card) << "the second read closed the card under the scanner";

    // Reading the own card opens the own profile.
    QRCodeScheme::processQRCodeScanResult(scanned.first(), nav, card->view(), card);
    EXPECT_EQ(top(), "UserInfoVeneerViewController");
    // A group card of a group not in the list still carries the group and the sharer.
    ViewControllerFactory::goQRCodeGenerateGroupViewController(nav, "g9");
    auto* groupCard = qobject_cast<QRCodeGenerateViewController*>(nav->topViewController());
    EXPECT_EQ(groupCard->qrText(), QRCodeScheme::kJoinGroupScheme + "g9_100");
    EXPECT_FALSE(groupCard->view()->findChild<QLabel*>("qrCard.logo")->isVisibleTo(groupCard->view()));
    // Any other scheme: the card says so and closes.
    ViewControllerFactory::goQRCodeGenerateViewController(nav, "tolvana://x/", "1");
    EXPECT_TRUE(testsupport::runUntil([&] { return nav->topViewController() == groupCard; }));
    time.advance(Toast::kDefaultDurationMs + 500); // the message goes in this test's time
    testsupport::drainEvents(); // the closed screens go while virtual time still runs
}

TEST_F(UtilityScreensTest, ScannerReadsAlbumPhotosAndSaysWhenNoneHoldsACode)
{
    testsupport::FakeDevice device;
    Config::instance().set("media.cameraFile", testsupport::home() + "/none.png");
    QImage picked(300, 300, QImage::Format_RGB32);
    picked.fill(Qt::white);
    ScreenHostServices::setPickerFactory(
        [&](ViewController*, ImagePickerDelegate* d, bool) { return std::make_unique<FakePicker>(d, picked); });
    QStringList scanned;
    QRCodeScheme::gotoQrCodeScan(nav, [&](const QString& text) { scanned << text; });
    auto* scanner = qobject_cast<QQLBXScanViewController*>(nav->topViewController());
    ASSERT_TRUE(scanner);
    testsupport::screenshot(window.contentView(), "qr-scanner");

    scanner->view()->findChild<QPushButton*>("scan.photo")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->alertTitle(), "扫码内容");
    EXPECT_EQ(alert()->message(), "识别失败");
    EXPECT_EQ(device.vibrations, 0) << "nothing read, nothing felt";
    alert()->triggerAction(0);
    EXPECT_TRUE(scanner->isScanning()) << "知道了 restarts scanning";

    picked = media::makeQrImage(QRCodeScheme::constructJoinGroupCodeStr("300", "7"), 300);
    scanner->view()->findChild<QPushButton*>("scan.photo")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !scanned.isEmpty(); }));
    EXPECT_EQ(scanned.first(), QRCodeScheme::kJoinGroupScheme + "300_7");
    EXPECT_EQ(device.vibrations, 1);
    QRCodeScheme::processQRCodeScanResult(scanned.first(), nav, nav->view(), nav);
    EXPECT_EQ(top(), "GroupQRVeneerViewController");

    // Only full access picks. Refused or limited earlier: the settings
    // question; refused or limited at the system's first prompt: nothing more.
    const struct {
        const char* access;
        bool picks;
        bool asks;
    } cases[] = {
        { "full", true, false },
        { "denied", false, true },
        { "limited", false, true },
        { "deniedNow", false, false },
        { "limitedNow", false, false },
    };
    for (const auto& c : cases) {
        Config::instance().set("media.photoAccess", c.access);
        int picks = 0;
        ScreenHostServices::setPickerFactory([&](ViewController*, ImagePickerDelegate*, bool) {
            ++picks;
            return std::unique_ptr<ImagePicker>();
        });
        QRCodeScheme::gotoQrCodeScan(nav, {});
        auto* again = qobject_cast<QQLBXScanViewController*>(nav->topViewController());
        ASSERT_TRUE(again) << c.access;
        again->openPhoto();
        EXPECT_EQ(picks, c.picks ? 1 : 0) << c.access;
        EXPECT_EQ(alert() != nullptr, c.asks) << c.access;
        if (alert()) {
            EXPECT_EQ(alert()->message(), "没有相册权限，是否前往设置") << c.access;
            alert()->triggerAction(0);
            testsupport::drainEvents();
        }
        nav->popViewController(false);
        testsupport::drainEvents();
    }
    Config::instance().set("media.photoAccess", "full");
}

TEST_F(UtilityScreensTest, ScannerBarsFollowTheSafeAreaAndTheAreaSweepsWhileScanning)
{
    testsupport::VirtualTime time;
    testsupport::FakeDevice device;
    Config::instance().set("media.cameraFile", testsupport::home() + "/none.png");
    window.makeKeyAndVisible();
    const auto titleTop = [](QQLBXScanViewController* s) {
        return s->view()->findChild<QWidget*>("scan.titleItems")->geometry().top();
    };

    // Made before it is shown anywhere: no safe area is known, the notch's 47.
    QQLBXScanViewController unshown(false);
    EXPECT_EQ(titleTop(&unshown), QQLBXScanViewController::kTitleTopFallback);
    EXPECT_FALSE(unshown.hidesBottomBarWhenPushed()) << "the opener's bottom-bar setting is applied";

    QRCodeScheme::gotoQrCodeScan(nav, {});
    auto* scanner = qobject_cast<QQLBXScanViewController*>(nav->topViewController());
    ASSERT_TRUE(scanner);
    EXPECT_TRUE(scanner->hidesBottomBarWhenPushed());
    ASSERT_TRUE(testsupport::runUntil([&] { return scanner->isScanning(); }));
    EXPECT_EQ(titleTop(scanner), 0) << "once shown, at the view's own inset: none on this window";
    auto* bottom = scanner->view()->findChild<QWidget*>("scan.bottomItems");
    EXPECT_EQ(bottom->geometry().bottom() + 1, scanner->view()->height());
    EXPECT_EQ(bottom->height(), 189);

    // A phone with a notch and a home indicator.
    window.setSafeAreaInsets(QMargins(0, 59, 0, 34));
    EXPECT_EQ(titleTop(scanner), 59);
    EXPECT_EQ(bottom->geometry().bottom() + 1, scanner->view()->height() - 34);
    window.setSafeAreaInsets(QMargins(0, 0, 0, 34));
    EXPECT_EQ(titleTop(scanner), 59) << "an inset of 0 does not move the bar";
    window.setSafeAreaInsets(QMargins(0, 59, 0, 34));
    QQLBXScanViewController onNotch;
    EXPECT_EQ(titleTop(&onNotch), 59) << "the window's inset wins over the fallback";

    // The scan area sweeps while the camera scans, and rests while the
    // own card covers the scanner.
    auto* area = scanner->view()->findChild<ScanAreaView*>("scan.area");
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->isAnimating());
    EXPECT_EQ(ScanAreaView::scanRect(QSize(390, 844)), QRect(0, 167, 390, 390)) << "centre 60 above the middle";
    EXPECT_EQ(ScanAreaView::scanRect(QSize(320, 480)), QRect(0, 240 - 40 - 160, 320, 320)) << "40 on a short screen";
    const qreal before = area->sweep();
    time.advance(ScanAreaView::kSweepMs / 4);
    EXPECT_NEAR(area->sweep() - before, 0.25, 0.02);
    testsupport::screenshot(window.contentView(), "qr-scanner-notch");
    scanner->view()->findChild<QPushButton*>("scan.myQR")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return top() == "qrCard"; }));
    EXPECT_FALSE(area->isAnimating());
    EXPECT_FALSE(scanner->isScanning()) << "the camera runs behind the card";
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return scanner->isScanning(); }));
    EXPECT_TRUE(area->isAnimating());

    // No camera access: no scanning and nothing drawn over the dark preview.
    nav->popViewController(false);
    testsupport::drainEvents();
    Config::instance().set("media.cameraAccess", false);
    QRCodeScheme::gotoQrCodeScan(nav, {});
    auto* refused = qobject_cast<QQLBXScanViewController*>(nav->topViewController());
    testsupport::drainEvents();
    EXPECT_FALSE(refused->isScanning());
    EXPECT_FALSE(refused->view()->findChild<ScanAreaView*>("scan.area")->isAnimating());
    Config::instance().set("media.cameraAccess", true);
    window.setSafeAreaInsets({});
}

TEST_F(UtilityScreensTest, ScannerButtonsTakeTheGlassFromSystem26On)
{
    const struct {
        const char* version;
        bool glass;
    } cases[] = { { "18.0", false }, { "25.9", false }, { "26.0", true }, { "26.1.2", true } };
    for (const auto& c : cases) {
        testsupport::FakeDevice device(c.version);
        auto* scanner = new QQLBXScanViewController;
        for (const char* name : { "scan.back", "scan.more", "scan.myQR", "scan.photo" }) {
            auto* button = scanner->view()->findChild<QPushButton*>(name);
            ASSERT_TRUE(button) << name;
            EXPECT_EQ(button->property("clearGlass").toBool(), c.glass) << c.version << " " << name;
            EXPECT_EQ(button->styleSheet().contains(hostpalette::css(hostpalette::whiteAlpha10)), !c.glass)
                << c.version << " " << name << ": the 10% white only before 26";
        }
        auto* torch = scanner->view()->findChild<QPushButton*>("scan.flash");
        EXPECT_FALSE(torch->property("clearGlass").toBool()) << c.version;
        if (!c.glass) {
            delete scanner;
            continue;
        }
        nav->pushViewController(scanner, false); // the stack owns it from here
        testsupport::screenshot(window.contentView(), "qr-scanner-glass");
        nav->popViewController(false);
        testsupport::drainEvents();
    }
}

TEST_F(UtilityScreensTest, LocalSearchOverFriendsGroupsAndThousandsOfMessages)
{
    friends->putFriends(QList<std::shared_ptr<UserEntity>> { user("7", "Alice"), user("8", "Bob", "Alfred"),
        user("9", "alina"), user("10", "Carl"), user("11", "Malcolm") });
    groups->putGroups({ group("g1", "Alpine club"), group("g2", "Chess") });
    ASSERT_TRUE(MyDataBase::inTransaction([](SqliteConnection& c, bool&) {
        const auto& table = MyDataBase::sharedInstance()->chatHistoryTable();
        for (int i = 0; i < 5000; ++i) {
            const QString peer = QString::number(7 + i % 4);
            const QString body
                = i % 50 == 0 ? QStringLiteral("meet at the ALps %1").arg(i) : QStringLiteral("hello %1").arg(i);
            table.insertHistory(
                c, "100", peer, peer, "p", 1'700'000'000 + i, body, "0", QStringLiteral("fp%1").arg(i), QuoteMeta());
        }
    }));

    // The section list is in another order; the screen shows friends, groups, messages.
    ViewControllerFactory::goSearchViewController(nav,
        { std::make_shared<MsgSummaryContent>(), std::make_shared<GroupsContent>(),
            std::make_shared<FriendsContent>() },
        QString(), false);
    auto* search = qobject_cast<SearchViewController*>(nav->topViewController());
    ASSERT_TRUE(search);
    QAbstractItemModelTester tester(search->model());
    EXPECT_EQ(search->hintText(), "支持搜索聊天记录、群组、好友");
    EXPECT_EQ(search->state(), SearchViewController::State::Hint);
    EXPECT_TRUE(search->view()->findChild<QLabel*>("search.hint")->isVisibleTo(search->view()))
        << "the hint shows on opening";

    auto* field = search->view()->findChild<QLineEdit*>("search.keyword");
    field->setText("al");
    emit field->textEdited("al");
    ASSERT_TRUE(testsupport::runUntil([&] { return !search->isSearching(); }));
    EXPECT_EQ(search->state(), SearchViewController::State::Results);
    QStringList rows;
    auto* model = search->model();
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->index(i, 0).data(SearchResultModel::NameRole).toString();
    // Four friends match (Malcolm, and Bob by his remark): three rows and see-more.
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows.mid(0, 6), QStringList({ "好友", "Alice", "Alfred(Bob)", "alina", "查看更多好友", "群组" }));
    EXPECT_EQ(rows[6], "Alpine club");
    EXPECT_EQ(rows[7], "聊天记录");
    EXPECT_EQ(model->index(8, 0).data(SearchResultModel::DescRole).toString(), "50条相关的聊天记录");
    EXPECT_EQ(model->index(8, 0).data(SearchResultModel::KeywordRole).toString(), "al");
    EXPECT_EQ(model->index(9, 0).data(SearchResultModel::DescRole).toString(), "50条相关的聊天记录");
    // A loaded avatar redraws the rows that show it.
    QImage avatar(40, 40, QImage::Format_RGB32);
    avatar.fill(Qt::darkCyan);
    QList<int> redrawn;
    QObject::connect(model, &QAbstractItemModel::dataChanged, search,
        [&](const QModelIndex& from, const QModelIndex&) { redrawn << from.row(); });
    model->setAvatar("g:g1", avatar);
    EXPECT_EQ(redrawn, QList<int> { 6 });
    EXPECT_EQ(model->index(6, 0).data(SearchResultModel::AvatarRole).value<QImage>(), avatar);
    testsupport::screenshot(window.contentView(), "search");

    // Scrolling the results with the wheel puts the keyboard away.
    QWidget* results = search->view()->findChild<QListView*>("search.results")->viewport();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(testsupport::runUntil([&] { return field->hasFocus(); }));
    const QPoint from(results->width() / 2, results->height() - 20);
    QWheelEvent wheel(QPointF(from), results->mapToGlobal(QPointF(from)), {}, QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(results, &wheel);
    EXPECT_FALSE(field->hasFocus()) << "a turn of the wheel leaves the keyboard up";

    // See-more opens the whole section alone.
    search->didSelectRow(4);
    auto* more = qobject_cast<SearchViewController*>(nav->topViewController());
    ASSERT_NE(more, search);
    ASSERT_TRUE(testsupport::runUntil([&] { return more->isViewLoaded() && !more->isSearching(); }));
    EXPECT_EQ(more->model()->rowCount(), 5) << "header and all four friends, no see-more";
    nav->popViewController(false);

    // A summary with several matches opens that chat's messages; one opens the chat.
    search->didSelectRow(8);
    auto* detail = qobject_cast<SearchViewController*>(nav->topViewController());
    ASSERT_TRUE(testsupport::runUntil([&] { return !detail->isSearching(); }));
    EXPECT_EQ(detail->model()->rowCount(), 51) << "all of the chat's matches, no see-more";
    detail->didSelectRow(1);
    EXPECT_EQ(top(), "ChatViewController");
    nav->popToViewController(search, false);

    // Nothing matches anywhere: the no-result view; clearing brings the hint back.
    emit field->textEdited("zzz");
    ASSERT_TRUE(testsupport::runUntil([&] { return !search->isSearching(); }));
    EXPECT_EQ(search->state(), SearchViewController::State::NoResult);
    search->view()->findChild<QPushButton*>("search.clear")->click();
    EXPECT_EQ(search->state(), SearchViewController::State::Hint);
    EXPECT_EQ(model->rowCount(), 0);
    // A screen opened with a keyword searches at once without opening the keyboard.
    ViewControllerFactory::goSearchViewController(nav, { std::make_shared<GroupsContent>() }, "Alp", false);
    auto* started = qobject_cast<SearchViewController*>(nav->topViewController());
    EXPECT_EQ(started->state(), SearchViewController::State::Results);
    EXPECT_FALSE(started->view()->findChild<QLineEdit*>("search.keyword")->hasFocus());
    nav->popViewController(false);

    // The main thread never waits for the database: a pass started while the
    // queue is busy returns at once and shows its rows when the queue frees.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> busy { false };
    std::thread holder([&] {
        MyDataBase::inDatabase([&](SqliteConnection&) {
            busy = true;
            released.wait();
        });
    });
    while (!busy)
        std::this_thread::yield();
    emit field->textEdited("ALps");
    EXPECT_TRUE(search->isSearching());
    // Nothing below the bar while the pass runs: the bar stays at the top.
    search->view()->layout()->activate();
    EXPECT_LT(field->mapTo(search->view(), QPoint(0, 0)).y(), 56) << "the bar left the top";
    release.set_value();
    holder.join();
    ASSERT_TRUE(testsupport::runUntil([&] { return !search->isSearching(); }));
    EXPECT_EQ(search->state(), SearchViewController::State::Results);
    EXPECT_EQ(model->index(0, 0).data(SearchResultModel::NameRole).toString(), "聊天记录");

    // A keyword that changes SQL is only text.
    emit field->textEdited("' OR 1=1 --");
    ASSERT_TRUE(testsupport::runUntil([&] { return !search->isSearching(); }));
    EXPECT_EQ(search->state(), SearchViewController::State::NoResult);
}

TEST_F(UtilityScreensTest, AFoundFriendShowsTheRemarkFirstOnlyWhenTheRemarkMatched)
{
    friends->putFriends(QList<std::shared_ptr<UserEntity>> {
        user("7", "Alice"), user("8", "Bob", "Alfred"), user("12", "Alvin", "Boss") });
    ViewControllerFactory::goSearchViewController(nav, { std::make_shared<FriendsContent>() }, QString(), false);
    auto* search = qobject_cast<SearchViewController*>(nav->topViewController());
    ASSERT_TRUE(search);
    auto* field = search->view()->findChild<QLineEdit*>("search.keyword");
    struct Case {
        QString keyword;
        QStringList rows;
    };
    const QList<Case> cases {
        // Alvin is found by his nickname alone: his remark is not put before it.
        { "al", { "好友", "Alice", "Alfred(Bob)", "Alvin" } },
        { "bo", { "好友", "Bob", "Boss(Alvin)" } },
        { "alf", { "好友", "Alfred(Bob)" } },
    };
    for (const Case& c : cases) {
        field->setText(c.keyword);
        emit field->textEdited(c.keyword);
        ASSERT_TRUE(testsupport::runUntil([&] { return !search->isSearching(); })) << c.keyword.toStdString();
        QStringList rows;
        for (int i = 0; i < search->model()->rowCount(); ++i)
            rows << search->model()->index(i, 0).data(SearchResultModel::NameRole).toString();
        EXPECT_EQ(rows, c.rows) << c.keyword.toStdString();
    }
}

TEST_F(UtilityScreensTest, DiscoverOpensItsEntries)
{
    auto* discover = new DiscoverViewController;
    nav = new NavigationController(discover);
    window.setRootViewController(nav);
    testsupport::screenshot(window.contentView(), "discover");
    struct Case {
        const char* widget;
        QString screen;
    };
    const Case cases[] = {
        { "discover.moment", "MomentViewController" },
        { "discover.nearby", "NearbyViewController" },
        { "discover.ai", "AIViewController" },
        { "discover.invite", "InviteFriendViewController" },
        { "discover.scan", "scan" },
    };
    for (const Case& c : cases) {
        nav->popToRootViewController(false);
        discover->view()->findChild<QPushButton*>(c.widget)->click();
        EXPECT_EQ(top(), c.screen) << c.widget;
    }
    nav->popToRootViewController(false);
    auto* row = discover->view()->findChild<QWidget*>("discover.meeting");
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(40, 30), QPointF(40, 30), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &release);
    EXPECT_EQ(top(), "MeetingVeneerViewController");
    nav->popToRootViewController(false);
    discover->onMoreMenuItem(1);
    EXPECT_EQ(top(), "AddFriendVeneerViewController");
    nav->popToRootViewController(false);
    discover->onMoreMenuItem(4);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    discover->doSearch();
    EXPECT_EQ(top(), "search");
}

TEST(SWBadgeView, PaddingShapeAndSizeFollowTheText)
{
    struct Case {
        QString text;
        qreal padding;
        bool capsule;
    };
    const Case cases[] = { { "5", 2, false }, { "12", 6, true }, { "99+", 6, true }, { "abc", 2, false } };
    QWidget parent;
    for (const Case& c : cases) {
        std::unique_ptr<SWBadgeView> badge(SWBadgeView::viewWithBadgeTip(c.text, &parent));
        EXPECT_EQ(badge->badgeLeftPadding(), c.padding) << c.text.toStdString();
        EXPECT_EQ(BadgeGeometry::isCapsule(c.text), c.capsule) << c.text.toStdString();
        EXPECT_GE(badge->width(), badge->height()) << "at least as wide as high";
    }
    auto* badge = SWBadgeView::viewWithBadgeTip(QString(), &parent);
    EXPECT_EQ(badge->size(), QSize(4, 4)) << "an empty text keeps only the insets";
    badge->setBadgeValue("7");
    const QSize plain = badge->size();
    badge->setWhiteCircleWidth(3);
    badge->setBadgeValue("7");
    EXPECT_EQ(badge->size(), plain + QSize(6, 6));
    // Colour and font setters neither resize nor redraw.
    badge->setBadgeTextFont(QFont("Sans", 30));
    EXPECT_EQ(badge->size(), plain + QSize(6, 6));
    QImage image(badge->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    badge->render(&image);
    EXPECT_EQ(image.pixelColor(image.width() / 2, 1), QColor(Qt::white)) << "the white ring";
}
