#include "HostAppFixture.h"
#include "app/FinanceUnavailableViewController.h"
#include "app/HostNavigationController.h"
#include "app/MainTabsViewController.h"
#include "app/VeneerContainerViewController.h"
#include "harness/FakeIMBridge.h"
#include "harness/TestSupport.h"
#include "im/base/NotificationCenterFactory.h"
#include "os/LocalNotifications.h"
#include "os/NotificationCenter.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"
#include "ui/TabBarItem.h"

#include <QLabel>

using namespace veneer;

namespace {

class MainTabsTest : public HostAppFixture {
protected:
    void SetUp() override
    {
        HostAppFixture::SetUp();
        // Logged in as the login page leaves it: with the product tokens.
        EmailLoginAPIManager::sharedInstance().setTokens("t", "r");
        bridge = std::make_shared<FakeIMBridge>();
        tabs = new MainTabsViewController(bridge);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        testsupport::drainEvents();
    }
    QStringList titles() const
    {
        QStringList list;
        for (ViewController* vc : tabs->viewControllers())
            list << vc->tabBarItem()->title();
        return list;
    }
    // Lets the layout pass that follows a change run.
    void settle() { testsupport::drainEvents(); }

    ApplicationWindow window;
    std::shared_ptr<FakeIMBridge> bridge;
    MainTabsViewController* tabs = nullptr;
};

} // namespace

TEST_F(MainTabsTest, FiveTabsInOrderWithTitlesInTheHostLanguage)
{
    ASSERT_EQ(tabs->viewControllers().size(), 5);
    EXPECT_EQ(tabs->selectedIndex(), 0) << "Finance first";
    EXPECT_EQ(titles(), (QStringList { "金融", "活动", QString(), "消息", "我的" }))
        << "Cloud has an icon and no title";
    const int entries[] = { 1, 0, 2, -1, 3 };
    for (int i = 0; i < 5; ++i) {
        VeneerContainerViewController* container = tabs->containerAt(i);
        if (entries[i] < 0) {
            EXPECT_FALSE(container) << "Messages is the native list";
            continue;
        }
        ASSERT_TRUE(container) << i;
        EXPECT_EQ(container->entryPoint(), entries[i]);
        EXPECT_FALSE(tabs->viewControllers().at(i)->tabBarItem()->image().isNull());
    }
    EXPECT_EQ(tabs->itemAlarms(), tabs->viewControllers().at(3)->tabBarItem());

    LanguageManager::sharedManager().setLanguageWithCode("ja");
    EXPECT_EQ(titles(), (QStringList { "金融", "アクティビティ", QString(), "メッセージ", "マイ" }));
    auto* messages = qobject_cast<NavigationController*>(tabs->viewControllers().at(3));
    EXPECT_EQ(messages->viewControllers().first()->title(), "メッセージ");
    LanguageManager::sharedManager().setLanguageWithCode("en");
    EXPECT_EQ(titles(), (QStringList { "Finance", "Activity", QString(), "Message", "Mine" }));
}

// A login without a product token (the host's own IM login gives none): the
// Finance tab says finance is not available for it, in the host language,
// and starts no finance home.
TEST_F(MainTabsTest, WithoutAProductTokenTheFinanceTabSaysFinanceIsNotAvailable)
{
    EmailLoginAPIManager::sharedInstance().clearTokens();
    MainTabsViewController other(bridge);
    other.view();
    EXPECT_FALSE(other.containerAt(0));
    auto* nav = qobject_cast<NavigationController*>(other.viewControllers().at(0));
    ASSERT_TRUE(nav);
    auto* notice = qobject_cast<FinanceUnavailableViewController*>(nav->viewControllers().first());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title(), "金融");
    EXPECT_EQ(nav->tabBarItem()->title(), "金融");
    auto* title = notice->view()->findChild<QLabel*>("financeUnavailable.title");
    auto* message = notice->view()->findChild<QLabel*>("financeUnavailable.message");
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), "金融服务不可用");
    EXPECT_TRUE(message->text().contains("Tolvana")) << message->text().toStdString();
    LanguageManager::sharedManager().setLanguageWithCode("en");
    EXPECT_EQ(title->text(), "Finance Not Available");
    EXPECT_EQ(notice->title(), "Finance");
    // The other tabs are as for any login.
    for (int i : { 1, 2, 4 })
        EXPECT_TRUE(other.containerAt(i)) << i;
}

