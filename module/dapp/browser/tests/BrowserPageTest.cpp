// The browser page over real web views: pages served on loopback, the tab's
// model kept in step with its page, back handling, and the page opened again
// on the same database as after a restart.
#include "dapp/browser/BrowserPage.h"

#include "BrowserFixture.h"
#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/LongPressAlertDialog.h"
#include "dapp/browser/TabViewer.h"
#include "dapp/browser/WebViewTab.h"
#include "harness/ImageBytes.h"
#include "httpfake/HttpServer.h"
#include "kit/Palette.h"
#include "veneer/WebSurface.h"
#include "wallet/widgets/WrapperImage.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>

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
        server.setFailure("/stall", fakehttp::Failure::Stall);
        server.route("GET", "/stall", [](const fakehttp::Request&) { return fakehttp::Response::text("never"); });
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

TEST_F(BrowserPageTest, ATabFollowsItsPageAndBackWalksItsHistoryThenClosesTheTab)
{
    auto s = scope();
    auto page = open(s, at("/a"));
    ASSERT_TRUE(titled(s, "Page A"));
    const std::shared_ptr<WebViewModel> first = s->windowModel()->currentTabModel();
    EXPECT_EQ(first->url(), QUrl(at("/a")));
    EXPECT_FALSE(first->isSecure()) << "plain http";
    auto* progress = page->findChild<QWidget*>("browser.progress");
    ASSERT_TRUE(testsupport::runUntil([&] { return s->webViewModel()->progress() == 1.0; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !progress->isVisible(); })) << "hidden at 100 %";

    // A second tab whose page never finishes shows the line, over the tab's top edge.
    actions::openTab(s, QUrl(at("/stall")));
    ASSERT_TRUE(testsupport::runUntil([&] { return progress->isVisible(); }, 30000)) << "shown while it loads";
    const WebViewTab* view = page->currentTabView();
    ASSERT_TRUE(view);
    // The new tab's view takes its place at the next layout.
    EXPECT_TRUE(testsupport::runUntil([&] {
        return progress->mapTo(page.get(), QPoint(0, 0)) == view->mapTo(page.get(), QPoint(0, 0))
            && progress->width() == view->width();
    })) << progress->width()
        << " wide over a view " << view->width() << " wide";
    EXPECT_EQ(progress->height(), 4);
    testsupport::screenshot(page.get(), "dapp-browser-loading");

    // Back on that tab's first page closes it: the last remaining tab is current again.
    const std::shared_ptr<WebViewModel> second = s->windowModel()->currentTabModel();
    ASSERT_TRUE(testsupport::runUntil([&] { return second->controller != nullptr; }));
    EXPECT_FALSE(second->controller->canGoBack());
    EXPECT_FALSE(page->handleBack()) << "the browser stays";
    ASSERT_EQ(urls(*s->windowModel()), (QStringList { at("/a") }));
    EXPECT_EQ(s->windowModel()->currentTabModel(), first);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->currentTabView() && page->currentTabView()->isVisible(); }));
    EXPECT_TRUE(testsupport::runUntil([&] { return !progress->isVisible(); }, 10000)) << "the tab shown has loaded";

    ASSERT_TRUE(first->controller);
    first->controller->load(QUrl(at("/b")));
    ASSERT_TRUE(titled(s, "Page B"));
    ASSERT_TRUE(testsupport::runUntil([&] { return first->controller && first->controller->canGoBack(); }));
    EXPECT_FALSE(page->handleBack()) << "back in the page";
    ASSERT_TRUE(titled(s, "Page A"));
    ASSERT_TRUE(testsupport::runUntil([&] { return first->controller && !first->controller->canGoBack(); }));
    EXPECT_FALSE(page->handleBack()) << "the first page: the tab closes";
    EXPECT_TRUE(s->windowModel()->webViewTabs().isEmpty());
    ASSERT_TRUE(testsupport::runUntil([&] { return page->findChild<QWidget*>("browser.empty")->isVisible(); }));
    EXPECT_TRUE(page->handleBack()) << "no tab: the browser leaves";
}

