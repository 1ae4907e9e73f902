#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "shell/ShellContext.h"
#include "shell/launch/Brand.h"
#include "shell/launch/LaunchFlowPage.h"
#include "shell/launch/OnboardingPage.h"
#include "shell/launch/PermissionPage.h"
#include "shell/launch/SplashPage.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using shelltest::FakeHost;

namespace {

const QString kLaunch = QStringLiteral("com.oru.chat/launch");

struct LaunchRun {
    testsupport::VirtualTime time;
    veneer::Engine engine { QStringLiteral("launch_engine") };
    FakeHost host { engine };
    qint64 start = Clock::current().nowMs();

    QWidget* stage() const
    {
        QWidget* view = const_cast<veneer::Engine&>(engine).view();
        auto* page = view ? dynamic_cast<shell::LaunchFlowPage*>(view->findChild<QWidget*>(QStringLiteral("launch")))
                          : nullptr;
        return page ? page->stageScreen() : nullptr;
    }
    qint64 now() const { return Clock::current().nowMs() - start; }
    qint64 timeOf(const QString& method) const
    {
        for (const auto& c : host.calls(kLaunch))
            if (c.method == method)
                return c.atMs - start;
        return -1;
    }
};

} // namespace

TEST(LaunchFlow, FollowsTheHostsAnswers)
{
    struct Case {
        const char* what;
        QVariant firstLaunch; // invalid: the call fails
        qint64 firstLaunchDelayMs; // the host answers this late
        QVariant checkAnswer;
        std::optional<bool> autoLoginResult; // sent 1 s after "checking"
        QStringList expected; // the calls the flow makes, in order
        bool onboardingShown;
    };
    const QStringList onboardingEnd { "isFirstLaunch", "savePreference", "requestPermissions", "navigateToLogin" };
    const QList<Case> cases {
        { "first launch", true, 0, {}, {}, onboardingEnd, true },
        { "isFirstLaunch fails", QVariant(), 0, {}, {}, onboardingEnd, true },
        { "no token", false, 0, "no_token", {}, { "isFirstLaunch", "checkAutoLogin", "navigateToLogin" }, false },
        { "checking, then valid", false, 0, "checking", true, { "isFirstLaunch", "checkAutoLogin", "navigateToMain" },
            false },
        { "checking, then invalid", false, 0, "checking", false,
            { "isFirstLaunch", "checkAutoLogin", "navigateToLogin" }, false },
        { "returning user answered after the splash", false, 900, "no_token", {},
            { "isFirstLaunch", "checkAutoLogin", "navigateToLogin" }, false },
        { "checkAutoLogin fails", false, 0, QVariant(), {}, { "isFirstLaunch", "checkAutoLogin", "navigateToLogin" },
            false },
    };
    for (const Case& c : cases) {
        LaunchRun run;
        std::optional<veneer::MethodReply> pendingFirst;
        run.host.serve(kLaunch, QStringLiteral("isFirstLaunch"), [&](const QVariant&, veneer::MethodReply reply) {
            if (c.firstLaunchDelayMs > 0)
                pendingFirst = reply;
            else if (c.firstLaunch.isValid())
                reply.success(c.firstLaunch);
            else
                reply.error(QStringLiteral("FAILED"), QStringLiteral("no store"));
        });
        run.host.serve(kLaunch, QStringLiteral("checkAutoLogin"), [&](const QVariant&, veneer::MethodReply reply) {
            if (c.checkAnswer.isValid())
                reply.success(c.checkAnswer);
            else
                reply.error(QStringLiteral("FAILED"), QStringLiteral("keychain locked"));
        });
        for (const char* m : { "savePreference", "requestPermissions", "navigateToLogin", "navigateToMain" })
            run.host.serveValue(kLaunch, QString::fromLatin1(m), true);
        ASSERT_TRUE(run.engine.run(QStringLiteral("launchMain")));
        ASSERT_NE(run.stage(), nullptr);
        EXPECT_EQ(run.stage()->objectName(), QStringLiteral("splash"));

        bool sawOnboarding = false, resultSent = false;
        while (run.now() < 3000) {
            run.time.advance(10);
            if (pendingFirst && run.now() >= c.firstLaunchDelayMs) {
                pendingFirst->success(c.firstLaunch);
                pendingFirst.reset();
            }
            if (QWidget* onboarding = run.stage();
                onboarding && onboarding->objectName() == QLatin1String("onboarding")) {
                sawOnboarding = true;
                if (!run.host.methods(kLaunch).contains("savePreference"))
                    onboarding->findChild<QPushButton*>(QStringLiteral("onboarding.actionButton"))->click();
            }
            const qint64 checkedAt = run.timeOf(QStringLiteral("checkAutoLogin"));
            if (c.autoLoginResult && !resultSent && checkedAt >= 0 && run.now() >= checkedAt + 1000) {
                resultSent = true;
                const auto answer = run.host.call(kLaunch, QStringLiteral("onAutoLoginResult"), *c.autoLoginResult);
                ASSERT_TRUE(answer && answer->isSuccess()) << c.what;
                EXPECT_EQ(answer->value, QVariant()) << c.what;
            }
        }
        EXPECT_EQ(run.host.methods(kLaunch), c.expected) << c.what;
        EXPECT_EQ(sawOnboarding, c.onboardingShown) << c.what;
        if (c.onboardingShown) {
            EXPECT_EQ(run.host.calls(kLaunch).value(1).arguments.toMap(),
                (QVariantMap { { "key", "has_completed_onboarding" }, { "value", true }, { "type", "bool" } }));
        }
        if (c.autoLoginResult) {
            // The splash stays while the host checks; the flow leaves when the result comes.
            EXPECT_GE(run.timeOf(c.expected.last()), run.timeOf("checkAutoLogin") + 1000) << c.what;
        }
        if (run.timeOf(QStringLiteral("checkAutoLogin")) >= 0) {
            EXPECT_GE(run.timeOf(QStringLiteral("checkAutoLogin")), 500) << "the splash lasts 500 ms: " << c.what;
        }
    }
}

