#include "BrowserFixture.h"
#include "os/VirtualClock.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace browsertest;
using walletdbtest::await;

namespace {

// Writes a window document as the app writes it, or (plain) with every
// whole number written as an integer, progress included.
void storeWindow(DaoManager& m, const QJsonObject& window, bool plain = false)
{
    await(m.browserWindowsDao().insertOrUpdate(QStringLiteral("window_stored"),
        plain ? QString::fromUtf8(QJsonDocument(window).toJson()) : records::compactJson(window)));
}

QJsonObject storedTab(int index, const QString& url, bool incognito = false)
{
    return QJsonObject { { "tabIndex", index }, { "url", url }, { "title", "stored " + url },
        { "favicon", QJsonValue() }, { "progress", 1.0 }, { "isDesktopMode", false }, { "isIncognitoMode", incognito },
        { "javaScriptConsoleHistory", QJsonValue() }, { "isSecure", true }, { "settings", QJsonValue() },
        { "createdTime", "2024-05-01T09:30:00.250" }, { "lastOpenedTime", "not a date" } };
}

} // namespace

TEST_F(BrowserFixture, TabsCloseToTheLastRemainingTabAndTheMirrorFollows)
{
    auto s = scope();
    WindowModel& w = *s->windowModel();
    int notices = 0;
    w.addListener([&] { ++notices; });
    w.addTabs({ tabAt("https://a.test/"), tabAt("https://b.test/"), tabAt("https://c.test/") });
    EXPECT_EQ(w.currentTabIndex(), 2);
    EXPECT_EQ(notices, 1);

    w.showTab(0);
    const QDateTime opened = w.webViewTabs()[0].model->lastOpenedTime();
    w.showTab(0); // the current one: nothing at all
    EXPECT_EQ(w.webViewTabs()[0].model->lastOpenedTime(), opened);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(s->webViewModel()->url(), QUrl("https://a.test/"));

    w.closeTab(0);
    EXPECT_EQ(urls(w), (QStringList { "https://b.test/", "https://c.test/" }));
    EXPECT_EQ(w.webViewTabs()[0].model->tabIndex(), 0);
    EXPECT_EQ(w.webViewTabs()[1].model->tabIndex(), 1);
    EXPECT_EQ(w.currentTabIndex(), 1);
    EXPECT_EQ(s->webViewModel()->url(), QUrl("https://c.test/"));

    w.closeTab(1);
    w.closeTab(0);
    EXPECT_EQ(w.currentTabIndex(), -1);
    EXPECT_FALSE(s->webViewModel()->url());
    EXPECT_FALSE(s->webViewModel()->tabIndex());
}

TEST_F(BrowserFixture, TabsBookmarksAndSettingsComeBackAfterARestart)
{
    {
        auto s = scope();
        BrowserSettings settings = s->browserModel()->getSettings();
        settings.searchEngine = searchEngineList().at(3);
        settings.homePageEnabled = true;
        settings.customUrlHomePage = QStringLiteral("https://home.test/");
        s->browserModel()->updateSettings(settings);
        s->browserModel()->addFavorites({ FavoriteModel { QUrl("https://b.test/"), QStringLiteral("B"),
            Favicon { QUrl("https://b.test/i.png"), QStringLiteral("icon"), 32, std::nullopt } } });
        WebArchiveModel archive;
        archive.timestamp = QDateTime::fromMSecsSinceEpoch(1714555800250);
        s->browserModel()->addWebArchives({ { QStringLiteral("k"), archive } });
        s->windowModel()->addTab(tabAt("https://a.test/"));
        s->windowModel()->addTab(tabAt("https://b.test/"));
        s->windowModel()->webViewTabs()[1].model->setTitle(QStringLiteral("Bee"));
        s->windowModel()->webViewTabs()[1].model->setProgress(1.0);
        s->windowModel()->showTab(0);
        await(s->browserModel()->flush());
        await(s->windowModel()->flushInfo());
    }
    const QString row = await(manager().browserWindowsDao().getBrowserWindowsList()).value(0).json();
    EXPECT_TRUE(row.contains(QStringLiteral("\"progress\":1.0"))) << row.toStdString();

    auto s = restored();
    EXPECT_EQ(urls(*s->windowModel()), (QStringList { "https://a.test/", "https://b.test/" }));
    EXPECT_EQ(s->windowModel()->currentTabIndex(), 0);
    EXPECT_EQ(s->windowModel()->webViewTabs()[1].model->title(), QStringLiteral("Bee"));
    EXPECT_TRUE(s->windowModel()->webViewTabs()[1].model->needsInitialLoad);
    const BrowserSettings settings = s->browserModel()->getSettings();
    EXPECT_EQ(settings.searchEngine.name, QStringLiteral("DuckDuckGo"));
    EXPECT_EQ(settings.homeAddress(), QStringLiteral("https://home.test/"));
    ASSERT_EQ(s->browserModel()->favorites().size(), 1);
    EXPECT_EQ(s->browserModel()->favorites()[0].favicon->width, 32);
    EXPECT_EQ(s->browserModel()->webArchives().value(0).second.timestamp.toMSecsSinceEpoch(), 1714555800250);
    // One window row, updated in place.
    EXPECT_EQ(await(manager().browserWindowsDao().getBrowserWindowsList()).size(), 1);
}

