// The multi-tab browser through the real program on the local world: from
// the wallet's discover tab a loopback dapp opens in the browser, a second
// tab is added from the tab viewer, the search engine is changed, back on
// the tab's first page closes that tab and keeps the browser; after a
// restart the same dapp brings back both tabs and the setting. A page's link
// is shared from its long press and its picture saved from its own, the
// members' page asks for a sign-in, and files the pages offer are
// downloaded, the members' own with their sign-in.
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "harness/LocalWorldTest.h"
#include "harness/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using journeys::JourneyApp;

namespace {

class DappBrowserJourney : public testsupport::LocalWorldTest {
protected:
    void TearDown() override
    {
        if (!app_)
            return;
        EXPECT_EQ(app_->outsideAttempts(), QStringList()) << "what the program tried to reach off loopback";
        if (HasFailure())
            std::cerr << "The program said:\n" << app_->output().right(6000).toStdString() << std::endl;
    }

    bool must(bool done)
    {
        EXPECT_TRUE(done) << app_->error().toStdString();
        return done;
    }

    // The program started on the home folder, logged in.
    bool started(const QString& journey, bool firstStart)
    {
        app_ = std::make_unique<JourneyApp>(journey, world().configPath(), home_.path());
        JourneyApp& app = *app_;
        if (!must(app.start()))
            return false;
        if (firstStart && !must(app.tap("onboarding.skipButton")))
            return false;
        if (!app.waitFor("financeHeader", 15000)) {
            return must(app.type("login.emailField", QStringLiteral("demo@tolvana.app")))
                && must(app.tap("login.sendCodeButton")) && must(app.type("login.codeField", QStringLiteral("123456")))
                && must(app.tap("login.loginButton")) && must(app.waitFor("financeHeader"));
        }
        return true;
    }

    // From the finance home to the wallet's discover tab.
    bool discoverTab(bool importWallet)
    {
        JourneyApp& app = *app_;
        if (!must(app.tap("financeHeader.web3Tab")))
            return false;
        if (importWallet) {
            const QString mnemonic = world().manifest().value("demoWallet").toObject().value("mnemonic").toString();
            if (!must(app.tap("intro.import")) || !must(app.type("importPage.secret", mnemonic))
                || !must(app.type("importPage.password", QStringLiteral("123456")))
                || !must(app.type("importPage.repeat", QStringLiteral("123456")))
                || !must(app.tap("importPage.confirm")))
                return false;
        }
        return must(app.waitFor("walletHome")) && must(app.tap("walletMain.tab2"))
            && must(app.waitFor("discover.group0.item0"));
    }

    // A first start with the demo wallet imported, on the directory's demo dapp in the browser.
    bool onTheDemoDapp(const QString& journey)
    {
        return started(journey, true) && discoverTab(true) && must(app_->tap("discover.group0.item0"))
            && must(app_->waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; }));
    }

    // After a restart, the demo dapp opened again beside the two stored tabs
    // (the last one has no site, so the dapp gets a tab of its own); the
    // stored second tab is then shown.
    bool onTheSecondTabAgain(const QString& journey)
    {
        return started(journey, false) && discoverTab(false) && must(app_->tap("discover.group0.item0"))
            && must(app_->waitForText("browser.tabCounter", [](const QString& t) { return t == "3"; }))
            && must(app_->tap("browser.tabCounter")) && must(app_->waitFor("browser.viewer.grid"))
            && must(app_->tapRow("browser.viewer.grid", 1)) && must(app_->waitGone("browser.viewer.grid"));
    }

    // The wallet back end's address, which serves the loopback dapps.
    QString walletServer()
    {
        const QJsonObject servers = world().manifest().value(QStringLiteral("servers")).toObject();
        return servers.value(QStringLiteral("wallet")).toObject().value(QStringLiteral("addresses"))[0].toString();
    }

    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
};

} // namespace

