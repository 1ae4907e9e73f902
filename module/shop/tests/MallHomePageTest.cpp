// The mall home against the shop fake: the token hand-over, the first page
// and its cards, categories, search, paging on scroll, and opening a product.
#include "shop/MallHomePage.h"

#include "ShopScreen.h"
#include "api/ApiService.h"
#include "shop/MallProductModel.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>

using shop::MallHomePage;
using shoptest::kMall;
using shoptest::ShopScreen;

TEST(MallHomePage, ShowsTheCatalogueFiltersItAndOpensAProduct)
{
    ShopScreen screen;
    MallHomePage* page = screen.open<MallHomePage>([] { return new MallHomePage(); });
    ASSERT_TRUE(screen.until([&] { return !page->catalog().loading && page->catalog().categories.size() == 2; }));
    EXPECT_EQ(screen.host.methods(kMall).mid(0, 2), (QStringList { "getAuthToken", "getRefreshToken" }));
    {
        veneer::EngineContext::Scope scope(screen.engine.context());
        EXPECT_EQ(shellapi::ApiService::instance().token(), screen.token);
    }
    auto* grid = screen.find<QAbstractItemView>("mallProductGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    const auto sent = screen.server.requests();
    const auto list
        = std::find_if(sent.begin(), sent.end(), [](const fakehttp::Request& r) { return r.path == "/product/list"; });
    ASSERT_NE(list, sent.end());
    EXPECT_EQ(list->header("Authorization"), screen.token.toLatin1());
    ASSERT_TRUE(screen.until([&] {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->index(row, 0).data(shop::MallProductModel::PictureStateRole).toInt()
                != shop::MallProductModel::Loaded)
                return false;
        }
        return true;
    })) << "every picture arrives once, from the shop's address";
    EXPECT_EQ(screen.server.requestCount("/img/201.png"), 1);
    testsupport::drainEvents();
    testsupport::screenshot(&screen.window, QStringLiteral("shop-mall-home"));

    // A category, then a search within it; clearing the search keeps the category.
    ShopScreen::tap(screen.find<QPushButton>("mallCategory2"));
    ASSERT_TRUE(screen.until([&] { return !page->catalog().loading; }));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    screen.find<QLineEdit>("mallSearchField")->setText(QStringLiteral("  不存在 "));
    ShopScreen::tap(screen.find<QPushButton>("mallSearchButton"));
    ASSERT_TRUE(screen.until([&] { return !page->catalog().loading; }));
    EXPECT_TRUE(screen.find<QWidget>("mallEmpty")->isVisible());
    EXPECT_EQ(page->catalog().keyword, QStringLiteral("不存在"));
    {
        // The empty state can be pulled to refresh as well.
        const int lists = screen.server.requestCount("/product/list");
        QWidget* viewport = screen.find<QAbstractScrollArea>("mallEmptyArea")->viewport();
        const auto send = [viewport](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, {});
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, QPointF(100, 20), Qt::LeftButton);
        send(QEvent::MouseMove, QPointF(100, 52), Qt::LeftButton);
        auto* indicator = screen.find<QProgressBar>("mallPullIndicator");
        EXPECT_TRUE(indicator->isVisible());
        EXPECT_EQ(indicator->value(), 32) << "the indicator follows the pull";
        send(QEvent::MouseMove, QPointF(100, 120), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPointF(100, 120), {});
        EXPECT_EQ(indicator->maximum(), 0) << "busy while the refresh runs";
        ASSERT_TRUE(screen.until(
            [&] { return screen.server.requestCount("/product/list") == lists + 1 && !indicator->isVisible(); }));
    }
    EXPECT_TRUE(screen.find<QPushButton>("mallSearchClear")->isVisible());
    ShopScreen::tap(screen.find<QPushButton>("mallSearchClear"));
    ASSERT_TRUE(screen.until(
        [&] { return page->catalog().products.size() == 1 && page->catalog().selectedCategoryId == "2"; }));

    // Another tab is not open yet.
    ShopScreen::tap(screen.find<QPushButton>("mallTab1"));

    // Opening a product hides the tab bar until its page closes.
    QLabel* detail = nullptr;
    page->setProductPageFactory(
        [&detail](const QString& id) { return detail = new QLabel(QStringLiteral("detail ") + id); });
    ShopScreen::tapAt(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
    ASSERT_TRUE(
        screen.until([&] { return detail != nullptr && screen.host.methods(kMall).contains("enterFullscreen"); }));
    EXPECT_EQ(detail->text(), QStringLiteral("detail 201"));
    EXPECT_FALSE(screen.host.methods(kMall).contains("exitFullscreen"));
    screen.root->pop();
    EXPECT_TRUE(screen.until([&] { return screen.host.methods(kMall).contains("exitFullscreen"); }));
}