TEST_F(BrowserPageTest, BackOnTheTabViewerOnlyHidesItAndItsCardsShowTheCurrentTabAndTheSitesIcon)
{
    // The site's icon, a red square, from the origin's "/favicon.ico".
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    server.route("GET", "/favicon.ico",
        [png](const fakehttp::Request&) { return fakehttp::Response::make(200, png, "image/png"); });
    auto s = scope();
    auto page = open(s, at("/a"));
    ASSERT_TRUE(titled(s, "Page A"));
    actions::openTab(s, QUrl("about:blank"));
    actions::openTab(s, QUrl(at("/b")));
    ASSERT_TRUE(titled(s, "Page B"));
    s->windowModel()->showTab(0);
    s->browserModel()->setShowTabScroller(true);
    auto* layers = page->findChild<QStackedWidget*>();
    ASSERT_TRUE(testsupport::runUntil([&] { return layers->currentWidget()->objectName() == "browser.viewer"; }));

    auto* grid = page->findChild<QListView*>("browser.viewer.grid");
    ASSERT_TRUE(grid);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !grid->model()->index(0, 0).data(TabListModel::IconImageRole).value<QPixmap>().isNull(); }, 30000))
        << "the icon loads";
    testsupport::screenshot(page.get(), "dapp-browser-tab-viewer-icons");
    const QImage shot = grid->viewport()->grab().toImage();
    // Each card's header: blue for the current tab (the first), white for the others; the
    // icon's middle red on the two http tabs, nothing drawn on about:blank's.
    const auto headerAt = [&](int row) {
        const QRect card = grid->visualRect(grid->model()->index(row, 0)).adjusted(8, 8, -8, -8);
        return QPoint(card.left() + card.width() / 2, card.top() + 6);
    };
    const auto iconAt = [&](int row) {
        const QRect card = grid->visualRect(grid->model()->index(row, 0)).adjusted(8, 8, -8, -8);
        return QPoint(card.left() + 16, card.top() + TabCardDelegate::kHeaderHeight / 2);
    };
    const qreal dpr = shot.devicePixelRatio();
    const auto pixel = [&](QPoint p) { return shot.pixelColor(QPoint(int(p.x() * dpr), int(p.y() * dpr))); };
    EXPECT_EQ(pixel(headerAt(0)), QColor(palette::accent)) << "the current tab";
    EXPECT_EQ(pixel(headerAt(1)), QColor(Qt::white));
    EXPECT_EQ(pixel(headerAt(2)), QColor(Qt::white));
    EXPECT_EQ(pixel(iconAt(0)), QColor(255, 0, 0));
    EXPECT_EQ(pixel(iconAt(2)), QColor(255, 0, 0));
    EXPECT_EQ(pixel(iconAt(1)), QColor(Qt::white)) << "about:blank has no icon";

    // Back on the viewer hides it; every tab stays, and the current one shows.
    EXPECT_FALSE(page->handleBack());
    EXPECT_FALSE(s->browserModel()->showTabScroller());
    EXPECT_EQ(s->windowModel()->webViewTabs().size(), 3);
    EXPECT_EQ(s->windowModel()->currentTabIndex(), 0);
    ASSERT_TRUE(testsupport::runUntil([&] { return layers->currentIndex() == 0; }));
}

TEST_F(BrowserPageTest, OpeningAgainShowsTheStoredTabWhenTheLastTabIsOnTheSameSite)
{
    {
        auto s = scope();
        auto page = open(s, at("/a"));
        ASSERT_TRUE(titled(s, "Page A"));
        actions::openTab(s, QUrl(at("/b")));
        ASSERT_TRUE(titled(s, "Page B"));
        s->windowModel()->showTab(0);
        await(s->windowModel()->flushInfo());
        await(s->browserModel()->flush());
    }
    {
        // The last tab is on the site of the address asked for: no tab is
        // added and the stored current tab (not the last one) shows.
        auto s = scope();
        auto page = open(s, at("/c"));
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
        // Another host is a new current tab.
        auto s = scope();
        const QString elsewhere = at("/a").replace("127.0.0.1", "localhost");
        auto page = open(s, elsewhere);
        ASSERT_TRUE(testsupport::runUntil([&] { return page->ready(); }, 20000));
        EXPECT_EQ(urls(*s->windowModel()), (QStringList { at("/a"), at("/b"), elsewhere }));
        EXPECT_EQ(s->windowModel()->currentTabIndex(), 2);
        ASSERT_TRUE(titled(s, "Page A"));
    }
}