TEST_F(DappBrowserJourney, TabsAndSettingsOfTheBrowserOutliveARestart)
{
    ASSERT_TRUE(started(QStringLiteral("dapp-browser"), true));
    JourneyApp& app = *app_;
    ASSERT_TRUE(discoverTab(true));
    ASSERT_TRUE(app.shot("discover"));

    // The directory's dapp opens in the browser, on its loopback page.
    ASSERT_TRUE(must(app.tap("discover.group0.item0")));
    ASSERT_TRUE(must(app.waitFor("browser.page")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    ASSERT_TRUE(app.shot("browser"));

    // A second tab from the tab viewer, through the URL dialog.
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.waitFor("browser.viewer.grid")));
    ASSERT_TRUE(app.shot("tab-viewer"));
    ASSERT_TRUE(must(app.tap("browser.viewer.add")));
    ASSERT_TRUE(must(app.waitFor("urlInput.field")));
    const QString second = walletServer() + QStringLiteral("/dapp/second");
    ASSERT_TRUE(must(app.type("urlInput.field", second)));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Second Page"; })));
    ASSERT_TRUE(must(app.waitForText("browser.tabCounter", [](const QString& t) { return t == "2"; })));

    // A browser setting: the next search engine.
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tap("browser.viewer.menu")));
    ASSERT_TRUE(must(app.tapMenuItem("browser.viewer.menuList", "browser.viewer.settings")));
    ASSERT_TRUE(must(app.waitFor("browserSettings.searchEngine")));
    ASSERT_TRUE(app.shot("settings"));
    ASSERT_TRUE(must(app.key("browserSettings.searchEngine", QStringLiteral("Down"))));
    ASSERT_TRUE(must(app.waitForText("browserSettings.searchEngine", [](const QString& t) { return t == "Yahoo"; })));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("browser.viewer.grid")));

    // Back on the second tab's first page closes that tab: the browser stays
    // on the first one.
    ASSERT_TRUE(must(app.tapRow("browser.viewer.grid", 1)));
    ASSERT_TRUE(must(app.waitGone("browser.viewer.grid")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Second Page"; })));
    ASSERT_TRUE(app.shot("second-tab"));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitForText("browser.tabCounter", [](const QString& t) { return t == "1"; })));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    ASSERT_TRUE(must(app.waitFor("browser.page")));
    ASSERT_TRUE(app.shot("back-closed-the-tab"));

    // A tab whose first page cannot be loaded shows the error page in its
    // place; Back closes that tab too, without loading the address again.
    const auto failures = [&] { return app.output().count(QStringLiteral("【Browser】load failed")); };
    const qsizetype failedBefore = failures();
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tap("browser.viewer.add")));
    ASSERT_TRUE(must(app.type("urlInput.field", QStringLiteral("http://127.0.0.1:1/gone"))));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.tabCounter", [](const QString& t) { return t == "2"; })));
    ASSERT_TRUE(testsupport::runUntil([&] { return failures() > failedBefore; }, JourneyApp::kWaitMs))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("first-page-failed"));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitForText("browser.tabCounter", [](const QString& t) { return t == "1"; })));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    EXPECT_EQ(failures(), failedBefore + 1) << "Back loaded the failed address again";
    ASSERT_TRUE(app.shot("back-closed-the-failed-tab"));

    // The second page again in a tab of its own; the first tab is the one shown when the program stops.
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tap("browser.viewer.add")));
    ASSERT_TRUE(must(app.type("urlInput.field", second)));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.tabCounter", [](const QString& t) { return t == "2"; })));
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tapRow("browser.viewer.grid", 0)));
    ASSERT_TRUE(must(app.waitGone("browser.viewer.grid")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    ASSERT_TRUE(must(app.stop()));

    // After a restart the dapp brings back both tabs and shows the one that
    // was shown, not the last one (both pages are on one host).
    ASSERT_TRUE(started(QStringLiteral("dapp-browser-again"), false));
    ASSERT_TRUE(discoverTab(false));
    ASSERT_TRUE(must(app_->tap("discover.group0.item0")));
    ASSERT_TRUE(must(app_->waitFor("browser.page")));
    ASSERT_TRUE(must(app_->waitForText("browser.tabCounter", [](const QString& t) { return t == "2"; })));
    ASSERT_TRUE(must(app_->waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    ASSERT_TRUE(app_->shot("browser-again"));
    ASSERT_TRUE(must(app_->tap("browser.tabCounter")));
    ASSERT_TRUE(must(app_->tap("browser.viewer.menu")));
    ASSERT_TRUE(must(app_->tapMenuItem("browser.viewer.menuList", "browser.viewer.settings")));
    EXPECT_TRUE(must(app_->waitForText("browserSettings.searchEngine", [](const QString& t) { return t == "Yahoo"; })));
    ASSERT_TRUE(app_->shot("settings-after-restart"));
    EXPECT_TRUE(app_->stop());
}

// A language picked from the address box's 文 sheet translates the page and
// the pages opened after it (the translator reads the language the sheet
// wrote in the page's cookie); "原始语言" gives the page back as it is.
TEST_F(DappBrowserJourney, APageIsTranslatedIntoThePickedLanguageAndBack)
{
    ASSERT_TRUE(onTheDemoDapp(QStringLiteral("dapp-browser-translate")));
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.shot("untranslated"));
    const auto pick = [&](const QString& code) {
        return must(app.tap("browser.translate")) && must(app.waitFor("browser.language." + code))
            && must(app.tap("browser.language." + code));
    };
    ASSERT_TRUE(pick(QStringLiteral("ja")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "デモ Dapp"; })))
        << app.text("browser.address").toStdString();
    ASSERT_TRUE(app.shot("japanese"));

    // The next page comes translated too.
    ASSERT_TRUE(must(app.tap("browser.address")));
    ASSERT_TRUE(must(app.waitFor("urlInput.field")));
    ASSERT_TRUE(must(app.type("urlInput.field", walletServer() + QStringLiteral("/dapp/second"))));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "2 ページ目"; })))
        << app.text("browser.address").toStdString();

    ASSERT_TRUE(pick(QStringLiteral("original")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Second Page"; })))
        << app.text("browser.address").toStdString();
    ASSERT_TRUE(app.shot("original"));
    EXPECT_TRUE(app.stop());
}

TEST_F(DappBrowserJourney, FindOnPageAndTheSettingsDialogs)
{
    ASSERT_TRUE(started(QStringLiteral("dapp-browser-dialogs"), true));
    JourneyApp& app = *app_;
    ASSERT_TRUE(discoverTab(true));
    ASSERT_TRUE(must(app.tap("discover.group0.item0")));
    ASSERT_TRUE(must(app.waitFor("browser.page")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));

    // Find on page, from the menu of a long press on the tab counter.
    ASSERT_TRUE(must(app.tapRow("browser.tabCounter", -1, {}, 800)));
    ASSERT_TRUE(must(app.tapMenuItem("browser.tabMenu", "browser.tabMenu.findOnPage")));
    ASSERT_TRUE(must(app.type("browser.find.field", QStringLiteral("loopback"))));
    ASSERT_TRUE(must(app.key("browser.find.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.find.count", [](const QString& t) { return t == "1/1"; })));
    ASSERT_TRUE(app.shot("find-on-page"));
    ASSERT_TRUE(must(app.tap("browser.find.close")));
    ASSERT_TRUE(must(app.waitFor("browser.address")));

    // The settings page's dialogs: data detector types, a colour, the home
    // page, the user agent, the menu's reset and the project page.
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tap("browser.viewer.menu")));
    ASSERT_TRUE(must(app.tapMenuItem("browser.viewer.menuList", "browser.viewer.settings")));
    ASSERT_TRUE(must(app.tap("browserSettings.tab2")));
    ASSERT_TRUE(must(app.tap("browserSettings.dataDetectorTypes")));
    ASSERT_TRUE(must(app.tap("multiSelect.item4")));
    ASSERT_TRUE(must(app.tap("multiSelect.item7")));
    ASSERT_TRUE(app.shot("multi-select"));
    ASSERT_TRUE(must(app.tap("multiSelect.ok")));
    ASSERT_TRUE(must(app.waitForText(
        "browserSettings.dataDetectorTypes", [](const QString& t) { return t == "LINK, PHONE_NUMBER"; })));
    ASSERT_TRUE(must(app.tap("browserSettings.underPageBackgroundColor")));
    // The palette's middle (149, 119 of 300 by 240): hue 0, saturation and value about a half.
    ASSERT_TRUE(must(app.tap("colourPicker.palette")));
    ASSERT_TRUE(must(app.waitForText("colourPicker.value0", [](const QString& t) { return t == "129"; })));
    ASSERT_TRUE(app.shot("colour-picker"));
    ASSERT_TRUE(must(app.key("colourPicker.palette", QStringLiteral("Escape"))));
    ASSERT_TRUE(must(app.waitForText(
        "browserSettings.underPageBackgroundColor", [](const QString& t) { return t == "#FF814141"; })));

    ASSERT_TRUE(must(app.tap("browserSettings.tab0")));
    // The home page's dialog: switched on, then an address submitted.
    const QString home = QStringLiteral("https://home.example/");
    ASSERT_TRUE(must(app.tap("browserSettings.homePage")));
    ASSERT_TRUE(must(app.tap("browserSettings.homePageDialog.switch")));
    ASSERT_TRUE(must(app.type("browserSettings.homePageDialog.field", home)));
    ASSERT_TRUE(app.shot("home-page"));
    ASSERT_TRUE(must(app.key("browserSettings.homePageDialog.field", QStringLiteral("Return"))));
    ASSERT_TRUE(
        must(app.waitForText("browserSettings.homePage.subtitle", [&](const QString& t) { return t == home; })));
    // The tab's own user agent, typed into its dialog.
    const QString agent = QStringLiteral("Tolvana Journey/1.0");
    ASSERT_TRUE(must(app.tap("browserSettings.userAgent")));
    ASSERT_TRUE(must(app.type("browserSettings.userAgentDialog.field", agent)));
    ASSERT_TRUE(app.shot("user-agent"));
    ASSERT_TRUE(must(app.key("browserSettings.userAgentDialog.field", QStringLiteral("Return"))));
    ASSERT_TRUE(
        must(app.waitForText("browserSettings.userAgent.subtitle", [&](const QString& t) { return t == agent; })));
    // The menu's reset puts the home page off again.
    ASSERT_TRUE(must(app.tap("browserSettings.menu")));
    ASSERT_TRUE(must(app.tapMenuItem("browserSettings.menuList", "browserSettings.resetBrowser")));
    ASSERT_TRUE(
        must(app.waitForText("browserSettings.homePage.subtitle", [&](const QString& t) { return t != home; })));
    ASSERT_TRUE(must(app.tap("browserSettings.project")));
    ASSERT_TRUE(must(app.waitFor("projectInfo.link0")));
    ASSERT_TRUE(app.shot("project-info"));
    ASSERT_TRUE(must(app.tap("projectInfo.link0")));
    ASSERT_TRUE(must(app.waitFor("browserSettings.project")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitForText("browser.viewer.counter", [](const QString& t) { return t == "2"; })));
    EXPECT_TRUE(app.stop());
}

