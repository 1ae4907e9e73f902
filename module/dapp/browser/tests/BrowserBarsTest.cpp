// The tab's bar over real web views and a loopback server, as the wallet
// shows the browser (the home of a navigator, with its dapp-browser
// handler): the language sheet writes the page's cookie and the page loads
// the translator from the configured service, the network sheet moves the
// handler and the open page to the chain picked, and the reload and home
// buttons and the counter's menu act on the tabs.
#include "dapp/browser/BrowserBars.h"

#include "BrowserFixture.h"
#include "dapp/browser/BrowserPage.h"
#include "dapp/browser/PageTranslation.h"
#include "httpfake/HttpServer.h"
#include "os/Config.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "wallet/context/dapp/DappBrowserHandler.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPushButton>

using namespace browsertest;

namespace {

// Counts the pages the wallet's configuration went into again.
class RecordingProvider : public WalletProviderSeam {
public:
    std::function<void(veneer::WebSurface*)> prepare(
        veneer::WebSurface::Settings&, veneer::WebSurface::Handlers&) override
    {
        return [](veneer::WebSurface*) { };
    }
    void reconfigure(veneer::WebSurface* page) override { reconfigured << page; }
    QList<veneer::WebSurface*> reconfigured;
};

std::shared_ptr<ChainBean> chain(qint64 cId, qint64 family, const QString& name, qint64 networkId)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainId = family;
    c->chainName = name;
    c->networkId = networkId;
    c->rpcUrl = QStringLiteral("http://127.0.0.1:9/rpc%1").arg(cId);
    return c;
}

class BrowserBarsTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // Each page names itself and what the translator did to it; the
        // translator's ready message is added to the title.
        for (const char* name : { "a", "b" }) {
            const QString title = QStringLiteral("Page ") + QString::fromLatin1(name).toUpper();
            server.route("GET", QStringLiteral("/") + QLatin1String(name), [title](const fakehttp::Request&) {
                return fakehttp::Response::make(200,
                    QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1><script>"
                                   "window.addEventListener('message', function (e) {"
                                   "  if (e.data && e.data.type === 'TRANSLATE_READY') document.title += ' (ready)';"
                                   "});</script></body></html>")
                        .arg(title)
                        .toUtf8(),
                    "text/html");
            });
        }
        // The translator: the language of the cookie in the title, its menu
        // frame for the loader to find, then the page's callback.
        server.route("GET", "/translate_a/element.js", [](const fakehttp::Request&) {
            return fakehttp::Response::make(200,
                "window.google = { translate: { TranslateElement: function (options, id) {"
                "  var m = /googtrans=\\/auto\\/([^;]+)/.exec(document.cookie);"
                "  var lang = m ? m[1] : 'none';"
                "  if (lang !== 'original') document.title += ' in ' + lang + ' of ' + options.includedLanguages;"
                "  var frame = document.createElement('iframe');"
                "  frame.className = 'goog-te-menu-frame';"
                "  document.getElementById(id).appendChild(frame);"
                "} } };"
                "window[new URL(document.currentScript.src).searchParams.get('cb')]();",
                "text/javascript");
        });
        ASSERT_TRUE(server.listen(0));
        service = Config::instance().value(QStringLiteral("wallet.browser.translateServiceUrl"));
        Config::instance().set(QStringLiteral("wallet.browser.translateServiceUrl"), server.baseUrl() + "/");
    }
    void TearDown() override
    {
        navigator.reset();
        Config::instance().set(QStringLiteral("wallet.browser.translateServiceUrl"), service);
        BrowserFixture::TearDown();
    }

    QString at(const QString& path) const { return server.baseUrl() + path; }
    int requestsTo(const QString& path) const
    {
        int n = 0;
        for (const fakehttp::Request& r : server.requests())
            n += r.path == path;
        return n;
    }

    // The browser as the wallet shows it, on the first EVM chain.
    void open(const QString& url)
    {
        BrowserScope::Services services;
        services.provider = provider;
        s = scope({}, services);
        AccountBean account;
        s->setHandler(std::make_shared<DappBrowserHandler>(
            DappBrowserHandler::makeStore(url, chains.first()), [this] { return chains; }, account, nullptr));
        // The sheets open on the engine's root navigator; only the set-up runs
        // in the engine, the taps come with none current, as real ones do.
        veneer::EngineContext::Scope inEngine(engine.context());
        navigator = std::make_unique<shell::Navigator>(new BrowserPage(s, url));
        shell::ShellContext::setNavigator(navigator.get());
        navigator->resize(390, 844);
        navigator->show();
    }
    bool titled(const QString& title)
    {
        return testsupport::runUntil([&] { return s->webViewModel()->title() == title; }, 30000);
    }
    template <class T = QAbstractButton> T* find(const QString& name) const { return navigator->findChild<T*>(name); }
    // Opens a sheet from the bar and taps its row.
    bool pick(const char* opener, const QString& row)
    {
        find(QLatin1String(opener))->click();
        if (!testsupport::runUntil([&] { return find(row) && find(row)->isVisible(); })) {
            ADD_FAILURE() << "no row " << row.toStdString() << (find(row) ? " (hidden)" : "");
            return false;
        }
        find(row)->click();
        return testsupport::runUntil([&] { return !find(QStringLiteral("bottomSelect.cancel")); });
    }
    bool markedRow(const char* opener, int row)
    {
        find(QLatin1String(opener))->click();
        if (!testsupport::runUntil([&] { return find(QStringLiteral("bottomSelect.cancel")) != nullptr; }))
            return false;
        const auto* check = find<QWidget>(QStringLiteral("bottomSelect.check%1").arg(row));
        const bool marked = check && !check->isHidden();
        find(QStringLiteral("bottomSelect.cancel"))->click();
        return testsupport::runUntil([&] { return !find(QStringLiteral("bottomSelect.cancel")); }) && marked;
    }

    veneer::Engine engine { QStringLiteral("browser_bars") };
    fakehttp::HttpServer server;
    QVariant service;
    std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
    QList<std::shared_ptr<ChainBean>> chains { chain(1, 60, "Ethereum", 1), chain(2, 195, "TRON", 728126428),
        chain(3, 60, "BNB Smart Chain", 56) };
    std::shared_ptr<BrowserScope> s;
    std::unique_ptr<shell::Navigator> navigator;
};

} // namespace

