// Product records from the shop's JSON: which variants survive, the
// currency price rules, and the wrong-kind values that fail the whole record.
#include "shop/Product.h"

#include "shop/ShopJson.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using shop::Product;
using shop::ProductSpec;
using shop::ShopJson;

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

TEST(ShopProduct, KeepsSpecsOnSaleAndReadsItsLists)
{
    const Product p = Product::fromJson(json(R"({
        "id": 12, "name": "耳机", "discountRate": null, "salesVolume": 3,
        "fileList": [{"id": 1, "url": "u", "smallImageUrl": "", "bigImageUrl": "b"}],
        "productSpecsList": [{"id": 7, "price": 5, "status": 1}, {"id": 8, "status": 0}, {"id": 9}, null],
        "productCategoryList": [null, {"id": 3, "name": "数码"}],
        "shelvesTime": [1, "2"],
        "supportedCurrencies": "USDT,,KWO,"
    })"));
    EXPECT_EQ(p.id, QStringLiteral("12"));
    EXPECT_EQ(p.discountRate, 1.0);
    ASSERT_TRUE(p.productSpecsList);
    ASSERT_EQ(p.productSpecsList->size(), 1);
    EXPECT_EQ(p.productSpecsList->first().id, QStringLiteral("7"));
    EXPECT_EQ(p.defaultPrice(), 5.0);
    EXPECT_EQ(p.settlementPrice(), 5.0);
    EXPECT_EQ(p.productCategoryList->size(), 1);
    EXPECT_EQ(p.fileList.first().displayUrl(), QString()) << "an empty small picture counts as present";
    EXPECT_EQ(*p.shelvesTime, (QStringList { "1", "2" }));
    EXPECT_EQ(p.supportedCurrencies, (QStringList { "USDT", "KWO" }));

    const Product bare = Product::fromJson(json(R"({"supportedCurrencies": ""})"));
    EXPECT_TRUE(bare.supportedCurrencies.isEmpty());
    EXPECT_FALSE(bare.productSpecsList);
    EXPECT_EQ(bare.defaultPrice(), 0.0);
    EXPECT_EQ(bare.settlementPrice(), 0.0);
    EXPECT_EQ(Product::fromJson(json(R"({"supportedCurrencies": " USDT, KWO"})")).supportedCurrencies,
        (QStringList { " USDT", " KWO" }))
        << "the pieces are not trimmed";
}

TEST(ShopProduct, WrongKindsFailTheWholeRecord)
{
    for (const char* bad : {
             R"({"salesVolume": "12"})",
             R"({"salesVolume": 1.5})",
             R"({"name": 3})",
             R"({"discountRate": "1"})",
             R"({"fileList": [1]})",
             R"({"fileList": {}})",
             R"({"productSpecsList": [{"status": 1, "price": "9"}]})",
             R"({"productPropertyList": [{"name": 1}]})",
         }) {
        EXPECT_THROW(Product::fromJson(json(bad)), ShopJson::TypeError) << bad;
    }
}

TEST(ShopProduct, PriceForCurrency)
{
    const struct {
        const char* spec;
        const char* code;
        double expected;
    } cases[] = {
        { R"({"price": 12, "settlementPrice": 9.5, "currencyPrices": {"USDT": {"price": 12}}})", "USDT", 9.5 },
        { R"({"price": 12, "settlementPrice": 9.5, "currencyPrices": {"USDT": {"price": 12}}})", "KWO", 13.97 },
        { R"({"price": 12, "settlementPrice": 9.5, "currencyPrices": {"USDT": {"price": 12}}})", "CNY", 9.5 },
        { R"({"price": 12, "currencyPrices": {"USDT": {"settlementPrice": 1.25}}})", "USDT", 1.25 },
        { R"({"price": 12, "currencyPrices": {"USDT": {"settlementPrice": 1.25}}})", "usdt", 12 },
        { R"({"price": 10})", "KWO", 14.71 },
        { R"({"price": 6.8})", "KWO", 10.0 },
        { R"({"price": 3, "currencyPrices": "{\"USDT\": {\"settlementPrice\": 2}}"})", "USDT", 2 },
        { R"({"price": 3, "currencyPrices": "not json"})", "USDT", 3 },
        { R"({"price": 3, "currencyPrices": {"USDT": 2}})", "USDT", 3 },
    };
    for (const auto& c : cases) {
        const ProductSpec spec = ProductSpec::fromJson(json(c.spec));
        EXPECT_DOUBLE_EQ(spec.priceForCurrency(QString::fromLatin1(c.code)), c.expected) << c.spec << " " << c.code;
    }
    EXPECT_TRUE(ProductSpec::fromJson(json(R"({"currencyPrices": "not json"})")).currencyPrices.isEmpty());
    EXPECT_EQ(ProductSpec::fromJson(json(R"({"currencyPrices": {"USDT": 2, "KWO": {}}})")).currencyPrices.keys(),
        QStringList { "KWO" });
}