TEST_F(DappBrowserJourney, APageAsksForASignInDownloadsAFileAndALinkIsSharedFromItsLongPress)
{
    ASSERT_TRUE(started(QStringLiteral("dapp-browser-page"), true));
    JourneyApp& app = *app_;
    ASSERT_TRUE(discoverTab(true));
    ASSERT_TRUE(must(app.tap("discover.group0.item0")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    ASSERT_TRUE(app.shot("page"));

    // The page's first link, focused from the keyboard, pressed long.
    ASSERT_TRUE(must(app.key("browser.webView", QStringLiteral("Tab"))));
    ASSERT_TRUE(must(app.key("browser.webView", QStringLiteral("Menu"))));
    ASSERT_TRUE(must(app.waitFor("longPress.shareLink")));
    ASSERT_TRUE(must(app.waitGone("longPress.previewSpinner")));
    ASSERT_TRUE(app.shot("long-press"));
    ASSERT_TRUE(must(app.tap("longPress.shareLink")));
    ASSERT_TRUE(must(app.waitGone("longPress")));
    ASSERT_TRUE(app.shot("link-shared"));
    ASSERT_TRUE(must(app.waitGone("toast")));

    // The page's picture, reached from the keyboard after its three links,
    // pressed long and saved into the downloads folder.
    for (int link = 0; link < 3; ++link)
        ASSERT_TRUE(must(app.key("browser.webView", QStringLiteral("Tab"))));
    ASSERT_TRUE(must(app.key("browser.webView", QStringLiteral("Menu"))));
    ASSERT_TRUE(must(app.waitFor("longPress.downloadImage")));
    ASSERT_TRUE(app.shot("long-press-picture"));
    ASSERT_TRUE(must(app.tap("longPress.downloadImage")));
    ASSERT_TRUE(must(app.waitGone("longPress")));
    const QString picture = home_.filePath(QStringLiteral("Downloads/logo.svg"));
    EXPECT_TRUE(testsupport::runUntil([&] { return QFileInfo(picture).size() > 0; }, JourneyApp::kWaitMs));
    EXPECT_TRUE(testsupport::readFile(picture).startsWith("<svg"));
    ASSERT_TRUE(app.shot("picture-saved"));
    ASSERT_TRUE(must(app.waitGone("toast")));

    // The members' page: the server asks for a user name and a password.
    const QString wallet = walletServer();
    auto openAddress = [&](const QString& address) {
        return must(app.tap("browser.address")) && must(app.type("urlInput.field", address))
            && must(app.key("urlInput.field", QStringLiteral("Return")));
    };
    ASSERT_TRUE(openAddress(wallet + QStringLiteral("/dapp/members")));
    ASSERT_TRUE(must(app.waitFor("httpAuth.user")));
    ASSERT_TRUE(must(app.type("httpAuth.user", QStringLiteral("demo"))));
    ASSERT_TRUE(must(app.type("httpAuth.password", QStringLiteral("members"))));
    ASSERT_TRUE(app.shot("sign-in"));
    ASSERT_TRUE(must(app.tap("httpAuth.ok")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Members"; })));
    ASSERT_TRUE(app.shot("members"));

    // The bar's back arrow goes back one page, as the system back does; the browser stays.
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    ASSERT_TRUE(app.shot("back-one-page"));

    // The guide the page offers arrives whole in the app's temporary folder.
    ASSERT_TRUE(openAddress(wallet + QStringLiteral("/dapp/files/guide.txt")));
    const QString guide = home_.filePath(QStringLiteral("tmp/guide.txt"));
    const QByteArray expected = QByteArray("The demo dapp's guide.\n").repeated(64);
    EXPECT_TRUE(testsupport::runUntil([&] { return QFileInfo(guide).size() == expected.size(); }, JourneyApp::kWaitMs));
    EXPECT_EQ(testsupport::readFile(guide), expected);
    ASSERT_TRUE(app.shot("downloaded"));
    ASSERT_TRUE(must(app.waitGone("toast")));

    // The members' statement, behind their sign-in, arrives with the sign-in the page was given.
    ASSERT_TRUE(openAddress(wallet + QStringLiteral("/dapp/members/statement.txt")));
    const QString statement = home_.filePath(QStringLiteral("tmp/statement.txt"));
    const QByteArray kept = QByteArray("The demo member's statement.\n").repeated(32);
    EXPECT_TRUE(testsupport::runUntil([&] { return QFileInfo(statement).size() == kept.size(); }, JourneyApp::kWaitMs));
    EXPECT_EQ(testsupport::readFile(statement), kept);
    ASSERT_TRUE(app.shot("statement-downloaded"));
    EXPECT_TRUE(app.stop());
}

TEST_F(DappBrowserJourney, ATabLeftOnADownloadNeitherComesBackOnTheFileNorFetchesItAgain)
{
    ASSERT_TRUE(onTheDemoDapp(QStringLiteral("dapp-browser-download")));
    JourneyApp& app = *app_;

    // A new tab for the guide's address: the guide arrives, and the tab has no page.
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tap("browser.viewer.add")));
    ASSERT_TRUE(must(app.type("urlInput.field", walletServer() + QStringLiteral("/dapp/files/guide.txt"))));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    const QString guide = home_.filePath(QStringLiteral("tmp/guide.txt"));
    ASSERT_TRUE(testsupport::runUntil([&] { return QFileInfo(guide).size() > 0; }, JourneyApp::kWaitMs));
    ASSERT_TRUE(must(app.waitGone("toast")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "about:blank"; })));
    ASSERT_TRUE(QFile::remove(guide));
    ASSERT_TRUE(must(app.stop()));

    // After a restart that tab, shown again, is blank and fetches nothing.
    ASSERT_TRUE(onTheSecondTabAgain(QStringLiteral("dapp-browser-download-again")));
    ASSERT_TRUE(must(app_->waitForText(
        "browser.address", [](const QString& t) { return t == "about:blank" || t.contains(QLatin1String("guide")); })));
    ASSERT_TRUE(app_->shot("download-tab-after-restart"));
    EXPECT_EQ(app_->text("browser.address"), QStringLiteral("about:blank"));
    EXPECT_FALSE(QFileInfo::exists(guide)) << "the guide was fetched again";
    EXPECT_TRUE(app_->stop());
}

