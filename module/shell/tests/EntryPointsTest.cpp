#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "os/Config.h"
#include "shell/EntryTable.h"
#include "shell/LanguageService.h"
#include "shell/Navigator.h"
#include "shell/RootApp.h"
#include "shell/ShellContext.h"
#include "shell/launch/LaunchFlowPage.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <gtest/gtest.h>

using shelltest::FakeHost;

namespace {

const QString kFinance = QStringLiteral("com.oru.chat/finance");
const QString kLanguage = QStringLiteral("com.oru.chat/language");

shell::RootApp* rootApp(veneer::Engine& engine, const QString& name)
{
    // RootApp has no meta-object of its own: find it by name, then check its type.
    return engine.view() ? dynamic_cast<shell::RootApp*>(engine.view()->findChild<QWidget*>(name)) : nullptr;
}

QString languageOf(veneer::Engine& engine)
{
    veneer::EngineContext::Scope scope(engine.context());
    return shell::ShellContext::languageService().currentLanguage();
}

} // namespace

TEST(EntryPoints, EveryEntryStartsItsRootAppAfterItsStartUp)
{
    const QList<shell::EntrySpec> entries = shell::EntryTable::all();
    ASSERT_EQ(entries.size(), 24);
    int languageChannels = 0, languageLoads = 0;
    for (const shell::EntrySpec& spec : entries) {
        testsupport::VirtualTime time;
        veneer::Engine engine(spec.entry + QStringLiteral("_engine"));
        FakeHost host(engine);
        QVariantMap prefs { { QStringLiteral("app_language"), QStringLiteral("en-GB") } };
        host.servePreferences(kFinance, &prefs);
        ASSERT_TRUE(engine.run(spec.entry)) << spec.entry.toStdString();
        if (spec.languageLoad) {
            EXPECT_EQ(rootApp(engine, spec.rootApp), nullptr)
                << "no screen before the language load: " << spec.entry.toStdString();
        }
        time.advance(100);
        shell::RootApp* app = rootApp(engine, spec.rootApp);
        ASSERT_NE(app, nullptr) << spec.entry.toStdString();
        EXPECT_EQ(languageOf(engine), spec.languageLoad ? "en" : "zh") << spec.entry.toStdString();
        EXPECT_EQ(host.methods(kFinance).contains(QStringLiteral("getPreference")), spec.languageLoad)
            << spec.entry.toStdString();
        {
            veneer::EngineContext::Scope scope(engine.context());
            EXPECT_EQ(shell::ShellContext::systemUi().name, spec.loginSystemBars ? "login" : "standard");
            EXPECT_EQ(shell::ShellContext::navigator() != nullptr, spec.navigatorKey) << spec.entry.toStdString();
        }
        // The language channel answers null when the entry follows pushes, else nobody is there.
        const auto pushed
            = host.call(kLanguage, QStringLiteral("onLanguageChanged"), QVariantMap { { "language", "ko" } });
        ASSERT_TRUE(pushed.has_value());
        EXPECT_EQ(pushed->isSuccess(), spec.languageChannel) << spec.entry.toStdString();
        EXPECT_EQ(languageOf(engine), spec.languageChannel ? "ko" : (spec.languageLoad ? "en" : "zh"));
        // Only root apps with the language provider pass a push on to their pages.
        EXPECT_EQ(app->languageRebuilds(), spec.languageChannel && spec.languageProvider ? 1 : 0)
            << spec.entry.toStdString();
        languageChannels += spec.languageChannel;
        languageLoads += spec.languageLoad;
        // Every entry channel but the launch flow's answers "onBackPressed" with false on the bare home;
        // the companion pages whose back is their close action answer true.
        // (the group information page shows once its load failed, and answers for its wrapper).
        const QStringList backActionHomes { QStringLiteral("TransferOwnerPage"), QStringLiteral("MemberSelectPage"),
            QStringLiteral("MentionSelectPage"), QStringLiteral("GroupInfoPageWrapper"),
            QStringLiteral("GroupInvitePage"), QStringLiteral("ForwardTargetPage"), QStringLiteral("ChatSearchPage") };
        for (const QString& channel : spec.channels) {
            const auto back = host.call(channel, QStringLiteral("onBackPressed"));
            ASSERT_TRUE(back.has_value() && back->isSuccess())
                << spec.entry.toStdString() << " " << channel.toStdString();
            const QVariant expected = spec.entry == QLatin1String("launchMain") ? QVariant()
                : backActionHomes.contains(spec.home)                           ? QVariant(true)
                                                                                : QVariant(false);
            EXPECT_EQ(back->value, expected) << spec.entry.toStdString();
        }
    }
    EXPECT_EQ(languageChannels, 20);
    EXPECT_EQ(languageLoads, 21);
}