// A Mine screen of the host's own takes the tab with its title and icon; a
// factory that answers null keeps the hosted Mine container.
TEST_F(MainTabsTest, MineTabTakesTheInstalledScreenOrKeepsTheContainer)
{
    struct Restore {
        ~Restore() { MainTabsViewController::setMineScreenFactory({}); }
    } restore;
    for (const bool native : { true, false }) {
        MainTabsViewController::setMineScreenFactory([native]() -> ViewController* {
            if (!native)
                return nullptr;
            auto* me = new ViewController;
            me->setObjectName(QStringLiteral("nativeMine"));
            return me;
        });
        MainTabsViewController other(bridge);
        other.view(); // builds the tabs
        ASSERT_EQ(other.viewControllers().size(), 5);
        auto* mine = qobject_cast<NavigationController*>(other.viewControllers().at(4));
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->viewControllers().first()->objectName() == "nativeMine", native);
        EXPECT_EQ(other.containerAt(4) != nullptr, !native);
        EXPECT_EQ(mine->tabBarItem()->title(), "我的");
        EXPECT_FALSE(mine->tabBarItem()->image().isNull());
    }
}

TEST_F(MainTabsTest, UnreadBadgeOnTheMessagesTabAndTheAppIcon)
{
    struct Case {
        int total;
        const char* badge;
        int icon;
    };
    for (const Case& c : { Case { 3, "3", 3 }, Case { 0, "", 0 }, Case { 1234, "1234", 1234 }, Case { -2, "", 0 } }) {
        bridge->unread = c.total;
        // The recent chats changed: the list observer the tabs added refreshes the badge.
        ASSERT_TRUE(bridge->observer);
        bridge->observer();
        EXPECT_EQ(tabs->itemAlarms()->badgeValue(), QString::fromLatin1(c.badge)) << c.total;
        EXPECT_EQ(LocalNotifications::instance().badgeNumber(), c.icon) << c.total;
    }
    bridge->unread = 9;
    NotificationCenterFactory::refreshMainPageTotalUnread_POST();
    EXPECT_EQ(tabs->itemAlarms()->badgeValue(), "9") << "the total-unread notification refreshes it too";
}

TEST_F(MainTabsTest, TabBarHiddenForPushedScreensAndHostedSubPages)
{
    for (ViewController* tab : tabs->viewControllers())
        EXPECT_TRUE(qobject_cast<HostNavigationController*>(tab)) << "every tab is a host stack";
    auto* finance = qobject_cast<NavigationController*>(tabs->viewControllers().at(0));
    EXPECT_FALSE(tabs->isTabBarHidden());
    auto* pushed = new ViewController;
    finance->pushViewController(pushed, false);
    settle();
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs->isTabBarHidden()) << "a pushed screen hides the bar";
    EXPECT_TRUE(tabs->currentVisibilityState().topHidesBottomBar);
    finance->popViewController(false);
    settle();
    EXPECT_FALSE(tabs->isTabBarHidden());

    // The hosted screen asks for full screen and back.
    Engine* engine = tabs->containerAt(0)->veneerViewController()->engine();
    call(engine, "com.oru.chat/finance", "enterFullscreen");
    settle();
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_TRUE(tabs->isTabBarHiddenByVeneer());
    EXPECT_TRUE(tabs->containerAt(0)->isGuardRunning());
    // Something shows the bar again: the per-frame guard hides it.
    tabs->setTabBarHidden(false);
    EXPECT_TRUE(testsupport::runUntil([&] { return tabs->isTabBarHidden(); }));
    call(engine, "com.oru.chat/finance", "exitFullscreen");
    settle();
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_FALSE(tabs->containerAt(0)->isGuardRunning());

    // A notice without "visible" reads as hidden.
    NotificationCenter::defaultCenter().post(VeneerContainerViewController::kTabBarVisibilityChangedNotification);
    EXPECT_TRUE(tabs->isTabBarHidden());
    NotificationCenter::defaultCenter().post(
        VeneerContainerViewController::kTabBarVisibilityChangedNotification, nullptr, { { "visible", true } });
    EXPECT_FALSE(tabs->isTabBarHidden());
}

TEST_F(MainTabsTest, VisibilityRule)
{
    struct Case {
        TabBarVisibility state;
        bool hide;
    };
    const QList<Case> cases {
        { { false, false, 1 }, false },
        { { true, false, 1 }, true },
        { { false, true, 1 }, true },
        { { false, false, 2 }, true },
        { { false, false, 0 }, false },
        { { false, false, 1, true }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.state.shouldHide(), c.hide);
}

TEST_F(MainTabsTest, FinanceLogoutGoesThroughTheLogoutEntry)
{
    Engine* engine = tabs->containerAt(0)->veneerViewController()->engine();
    EXPECT_EQ(call(engine, "com.oru.chat/finance", "onTransfer").value, QVariant());
    EXPECT_TRUE(exitCalls.isEmpty()) << "onTransfer only answers nil";
    EXPECT_EQ(call(engine, "com.oru.chat/finance", "logout").value, QVariant(true));
    EXPECT_EQ(exitCalls, QList<bool> { true }) << "logout forgets the remembered login";
}

TEST_F(MainTabsTest, Screenshot)
{
    bridge->unread = 12;
    bridge->observer();
    window.resize(ApplicationWindow::kWidth, ApplicationWindow::kHeight);
    settle();
    EXPECT_FALSE(testsupport::screenshot(window.contentView(), QStringLiteral("main-tabs")).isNull());
}