TEST_F(DappBrowserJourney, AnUnreachableSiteShowsTheBrowsersOwnPageWithARetryAfterARestart)
{
    // A loopback port nobody listens on, on a loopback host of its own: the
    // browser shows a stored tab again for a dapp of the same host, and the
    // demo dapp that opens the browser after the restart needs a tab of its own.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
        port = probe.serverPort();
    }
    const QString unreachable = QStringLiteral("http://127.0.0.2:%1/shop").arg(port);
    ASSERT_TRUE(onTheDemoDapp(QStringLiteral("dapp-browser-unreachable")));
    JourneyApp& app = *app_;
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tap("browser.viewer.add")));
    ASSERT_TRUE(must(app.type("urlInput.field", unreachable)));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.tabCounter", [](const QString& t) { return t == "2"; })));
    // Searched for on the page: our own page offers a retry, in the app's language.
    const auto onPage = [&](JourneyApp& a, const QString& text) { return must(journeys::foundOnPage(a, text)); };
    ASSERT_TRUE(onPage(app, QStringLiteral("重试")));
    ASSERT_TRUE(app.shot("unreachable"));
    ASSERT_TRUE(must(app.stop()));

    ASSERT_TRUE(onTheSecondTabAgain(QStringLiteral("dapp-browser-unreachable-again")));
    ASSERT_TRUE(onPage(*app_, QStringLiteral("拒绝了连接")));
    // Found last, the retry link keeps the page's focus.
    ASSERT_TRUE(onPage(*app_, QStringLiteral("重试")));
    ASSERT_TRUE(app_->shot("unreachable-after-restart"));

    // The site comes up; the retry, pressed from the keyboard, opens it.
    QTcpServer site;
    ASSERT_TRUE(site.listen(QHostAddress(QStringLiteral("127.0.0.2")), port));
    QObject::connect(&site, &QTcpServer::newConnection, &site, [&site] {
        while (QTcpSocket* socket = site.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                const QByteArray page = "<!DOCTYPE html><title>Loopback Shop</title><p>Open again.</p>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                    + QByteArray::number(page.size()) + "\r\n\r\n" + page);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    ASSERT_TRUE(must(app_->key("browser.webView", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app_->waitForText("browser.address", [](const QString& t) { return t == "Loopback Shop"; })));
    ASSERT_TRUE(app_->shot("retried"));
    EXPECT_TRUE(app_->stop());
}

TEST_F(DappBrowserJourney, AnAddressTypedOnTheDiscoverTabOnTheLastStoredTabsHostShowsTheStoredTab)
{
    ASSERT_TRUE(onTheDemoDapp(QStringLiteral("dapp-browser-typed")));
    JourneyApp& app = *app_;
    ASSERT_TRUE(must(app.stop()));

    // The last stored tab is on the typed page's host: it shows, and no tab is added.
    ASSERT_TRUE(started(QStringLiteral("dapp-browser-typed-again"), false));
    ASSERT_TRUE(discoverTab(false));
    ASSERT_TRUE(must(app_->type("discover.address", walletServer() + QStringLiteral("/dapp/second"))));
    ASSERT_TRUE(must(app_->tap("discover.go")));
    ASSERT_TRUE(must(app_->waitFor("browser.page")));
    ASSERT_TRUE(must(app_->waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    EXPECT_EQ(app_->text("browser.tabCounter"), QStringLiteral("1"));
    ASSERT_TRUE(app_->shot("same-host-after-restart"));

    EXPECT_TRUE(app_->stop());
}

// Words typed into a new tab's address go to the search engine, which the
// local world stands in for: the results page for the words, not a dead end.
TEST_F(DappBrowserJourney, WordsTypedInANewTabOpenTheSearchEnginesResults)
{
    ASSERT_TRUE(onTheDemoDapp(QStringLiteral("dapp-browser-search")));
    JourneyApp& app = *app_;
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tap("browser.viewer.add")));
    ASSERT_TRUE(must(app.type("urlInput.field", QStringLiteral("tolvana wallet"))));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(
        must(app.waitForText("browser.address", [](const QString& t) { return t == "tolvana wallet - Search"; })));
    ASSERT_TRUE(must(journeys::foundOnPage(app, QStringLiteral("Results for"))));
    ASSERT_TRUE(app.shot("search-results"));
    EXPECT_TRUE(app.stop());
}

// The URL dialog keeps what was opened from it: two addresses submitted from
// the address box are both listed, newest first, when it opens again; one is
// removed with its row's box, and the rest cleared after the question, which
// "取消" leaves as it was.
TEST_F(DappBrowserJourney, TheUrlDialogRemembersTwoAddressesForgetsOneAndClearsTheRest)
{
    ASSERT_TRUE(onTheDemoDapp(QStringLiteral("url-history")));
    JourneyApp& app = *app_;
    ASSERT_TRUE(must(app.tap("browser.address")));
    ASSERT_TRUE(must(app.waitFor("urlInput.empty")));
    ASSERT_TRUE(app.shot("url-dialog-first"));
    const QString second = walletServer() + QStringLiteral("/dapp/second");
    const QString demo = walletServer() + QStringLiteral("/dapp/demo");
    ASSERT_TRUE(must(app.type("urlInput.field", second)));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Second Page"; })));
    ASSERT_TRUE(must(app.tap("browser.address")));
    ASSERT_GE(app.waitForRow("urlInput.history", journeys::holding(second)), 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.type("urlInput.field", demo)));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));

    // Opened again: both, the newer first.
    ASSERT_TRUE(must(app.tap("browser.address")));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return journeys::rowTexts(app, "urlInput.history") == QStringList { demo, second }; },
        JourneyApp::kWaitMs))
        << journeys::rowTexts(app, "urlInput.history").join(" | ").toStdString();
    EXPECT_FALSE(app.find("urlInput.empty").value("visible").toBool());
    ASSERT_TRUE(app.shot("url-dialog-history"));

    // One removed with its box; the page stays open, and the next opening agrees.
    ASSERT_TRUE(must(app.tapRow("urlInput.history", 1, QStringLiteral("remove"))));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return journeys::rowTexts(app, "urlInput.history") == QStringList { demo }; }, JourneyApp::kWaitMs))
        << journeys::rowTexts(app, "urlInput.history").join(" | ").toStdString();
    ASSERT_TRUE(must(app.tap("urlInput.close")));
    ASSERT_TRUE(must(app.waitGone("urlInput.field")));
    ASSERT_TRUE(must(app.tap("browser.address")));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return journeys::rowTexts(app, "urlInput.history") == QStringList { demo }; }, JourneyApp::kWaitMs))
        << journeys::rowTexts(app, "urlInput.history").join(" | ").toStdString();

    // Clearing asks first: "取消" keeps the history, the red "清空" empties it.
    ASSERT_TRUE(must(app.tap("urlInput.clear")));
    ASSERT_TRUE(must(app.waitFor("urlInput.clearDialog.cancel")));
    EXPECT_EQ(app.text("urlInput.clearDialog.title"), QStringLiteral("清空历史记录"));
    EXPECT_EQ(app.text("urlInput.clearDialog.cancel"), QStringLiteral("取消"));
    EXPECT_EQ(app.text("urlInput.clearDialog.confirm"), QStringLiteral("清空"));
    EXPECT_LT(app.find("urlInput.clearDialog.cancel")["geometry"][0].toInt(),
        app.find("urlInput.clearDialog.confirm")["geometry"][0].toInt())
        << "取消 comes first";
    ASSERT_TRUE(app.shot("url-dialog-clear-question"));
    ASSERT_TRUE(must(app.tap("urlInput.clearDialog.cancel")));
    ASSERT_TRUE(must(app.waitGone("urlInput.clearDialog.cancel")));
    EXPECT_EQ(journeys::rowTexts(app, "urlInput.history"), QStringList { demo });
    ASSERT_TRUE(must(app.tap("urlInput.clear")));
    ASSERT_TRUE(must(app.tap("urlInput.clearDialog.confirm")));
    ASSERT_TRUE(must(app.waitFor("urlInput.empty")));
    ASSERT_TRUE(app.shot("url-dialog-cleared"));
    ASSERT_TRUE(must(app.tap("urlInput.close")));
    ASSERT_TRUE(must(app.tap("browser.address")));
    ASSERT_TRUE(must(app.waitFor("urlInput.empty")));
    EXPECT_TRUE(app.stop());
}

