// The browser page over real web views: pages served on loopback, the tab's
// model kept in step with its page, back handling, and the page opened again
// on the same database as after a restart.
#include "dapp/browser/BrowserPage.h"

#include "BrowserFixture.h"
#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/LongPressAlertDialog.h"
#include "dapp/browser/WebViewTab.h"
#include "httpfake/HttpServer.h"
#include "veneer/WebSurface.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QStackedWidget>

using namespace browsertest;
using walletdbtest::await;

namespace {

class BrowserPageTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        for (const char* name : { "a", "b" }) {
            const QString title = QStringLiteral("Page ") + QString::fromLatin1(name).toUpper();
            server.route("GET", QStringLiteral("/") + QLatin1String(name),
                [title](const fakehttp::Request&) -> fakehttp::Response {
                    return fakehttp::Response::make(200,
                        QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1></body></html>")
                            .arg(title)
                            .toUtf8(),
                        "text/html");
                });
        }
        ASSERT_TRUE(server.listen(0));
    }

    QString at(const QString& path) const { return server.baseUrl() + path; }

    // A page on the scope, shown at the phone's size.
    std::unique_ptr<BrowserPage> open(const std::shared_ptr<BrowserScope>& s, const QString& url)
    {
        auto page = std::make_unique<BrowserPage>(s, url);
        page->resize(390, 844);
        page->show();
        return page;
    }

    static bool titled(const std::shared_ptr<BrowserScope>& s, const QString& title)
    {
        return testsupport::runUntil([&] { return s->webViewModel()->title() == title; }, 30000);
    }

    fakehttp::HttpServer server;
};

} // namespace

TEST_F(BrowserPageTest, ATabFollowsItsPageAndBackWalksItsHistoryThenLeavesTheBrowser)
{
    auto s = scope();
    auto page = open(s, at("/a"));
    ASSERT_TRUE(titled(s, "Page A"));
    const std::shared_ptr<WebViewModel> tab = s->windowModel()->currentTabModel();
    EXPECT_EQ(tab->url(), QUrl(at("/a")));
    EXPECT_FALSE(tab->isSecure()) << "plain http";
    EXPECT_TRUE(testsupport::runUntil([&] { return s->webViewModel()->progress() == 1.0; }));
    ASSERT_TRUE(tab->controller);

    tab->controller->load(QUrl(at("/b")));
    ASSERT_TRUE(titled(s, "Page B"));
    ASSERT_TRUE(testsupport::runUntil([&] { return tab->controller && tab->controller->canGoBack(); }));
    EXPECT_FALSE(page->handleBack()) << "back in the page";
    ASSERT_TRUE(titled(s, "Page A"));
    ASSERT_TRUE(testsupport::runUntil([&] { return tab->controller && !tab->controller->canGoBack(); }));
    EXPECT_TRUE(page->handleBack()) << "the first page: the browser leaves";
    ASSERT_EQ(s->windowModel()->webViewTabs().size(), 1) << "and keeps its tab";
    EXPECT_EQ(s->windowModel()->currentTabModel(), tab);

    // Closed from the tab viewer, the last tab leaves the empty tab; back leaves from there too.
    s->windowModel()->closeTab(0);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->findChild<QWidget*>("browser.empty")->isVisible(); }));
    EXPECT_TRUE(page->handleBack()) << "no tab: the browser leaves";
}

TEST_F(BrowserPageTest, OpeningAgainBringsBackTheTabsAndShowsTheAddressAskedFor)
{
    {
        auto s = scope();
        auto page = open(s, at("/a"));
        ASSERT_TRUE(titled(s, "Page A"));
        actions::openTab(s, QUrl(at("/b")));
        ASSERT_TRUE(titled(s, "Page B"));
        await(s->windowModel()->flushInfo());
        await(s->browserModel()->flush());
    }
    {
        // The stored tabs come back; the one of the address asked for is shown,
        // not the last one of the same site.
        auto s = scope();
        auto page = open(s, at("/a"));
        ASSERT_TRUE(testsupport::runUntil([&] { return page->ready(); }, 20000));
        EXPECT_EQ(urls(*s->windowModel()), (QStringList { at("/a"), at("/b") }));
        EXPECT_EQ(s->windowModel()->currentTabIndex(), 0);
        ASSERT_TRUE(titled(s, "Page A"));
        testsupport::screenshot(page.get(), "dapp-browser-page");
        s->browserModel()->setShowTabScroller(true);
        ASSERT_TRUE(testsupport::runUntil(
            [&] { return page->findChild<QStackedWidget*>()->currentWidget()->objectName() == "browser.viewer"; }));
        testsupport::screenshot(page.get(), "dapp-browser-tab-viewer");
        await(s->windowModel()->flushInfo());
    }
    {
        // Another page of the same site is a tab of its own.
        auto s = scope();
        auto page = open(s, at("/c"));
        ASSERT_TRUE(testsupport::runUntil([&] { return page->ready(); }, 20000));
        EXPECT_EQ(urls(*s->windowModel()), (QStringList { at("/a"), at("/b"), at("/c") }));
        EXPECT_EQ(s->windowModel()->currentTabIndex(), 2);
        await(s->windowModel()->flushInfo());
    }
    {
        auto s = scope();
        const QString elsewhere = at("/a").replace("127.0.0.1", "localhost");
        auto page = open(s, elsewhere);
        ASSERT_TRUE(testsupport::runUntil([&] { return page->ready(); }, 20000));
        EXPECT_EQ(urls(*s->windowModel()), (QStringList { at("/a"), at("/b"), at("/c"), elsewhere }));
        EXPECT_EQ(s->windowModel()->currentTabIndex(), 3);
        ASSERT_TRUE(titled(s, "Page A"));
    }
}

TEST_F(BrowserPageTest, ALongPressedLinkShowsItsPreviewAndOpensInANewTab)
{
    auto s = scope();
    const veneer::WebSurface::Press press { 7, QUrl(at("/b")), QStringLiteral("to B"), QUrl() };
    auto dialog = std::make_unique<LongPressAlertDialog>(s, WebViewModel::withUrl(QUrl(at("/a"))), press);
    dialog->show();
    EXPECT_FALSE(dialog->isLinkPreviewReady());
    ASSERT_TRUE(testsupport::runUntil([&] { return dialog->isLinkPreviewReady(); }, 30000));
    EXPECT_FALSE(dialog->findChild<QWidget*>("longPress.previewSpinner")->isVisible());
    testsupport::screenshot(dialog.get(), "dapp-browser-long-press");

    dialog->findChild<QPushButton*>("longPress.copyLink")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), at("/b"));
    dialog->findChild<QPushButton*>("longPress.openNewIncognitoTab")->click();
    ASSERT_EQ(urls(*s->windowModel()), (QStringList { at("/b") }));
    EXPECT_TRUE(s->windowModel()->currentTabModel()->isIncognitoMode());
}