// The companion pages' apps share one light theme with the green accent.
TEST(EntryPoints, EveryCompanionAppHasTheGreenAccent)
{
    const QStringList companions { "contactsMain", "groupsMain", "createGroupMain", "transferOwnerMain",
        "groupInfoMain", "groupQRMain", "forwardTargetMain", "chatInfoMain", "chatSearchMain", "memberSelectMain",
        "mentionSelectMain", "friendInfoMain", "friendRequestsMain", "addFriendMain", "profileMain" };
    int seen = 0;
    for (const shell::EntrySpec& spec : shell::EntryTable::all()) {
        if (!companions.contains(spec.entry))
            continue;
        ++seen;
        testsupport::VirtualTime time;
        veneer::Engine engine(spec.entry + QStringLiteral("_accent"));
        FakeHost host(engine);
        QVariantMap prefs;
        host.servePreferences(kFinance, &prefs);
        ASSERT_TRUE(engine.run(spec.entry)) << spec.entry.toStdString();
        time.advance(100);
        shell::RootApp* app = rootApp(engine, spec.rootApp);
        ASSERT_NE(app, nullptr) << spec.entry.toStdString();
        EXPECT_EQ(app->palette().color(QPalette::Highlight), QColor(0x07, 0xC1, 0x60)) << spec.entry.toStdString();
    }
    EXPECT_EQ(seen, companions.size());
}

TEST(EntryPoints, OnlyRootAppsWithThePaddingBuilderHideTheBottomInset)
{
    Config::instance().set(QStringLiteral("shell.safeArea.bottom"), 34);
    int zeroed = 0;
    for (const shell::EntrySpec& spec : shell::EntryTable::all()) {
        testsupport::VirtualTime time;
        veneer::Engine engine(spec.entry + QStringLiteral("_inset"));
        FakeHost host(engine);
        QVariantMap prefs;
        host.servePreferences(kFinance, &prefs);
        ASSERT_TRUE(engine.run(spec.entry)) << spec.entry.toStdString();
        time.advance(100);
        shell::RootApp* app = rootApp(engine, spec.rootApp);
        ASSERT_NE(app, nullptr) << spec.entry.toStdString();
        QWidget* home = app->navigator()->home();
        auto* pushed = new QLabel(QStringLiteral("detail"));
        app->navigator()->push(pushed);
        for (QWidget* page : { home, static_cast<QWidget*>(pushed) })
            EXPECT_EQ(shell::RootApp::bottomInset(page), spec.bottomPadding ? 0 : 34) << spec.entry.toStdString();
        zeroed += spec.bottomPadding;
        if (spec.entry == QLatin1String("launchMain")) {
            // The splash keeps its footer above the real inset.
            QWidget* splash = dynamic_cast<shell::LaunchFlowPage*>(home)->stageScreen();
            ASSERT_NE(splash, nullptr);
            EXPECT_EQ(splash->layout()->contentsMargins().bottom(), 24 + 34);
        }
    }
    EXPECT_EQ(zeroed, 20);
    Config::instance().reload();
}

TEST(EntryPoints, LanguageLoadWithoutAHostGivesUpAfterTheRetriesInChinese)
{
    testsupport::VirtualTime time;
    veneer::Engine engine(QStringLiteral("finance_engine"));
    ASSERT_TRUE(engine.run(QStringLiteral("financeMain")));
    // Six attempts and 3720 ms of waits (stepping the clock finely keeps the waits exact).
    for (int t = 0; t < 3700; t += 10)
        time.advance(10);
    EXPECT_EQ(rootApp(engine, QStringLiteral("FinanceApp")), nullptr);
    for (int t = 0; t < 100; t += 10)
        time.advance(10);
    ASSERT_NE(rootApp(engine, QStringLiteral("FinanceApp")), nullptr);
    EXPECT_EQ(languageOf(engine), "zh");
    EXPECT_NE(engine.view()->findChild<QWidget*>(QStringLiteral("FinanceHomePage")), nullptr)
        << "the Finance tab shows the finance home";
}