TEST(LaunchFlow, OnboardingEndsOnlyAfterTheSaveAndPermissionAnswers)
{
    LaunchRun run;
    run.host.serveValue(kLaunch, QStringLiteral("isFirstLaunch"), true);
    std::optional<veneer::MethodReply> save, permissions;
    run.host.serve(
        kLaunch, QStringLiteral("savePreference"), [&](const QVariant&, veneer::MethodReply r) { save = r; });
    run.host.serve(kLaunch, QStringLiteral("requestPermissions"),
        [&](const QVariant&, veneer::MethodReply r) { permissions = r; });
    run.host.serveValue(kLaunch, QStringLiteral("navigateToLogin"), true);
    ASSERT_TRUE(run.engine.run(QStringLiteral("launchMain")));
    run.time.advance(600);
    auto* onboarding = dynamic_cast<shell::OnboardingPage*>(run.stage());
    ASSERT_NE(onboarding, nullptr);
    // The host's back press is answered with null and pops nothing.
    EXPECT_EQ(run.host.call(kLaunch, QStringLiteral("onBackPressed"))->value, QVariant());

    auto* action = onboarding->findChild<QPushButton*>(QStringLiteral("onboarding.actionButton"));
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(action->property("label").toString(), QStringLiteral("继续"));
        action->click();
        EXPECT_EQ(onboarding->currentPage(), page);
    }
    EXPECT_EQ(action->property("label").toString(), QStringLiteral("立即开始"));
    const QImage shot = testsupport::screenshot(onboarding, QStringLiteral("onboarding-last"));
    EXPECT_EQ(shot.size(), onboarding->size());
    action->click();
    run.time.advance(50);
    EXPECT_EQ(run.host.methods(kLaunch), (QStringList { "isFirstLaunch", "savePreference" }));
    save->error(QStringLiteral("FAILED"), QStringLiteral("read-only"));
    run.time.advance(50);
    EXPECT_EQ(run.host.methods(kLaunch), (QStringList { "isFirstLaunch", "savePreference", "requestPermissions" }));
    permissions->success(true);
    run.time.advance(50);
    EXPECT_EQ(run.host.methods(kLaunch).last(), QStringLiteral("navigateToLogin"));
    veneer::EngineContext::Scope scope(run.engine.context());
    EXPECT_EQ(shell::ShellContext::haptics().impacts,
        (QStringList { "light", "selection", "selection", "selection", "medium" }));
}

