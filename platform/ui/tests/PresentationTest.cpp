#include "Recorder.h"
#include "harness/TestSupport.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QPointer>
#include <gtest/gtest.h>

using Style = ViewController::PresentationStyle;

namespace {
Recorder* make(const QString& name, QStringList* log, Style style = Style::FullScreen)
{
    auto* r = new Recorder(name, log);
    r->setModalPresentationStyle(style);
    return r;
}
}

TEST(Presentation, FullScreenAndSheetFormAChainWithATopMost)
{
    QStringList log;
    ApplicationWindow window;
    auto* root = make("R", &log);
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    EXPECT_EQ(ApplicationWindow::keyWindow(), &window);
    EXPECT_EQ(window.topMostViewController(), root);
    log.clear();

    int done = 0;
    auto* full = make("F", &log);
    root->presentViewController(full, true, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(
        log, QStringList({ "F.load", "R.willDisappear", "F.willAppear(presented)", "R.didDisappear", "F.didAppear" }));
    EXPECT_EQ(full->presentingViewController(), root);
    EXPECT_EQ(full->window(), &window);

    log.clear();
    auto* sheet = make("S", &log, Style::Sheet);
    full->presentViewController(sheet);
    EXPECT_EQ(log, QStringList({ "S.load", "S.willAppear(presented)", "S.didAppear" }))
        << "a sheet leaves the screen below it on screen";
    EXPECT_LT(sheet->view()->y(), full->view()->height()) << "the sheet is a card inside the window";
    EXPECT_GT(sheet->view()->y(), 0);
    EXPECT_EQ(window.topMostViewController(), sheet);
    EXPECT_EQ(root->topMostPresentedViewController(), sheet);

    log.clear();
    auto* refused = make("X", &log);
    full->presentViewController(refused);
    EXPECT_EQ(full->presentedViewController(), sheet) << "one presentation at a time";
    EXPECT_EQ(refused->presentingViewController(), nullptr);
    delete refused;

    // Dismissing from the root takes the whole chain down; the root comes back.
    QPointer<ViewController> fullGone = full;
    QPointer<ViewController> sheetGone = sheet;
    log.clear();
    root->dismissViewController();
    EXPECT_EQ(log,
        QStringList({ "S.willDisappear(gone)", "F.willDisappear(gone)", "R.willAppear", "S.didDisappear",
            "F.didDisappear", "R.didAppear" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(window.topMostViewController(), root);
    testsupport::drainEvents();
    EXPECT_TRUE(fullGone.isNull() && sheetGone.isNull());
}

TEST(Presentation, APresentedScreenDismissesItselfAndAChildPresentsThroughItsContainer)
{
    QStringList log;
    ApplicationWindow window;
    auto* a = make("A", &log);
    auto* nav = new NavigationController(a);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();

    // A presented navigation stack: its screens know they go when it is dismissed.
    auto* inner = make("I", &log);
    auto* presentedNav = new NavigationController(inner);
    a->presentViewController(presentedNav);
    EXPECT_EQ(nav->presentedViewController(), presentedNav);
    EXPECT_EQ(a->presentedViewController(), presentedNav);
    EXPECT_EQ(presentedNav->presentingViewController(), nav);
    EXPECT_EQ(window.topMostViewController(), presentedNav);
    EXPECT_EQ(nav->visibleViewController(), presentedNav);

    log.clear();
    inner->dismissViewController();
    EXPECT_EQ(log, QStringList({ "I.willDisappear(gone)", "A.willAppear", "I.didDisappear", "A.didAppear" }));
    EXPECT_EQ(window.topMostViewController(), nav);

    log.clear();
    a->dismissViewController(true, [&] { log << "completion"; });
    EXPECT_EQ(log, QStringList({ "completion" })) << "nothing to dismiss still completes";
}

TEST(Presentation, SwitchingTheRootTakesTheOldChainAway)
{
    QStringList log;
    ApplicationWindow window;
    QPointer<ViewController> launch = make("L", &log);
    window.setRootViewController(launch);
    window.makeKeyAndVisible();
    QPointer<ViewController> alert = make("P", &log, Style::OverFullScreen);
    launch->presentViewController(alert);

    log.clear();
    auto* tabs = make("T", &log);
    window.setRootViewController(tabs);
    EXPECT_EQ(log,
        QStringList({ "T.load", "P.willDisappear", "L.willDisappear", "T.willAppear", "P.didDisappear",
            "L.didDisappear", "T.didAppear" }));
    EXPECT_EQ(window.rootViewController(), tabs);
    EXPECT_EQ(window.topMostViewController(), tabs);
    EXPECT_EQ(tabs->view()->parentWidget(), window.contentView());
    EXPECT_EQ(tabs->view()->size(), QSize(ApplicationWindow::kWidth, ApplicationWindow::kHeight));
    testsupport::drainEvents();
    EXPECT_TRUE(launch.isNull() && alert.isNull());
}