TEST(MallHomePage, AFailedFirstPageSaysSoAndLoadsAgain)
{
    ShopScreen screen;
    screen.server.setFailure(QStringLiteral("/product/list"), fakehttp::Failure::Http500, 1);
    MallHomePage* page = screen.open<MallHomePage>([] { return new MallHomePage(); });
    ASSERT_TRUE(screen.until([&] { return !page->catalog().loading; }));
    testsupport::drainEvents();
    // Not the empty catalogue: the catalogue could not be read.
    EXPECT_FALSE(screen.find<QWidget>("mallEmpty")->isVisible());
    EXPECT_TRUE(screen.find<QLabel>("status.message")->isVisible());
    EXPECT_EQ(screen.find<QLabel>("status.message")->text(), QStringLiteral("加载失败"));
    ShopScreen::tap(screen.find<QPushButton>("status.button"));
    ASSERT_TRUE(screen.until([&] { return !page->catalog().loading && !page->catalog().products.isEmpty(); }));
    testsupport::drainEvents();
    EXPECT_TRUE(screen.find<QAbstractItemView>("mallProductGrid")->isVisible());
    EXPECT_EQ(screen.find<QAbstractItemView>("mallProductGrid")->model()->rowCount(), 3);
}

TEST(MallHomePage, ScrollingNearTheEndLoadsTheNextPageUntilTheLast)
{
    ShopScreen screen(false);
    for (int i = 1; i <= 31; ++i)
        screen.shop.addProduct({ { "id", QString::number(1000 + i) },
            { "name",
                i % 3 ? QStringLiteral("商品%1").arg(i)
                      : QStringLiteral("名字很长的商品，两行才能放下它的全名%1").arg(i) },
            { "categoryId", "1" }, { "price", "1.50" },
            { "specs",
                QJsonArray {
                    QJsonObject { { "id", QString::number(5000 + i) }, { "price", "1.50" }, { "stock", 1 } } } } });
    MallHomePage* page = screen.open<MallHomePage>([] { return new MallHomePage(); });
    ASSERT_TRUE(screen.until([&] { return !page->catalog().loading; }));
    EXPECT_EQ(page->catalog().products.size(), 30);
    EXPECT_TRUE(page->catalog().hasMore());
    auto* grid = screen.find<QAbstractItemView>("mallProductGrid");
    testsupport::drainEvents();
    {
        // Staggered: cards of different heights, each in the column shorter so far.
        int bottoms[2] = { 0, 0 };
        QSet<int> heights;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QRect r = grid->visualRect(grid->model()->index(row, 0));
            const int column = r.left() < grid->viewport()->width() / 2 ? 0 : 1;
            if (row > 0) {
                EXPECT_EQ(column, bottoms[1] < bottoms[0] ? 1 : 0) << row;
            }
            bottoms[column] = r.bottom();
            heights.insert(r.height());
        }
        EXPECT_GT(heights.size(), 1) << "a two-line name makes a taller card";
    }
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    ASSERT_TRUE(screen.until([&] { return page->catalog().products.size() == 31; }));
    EXPECT_FALSE(page->catalog().hasMore());
    EXPECT_EQ(screen.find<QLabel>("mallFooter")->text(), QStringLiteral("——  已经到底了  ——"));
    testsupport::drainEvents();
    EXPECT_TRUE(grid->viewport()->isAncestorOf(screen.find<QLabel>("mallFooter")))
        << "the end line scrolls with the cards";
    const int lists = screen.server.requestCount("/product/list");
    grid->verticalScrollBar()->setValue(0);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    testsupport::drainEvents();
    EXPECT_EQ(screen.server.requestCount("/product/list"), lists) << "nothing more to load";
    // The end as a person sees it: at the phone's size, scrolled to the bottom.
    screen.window.resize(390, 844);
    screen.window.show();
    testsupport::drainEvents();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    testsupport::screenshot(&screen.window, QStringLiteral("shop-mall-end"));
}