// An image the page carries in its address is shown in the dialog's header
// from those bytes; one that does not decode shows the broken picture.
// A page that fails shows the error page in its place, which is no page of
// the tab's history: Back from it goes to the page before, and on a tab
// whose first page failed it closes the tab, without loading the address again.
TEST_F(BrowserPageTest, BackFromAFailedPageGoesBeforeItOrClosesTheTab)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl gone(QStringLiteral("http://127.0.0.1:%1/gone").arg(closed.serverPort()));
    closed.close();
    auto s = scope();
    auto page = open(s, at("/a"));
    ASSERT_TRUE(titled(s, "Page A"));
    const std::shared_ptr<WebViewModel> first = s->windowModel()->currentTabModel();
    const auto showsError = [](const std::shared_ptr<WebViewModel>& tab) {
        return tab->controller && WebViewTab::errorPageFor(*tab->controller) && tab->loaded();
    };
    // Its load ended before the next is asked for.
    ASSERT_TRUE(testsupport::runUntil([&] { return first->loaded() && s->webViewModel()->progress() == 1.0; }));
    first->controller->load(gone);
    ASSERT_TRUE(testsupport::runUntil([&] { return showsError(first); }, 30000));
    testsupport::screenshot(page.get(), "dapp-browser-failed-page");
    EXPECT_FALSE(page->handleBack());
    ASSERT_TRUE(titled(s, "Page A")) << "back from the error page";
    EXPECT_EQ(first->url(), QUrl(at("/a")));
    EXPECT_FALSE(WebViewTab::errorPageFor(*first->controller));

    actions::openTab(s, gone);
    const std::shared_ptr<WebViewModel> second = s->windowModel()->currentTabModel();
    ASSERT_NE(second, first);
    ASSERT_TRUE(testsupport::runUntil([&] { return showsError(second); }, 30000));
    EXPECT_FALSE(page->handleBack()) << "the browser stays";
    EXPECT_EQ(urls(*s->windowModel()), (QStringList { at("/a") })) << "the failed tab is closed";
    EXPECT_EQ(s->windowModel()->currentTabModel(), first);
}

TEST_F(BrowserPageTest, ALongPressedDataImageIsShownFromItsAddress)
{
    const QByteArray png = testsupport::pngBytes(QColor(200, 40, 40), 24);
    const struct {
        QString address;
        WrapperImage::Shown shown;
    } cases[] = {
        { QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()),
            WrapperImage::Shown::Picture },
        { QStringLiteral("data:image/png;base64,not*base64"), WrapperImage::Shown::Error },
        { QStringLiteral("data:text/plain,hello"), WrapperImage::Shown::Error },
    };
    auto s = scope();
    for (const auto& c : cases) {
        const veneer::WebSurface::Press press { 5, QUrl(), QString(), QUrl(c.address) };
        auto dialog = std::make_unique<LongPressAlertDialog>(s, WebViewModel::withUrl(QUrl(at("/a"))), press);
        dialog->show();
        auto* picture = dialog->findChild<WrapperImage*>();
        ASSERT_TRUE(picture) << c.address.left(30).toStdString();
        EXPECT_EQ(picture->shown(), c.shown) << c.address.left(30).toStdString();
        if (c.shown == WrapperImage::Shown::Picture)
            testsupport::screenshot(dialog.get(), "dapp-browser-long-press-data-image");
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
