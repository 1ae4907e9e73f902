// The product detail's choice and the order sheet's copy of it: groups from
// the variants, matching (the page keeps its match, the sheet falls
// back to the first), prices and totals in exact hundredths, the address pick.
#include "shop/ProductDetailState.h"

#include "shop/OrderSheetState.h"
#include "shop/ShopMoney.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using shop::OrderSheetState;
using shop::ProductDetailState;
using shop::ShopMoney;

namespace {

shellapi::ApiReply detail(const char* data)
{
    return shellapi::ApiReply::success(
        200, QJsonDocument::fromJson(QByteArray(R"({"code": 0, "data": )") + data + "}").object());
}

ProductDetailState loaded(const char* data)
{
    ProductDetailState state;
    EXPECT_TRUE(state.applyDetail(detail(data)));
    return state;
}

OrderSheetState sheetOf(const ProductDetailState& s)
{
    return OrderSheetState(
        *s.product, s.specGroups, s.selectedSpecs, s.selectedSpec, s.quantity, s.addressList, s.selectedAddress);
}

const char* kSized = R"({"productSpecsList": [
    {"id": "a", "name": "红M", "properties": "颜色:红,尺码:M", "price": 10, "status": 1},
    {"id": "b", "name": "红L", "properties": "颜色:红,尺码:L", "price": 11, "status": 1},
    {"id": "c", "name": "蓝M", "properties": "颜色:蓝,尺码:M", "price": 12, "status": 1},
    {"id": "d", "properties": "尺寸:10:20", "price": 13, "status": 1}]})";

} // namespace

TEST(ProductDetailState, GroupsAndMatchingOfThePageAndTheSheet)
{
    ProductDetailState s = loaded(kSized);
    ASSERT_EQ(s.specGroups.size(), 2) << "a piece with two \":\" adds nothing";
    EXPECT_EQ(s.specGroups[0], (std::pair<QString, QStringList> { "颜色", { "红", "蓝" } }));
    EXPECT_EQ(s.specGroups[1], (std::pair<QString, QStringList> { "尺码", { "M", "L" } }));
    EXPECT_EQ(s.selectedSpecs.joined(), QStringLiteral("颜色:红,尺码:M"));
    EXPECT_EQ(s.selectedSpec->id, QStringLiteral("a"));
    s.selectSpec("颜色", "蓝");
    EXPECT_EQ(s.selectedSpec->id, QStringLiteral("c"));
    s.selectSpec("尺码", "L");
    EXPECT_EQ(s.selectedSpec->id, QStringLiteral("c")) << "no match keeps the page's variant";
    EXPECT_EQ(s.specRowText(), QStringLiteral("蓝M"));

    OrderSheetState sheet = sheetOf(s);
    EXPECT_EQ(sheet.spec->id, QStringLiteral("c")) << "the sheet starts from the page's match";
    sheet.choose("颜色", "红");
    EXPECT_EQ(sheet.spec->id, QStringLiteral("b"));
    sheet.choose("颜色", "蓝");
    EXPECT_EQ(sheet.spec->id, QStringLiteral("a")) << "no match shows the first variant in the sheet";
    EXPECT_EQ(sheet.selectedSpecDesc(), QStringLiteral("颜色:蓝,尺码:L"));
    EXPECT_EQ(sheet.totalText(), QStringLiteral("¥10"));

    ProductDetailState plain = loaded(R"({"productSpecsList": [{"id": 1, "name": "A", "price": 1, "status": 1},
                                                               {"id": 2, "name": "B", "price": 2, "status": 1}]})");
    ASSERT_EQ(plain.specGroups.size(), 1);
    EXPECT_EQ(plain.specGroups[0], (std::pair<QString, QStringList> { "规格", { "A", "B" } }));
    plain.selectSpec("规格", "B");
    EXPECT_EQ(plain.selectedSpec->id, QStringLiteral("2"));
    OrderSheetState plainSheet = sheetOf(plain);
    plainSheet.choose("规格", "A");
    EXPECT_EQ(plainSheet.selectedSpecDesc(), QStringLiteral("A"));
    EXPECT_EQ(plainSheet.spec->id, QStringLiteral("1"));

    ProductDetailState nameless = loaded(R"({"productSpecsList": [{"id": 1, "status": 1}, {"id": 2, "status": 1}]})");
    EXPECT_EQ(nameless.specGroups[0].second, (QStringList { "", "" }));
    EXPECT_EQ(nameless.specRowText(), QStringLiteral("请选择规格"));
}