TEST(EntryPoints, TwoEnginesKeepTheirOwnLanguageAndNavigator)
{
    testsupport::VirtualTime time;
    veneer::Engine first(QStringLiteral("contacts_a")), second(QStringLiteral("contacts_b"));
    FakeHost hostA(first), hostB(second);
    QVariantMap prefs { { QStringLiteral("app_language"), QStringLiteral("ja") } };
    hostA.servePreferences(kFinance, &prefs);
    hostB.servePreferences(kFinance, &prefs);
    ASSERT_TRUE(first.run(QStringLiteral("contactsMain")));
    ASSERT_TRUE(second.run(QStringLiteral("contactsMain")));
    time.advance(100);

    ASSERT_TRUE(hostA.call(kLanguage, QStringLiteral("onLanguageChanged"), QVariantMap { { "language", "en_US" } }));
    EXPECT_EQ(languageOf(first), "en");
    EXPECT_EQ(languageOf(second), "ja");

    // A page pushed in one engine is popped by that engine's back press only.
    shell::Navigator* navA = nullptr;
    {
        veneer::EngineContext::Scope scope(first.context());
        navA = shell::ShellContext::navigator();
        ASSERT_NE(navA, nullptr);
        navA->push(new QLabel(QStringLiteral("detail")));
    }
    shell::RootApp* appA = rootApp(first, QStringLiteral("ContactsApp"));
    const int rebuilds = appA->languageRebuilds();
    ASSERT_TRUE(hostA.call(kLanguage, QStringLiteral("onLanguageChanged"), QVariantMap { { "language", "ko" } }));
    EXPECT_EQ(appA->languageRebuilds(), rebuilds + 1);
    EXPECT_EQ(navA->depth(), 2) << "a language change keeps the page stack";

    EXPECT_EQ(
        hostB.call(QStringLiteral("com.oru.chat/contacts"), QStringLiteral("onBackPressed"))->value, QVariant(false));
    EXPECT_EQ(
        hostA.call(QStringLiteral("com.oru.chat/contacts"), QStringLiteral("onBackPressed"))->value, QVariant(true));
    EXPECT_EQ(navA->depth(), 1);
    EXPECT_EQ(hostA.call(QStringLiteral("com.oru.chat/contacts"), QStringLiteral("getContext"))->value, QVariant());
}

TEST(EntryPoints, LanguagePushArguments)
{
    struct Case {
        const char* what;
        QVariant arguments;
        bool ok;
        QString language;
    };
    const QList<Case> cases {
        { "no arguments", QVariant(), true, "zh" },
        { "a region code", QVariantMap { { "language", "en_US" } }, true, "en" },
        { "a map without the key", QVariantMap { { "lang", "en" } }, true, "zh" },
        { "a list", QVariantList { "en" }, false, "ja" },
        { "a text", QStringLiteral("en"), false, "ja" },
    };
    for (const Case& c : cases) {
        testsupport::VirtualTime time;
        veneer::Engine engine(QStringLiteral("groups"));
        FakeHost host(engine);
        QVariantMap prefs { { QStringLiteral("app_language"), QStringLiteral("ja") } };
        host.servePreferences(kFinance, &prefs);
        ASSERT_TRUE(engine.run(QStringLiteral("groupsMain")));
        time.advance(100);
        const auto answer = host.call(kLanguage, QStringLiteral("onLanguageChanged"), c.arguments);
        ASSERT_TRUE(answer.has_value()) << c.what;
        EXPECT_EQ(answer->isSuccess(), c.ok) << c.what;
        EXPECT_EQ(languageOf(engine), c.language) << c.what;
    }
}

TEST(EntryPoints, MineEngineAnswersBackOnTheMeetingChannelThroughItsRouter)
{
    testsupport::VirtualTime time;
    veneer::Engine engine(QStringLiteral("mine"));
    FakeHost host(engine);
    QVariantMap prefs;
    host.servePreferences(kFinance, &prefs);
    ASSERT_TRUE(engine.run(QStringLiteral("mineMain")));
    time.advance(100);
    EXPECT_NE(engine.view()->findChild<QWidget*>(QStringLiteral("MineHomePage")), nullptr)
        << "the Mine tab shows the mine home";
    const QString meeting = QStringLiteral("com.oru.chat/meeting");
    EXPECT_EQ(host.call(meeting, QStringLiteral("onBackPressed"))->value, QVariant(false));
    {
        veneer::EngineContext::Scope scope(engine.context());
        shell::ShellContext::navigator()->push(new QLabel(QStringLiteral("meeting detail")));
    }
    EXPECT_EQ(host.call(meeting, QStringLiteral("onBackPressed"))->value, QVariant(true));
    EXPECT_EQ(host.call(meeting, QStringLiteral("somethingElse"))->value, QVariant());
    EXPECT_EQ(host.call(QStringLiteral("com.oru.chat/mine"), QStringLiteral("onBackPressed"))->value, QVariant(false));
}

TEST(EntryPoints, TheMeetingHomeGoesBackThroughItsHost)
{
    // The meeting engine's home has no route to pop: its back asks the host
    // to close the screen.
    testsupport::VirtualTime time;
    veneer::Engine engine(QStringLiteral("meetingMain_engine"));
    FakeHost host(engine);
    QVariantMap prefs;
    host.servePreferences(kFinance, &prefs);
    const QString channel = QStringLiteral("com.oru.chat/meeting");
    host.serveValue(channel, QStringLiteral("close"), true);
    ASSERT_TRUE(engine.run(QStringLiteral("meetingMain")));
    time.advance(100);
    QWidget* page = engine.view()->findChild<QWidget*>(QStringLiteral("MeetingPage"));
    ASSERT_TRUE(page) << "the meeting list is the entry's home";
    auto* back = page->findChild<QAbstractButton*>(QStringLiteral("meeting.back"));
    ASSERT_TRUE(back);
    back->click();
    EXPECT_TRUE(testsupport::runUntil([&] { return host.methods(channel).contains("close"); }))
        << "the host is asked to take the screen away";
}