// A private tab opened from the tab counter's long press visits a page by an
// address typed into it: nothing of it is written anywhere in the app's home,
// and after a restart neither the tab nor the address comes back.
TEST_F(DappBrowserJourney, APrivateTabLeavesNothingBehindAfterARestart)
{
    ASSERT_TRUE(onTheDemoDapp(QStringLiteral("private-tab")));
    JourneyApp& app = *app_;
    ASSERT_TRUE(must(app.hold("browser.tabCounter", 900)));
    ASSERT_TRUE(must(app.tapMenuItem("browser.tabMenu", "browser.tabMenu.newIncognitoTab")));
    ASSERT_TRUE(must(app.waitForText("browser.tabCounter", [](const QString& t) { return t == "2"; })));
    const QString mark = QStringLiteral("private-visit-7f3a");
    ASSERT_TRUE(must(app.tap("browser.address")));
    ASSERT_TRUE(must(app.type("urlInput.field", walletServer() + QStringLiteral("/dapp/second?") + mark)));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Second Page"; })));
    ASSERT_TRUE(app.shot("private-tab"));
    // The tab viewer takes the tab's picture as it opens.
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.waitFor("browser.viewer.grid")));
    ASSERT_TRUE(app.shot("private-tab-in-the-viewer"));
    ASSERT_TRUE(must(app.stop()));

    QStringList holding;
    QDirIterator files(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (QFileInfo(path).size() < 64 * 1024 * 1024 && testsupport::readFile(path).contains(mark.toUtf8()))
            holding << path;
    }
    EXPECT_TRUE(holding.isEmpty()) << "files of the home that keep the private visit: "
                                   << holding.join(QStringLiteral(", ")).toStdString();

    ASSERT_TRUE(started(QStringLiteral("private-tab-again"), false));
    ASSERT_TRUE(discoverTab(false));
    ASSERT_TRUE(must(app_->tap("discover.group0.item0")));
    ASSERT_TRUE(must(app_->waitForText("browser.address", [](const QString& t) { return t == "Demo Dapp"; })));
    ASSERT_TRUE(must(app_->waitForText("browser.tabCounter", [](const QString& t) { return t == "1"; })));
    ASSERT_TRUE(must(app_->tap("browser.address")));
    ASSERT_TRUE(must(app_->waitFor("urlInput.empty")));
    ASSERT_TRUE(app_->shot("no-private-address-in-the-history"));
    EXPECT_TRUE(app_->stop());
}
