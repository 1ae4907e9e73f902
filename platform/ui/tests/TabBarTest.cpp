#include "ui/TabBar.h"

#include "Recorder.h"
#include "harness/TestSupport.h"
#include "ui/ApplicationWindow.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"

#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
struct Tabs {
    QStringList log;
    ApplicationWindow window;
    TabBarController* tabs = new TabBarController;
    QList<int> changes;

    Tabs()
    {
        QList<ViewController*> list;
        for (const char* name : { "Chats", "Contacts", "Finance" }) {
            auto* r = new Recorder(QString::fromLatin1(name), &log);
            r->tabBarItem()->setTitle(r->title());
            list.append(r);
        }
        tabs->setViewControllers(list);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        QObject::connect(tabs, &TabBarController::selectedIndexChanged, tabs, [this](int i) { changes << i; });
        log.clear();
    }
    QToolButton* button(int i) { return tabs->tabBar()->findChild<QToolButton*>(QStringLiteral("tabItem%1").arg(i)); }
    QLabel* badge(int i) { return tabs->tabBar()->findChild<QLabel*>(QStringLiteral("tabBadge%1").arg(i)); }
};
}

TEST(TabBar, TappingATabSelectsItWithAppearanceCalls)
{
    Tabs t;
    ASSERT_EQ(t.tabs->tabBar()->count(), 3);
    EXPECT_EQ(t.button(1)->text(), "Contacts");
    EXPECT_TRUE(t.button(0)->isChecked());

    t.button(2)->click();
    EXPECT_EQ(t.tabs->selectedIndex(), 2);
    EXPECT_EQ(t.log,
        QStringList(
            { "Finance.load", "Chats.willDisappear", "Finance.willAppear", "Chats.didDisappear", "Finance.didAppear" }))
        << "switching tabs is not a removal: no 'gone' mark";
    EXPECT_TRUE(t.button(2)->isChecked());
    EXPECT_FALSE(t.button(0)->isChecked());
    EXPECT_EQ(t.tabs->selectedViewController()->view()->isVisible(), true);
    EXPECT_EQ(t.tabs->selectedViewController()->tabBarController(), t.tabs);

    t.log.clear();
    for (int bad : { 2, -1, 3 })
        t.tabs->setSelectedIndex(bad);
    EXPECT_TRUE(t.log.isEmpty());
    EXPECT_EQ(t.changes, QList<int>({ 2 }));
}

TEST(TabBar, BadgesFollowTheItemsAndTheBarHides)
{
    Tabs t;
    TabBarItem* item = t.tabs->viewControllers().at(1)->tabBarItem();
    EXPECT_FALSE(t.badge(1)->isVisible());
    item->setBadgeValue(QStringLiteral("99+"));
    EXPECT_TRUE(t.badge(1)->isVisible());
    EXPECT_EQ(t.badge(1)->text(), "99+");
    item->setBadgeValue(QString());
    EXPECT_FALSE(t.badge(1)->isVisible());

    QWidget* page = t.tabs->selectedViewController()->view();
    const int withBar = page->height();
    t.tabs->setTabBarHidden(true);
    EXPECT_TRUE(t.tabs->isTabBarHidden());
    EXPECT_FALSE(t.tabs->tabBar()->isVisible());
    testsupport::drainEvents();
    EXPECT_EQ(page->height(), withBar + TabBarController::kBarHeight) << "the screen takes the bar's room";
    t.tabs->setTabBarHidden(false);
    EXPECT_TRUE(t.tabs->tabBar()->isVisible());
}
