#include "app/HostNavigationController.h"
#include "app/NavigationStackRule.h"
#include "app/VeneerViewController.h"
#include "app/ViewControllerKeyboard.h"
#include "harness/TestSupport.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationBar.h"
#include "ui/Toast.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

// Screens named as the host's screens are, for the stacks under test.
namespace navtest {

class AlarmsViewController : public ViewController {
    Q_OBJECT
};
class ChatViewController : public ViewController {
    Q_OBJECT
};
class VeneerContainerViewController : public ViewController {
    Q_OBJECT
};
class FriendInfoViewController : public ViewController {
    Q_OBJECT
public:
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }
};

// Hides the bar while it shows, as the search and scanner screens do.
class SearchViewController : public ViewController {
    Q_OBJECT
protected:
    void viewWillAppear(bool animated) override { navigationController()->setNavigationBarHidden(true, animated); }
    void viewWillDisappear(bool animated) override { navigationController()->setNavigationBarHidden(false, animated); }
};

} // namespace navtest

using namespace navtest;

TEST(NavigationStackRule, WhichScreensShowTheBar)
{
    struct Case {
        const char* root;
        const char* screen;
        bool embedded;
        std::optional<bool> hidden;
    };
    const Case cases[] = {
        // The Messages stack: hosted screens and the seven names hide it.
        { "AlarmsViewController", "AlarmsViewController", false, true },
        { "AlarmsViewController", "ChatViewController", false, true },
        { "AlarmsViewController", "GroupChattingViewController", false, true },
        { "AlarmsViewController", "TempChatViewController", false, true },
        { "AlarmsViewController", "ContactViewController", false, true },
        { "AlarmsViewController", "QQLBXScanViewController", false, true },
        { "AlarmsViewController", "ShortVideoPlayViewController", false, true },
        { "AlarmsViewController", "FriendsVeneerViewController", true, true },
        { "AlarmsViewController", "FriendInfoViewController", false, false },
        { "AlarmsViewController", "SearchViewController", false, false },
        // Other stacks: the bar is left to the screens.
        { "MessagesTabViewController", "ChatViewController", false, std::nullopt },
        { "DiscoverViewController", "QQLBXScanViewController", false, std::nullopt },
        { "VeneerContainerViewController", "FriendsVeneerViewController", true, std::nullopt },
        // A main tab's container hides it in any stack.
        { "VeneerContainerViewController", "VeneerContainerViewController", false, true },
        { "AlarmsViewController", "VeneerContainerViewController", false, true },
        { "", "ChatViewController", false, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavigationStackRule::navigationBarHidden(c.root, c.screen, c.embedded), c.hidden)
            << c.root << " / " << c.screen;
}

TEST(NavigationStackRule, StatusBarBottomBarAndSwipeBack)
{
    using S = StatusBarStyle;
    EXPECT_EQ(NavigationStackRule::statusBarStyle("AlarmsViewController", S::LightContent), S::DarkContent);
    EXPECT_EQ(NavigationStackRule::statusBarStyle("DiscoverViewController", S::LightContent), S::LightContent);
    EXPECT_EQ(NavigationStackRule::statusBarStyle("DiscoverViewController", std::nullopt), S::DarkContent)
        << "an empty stack";
    EXPECT_FALSE(NavigationStackRule::hidesBottomBarOnPush(0));
    EXPECT_TRUE(NavigationStackRule::hidesBottomBarOnPush(1));
    EXPECT_FALSE(NavigationStackRule::gestureMayBegin(true, 1)) << "swipe back on the root";
    EXPECT_TRUE(NavigationStackRule::gestureMayBegin(true, 2));
    EXPECT_TRUE(NavigationStackRule::gestureMayBegin(false, 1)) << "other gestures";

    AlarmsViewController alarms;
    EXPECT_EQ(NavigationStackRule::screenClassName(&alarms), "AlarmsViewController") << "namespace dropped";
    ViewController standIn;
    standIn.setProperty("screenClassName", QStringLiteral("ChatViewController"));
    EXPECT_EQ(NavigationStackRule::screenClassName(&standIn), "ChatViewController");
}

class HostNavigationTest : public ::testing::Test {
protected:
    void show(HostNavigationController* nav)
    {
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        testsupport::drainEvents();
    }
    ApplicationWindow window;
};

TEST_F(HostNavigationTest, MessagesStackHidesTheBarForChatsAndHostedScreens)
{
    auto* nav = new HostNavigationController(new AlarmsViewController);
    show(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "the recent chats draw their own header";
    EXPECT_EQ(ApplicationWindow::statusBarStyle(), StatusBarStyle::DarkContent);

    nav->pushViewController(new FriendInfoViewController, false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(ApplicationWindow::statusBarStyle(), StatusBarStyle::DarkContent) << "dark in the Messages stack";
    nav->pushViewController(new ChatViewController, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->pushViewController(new VeneerViewController(nullptr), false);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "an embedded-UI screen host";
    nav->popViewController(false);
    nav->popViewController(false);
    EXPECT_FALSE(nav->isNavigationBarHidden()) << "back on the friend screen";
    nav->popToRootViewController(false);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    // A screen that hides the bar itself keeps it hidden, and what it shows
    // again on leaving does not stay over the recent chats.
    nav->pushViewController(new SearchViewController, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->popViewController(false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->pushViewController(new FriendInfoViewController, false);
    nav->pushViewController(new SearchViewController, false);
    nav->popViewController(false);
    EXPECT_FALSE(nav->isNavigationBarHidden()) << "back on the friend screen";
}

TEST_F(HostNavigationTest, OtherStacksLeaveTheBarAndFollowTheTopScreensStatusBar)
{
    auto* nav = new HostNavigationController(new ViewController);
    show(nav);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    nav->pushViewController(new ChatViewController, false);
    EXPECT_FALSE(nav->isNavigationBarHidden()) << "not the Messages stack";
    nav->pushViewController(new SearchViewController, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->popViewController(false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    nav->setNavigationBarHidden(true);
    nav->pushViewController(new VeneerViewController(nullptr), false);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "neither shown nor hidden by the stack";

    nav->pushViewController(new FriendInfoViewController, false);
    EXPECT_EQ(ApplicationWindow::statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_EQ(nav->preferredStatusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_EQ(nav->childViewControllerForStatusBarStyle(), nav->topViewController());
    nav->sw_applyStatusBarStyleForViewController(nullptr);
    EXPECT_EQ(ApplicationWindow::statusBarStyle(), StatusBarStyle::LightContent) << "no screen changes nothing";
}

TEST_F(HostNavigationTest, ATabsContainerGetsNoBarBackFromAScreenThatShowedIt)
{
    auto* nav = new HostNavigationController(new VeneerContainerViewController);
    nav->setNavigationBarHidden(true, false);
    show(nav);
    // The scanner hides the bar while it shows and shows it as it goes.
    nav->pushViewController(new SearchViewController, false);
    nav->popViewController(false);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "no empty bar left above the tab";
}

TEST_F(HostNavigationTest, PushedScreensHideTheBottomBarAndTheRootCannotBeSwipedAway)
{
    auto* root = new ViewController;
    auto* nav = new HostNavigationController(root);
    show(nav);
    EXPECT_FALSE(root->hidesBottomBarWhenPushed());
    EXPECT_FALSE(nav->gestureRecognizerShouldBegin(true));
    EXPECT_TRUE(nav->gestureRecognizerShouldBegin(false));

    auto* second = new ViewController;
    auto* third = new ViewController;
    nav->pushViewController(second, false);
    nav->pushViewController(third, false);
    EXPECT_TRUE(second->hidesBottomBarWhenPushed());
    EXPECT_TRUE(third->hidesBottomBarWhenPushed());
    EXPECT_TRUE(nav->gestureRecognizerShouldBegin(true));
    nav->pushViewController(second, false);
    EXPECT_EQ(nav->viewControllers().size(), 3) << "a screen already shown is refused";

    auto* bar = nav->navigationBar()->findChild<QLabel*>("navTitleLabel");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->palette().color(QPalette::WindowText), QColor(26, 26, 26));
    EXPECT_EQ(bar->font().pixelSize(), 17);
    third->setTitle(QStringLiteral("好友信息"));
    third->setRightBarButtonItem(BarButtonItem { QStringLiteral("完成"), {}, [] { }, true });
    EXPECT_FALSE(testsupport::screenshot(window.contentView(), QStringLiteral("host-navigation")).isNull());
}

TEST(ViewControllerKeyboard, BackgroundTapClosesTheKeyboardAndInfoToastShows)
{
    QWidget page;
    page.resize(ApplicationWindow::kWidth, ApplicationWindow::kHeight);
    auto* field = new QLineEdit(&page);
    page.show();
    field->setFocus();
    testsupport::drainEvents();
    ASSERT_TRUE(field->hasFocus());

    testsupport::LogCapture log;
    E_clickBgToHideKeyboard();
    EXPECT_TRUE(log.contains(QStringLiteral("点击了背景！")));
    EXPECT_FALSE(field->hasFocus());

    field->setFocus();
    E_textFieldDidEndOnExit(field);
    EXPECT_FALSE(field->hasFocus());

    testsupport::VirtualTime time;
    Toast* toast = E_showToastInfo(QStringLiteral("友情提示"), QStringLiteral("<b>不是粗体</b>"), &page);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->title(), "友情提示");
    EXPECT_EQ(toast->text(), "<b>不是粗体</b>");
    EXPECT_NEAR(toast->geometry().center().y(), page.rect().center().y(), 1) << "centred";
    QPointer<Toast> weak(toast);
    time.advance(Toast::kDefaultDurationMs + 1000);
    testsupport::runUntil([&] { return !weak; }, 2000);
    EXPECT_FALSE(weak && weak->isShowing()) << "gone after 3 seconds";
}

#include "HostNavigationTest.moc"