TEST(ProductDetailState, PricesAndTotalsInHundredths)
{
    const struct {
        const char* product;
        QString pay;
        QString list;
    } rows[] = {
        { R"({"productSpecsList": [{"price": 10, "settlementPrice": 9.99, "status": 1}]})", "¥9.99", "" },
        { R"({"productSpecsList": [{"price": 10, "settlementPrice": 9.98, "status": 1}]})", "¥9.98", "¥10" },
        { R"({"productSpecsList": [{"price": 12.5, "status": 1}]})", "¥12.50", "" },
        { R"({"productSpecsList": [{"price": 2.999, "status": 1}]})", "¥3", "" },
        { R"({})", "¥0", "" },
    };
    for (const auto& row : rows) {
        const ProductDetailState s = loaded(row.product);
        EXPECT_EQ(s.priceRow().pay, row.pay) << row.product;
        EXPECT_EQ(s.priceRow().list, row.list) << row.product;
    }

    const ProductDetailState currencies
        = loaded(R"({"supportedCurrencies": "USDT,KWO", "productSpecsList": [{"id": 1, "price": 10, "status": 1}]})");
    EXPECT_EQ(currencies.priceRow().currencyChips,
        (QList<std::pair<QString, QString>> { { "USDT", "10" }, { "KWO", "14.71" } }));
    EXPECT_TRUE(currencies.priceRow().pay.isEmpty());
    OrderSheetState sheet = sheetOf(currencies);
    sheet.increase();
    EXPECT_EQ(sheet.currencyTotals(), (QList<std::pair<QString, QString>> { { "USDT", "20.00" }, { "KWO", "29.42" } }));

    OrderSheetState settled
        = sheetOf(loaded(R"({"productSpecsList": [{"price": 10, "settlementPrice": 9.9, "status": 1}]})"));
    EXPECT_FALSE(settled.canDecrease());
    settled.decrease();
    EXPECT_EQ(settled.quantity, 1) << "minus does nothing at 1";
    settled.increase();
    EXPECT_TRUE(settled.canDecrease());
    settled.increase();
    EXPECT_EQ(settled.totalText(), QStringLiteral("¥29.70"));
    EXPECT_EQ(settled.totalCents(), 2970);
    EXPECT_EQ(
        sheetOf(loaded(R"({"productSpecsList": [{"price": 10, "status": 1}]})")).totalText(), QStringLiteral("¥10"));

    // A price of many hundredths times a large quantity stays exact.
    OrderSheetState many = sheetOf(loaded(R"({"productSpecsList": [{"price": 0.1, "status": 1}]})"));
    for (int i = 1; i < 3; ++i)
        many.increase();
    EXPECT_EQ(many.totalText(), QStringLiteral("¥0.30"));

    // The price times the quantity, rounded once: the unit price is never
    // rounded first (5 x 1.99 would show 9.95).
    const struct {
        const char* price;
        int quantity;
        const char* total;
    } totals[] = { { "1.994", 5, "¥9.97" }, { "0.333", 3, "¥1" }, { "0.125", 2, "¥0.25" }, { "0.125", 1, "¥0.13" } };
    for (const auto& row : totals) {
        const QByteArray data = QByteArray(R"({"productSpecsList": [{"price": )") + row.price + R"(, "status": 1}]})";
        OrderSheetState priced = sheetOf(loaded(data.constData()));
        for (int i = 1; i < row.quantity; ++i)
            priced.increase();
        EXPECT_EQ(priced.totalText(), QString::fromUtf8(row.total)) << row.price << " x " << row.quantity;
    }
    EXPECT_EQ(ShopMoney::fixed(-5), QStringLiteral("-0.05"));
}

TEST(ProductDetailState, RepliesAddressesAndTheConfirmation)
{
    ProductDetailState refused;
    EXPECT_TRUE(
        refused.applyDetail(shellapi::ApiReply::success(200, QJsonDocument::fromJson(R"({"code": 1})").object())));
    EXPECT_FALSE(refused.product);
    EXPECT_FALSE(refused.loading);
    ProductDetailState nullData;
    EXPECT_TRUE(nullData.applyDetail(detail("null")));
    EXPECT_FALSE(nullData.product);
    ProductDetailState broken;
    EXPECT_FALSE(broken.applyDetail(detail(R"({"salesVolume": "12"})"))) << "an unreadable product loads no addresses";
    EXPECT_FALSE(broken.product);
    EXPECT_FALSE(ProductDetailState().applyDetail(shellapi::ApiReply::failure(0, "down")));

    ProductDetailState s = loaded(kSized);
    EXPECT_FALSE(s.confirmArgs("p1")) << "no address, no confirmation";
    const auto list = [](const char* data) {
        return shellapi::ApiReply::success(
            200, QJsonDocument::fromJson(QByteArray(R"({"code": 0, "data": )") + data + "}").object());
    };
    s.applyAddresses(list(R"({"list": [{"id": 1}, {"id": 2, "default": true}]})"));
    EXPECT_EQ(s.selectedAddress->id, QStringLiteral("2"));
    s.applyAddresses(shellapi::ApiReply::success(200, QJsonDocument::fromJson(R"({"code": 5, "data": []})").object()));
    EXPECT_EQ(s.addressList.size(), 2) << "a refusal changes nothing";
    ProductDetailState noDefault = loaded(kSized);
    noDefault.applyAddresses(list(R"([{"id": 7}, {"id": 8}])"));
    EXPECT_EQ(noDefault.selectedAddress->id, QStringLiteral("7"));
    ProductDetailState none = loaded(kSized);
    none.applyAddresses(list(R"([])"));
    EXPECT_FALSE(none.selectedAddress);
    shop::Address nine;
    nine.id = QStringLiteral("9");
    none.addressListChanged({ nine });
    EXPECT_EQ(none.selectedAddress->id, QStringLiteral("9"));

    s.quantity = 3;
    const auto args = s.confirmArgs("p1");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->productId, QStringLiteral("p1"));
    EXPECT_EQ(args->productSpecsId, QStringLiteral("a"));
    EXPECT_EQ(args->addressId, QStringLiteral("2"));
    EXPECT_EQ(args->quantity, 3);
}
