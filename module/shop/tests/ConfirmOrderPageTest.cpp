// The order confirmation against the shop and finance fakes: what it shows,
// one order per tap however often the buyer taps, the hand-over to the
// payment step, and what it does without an address or when the shop refuses.
#include "shop/ConfirmOrderPage.h"

#include "OrderScreen.h"
#include "finance/PaymentSuccessPage.h"
#include "finance/TolvanaPaymentPage.h"
#include "shop/MyOrdersPage.h"
#include "shop/OrderDetailPage.h"
#include "shop/ShopPicture.h"

#include <QJsonDocument>
#include <QPushButton>

using shop::ConfirmOrderPage;
using shoptest::OrderScreen;
using shoptest::ShopScreen;

namespace {

struct ConfirmRun : OrderScreen {
    ConfirmOrderPage* page = nullptr;

    void openPage(
        const QString& addressId, int quantity = 3, const QString& product = "102", const QString& spec = "1021")
    {
        // The product detail below it, as in the shop.
        open<QWidget>([] { return new QWidget(); });
        veneer::EngineContext::Scope scope(engine.context());
        page = new ConfirmOrderPage(product, spec, addressId, quantity);
        root->push(page);
    }
    void waitLoaded()
    {
        ASSERT_TRUE(until([&] { return !page->state().loading; }));
        testsupport::drainEvents();
    }
};

} // namespace

TEST(ConfirmOrderPage, ShowsTheOrderAndPaysItOnce)
{
    ConfirmRun run;
    testsupport::LogCapture log;
    const QString addressId = run.addAddress();
    run.openPage(addressId);
    run.waitLoaded();
    EXPECT_EQ(run.text("confirm.contactName"), QStringLiteral("王小明"));
    EXPECT_EQ(run.text("confirm.fullAddress"), QStringLiteral("广东省深圳市南山区粤海街道科技园1号"));
    EXPECT_EQ(run.text("confirm.productName"), QStringLiteral("充电宝"));
    EXPECT_EQ(run.text("confirm.specText"), QStringLiteral("10000毫安"));
    EXPECT_EQ(run.text("confirm.unitPrice"), QStringLiteral("¥0.10"));
    EXPECT_EQ(run.text("confirm.quantity"), QStringLiteral("x3"));
    EXPECT_EQ(run.text("confirm.productAmount"), QStringLiteral("¥0.30")) << "three times 0.1, exactly";
    EXPECT_EQ(run.text("confirm.expressFee"), QStringLiteral("¥10.00"));
    EXPECT_EQ(run.text("confirm.total"), QStringLiteral("¥10.30"));
    EXPECT_EQ(run.text("confirm.payAmount"), QStringLiteral("¥10.30"));
    EXPECT_EQ(run.text("confirm.paySubtitle"), QStringLiteral("支持 USDT / KWO 支付"));
    EXPECT_EQ(run.find<QWidget>("confirm.currency.USDT"), nullptr) << "the product names no currencies";
    ASSERT_TRUE(run.until([&] { return run.find<shop::ShopPicture>("confirm.picture")->hasPicture(); }));
    testsupport::screenshot(&run.window, QStringLiteral("shop-order-confirmation"));

    // The buyer taps three times before the shop answers: one order.
    auto* pay = run.find<QPushButton>("confirm.pay");
    ShopScreen::tap(pay);
    pay->click();
    run.page->_submitOrder();
    ASSERT_TRUE(run.until([&] { return dynamic_cast<finance::TolvanaPaymentPage*>(run.root->top()) != nullptr; }));
    EXPECT_EQ(run.server.requestCount("/payment/tolvana/order"), 1);
    ASSERT_EQ(run.shop.orderIds().size(), 1);
    const QString orderId = run.shop.orderIds().first();
    auto* payment = static_cast<finance::TolvanaPaymentPage*>(run.root->top());
    EXPECT_EQ(payment->flow().orderId(), orderId);
    // Priced in yuan, paid in USDT at the rate the app shows (0.14 USD a yuan): ¥10.30 is 1.442, 1.44 USDT.
    EXPECT_EQ(payment->flow().amount(), QStringLiteral("1.44"));
    EXPECT_EQ(payment->flow().currency(), QStringLiteral("USDT"));
    EXPECT_EQ(run.root->depth(), 2) << "the payment step replaced the confirmation";
    EXPECT_EQ(run.shop.stock("1021"), 97);

    const auto sent = run.server.requests();
    QStringList buyerIds;
    for (const fakehttp::Request& r : sent) {
        if (r.path == "/order/prepare-order" || r.path == "/payment/tolvana/order")
            buyerIds << QJsonDocument::fromJson(r.body).object().value("buyerOrderId").toString();
    }
    ASSERT_EQ(buyerIds.size(), 2);
    EXPECT_NE(buyerIds[0], buyerIds[1]) << "each request makes its own order number";
    const QJsonObject order
        = QJsonDocument::fromJson(std::find_if(sent.begin(), sent.end(),
                                      [](const fakehttp::Request& r) { return r.path == "/payment/tolvana/order"; })
                                      ->body)
              .object();
    EXPECT_EQ(order.value("address").toString(), QStringLiteral("南山区粤海街道科技园1号"));
    EXPECT_EQ(order.value("pingkuProvinceId").toInteger(), 19);
    EXPECT_FALSE(order.contains("pingkuCityId"));
    EXPECT_EQ(order.value("currency").toString(), QStringLiteral("USDT"));

    // The buyer pays in the wallet once; a second payment of the same order is refused.
    EXPECT_EQ(run.finance.payOrder(orderId), QStringLiteral("SUCCESS"));
    EXPECT_EQ(run.finance.ledger().balance(fakefinance::FakeFinance::defaultEmail(), "USDT"), "98.56");
    EXPECT_EQ(run.finance.payOrder(orderId), QStringLiteral("SUCCESS"));
    EXPECT_EQ(run.finance.ledger().balance(fakefinance::FakeFinance::defaultEmail(), "USDT"), "98.56");
    EXPECT_EQ(run.shop.order(orderId).value("status").toInt(), 2);

    // The payment step sees the payment, and its result page opens the order's detail in this engine.
    ASSERT_TRUE(run.until([&] {
        run.time.advance(2000);
        return dynamic_cast<finance::PaymentSuccessPage*>(run.root->top()) != nullptr;
    }));
    ShopScreen::tap(run.find<QPushButton>("paymentSuccess.viewOrder"));
    ASSERT_TRUE(run.until([&] { return dynamic_cast<shop::OrderDetailPage*>(run.root->top()) != nullptr; }));
    auto* detail = static_cast<shop::OrderDetailPage*>(run.root->top());
    ASSERT_TRUE(run.until([&] { return !detail->state().loading; }));
    EXPECT_EQ(detail->state().orderId, orderId);
    EXPECT_EQ(detail->state()._statusText(), QStringLiteral("待发货"));
    // Back from the paid order leads to the orders, with no order sheet one tap away.
    ASSERT_EQ(run.root->depth(), 3);
    ShopScreen::tap(run.find<QPushButton>("detail.back"));
    ASSERT_TRUE(run.until([&] { return dynamic_cast<shop::MyOrdersPage*>(run.root->top()) != nullptr; }));
    EXPECT_EQ(run.root->depth(), 2) << "the orders lie on the shop's home";

    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("13800138000")) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("科技园"))) << line.toStdString();
    }
}