namespace {

// A finger put down on `at`'s centre and lifted dx points to the side, as
// the phone delivers it: to the widget under the finger, then up its parents.
void drag(QWidget* at, int dx)
{
    const QPointF local = at->rect().center();
    const auto send = [at](QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, at->mapTo(at->window(), point), at->mapToGlobal(point), Qt::LeftButton, buttons,
            Qt::NoModifier);
        QApplication::sendEvent(at, &event);
    };
    send(QEvent::MouseButtonPress, local, Qt::LeftButton);
    send(QEvent::MouseMove, local + QPointF(dx / 2.0, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, local + QPointF(dx, 0), Qt::NoButton);
}

// The running animations under `root` that last `ms`.
int runningFor(QObject* root, int ms)
{
    int n = 0;
    for (QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>())
        n += a->state() == QAbstractAnimation::Running && a->duration() == ms;
    return n;
}

} // namespace

TEST(LaunchFlow, SkipAndTheUnusedPermissionStageEndTheSameWay)
{
    LaunchRun run;
    run.host.serveValue(kLaunch, QStringLiteral("isFirstLaunch"), true);
    for (const char* m : { "savePreference", "requestPermissions", "navigateToLogin" })
        run.host.serveValue(kLaunch, QString::fromLatin1(m), true);
    ASSERT_TRUE(run.engine.run(QStringLiteral("launchMain")));
    run.time.advance(600);
    // Swipes to the last slide change the action at once, before the slides have settled.
    auto* onboarding = dynamic_cast<shell::OnboardingPage*>(run.stage());
    ASSERT_NE(onboarding, nullptr);
    onboarding->window()->resize(390, 844);
    onboarding->window()->show();
    auto* pager = onboarding->findChild<QWidget*>(QStringLiteral("onboarding.pager"));
    ASSERT_NE(pager, nullptr);
    for (int i = 0; i < 3; ++i)
        drag(pager, -150);
    EXPECT_EQ(onboarding->currentPage(), 3);
    EXPECT_EQ(
        onboarding->findChild<QPushButton*>(QStringLiteral("onboarding.actionButton"))->property("label").toString(),
        QStringLiteral("立即开始"));
    run.stage()->findChild<QPushButton*>(QStringLiteral("onboarding.skipButton"))->click();
    // Further taps while the end runs start nothing more.
    run.stage()->findChild<QPushButton*>(QStringLiteral("onboarding.skipButton"))->click();
    run.stage()->findChild<QPushButton*>(QStringLiteral("onboarding.actionButton"))->click();
    for (int i = 0; i < 10; ++i)
        run.time.advance(10);
    EXPECT_EQ(run.host.methods(kLaunch),
        (QStringList { "isFirstLaunch", "savePreference", "requestPermissions", "navigateToLogin" }));

    // The permission page is built but the flow never enters it; both of its buttons finish the flow.
    for (const char* button : { "permission.agreeButton", "permission.disagreeButton" }) {
        int finished = 0;
        veneer::EngineContext::Scope scope(run.engine.context());
        shell::PermissionPage page([&] { ++finished; }, [&] { finished += 10; });
        page.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        EXPECT_EQ(finished, QLatin1String(button) == QLatin1String("permission.agreeButton") ? 1 : 10);
    }
    EXPECT_EQ(shell::PermissionPage::items().size(), 5);
    EXPECT_EQ(shell::PermissionPage::cardEntranceMs(4), 800);
}