TEST_F(BrowserFixture, StoredWindowsAreReadAsTheyWereWritten)
{
    struct Case {
        const char* name;
        QJsonValue current;
        bool integerProgress;
        QStringList urls;
        int currentIndex;
    };
    const QList<Case> cases {
        { "current past the last", 7, false, { "https://a.test/", "https://b.test/" }, 1 },
        { "no current", -1, false, { "https://a.test/", "https://b.test/" }, 1 },
        { "current first", 0, false, { "https://a.test/", "https://b.test/" }, 0 },
        { "integer progress stops the restore", 0, true, {}, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored out of order: the tabs are sorted by their index.
        storeWindow(manager(),
            { { "id", "window_stored" }, { "shouldSave", true }, { "currentTabIndex", c.current },
                { "webViewTabs", QJsonArray { storedTab(1, "https://b.test/"), storedTab(0, "https://a.test/") } } },
            c.integerProgress);
        auto s = restored();
        EXPECT_EQ(urls(*s->windowModel()), c.urls);
        EXPECT_EQ(s->windowModel()->currentTabIndex(), c.currentIndex);
        if (!c.urls.isEmpty()) {
            const auto& tabs = s->windowModel()->webViewTabs();
            EXPECT_EQ(tabs[0].model->createdTime().toMSecsSinceEpoch() % 1000, 250);
            EXPECT_LE(qAbs(tabs[0].model->lastOpenedTime().secsTo(QDateTime::currentDateTime())), 60);
            EXPECT_EQ(s->windowModel()->id(), QStringLiteral("window_stored"));
        }
    }
}

TEST_F(BrowserFixture, AWindowStoredWithoutSavingIsNeverWrittenAgain)
{
    storeWindow(manager(),
        { { "id", "window_stored" }, { "shouldSave", false }, { "currentTabIndex", 0 },
            { "webViewTabs", QJsonArray { storedTab(0, "https://a.test/") } } });
    auto counting = store();
    auto s = scope(counting);
    await(s->windowModel()->restoreInfo());
    s->windowModel()->addTab(tabAt("https://b.test/"));
    s->windowModel()->saveInfo();
    await(s->windowModel()->flushInfo());
    EXPECT_EQ(counting->windowWrites, 0);
    EXPECT_EQ(urls(*s->windowModel()), (QStringList { "https://a.test/", "https://b.test/" }));
}

TEST_F(BrowserFixture, ABrowserRowWithAnUnknownSearchEngineLeavesTheDefaults)
{
    await(manager().browserDao().insertOrUpdate(QStringLiteral(
        R"({"favorites":[{"url":"https://x.test/","title":null,"favicon":null}],"webArchives":{},)"
        R"("settings":{"searchEngineIndex":5,"homePageEnabled":true,"customUrlHomePage":"","debuggingEnabled":true}})")));
    auto s = restored();
    EXPECT_EQ(s->browserModel()->getSettings(), BrowserSettings());
    EXPECT_TRUE(s->browserModel()->favorites().isEmpty());
}

TEST_F(BrowserFixture, ABurstOfChangesIsWrittenOnceAfterItEnds)
{
    testsupport::VirtualTime time;
    auto counting = store();
    auto s = scope(counting);
    WindowModel& w = *s->windowModel();
    s->webViewModel()->addListener([&] { w.saveInfo(); });
    w.addTab(tabAt("https://a.test/"));
    time.advance(1000);
    ASSERT_TRUE(testsupport::runUntil([&] { return counting->windowWrites == 1; }));
    auto model = w.webViewTabs()[0].model;
    for (int i = 1; i <= 20; ++i) {
        model->setProgress(i / 20.0);
        s->webViewModel()->updateWithValue(*model);
        time.advance(100);
    }
    // The first change after the quiet wrote at once; the rest waits.
    EXPECT_TRUE(testsupport::runUntil([&] { return counting->windowWrites == 2; }));
    time.advance(399);
    EXPECT_EQ(counting->windowWrites, 2);
    time.advance(1);
    EXPECT_TRUE(testsupport::runUntil([&] { return counting->windowWrites == 3; }));
    time.advance(2000);
    EXPECT_EQ(counting->windowWrites, 3);
}

TEST_F(BrowserFixture, DisposingWritesAPendingSaveWithTheTabsStillThere)
{
    testsupport::VirtualTime time;
    auto counting = store();
    {
        auto s = scope(counting);
        s->windowModel()->addTab(tabAt("https://a.test/"));
        s->windowModel()->saveInfo(); // within the quiet: waits for the timer
        s->dispose();
    }
    EXPECT_TRUE(testsupport::runUntil([&] { return counting->windowWrites == 1; }));
    auto s = restored();
    EXPECT_EQ(urls(*s->windowModel()), (QStringList { "https://a.test/" }));
}

TEST_F(BrowserFixture, NothingOfAPrivateTabIsWrittenAndNoneComesBackAfterARestart)
{
    // A private tab that an older version stored does not come back.
    storeWindow(manager(),
        { { "id", "window_stored" }, { "shouldSave", true }, { "currentTabIndex", 1 },
            { "webViewTabs",
                QJsonArray { storedTab(0, "https://a.test/"), storedTab(1, "https://private.test/", true) } } });
    {
        auto s = restored();
        EXPECT_EQ(urls(*s->windowModel()), (QStringList { "https://a.test/" }));
        EXPECT_EQ(s->windowModel()->currentTabIndex(), 0);
    }

    struct Case {
        const char* name;
        int current; // of the four tabs: a, private one, b, private two
        int currentAfter;
    };
    const QList<Case> cases {
        { "a kept tab current", 2, 1 },
        { "the first private tab current", 1, 0 },
        { "the last private tab current", 3, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The stored window, written anew.
            auto s = restored();
            WindowModel& w = *s->windowModel();
            w.closeAllTabs();
            w.addTab(tabAt("https://a.test/"));
            w.addTab(BrowserTab::of(WebViewModel::withUrl(QUrl("https://private-one.test/"), true)));
            w.addTab(tabAt("https://b.test/"));
            w.addTab(BrowserTab::of(WebViewModel::withUrl(QUrl("https://private-two.test/"), true)));
            w.webViewTabs()[1].model->setTitle(QStringLiteral("Private One"));
            w.webViewTabs()[1].model->screenshot = QByteArray("private picture");
            w.showTab(c.current);
            await(w.flushInfo());
        }
        const auto rows = await(manager().browserWindowsDao().getBrowserWindowsList());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_FALSE(rows[0].json().contains(QStringLiteral("private"), Qt::CaseInsensitive))
            << rows[0].json().toStdString();

        auto s = restored();
        EXPECT_EQ(urls(*s->windowModel()), (QStringList { "https://a.test/", "https://b.test/" }));
        EXPECT_EQ(s->windowModel()->currentTabIndex(), c.currentAfter);
    }
}