// A language picked writes "/auto/<code>" in the page's cookie and reloads
// it; from then on every page loaded loads the translator from the
// configured service, which tells the page once its menu is there; the
// original language is a pick like the others.
TEST_F(BrowserBarsTest, TheLanguagePickedTranslatesEachPageThroughTheConfiguredService)
{
    open(at("/a"));
    ASSERT_TRUE(titled("Page A"));
    EXPECT_EQ(requestsTo("/translate_a/element.js"), 0) << "no language, no translator";
    EXPECT_TRUE(markedRow("browser.translate", 0)) << "the original language until one is picked";

    const int loads = requestsTo("/a");
    ASSERT_TRUE(pick("browser.translate", "browser.language.ja"));
    EXPECT_EQ(s->handler()->state().translateLang, QStringLiteral("ja"));
    const QString languages = QStringLiteral("zh-CN,zh-TW,en,ja,ko,es,fr,de,ru,pt,ar,th,vi");
    EXPECT_TRUE(titled("Page A in ja of " + languages + " (ready)")) << s->webViewModel()->title()->toStdString();
    EXPECT_TRUE(testsupport::runUntil([&] { return requestsTo("/a") == loads + 1; }))
        << "reloaded once, not " << requestsTo("/a") - loads;
    ASSERT_EQ(requestsTo("/translate_a/element.js"), 1);
    for (const fakehttp::Request& r : server.requests())
        if (r.path == "/translate_a/element.js")
            EXPECT_EQ(r.query.queryItemValue("cb"), "googleTranslateElementInit");
    EXPECT_TRUE(markedRow("browser.translate", 3));

    s->windowModel()->currentTabModel()->controller->load(QUrl(at("/b")));
    EXPECT_TRUE(titled("Page B in ja of " + languages + " (ready)")) << s->webViewModel()->title()->toStdString();

    ASSERT_TRUE(pick("browser.translate", "browser.language.original"));
    EXPECT_EQ(s->handler()->state().translateLang, QStringLiteral("original"));
    EXPECT_TRUE(titled("Page B (ready)")) << s->webViewModel()->title()->toStdString();
    EXPECT_EQ(requestsTo("/translate_a/element.js"), 3);

    // Loaded twice in one page, the loader stops at its flag.
    const QString loader = translation::loaderScript(server.baseUrl());
    s->windowModel()->currentTabModel()->controller->runJavaScript(loader);
    s->windowModel()->currentTabModel()->controller->runJavaScript(QStringLiteral("document.title = 'checked';"));
    ASSERT_TRUE(titled("checked"));
    testsupport::drainEvents(20);
    EXPECT_EQ(requestsTo("/translate_a/element.js"), 3);
}