TEST(LaunchFlow, GivesUpWaitingForAnAutoLoginResultThatNeverComes)
{
    LaunchRun run;
    run.host.serveValue(kLaunch, QStringLiteral("isFirstLaunch"), false);
    run.host.serveValue(kLaunch, QStringLiteral("checkAutoLogin"), QStringLiteral("checking"));
    run.host.serveValue(kLaunch, QStringLiteral("navigateToLogin"), true);
    run.host.serveValue(kLaunch, QStringLiteral("navigateToMain"), true);
    ASSERT_TRUE(run.engine.run(QStringLiteral("launchMain")));
    run.time.advance(1000);
    auto* splash = dynamic_cast<shell::SplashPage*>(run.stage());
    ASSERT_NE(splash, nullptr) << "the splash stays while the host checks";
    const QImage shot = testsupport::screenshot(splash, QStringLiteral("splash"));
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), splash->size());

    // A result that is not a boolean is refused and changes nothing.
    EXPECT_TRUE(run.host.call(kLaunch, QStringLiteral("onAutoLoginResult"), QStringLiteral("yes"))->isError());
    const qint64 limit = Config::instance().integer(QStringLiteral("shell.launch.autoLoginResultMs"));
    run.time.advance(limit - 1000);
    EXPECT_EQ(run.host.methods(kLaunch), (QStringList { "isFirstLaunch", "checkAutoLogin" }));
    run.time.advance(600);
    EXPECT_EQ(run.host.methods(kLaunch), (QStringList { "isFirstLaunch", "checkAutoLogin", "navigateToLogin" }));
    // A late result does not send the user anywhere a second time.
    run.host.call(kLaunch, QStringLiteral("onAutoLoginResult"), true);
    EXPECT_EQ(run.host.methods(kLaunch).count(QStringLiteral("navigateToMain")), 0);
}

TEST(LaunchFlow, AnEngineEndedDuringAWaitIsNotKeptAlive)
{
    struct Case {
        const char* what;
        bool hostHoldsTheCheck; // else the check answers "checking" and the flow waits for the result
    };
    for (const Case& c : { Case { "waiting for the auto-login result", false },
             Case { "waiting for the answer to checkAutoLogin", true } }) {
        LaunchRun run;
        std::optional<veneer::MethodReply> heldCheck;
        run.host.serveValue(kLaunch, QStringLiteral("isFirstLaunch"), false);
        run.host.serve(kLaunch, QStringLiteral("checkAutoLogin"), [&](const QVariant&, veneer::MethodReply reply) {
            if (c.hostHoldsTheCheck)
                heldCheck = reply;
            else
                reply.success(QStringLiteral("checking"));
        });
        ASSERT_TRUE(run.engine.run(QStringLiteral("launchMain")));
        run.time.advance(1000);
        ASSERT_EQ(run.host.methods(kLaunch), (QStringList { "isFirstLaunch", "checkAutoLogin" })) << c.what;
        const std::weak_ptr<veneer::EngineContext> context = run.engine.context()->weak_from_this();
        run.engine.destroyContext();
        testsupport::drainEvents();
        EXPECT_TRUE(context.expired()) << c.what;
        run.time.advance(Config::instance().integer(QStringLiteral("shell.launch.autoLoginResultMs")));
        EXPECT_EQ(run.host.methods(kLaunch).size(), 2) << c.what;
    }
}