TEST(ConfirmOrderPage, CurrenciesBalancesAndTheirAmounts)
{
    ConfirmRun run;
    run.finance.ledger().setBalance(fakefinance::FakeFinance::defaultEmail(), "KWO", "12.3");
    run.shop.addProduct({ { "id", "301" }, { "name", QStringLiteral("茶叶") }, { "categoryId", "2" },
        { "price", "6.80" }, { "supportedCurrencies", "KWO,USDT" },
        { "specs",
            QJsonArray { QJsonObject {
                { "id", "3011" }, { "name", QStringLiteral("一盒") }, { "price", "6.80" }, { "stock", 9 } } } } });
    run.openPage(run.addAddress(), 2, "301", "3011");
    run.waitLoaded();
    EXPECT_EQ(run.text("confirm.currency.KWO.balance"), QStringLiteral("12.30"));
    EXPECT_EQ(run.text("confirm.currency.USDT.balance"), QStringLiteral("100.00"));
    EXPECT_EQ(run.text("confirm.paySubtitle"), QStringLiteral("KWO  余额 12.30"));
    EXPECT_EQ(run.text("confirm.unitPrice"), QStringLiteral("KWO 10.00"));
    EXPECT_EQ(run.text("confirm.total"), QStringLiteral("KWO 30.00"));
    ShopScreen::tap(run.find<QPushButton>("confirm.currency.USDT"));
    testsupport::drainEvents();
    EXPECT_EQ(run.text("confirm.unitPrice"), QStringLiteral("USDT 6.80"));
    EXPECT_EQ(run.text("confirm.expressFee"), QStringLiteral("USDT 10.00")) << "the fee keeps its value";
    EXPECT_EQ(run.text("confirm.total"), QStringLiteral("USDT 23.60"));
    EXPECT_EQ(run.server.requestCount("/order/prepare-order"), 1) << "a currency change asks no new fee";
}

