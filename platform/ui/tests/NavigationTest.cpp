#include "Recorder.h"
#include "harness/TestSupport.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
struct Shown {
    QStringList log;
    ApplicationWindow window;
    NavigationController* nav = nullptr;

    explicit Shown(const QStringList& names)
    {
        nav = new NavigationController(new Recorder(names.first(), &log));
        for (const QString& n : names.mid(1))
            nav->pushViewController(new Recorder(n, &log), false);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        log.clear();
    }
    ViewController* at(int i) const { return nav->viewControllers().at(i); }
};
}

TEST(Navigation, PushAndPopCallTheLifeCycleInOrder)
{
    Shown s({ QStringLiteral("A") });
    s.nav->pushViewController(new Recorder(QStringLiteral("B"), &s.log));
    EXPECT_EQ(
        s.log, QStringList({ "B.load", "A.willDisappear", "B.willAppear(pushed)", "A.didDisappear", "B.didAppear" }));
    EXPECT_EQ(s.nav->topViewController()->navigationController(), s.nav);

    s.log.clear();
    QPointer<ViewController> b = s.nav->popViewController();
    EXPECT_EQ(s.log, QStringList({ "B.willDisappear(gone)", "A.willAppear", "B.didDisappear", "A.didAppear" }));
    EXPECT_EQ(s.nav->viewControllers().size(), 1);
    EXPECT_EQ(s.nav->popViewController(), nullptr) << "the root is never popped";
    testsupport::drainEvents();
    EXPECT_TRUE(b.isNull()) << "a popped screen the stack owned is released";
}

TEST(Navigation, PopToRootAndToAScreenSkipTheCoveredScreens)
{
    Shown s({ "A", "B", "C", "D" });
    const QList<ViewController*> popped = s.nav->popToViewController(s.at(1));
    ASSERT_EQ(popped.size(), 2);
    EXPECT_EQ(popped.last()->title(), "D");
    EXPECT_EQ(
        s.log, QStringList({ "B.load", "D.willDisappear(gone)", "B.willAppear", "D.didDisappear", "B.didAppear" }))
        << "C was covered: it is removed without appearance calls";
    EXPECT_TRUE(popped.first()->isViewLoaded() == false);

    s.log.clear();
    EXPECT_TRUE(s.nav->popToViewController(new Recorder("X", &s.log, s.nav)).isEmpty());
    EXPECT_TRUE(s.nav->popToViewController(s.at(1)).isEmpty()) << "already on top";
    EXPECT_TRUE(s.log.isEmpty());

    s.nav->pushViewController(new Recorder("E", &s.log), false);
    s.log.clear();
    const QList<ViewController*> toRoot = s.nav->popToRootViewController();
    EXPECT_EQ(toRoot.size(), 2);
    EXPECT_EQ(
        s.log, QStringList({ "A.load", "E.willDisappear(gone)", "A.willAppear", "E.didDisappear", "A.didAppear" }));
    EXPECT_EQ(s.nav->viewControllers(), QList<ViewController*>({ s.at(0) }));
}

TEST(Navigation, ScreensOfAStackNotOnScreenGetNoCallsUntilItAppears)
{
    QStringList log;
    ApplicationWindow window;
    auto* nav = new NavigationController(new Recorder("A", &log));
    nav->pushViewController(new Recorder("B", &log));
    EXPECT_TRUE(log.isEmpty());
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    EXPECT_EQ(log, QStringList({ "B.load", "B.willAppear", "B.didAppear" }));

    log.clear();
    window.hide();
    EXPECT_EQ(log, QStringList({ "B.willDisappear", "B.didDisappear" }));
}

TEST(Navigation, BarShowsTheTopScreenAndItsButtons)
{
    Shown s({ "A" });
    int rightTaps = 0;
    auto* b = new Recorder("B", &s.log);
    b->setRightBarButtonItem({ QStringLiteral("Save"), {}, [&] { ++rightTaps; } });
    s.nav->pushViewController(b);
    NavigationBar* bar = s.nav->navigationBar();
    auto* title = bar->findChild<QLabel*>("navTitleLabel");
    auto* back = bar->findChild<QToolButton*>("navBackButton");
    auto* right = bar->findChild<QToolButton*>("navRightButton");
    ASSERT_TRUE(title && back && right);
    EXPECT_EQ(title->text(), "B");
    EXPECT_TRUE(back->isVisible());
    right->click();
    EXPECT_EQ(rightTaps, 1);
    EXPECT_TRUE(right->styleSheet().isEmpty()) << "the bar's look";
    b->setRightBarButtonItem(
        { QStringLiteral("OK(1)"), {}, {}, false, QStringLiteral("QToolButton { margin: 7px; }") });
    EXPECT_EQ(right->styleSheet(), QStringLiteral("QToolButton { margin: 7px; }"));
    EXPECT_FALSE(right->isEnabled());
    b->setRightBarButtonItem({ QStringLiteral("Save"), {}, [&] { ++rightTaps; } });
    EXPECT_TRUE(right->styleSheet().isEmpty()) << "an item without its own look gets the bar's back";

    b->setTitle(QStringLiteral("账户"));
    EXPECT_EQ(title->text(), QStringLiteral("账户"));

    back->click();
    EXPECT_EQ(s.nav->topViewController(), s.at(0));
    EXPECT_EQ(title->text(), "A");
    EXPECT_FALSE(back->isVisible());
    EXPECT_FALSE(right->isVisible());

    s.nav->setNavigationBarHidden(true);
    EXPECT_FALSE(bar->isVisible());
    s.nav->setNavigationBarHidden(false);
    EXPECT_TRUE(bar->isVisible());
}

TEST(Navigation, AScreenAlreadyShownElsewhereIsNotPushed)
{
    Shown s({ "A" });
    NavigationController other;
    auto* b = new Recorder("B", &s.log);
    other.pushViewController(b);
    s.nav->pushViewController(b);
    s.nav->pushViewController(s.at(0));
    EXPECT_EQ(s.nav->viewControllers().size(), 1);
    EXPECT_EQ(b->navigationController(), &other);
}

TEST(Navigation, AScreenWithItsOwnOwnerOutlivesBeingPopped)
{
    Shown s({ "A" });
    QObject owner;
    QPointer<ViewController> kept = new Recorder("B", &s.log, &owner);
    s.nav->pushViewController(kept);
    s.nav->popViewController();
    testsupport::drainEvents();
    ASSERT_FALSE(kept.isNull());
    s.nav->pushViewController(kept);
    EXPECT_EQ(s.nav->topViewController(), kept.data());
}