// The splash grows its logo from nothing: at scale 0 it draws nothing, and the
// first frame that shows it draws the brand tile.
TEST(LaunchFlow, TheSplashLogoIsDrawnOnceItGrows)
{
    shell::ScaledLogo logo(96);
    const auto centre = [&logo](double scale) {
        logo.setScale(scale);
        QImage image(logo.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        logo.render(&image, QPoint(), QRegion(), QWidget::RenderFlags()); // the logo alone, no background
        return image.pixelColor(image.width() / 2, image.height() / 4);
    };
    EXPECT_EQ(centre(0.0).alpha(), 0) << "nothing shows at scale 0";
    const QColor grown = centre(1.0);
    EXPECT_EQ(grown.alpha(), 255) << "the tile covers the logo's middle";
    EXPECT_EQ(centre(1.0), grown) << "the same tile on every frame";
}

TEST(LaunchFlow, TheSlidesTurnByADragAndTheIndicatorGlowAndTileFollow)
{
    LaunchRun run;
    run.host.serveValue(kLaunch, QStringLiteral("isFirstLaunch"), true);
    ASSERT_TRUE(run.engine.run(QStringLiteral("launchMain")));
    run.time.advance(600);
    auto* onboarding = dynamic_cast<shell::OnboardingPage*>(run.stage());
    ASSERT_NE(onboarding, nullptr);
    onboarding->window()->resize(390, 844);
    onboarding->window()->show();
    testsupport::finishAnimations(onboarding);
    const auto child = [&](const QString& name) { return onboarding->findChild<QWidget*>(name); };
    const auto label = [&](const QString& name) {
        auto* l = onboarding->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("<none>");
    };
    const QStringList subtitles { "Multi-Currency Wallet", "Instant Exchange", "Bank-Level Security",
        "Global Transfers" };
    const QStringList titles { "多币种钱包", "极速兑换", "银行级安全", "全球转账" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(label(QStringLiteral("onboarding.title%1").arg(i)), titles[i]) << i;
        EXPECT_EQ(label(QStringLiteral("onboarding.subtitle%1").arg(i)), subtitles[i]) << i;
    }
    // The page as it settles on slide `page`: the bars, the tiles, the glow and what shows.
    const auto settledOn = [&](int page) {
        testsupport::finishAnimations(onboarding);
        EXPECT_EQ(onboarding->currentPage(), page);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(child(QStringLiteral("onboarding.dot%1").arg(i))->width(), i == page ? 32 : 8)
                << "bar " << i << " on slide " << page;
            EXPECT_DOUBLE_EQ(
                child(QStringLiteral("onboarding.tile%1").arg(i))->property("scale").toDouble(), i == page ? 1.0 : 0.8)
                << "tile " << i << " on slide " << page;
            EXPECT_EQ(child(QStringLiteral("onboarding.title%1").arg(i))->isVisible(), i == page)
                << "slide " << i << " on slide " << page;
        }
        EXPECT_EQ(onboarding->glow(), shell::OnboardingPage::items().at(page).gradient.at(0)) << page;
    };
    settledOn(0);
    const QImage first = testsupport::screenshot(onboarding, QStringLiteral("onboarding-first"));

    // A drag to the left on the first slide's text turns to the second, sliding.
    drag(child("onboarding.description0"), -150);
    EXPECT_EQ(onboarding->currentPage(), 1) << "the page change is reported as the turn starts";
    EXPECT_EQ(onboarding->findChild<QPushButton*>(QStringLiteral("onboarding.actionButton"))->property("label"),
        QStringLiteral("继续"));
    EXPECT_EQ(runningFor(child("onboarding.pager"), 400), 1) << "the slides move over 400 ms";
    EXPECT_EQ(runningFor(onboarding, 300), 2) << "the old and the new bar change over 300 ms";
    EXPECT_EQ(runningFor(onboarding, 500), 1) << "the glow moves over 500 ms";
    EXPECT_EQ(child("onboarding.dot0")->width(), 32) << "not at once";
    settledOn(1);
    testsupport::screenshot(onboarding, QStringLiteral("onboarding-dragged"));

    // Too short a drag, and a drag back past the first slide, stay; a drag to the right turns back.
    drag(child("onboarding.title1"), -20);
    settledOn(1);
    drag(child("onboarding.title1"), 150);
    settledOn(0);
    drag(child("onboarding.title0"), 150);
    settledOn(0);
    for (int page = 1; page <= 3; ++page) {
        drag(child(QStringLiteral("onboarding.title%1").arg(page - 1)), -150);
        settledOn(page);
    }
    EXPECT_EQ(onboarding->findChild<QPushButton*>(QStringLiteral("onboarding.actionButton"))->property("label"),
        QStringLiteral("立即开始"));
    drag(child("onboarding.title3"), -150);
    settledOn(3);
    veneer::EngineContext::Scope scope(run.engine.context());
    EXPECT_EQ(shell::ShellContext::haptics().impacts,
        (QStringList { "light", "selection", "selection", "selection", "selection", "selection" }))
        << "the splash's, then one for each page the pager reported";
}
