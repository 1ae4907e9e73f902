// The mall home's decisions: card texts from raw product objects, and how
// page replies, category taps, searches and scrolling change the list.
#include "shop/MallCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using shellapi::ApiReply;
using shop::MallCatalog;
using shop::ShopPager;

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

ApiReply page(int count, int total, int firstId = 1)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "id", firstId + i } });
    return ApiReply::success(200, { { "code", 0 }, { "data", QJsonObject { { "list", list }, { "total", total } } } });
}

} // namespace

TEST(MallCatalog, CardTexts)
{
    const struct {
        const char* product;
        const char* price;
        const char* listPrice;
        const char* sold;
        const char* picture;
    } cases[] = {
        { R"({"productSpecsList": [{"settlementPrice": 9.9, "price": 12}]})", "¥9.90", "¥12", "", "" },
        { R"({"productSpecsList": [{"price": 12}]})", "¥12", "", "", "" },
        { R"({"productSpecsList": [{"price": 12.5, "status": 0}], "salesVolume": 15})", "¥12.50", "", "已售15件", "" },
        // Rounded from the decimal written, not from its double (1.00499…).
        { R"({"productSpecsList": [{"settlementPrice": "1.005", "price": "2.675"}]})", "¥1.01", "¥2.68", "", "" },
        { R"({"productSpecsList": [{"settlementPrice": "abc", "price": "n/a"}], "salesVolume": 0})", "¥abc", "", "",
            "" },
        { R"({"fileList": [{"smallImageUrl": "/upload/a.jpg", "url": "x"}]})", "¥0", "", "",
            "http://shop.test/upload/a.jpg" },
        { R"({"fileList": [{"middleImageUrl": "https://cdn/b.png"}]})", "¥0", "", "", "https://cdn/b.png" },
        { R"({"fileList": [{"middleImageUrl": "", "url": "x"}]})", "¥0", "", "", "" },
    };
    for (const auto& c : cases) {
        const MallCatalog::Card card = MallCatalog::cardOf(json(c.product), QStringLiteral("http://shop.test"));
        EXPECT_EQ(card.price, QString::fromUtf8(c.price)) << c.product;
        EXPECT_EQ(card.listPrice, QString::fromUtf8(c.listPrice)) << c.product;
        EXPECT_EQ(card.sold, QString::fromUtf8(c.sold)) << c.product;
        EXPECT_EQ(card.picture, QString::fromUtf8(c.picture)) << c.product;
    }
    EXPECT_EQ(MallCatalog::cardOf(json(R"({"id": 7})"), {}).id, QStringLiteral("7"));
    EXPECT_TRUE(MallCatalog::cardOf(json(R"({"name": "x"})"), {}).id.isEmpty());
}

TEST(MallCatalog, PagingFiltersAndReplies)
{
    MallCatalog catalog;
    catalog.applyPage(page(30, 30), catalog.beginFetch(true));
    EXPECT_FALSE(catalog.loading);
    EXPECT_FALSE(catalog.hasMore()) << "30 of 30 shown";
    EXPECT_FALSE(catalog.startLoadMore());

    catalog.applyPage(page(30, 31), catalog.beginFetch(true));
    ASSERT_TRUE(catalog.startLoadMore());
    EXPECT_EQ(catalog.pageNumber(), 2);
    EXPECT_FALSE(catalog.startLoadMore()) << "one next page at a time";
    catalog.applyPage(page(1, 31, 31), catalog.beginFetch(false));
    EXPECT_EQ(catalog.products.size(), 31);
    EXPECT_FALSE(catalog.hasMore());
    EXPECT_FALSE(catalog.loadingMore());

    // A failed or refused next page ends the indicators, keeps what is shown
    // and is asked for again on the next scroll.
    catalog.applyPage(page(30, 61), catalog.beginFetch(true));
    ASSERT_TRUE(catalog.startLoadMore());
    catalog.applyPage(ApiReply::failure(500, "HTTP 500"), catalog.beginFetch(false));
    EXPECT_EQ(catalog.products.size(), 30);
    EXPECT_FALSE(catalog.loadingMore());
    EXPECT_EQ(catalog.pageNumber(), 1);
    ASSERT_TRUE(catalog.startLoadMore());
    EXPECT_EQ(catalog.pageNumber(), 2) << "the failed page is asked for again";
    catalog.applyPage(
        ApiReply::success(200, json(R"({"code": 0, "data": {"list": {}, "total": 1}})")), catalog.beginFetch(false));
    EXPECT_EQ(catalog.products.size(), 30) << "a list of the wrong kind changes nothing";
    EXPECT_EQ(catalog.pageNumber(), 1);

    // "success" without "code" is success; "code" 0 without "data" empties the list.
    catalog.applyPage(ApiReply::success(200, json(R"({"success": true, "data": {"list": [{"id": 1}], "total": 1}})")),
        catalog.beginFetch(true));
    EXPECT_EQ(catalog.products.size(), 1);
    catalog.applyPage(ApiReply::success(200, json(R"({"code": 0})")), catalog.beginFetch(true));
    EXPECT_TRUE(catalog.products.isEmpty());

    // Filters.
    EXPECT_FALSE(catalog.selectCategory(QString())) << "already all categories";
    EXPECT_TRUE(catalog.selectCategory(QStringLiteral("3")));
    EXPECT_TRUE(catalog.loading);
    EXPECT_TRUE(catalog.search(QStringLiteral("  耳机 ")));
    EXPECT_EQ(catalog.keyword, QStringLiteral("耳机"));
    EXPECT_EQ(catalog.selectedCategoryId, QStringLiteral("3")) << "a search keeps the category";
    EXPECT_TRUE(catalog.search(QStringLiteral("耳机"))) << "the same word searches again";

    // A reply to a request that a newer category tap, search or refresh
    // superseded is dropped, also a next page that was on its way.
    MallCatalog slow;
    slow.applyPage(page(30, 90), slow.beginFetch(true));
    ASSERT_TRUE(slow.startLoadMore());
    const ShopPager::Ticket nextPage = slow.beginFetch(false);
    slow.selectCategory(QStringLiteral("5"));
    const ShopPager::Ticket older = slow.beginFetch(true);
    slow.search(QStringLiteral("灯"));
    const ShopPager::Ticket newer = slow.beginFetch(true);
    slow.applyPage(page(3, 3), newer);
    slow.applyPage(page(30, 90), older);
    slow.applyPage(page(30, 90), nextPage);
    EXPECT_EQ(slow.products.size(), 3) << "only the newest request's reply shows";
    EXPECT_FALSE(slow.hasMore());
    EXPECT_FALSE(slow.loading);
    EXPECT_FALSE(slow.loadingMore());

    catalog.applyCategories(
        ApiReply::success(200, json(R"({"code": 0, "data": [{"id": 1, "name": "数码"}, 3, {"name": "无号"}]})")));
    const auto chips = catalog.categoryChips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0], std::make_pair(QString(), QStringLiteral("全部")));
    EXPECT_EQ(chips[1], std::make_pair(QStringLiteral("1"), QStringLiteral("数码")));
    EXPECT_EQ(chips[2].first, QString()) << "a category without id gets the empty id";
    catalog.applyCategories(ApiReply::success(200, json(R"({"code": 1, "data": []})")));
    EXPECT_EQ(catalog.categories.size(), 2) << "a refused reply changes nothing";
}