// The network sheet lists the EVM chains and marks the browser's; a pick
// moves the handler to it, gives the open page the new configuration and
// loads the page again.
TEST_F(BrowserBarsTest, TheNetworkPickedMovesThePageToItsChain)
{
    open(at("/a"));
    ASSERT_TRUE(titled("Page A"));
    EXPECT_TRUE(markedRow("browser.network", 0));
    EXPECT_FALSE(find(QStringLiteral("browser.network.2"))) << "only the EVM chains";
    const int loads = requestsTo("/a");
    ASSERT_TRUE(pick("browser.network", "browser.network.1"));
    EXPECT_EQ(s->handler()->state().chainBean, chains.at(2));
    const auto* page = s->windowModel()->currentTabModel()->controller.data();
    EXPECT_EQ(provider->reconfigured, QList<veneer::WebSurface*> { const_cast<veneer::WebSurface*>(page) });
    EXPECT_TRUE(testsupport::runUntil([&] { return requestsTo("/a") == loads + 1; }, 30000)) << "loaded again";
    EXPECT_TRUE(markedRow("browser.network", 1));
}

// Reload loads the tab's page again; the home button (with a home page)
// loads the home address in the tab; the counter's menu opens a tab, or an
// incognito one, at the home address and makes it current.
TEST_F(BrowserBarsTest, ReloadHomeAndTheCountersNewTabs)
{
    open(at("/a"));
    ASSERT_TRUE(titled("Page A"));
    EXPECT_FALSE(find(QStringLiteral("browser.home"))) << "no home page, no home button";
    const int loads = requestsTo("/a");
    find(QStringLiteral("browser.reload"))->click();
    EXPECT_TRUE(testsupport::runUntil([&] { return requestsTo("/a") == loads + 1; }, 30000));

    BrowserSettings settings = s->browserModel()->getSettings();
    settings.homePageEnabled = true;
    settings.customUrlHomePage = at("/b");
    s->browserModel()->updateSettings(settings);
    ASSERT_TRUE(testsupport::runUntil([&] { return find(QStringLiteral("browser.home")) != nullptr; }));
    find(QStringLiteral("browser.home"))->click();
    EXPECT_TRUE(titled("Page B"));
    ASSERT_EQ(s->windowModel()->webViewTabs().size(), 1) << "in the same tab";

    const struct {
        const char* entry;
        bool incognito;
    } menus[] = { { "browser.tabMenu.newIncognitoTab", true }, { "browser.tabMenu.newTab", false } };
    int tabs = 1;
    for (const auto& m : menus) {
        emit find<TabCounter>(QStringLiteral("browser.tabCounter"))->longPressed();
        QMenu* menu = nullptr;
        ASSERT_TRUE(testsupport::runUntil([&] { return (menu = find<QMenu>(QStringLiteral("browser.tabMenu"))); }));
        QAction* entry = menu->findChild<QAction*>(QLatin1String(m.entry));
        ASSERT_TRUE(entry) << m.entry;
        entry->trigger();
        menu->close();
        ASSERT_EQ(s->windowModel()->webViewTabs().size(), ++tabs) << m.entry;
        const std::shared_ptr<WebViewModel> current = s->windowModel()->currentTabModel();
        EXPECT_EQ(current, s->windowModel()->webViewTabs().last().model) << m.entry;
        EXPECT_EQ(current->isIncognitoMode(), m.incognito) << m.entry;
        EXPECT_EQ(current->url(), QUrl(at("/b"))) << m.entry;
        testsupport::runUntil([&] { return !find<QMenu>(QStringLiteral("browser.tabMenu")); });
    }
}