TEST(ConfirmOrderPage, WithoutAnAddressOrWhenTheShopRefuses)
{
    ConfirmRun run;
    run.openPage(QStringLiteral("nope"));
    run.waitLoaded();
    EXPECT_EQ(run.text("confirm.addressEmpty"), QStringLiteral("请添加收货地址"));
    ShopScreen::tap(run.find<QPushButton>("confirm.pay"));
    testsupport::drainEvents();
    EXPECT_EQ(run.server.requestCount("/payment/tolvana/order"), 0);
    EXPECT_EQ(run.toastText(), QStringLiteral("请先选择收货地址"));

    ConfirmRun sold;
    sold.openPage(sold.addAddress(), 200);
    sold.waitLoaded();
    ShopScreen::tap(sold.find<QPushButton>("confirm.pay"));
    ASSERT_TRUE(sold.until(
        [&] { return sold.server.requestCount("/payment/tolvana/order") == 1 && !sold.page->state().submitting; }));
    EXPECT_EQ(sold.toastText(), QStringLiteral("库存不足"));
    EXPECT_EQ(sold.root->top(), sold.page) << "the buyer may pay again";
    EXPECT_TRUE(sold.find<QPushButton>("confirm.pay")->isEnabled());

    // Accepted, but without an order id: there is nothing to pay, and the buyer is told so.
    ConfirmRun noId;
    noId.openPage(noId.addAddress());
    noId.waitLoaded();
    noId.server.route("POST", "/payment/tolvana/order", [](const fakehttp::Request&) {
        return fakehttp::Response::json(R"({"code":0,"msg":"ok","data":{"usdtAmount":10.3,"tradeNo":"T1"}})");
    });
    ShopScreen::tap(noId.find<QPushButton>("confirm.pay"));
    ASSERT_TRUE(noId.until(
        [&] { return noId.server.requestCount("/payment/tolvana/order") == 1 && !noId.page->state().submitting; }));
    EXPECT_EQ(noId.toastText(), QStringLiteral("创建订单失败"));
    EXPECT_EQ(noId.root->top(), noId.page) << "no payment step for an order that has no id";
}

TEST(ConfirmOrderPage, AnOrderWhoseAnswerWasLostIsBookedOnceWhenPaidAgain)
{
    ConfirmRun run;
    run.openPage(run.addAddress());
    run.waitLoaded();
    // The shop books the order, but its answer never reaches the phone.
    run.shop.loseAnswers("/payment/tolvana/order", true);
    ShopScreen::tap(run.find<QPushButton>("confirm.pay"));
    ASSERT_TRUE(run.until(
        [&] { return run.server.requestCount("/payment/tolvana/order") >= 1 && !run.page->state().submitting; }));
    EXPECT_TRUE(run.toastText().startsWith(QStringLiteral("提交订单失败: "))) << run.toastText().toStdString();
    EXPECT_EQ(run.root->top(), run.page);
    ASSERT_EQ(run.shop.orderIds().size(), 1) << "the lost answer's order stands on the shop";

    // Paying again, once the answers come through, pays that order and books no second one.
    run.shop.loseAnswers("/payment/tolvana/order", false);
    const int asked = run.server.requestCount("/payment/tolvana/order");
    ShopScreen::tap(run.find<QPushButton>("confirm.pay"));
    ASSERT_TRUE(run.until([&] { return dynamic_cast<finance::TolvanaPaymentPage*>(run.root->top()) != nullptr; }));
    EXPECT_EQ(run.server.requestCount("/payment/tolvana/order"), asked + 1);
    ASSERT_EQ(run.shop.orderIds().size(), 1);
    EXPECT_EQ(run.shop.stock("1021"), 97) << "three pieces taken once";
    auto* payment = static_cast<finance::TolvanaPaymentPage*>(run.root->top());
    EXPECT_EQ(payment->flow().orderId(), run.shop.orderIds().first());
    EXPECT_EQ(payment->flow().amount(), QStringLiteral("1.44"));
}

TEST(ConfirmOrderPage, ALoadThatFailsSaysSoAndLoadsAgain)
{
    struct Case {
        const char* path;
        const char* what;
    };
    const Case cases[] = {
        { "/product/get-details", "the product" },
        { "/address/get-details", "the delivery address" },
        { "/order/prepare-order", "the express fee" },
        { "/api/user/usertoken", "the balances" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfirmRun run;
        run.server.setFailure(QString::fromLatin1(c.path), fakehttp::Failure::Http500, 1);
        run.openPage(run.addAddress());
        run.waitLoaded();
        // Not an order priced at 0, an address to add or balances of 0.00.
        EXPECT_EQ(run.text("status.message"), QStringLiteral("加载失败"));
        EXPECT_FALSE(run.find<QPushButton>("confirm.pay")->isVisible()) << "nothing to pay on a page that failed";
        if (&c == &cases[0])
            testsupport::screenshot(&run.window, QStringLiteral("shop-order-confirmation-failed"));

        ShopScreen::tap(run.find<QPushButton>("status.button"));
        run.waitLoaded();
        EXPECT_FALSE(run.page->state().loadFailed);
        EXPECT_EQ(run.text("confirm.contactName"), QStringLiteral("王小明"));
        EXPECT_EQ(run.text("confirm.total"), QStringLiteral("¥10.30"));
        EXPECT_TRUE(run.find<QPushButton>("confirm.pay")->isVisible());
        EXPECT_EQ(run.page->state().balanceOf("USDT"), QStringLiteral("100.00"));
    }

    // A product the shop does not give is no order of 0.00 either.
    ConfirmRun gone;
    gone.openPage(gone.addAddress(), 1, QStringLiteral("999"), QStringLiteral("9991"));
    gone.waitLoaded();
    EXPECT_EQ(gone.text("status.message"), QStringLiteral("加载失败"));
    EXPECT_EQ(gone.server.requestCount("/payment/tolvana/order"), 0);
}
