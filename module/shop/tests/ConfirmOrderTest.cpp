// The confirmation's decisions without widgets: amounts in hundredths, the
// balance texts, order numbers and the bodies of the two order requests.
#include "shop/ConfirmOrder.h"

#include "shop/ShopMoney.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

using shop::ConfirmOrder;
using shop::ShopMoney;

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

TEST(ShopMoney, RoundsOnceToHundredthsAndSumsExactly)
{
    EXPECT_EQ(ShopMoney::cents(0.1 + 0.2), 30);
    EXPECT_EQ(ShopMoney::cents(1.005), 101) << "the decimal the server wrote, not the binary below it";
    EXPECT_EQ(ShopMoney::cents(199.9) * 3, 59970);
    EXPECT_EQ(ShopMoney::cents(QJsonValue(QStringLiteral("12.345"))), 1235);
    EXPECT_EQ(ShopMoney::cents(QJsonValue(QStringLiteral("abc"))), std::nullopt);
    EXPECT_EQ(ShopMoney::cents(QJsonValue(true)), std::nullopt);
    EXPECT_EQ(ShopMoney::fixed(1250), QStringLiteral("12.50"));
    EXPECT_EQ(ShopMoney::fixed(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(ShopMoney::decimalText(QJsonValue(12.3456)), QStringLiteral("12.3456"));
    EXPECT_EQ(ShopMoney::decimalText(QJsonValue()), QString());
}

TEST(ConfirmOrder, BalanceTexts)
{
    const struct {
        QJsonValue value;
        const char* shown;
    } cases[] = {
        { QStringLiteral("12.3"), "12.30" },
        { QStringLiteral("0"), "0.00" },
        { QStringLiteral("0.00"), "0.00" },
        { QJsonValue(), "0.00" },
        { QStringLiteral("abc"), "abc" },
        { 5, "5.00" },
        { QStringLiteral("1.005"), "1.01" },
        { QStringLiteral(""), "0.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfirmOrder::balanceText(c.value), QString::fromUtf8(c.shown))
            << c.value.toVariant().toString().toStdString();
}

TEST(ConfirmOrder, OrderNumbersEndInOneThousandToNineteenNinetyNine)
{
    EXPECT_EQ(ConfirmOrder::buyerOrderId(1700000000123, 0), QStringLiteral("17000000001231000"));
    EXPECT_EQ(ConfirmOrder::buyerOrderId(1700000000123, 999), QStringLiteral("17000000001231999"));
    for (int i = 0; i < 20; ++i) {
        const int tail = ConfirmOrder::newBuyerOrderId().right(4).toInt();
        EXPECT_GE(tail, 1000);
        EXPECT_LE(tail, 1999);
    }
}

TEST(ConfirmOrder, AnUnansweredOrderIsAskedAgainUnderItsNumber)
{
    ConfirmOrder order("P1", "S2", "A1", 1);
    order.applyProduct(json(R"({"id":"P1","name":"杯子","supportedCurrencies":"KWO,USDT",
        "productSpecsList":[{"id":"S2","status":1,"price":1}]})"));
    const QString first = order.orderNumberToSubmit();
    EXPECT_EQ(order.orderNumberToSubmit(), first) << "no answer came: the same order";
    order.orderAnswered();
    const QString second = order.orderNumberToSubmit();
    EXPECT_NE(second, first) << "answered: the next order is a new one";
    ASSERT_TRUE(order.selectCurrency("USDT"));
    const QString inUsdt = order.orderNumberToSubmit();
    EXPECT_NE(inUsdt, second) << "paid in another currency, it is another order";
    EXPECT_EQ(order.orderNumberToSubmit(), inUsdt);

    // However fast they are asked for, two orders never share a number.
    QSet<QString> numbers;
    for (int i = 0; i < 200; ++i)
        numbers.insert(ConfirmOrder::newBuyerOrderId());
    EXPECT_EQ(numbers.size(), 200);
}

TEST(ConfirmOrder, AmountsFollowTheCurrencyButNotTheFee)
{
    ConfirmOrder order("P1", "S2", "A1", 3);
    EXPECT_EQ(order.formatAmount(order.totalCents()), QStringLiteral("¥0.00")) << "nothing loaded";
    order.applyProduct(json(R"({"id":"P1","name":"杯子","supportedCurrencies":"KWO,USDT",
        "productSpecsList":[{"id":"S1","price":1,"status":1},{"id":"S2","status":1,"price":0.1,"properties":"颜色:白",
        "currencyPrices":{"USDT":{"settlementPrice":0.15}}}]})"));
    order.prepareData = json(R"({"expressFee":0.2})");
    ASSERT_TRUE(order.selectedSpec);
    EXPECT_EQ(order.selectedCurrency, QStringLiteral("KWO")) << "the first supported currency";
    EXPECT_EQ(order.specText(), QStringLiteral("颜色:白"));
    EXPECT_EQ(order.formatAmount(order.unitPriceCents()), QStringLiteral("KWO 0.15"))
        << "0.1 at the platform token's rate";
    EXPECT_EQ(order.formatAmount(order.totalCents()), QStringLiteral("KWO 0.65"));
    EXPECT_TRUE(order.selectCurrency("USDT"));
    EXPECT_FALSE(order.selectCurrency("HKD"));
    EXPECT_EQ(order.formatAmount(order.productAmountCents()), QStringLiteral("USDT 0.45"));
    EXPECT_EQ(order.formatAmount(order.expressFeeCents()), QStringLiteral("USDT 0.20"));
    EXPECT_EQ(order.formatAmount(order.totalCents()), QStringLiteral("USDT 0.65"));

    ConfirmOrder plain("P1", "missing", "A1", 2);
    plain.applyProduct(json(R"({"id":"P1","name":"杯子","productSpecsList":[{"id":"S1","price":9.9,"status":1}]})"));
    plain.prepareData = json(R"({"expressFee":"6"})");
    EXPECT_FALSE(plain.selectedSpec) << "no variant matches";
    EXPECT_EQ(plain.selectedCurrency, QStringLiteral("USDT"));
    EXPECT_EQ(plain.specText(), QString());
    EXPECT_EQ(plain.formatAmount(plain.totalCents()), QStringLiteral("¥6.00")) << "the total is the fee alone";
    EXPECT_EQ(plain.orderRequest("1").currency, QStringLiteral("USDT"));
}

TEST(ConfirmOrder, AmountsMultiplyTheExactPriceAndRoundOnce)
{
    const struct {
        const char* price;
        int quantity;
        const char* fee;
        const char* unit;
        const char* product;
        const char* total;
    } cases[] = {
        { "1.994", 5, "0", "¥1.99", "¥9.97", "¥9.97" }, { "0.333", 3, "0", "¥0.33", "¥1.00", "¥1.00" },
        { "0.125", 2, "0", "¥0.13", "¥0.25", "¥0.25" },
        { "0.125", 1, "0", "¥0.13", "¥0.13", "¥0.13" }, // halves go away from zero
        { "1.993", 5, "0.005", "¥1.99", "¥9.97", "¥9.97" }, // 9.965 + 0.005, rounded once
        { "199.9", 3, "10.1", "¥199.90", "¥599.70", "¥609.80" },
        { "0.1", 3, "\"6\"", "¥0.10", "¥0.30", "¥6.30" }, // a fee sent as text
    };
    for (const auto& c : cases) {
        ConfirmOrder order("P1", "S1", "A1", c.quantity);
        order.applyProduct(json(QStringLiteral(R"({"id":"P1","productSpecsList":[{"id":"S1","status":1,"price":%1}]})")
                .arg(QLatin1String(c.price))
                .toUtf8()
                .constData()));
        order.prepareData = json(QStringLiteral(R"({"expressFee":%1})").arg(QLatin1String(c.fee)).toUtf8().constData());
        const std::string what = std::string(c.price) + " x " + std::to_string(c.quantity) + " + " + c.fee;
        EXPECT_EQ(order.formatAmount(order.unitPriceCents()).toStdString(), c.unit) << what;
        EXPECT_EQ(order.formatAmount(order.productAmountCents()).toStdString(), c.product) << what;
        EXPECT_EQ(order.formatAmount(order.totalCents()).toStdString(), c.total) << what;
    }
}

TEST(ConfirmOrder, RequestBodiesCarryOnlyTheRegionIdsTheAddressHas)
{
    ConfirmOrder order("P1", "S1", "A1", 2);
    EXPECT_FALSE(order.prepareBody("B1").contains("contactName")) << "no address, no address keys";
    order.applyAddress(json(R"({"id":7,"contactName":"张三","phone":"13800000000","province":"广东省","city":"深圳市",
        "district":"","street":"","address":"科技园1号","pingkuProvinceId":"19"})"));
    const QJsonObject prepare = order.prepareBody("B1");
    EXPECT_EQ(prepare.value("address").toString(), QStringLiteral("科技园1号"));
    EXPECT_EQ(prepare.value("pingkuProvinceId").toInteger(), 19);
    for (const char* key : { "pingkuCityId", "pingkuDistrictId", "pingkuCommunityId", "currency" })
        EXPECT_FALSE(prepare.contains(key)) << key;
    EXPECT_TRUE(prepare.value("ignorePrice").toBool());
    EXPECT_EQ(prepare.value("orderSubList").toArray().first().toObject(),
        (QJsonObject { { "quantity", 2 }, { "productSpecsId", "S1" } }));
    const auto request = order.orderRequest("B2");
    EXPECT_EQ(request.buyerOrderId, QStringLiteral("B2"));
    EXPECT_EQ(request.pingkuProvinceId, 19);
    EXPECT_FALSE(request.pingkuCityId);
    order.applyAddress(json(R"({"district":"南山区","street":"粤海街道","address":"1号","province":"广东省"})"));
    EXPECT_EQ(order.deliveryLine(), QStringLiteral("南山区粤海街道1号"))
        << "province and city travel in their own keys";
    EXPECT_EQ(order.address->fullAddress(), QStringLiteral("广东省南山区粤海街道1号"));
}

TEST(ConfirmOrder, TheCreatedOrdersHandOver)
{
    const auto created = ConfirmOrder::createdOf(json(R"({"orderId":"SO1","usdtAmount":12.3456,"tradeNo":"T9"})"));
    EXPECT_EQ(created.orderId, QStringLiteral("SO1"));
    EXPECT_EQ(created.amount, QStringLiteral("12.3456"));
    const auto bare = ConfirmOrder::createdOf({});
    EXPECT_EQ(bare.orderId, QString());
    EXPECT_EQ(bare.amount, QStringLiteral("0"));
}
