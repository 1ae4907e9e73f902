#include "FinanceScreen.h"
#include "finance/PaymentSuccessPage.h"
#include "finance/TolvanaPaymentPage.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

using namespace finance;
using fakefinance::FakeFinance;
using financetest::FinanceScreen;

namespace {

struct PaymentRun : FinanceScreen {
    TolvanaPaymentPage* page = nullptr;
    QStringList opened; // order detail pages opened

    explicit PaymentRun(const QString& amount = QStringLiteral("12.5"), const QString& balance = QStringLiteral("100"))
    {
        finance.ledger().setBalance(FakeFinance::defaultEmail(), "USDT", balance);
        finance.addShopOrder(QStringLiteral("O-1"), amount);
        page = inEngine([&] {
            return new TolvanaPaymentPage(
                QStringLiteral("O-1"), amount, QStringLiteral("USDT"), [this](const QString& id) {
                    opened << id;
                    auto* detail = new QLabel(QStringLiteral("order ") + id);
                    detail->setObjectName(QStringLiteral("orderDetail"));
                    return detail;
                });
        });
        inEngine([&] { root->push(page); });
        testsupport::drainEvents();
    }
    const TolvanaPaymentFlow::State& state() { return page->flow().state(); }
    // One poll: the 2 s tick, then its answer.
    void tick()
    {
        const int before = server.requestCount(FakeFinance::kShopQuery);
        time.advance(TolvanaPaymentFlow::kPollIntervalMs);
        until([&] { return server.requestCount(FakeFinance::kShopQuery) > before && !page->flow().state().querying; });
    }
    QString text(const QString& name)
    {
        return find<QLabel>(name) ? find<QLabel>(name)->text() : QStringLiteral("<none>");
    }
    void click(const QString& name)
    {
        auto* button = find<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
};

} // namespace

TEST(PaymentStep, APaymentInTheWalletSucceedsAndMovesTheMoney)
{
    PaymentRun run;
    EXPECT_EQ(run.state().status, TolvanaStatus::pending);
    EXPECT_EQ(run.text("payment.amount"), QStringLiteral("12.50"));
    EXPECT_FALSE(run.find<QLabel>("payment.lastLine")->isVisible()) << "no query yet";
    EXPECT_FALSE(run.find<QWidget>("payment.tradeNoRow")->isVisible());
    EXPECT_FALSE(run.find<QWidget>("payment.link")->isVisible());

    run.tick();
    EXPECT_EQ(run.state().lastResult, QStringLiteral("PENDING"));
    EXPECT_EQ(run.text("payment.countLine"), QStringLiteral("已查询 1 次 | 最多 120 次"));
    EXPECT_TRUE(run.text("payment.lastLine").endsWith(QStringLiteral(" | 结果: PENDING")));
    EXPECT_EQ(run.text("payment.caption"), QStringLiteral("正在等待支付结果... (1/120)"));
    testsupport::screenshot(run.root, QStringLiteral("finance-payment-pending"));
    EXPECT_EQ(run.finance.ledger().balance(FakeFinance::defaultEmail(), "USDT"), "100.00") << "nothing paid yet";

    // The user pays in the wallet; the next query sees it.
    EXPECT_EQ(run.finance.payOrder(QStringLiteral("O-1")), QStringLiteral("SUCCESS"));
    run.tick();
    EXPECT_EQ(run.state().status, TolvanaStatus::success);
    EXPECT_EQ(run.finance.ledger().balance(FakeFinance::defaultEmail(), "USDT"), "87.50");
    EXPECT_FALSE(run.page->flow().isPolling());
    EXPECT_EQ(run.root->depth(), 2) << "the success view shows for 500 ms first";
    run.time.advance(500);
    testsupport::drainEvents();
    auto* success = dynamic_cast<PaymentSuccessPage*>(run.root->top());
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(run.text("paymentSuccess.orderId"), QStringLiteral("订单号：O-1"));
    testsupport::screenshot(run.root, QStringLiteral("finance-payment-success"));
    run.click("paymentSuccess.viewOrder");
    testsupport::drainEvents();
    EXPECT_EQ(run.opened, QStringList { "O-1" });
    EXPECT_EQ(run.root->top()->objectName(), QStringLiteral("orderDetail"));
    EXPECT_EQ(run.root->depth(), 2) << "the detail page replaced the success page";
}

TEST(PaymentStep, QueryAnswersAndTheirEffects)
{
    struct Case {
        const char* what;
        QByteArray body; // the query's answer; empty: the scripted status
        QString status;
        TolvanaStatus expected;
        QString lastResult;
        bool polling;
    };
    const QList<Case> cases {
        { "success in lower case", {}, "success", TolvanaStatus::success, "SUCCESS", false },
        { "failed", {}, "FAILED", TolvanaStatus::failed, "FAILED", false },
        { "another status", {}, "PROCESSING", TolvanaStatus::pending, "PROCESSING", true },
        { "code as text", R"({"code":"0","data":{"status":"SUCCESS"}})", {}, TolvanaStatus::pending, "查询失败", true },
        { "no data", R"({"code":0,"msg":"ok"})", {}, TolvanaStatus::pending, "查询失败", true },
        { "not JSON", "<html>", {}, TolvanaStatus::pending, "网络错误", true },
    };
    for (const Case& c : cases) {
        PaymentRun run;
        if (c.body.isEmpty())
            run.finance.scriptPaymentStatuses(QStringLiteral("O-1"), { c.status });
        else
            run.finance.failNext(FakeFinance::kShopQuery, 200, c.body);
        run.tick();
        EXPECT_EQ(run.state().status, c.expected) << c.what;
        EXPECT_EQ(run.state().lastResult, c.lastResult) << c.what;
        EXPECT_EQ(run.page->flow().isPolling(), c.polling) << c.what;
        if (c.expected == TolvanaStatus::failed) {
            EXPECT_EQ(run.text("payment.errorTitle"), QStringLiteral("支付失败")) << c.what;
            EXPECT_EQ(run.text("payment.errorMessage"), QStringLiteral("支付失败")) << c.what;
        }
    }
}

TEST(PaymentStep, TimeOutThenPayAgainWithoutPayingTwice)
{
    PaymentRun run;
    for (int i = 0; i < TolvanaPaymentFlow::kMaxPolls; ++i)
        run.tick();
    EXPECT_EQ(run.state().status, TolvanaStatus::pending);
    EXPECT_EQ(run.state().pollCount, 120);
    run.time.advance(TolvanaPaymentFlow::kPollIntervalMs);
    testsupport::drainEvents();
    EXPECT_EQ(run.state().status, TolvanaStatus::failed);
    EXPECT_EQ(run.text("payment.errorMessage"), QStringLiteral("支付超时，请重试"));
    EXPECT_EQ(run.server.requestCount(FakeFinance::kShopQuery), 120);
    testsupport::screenshot(run.root, QStringLiteral("finance-payment-timeout"));

    // Paying again creates a payment and polls from 0 with its trade number.
    run.click("payment.retry");
    run.until([&] { return run.state().status == TolvanaStatus::pending; });
    EXPECT_EQ(run.finance.paymentsCreated(QStringLiteral("O-1")), 1);
    EXPECT_EQ(run.state().pollCount, 0);
    ASSERT_TRUE(run.state().tradeNo.has_value());
    testsupport::drainEvents();
    EXPECT_TRUE(run.find<QWidget>("payment.tradeNoRow")->isVisible());
    EXPECT_TRUE(run.find<QWidget>("payment.link")->isVisible());
    FinanceScreen::tap(run.find<QWidget>("payment.link"));
    EXPECT_EQ(QApplication::clipboard()->text(), *run.state().payUrl);
    // The copy is confirmed by a snack bar that stays four seconds.
    const int queriesBefore = run.server.requestCount(FakeFinance::kShopQuery);
    const auto notice = [&] {
        for (::Toast* toast : run.window.findChildren<::Toast*>())
            if (toast->isShowing())
                return toast->text();
        return QString();
    };
    EXPECT_EQ(notice(), QStringLiteral("支付链接已复制"));
    testsupport::screenshot(&run.window, QStringLiteral("finance-payment-link-copied"));
    run.time.advance(3900);
    EXPECT_EQ(notice(), QStringLiteral("支付链接已复制"));
    run.time.advance(200);
    EXPECT_EQ(notice(), QString());
    // The polls those four seconds started have answered.
    run.until(
        [&] { return run.server.requestCount(FakeFinance::kShopQuery) == queriesBefore + 2 && !run.state().querying; });
    run.tick();
    EXPECT_EQ(run.server.lastRequest(FakeFinance::kShopQuery).query.queryItemValue("tradeNo"), *run.state().tradeNo);

    // Failed again; meanwhile the earlier payment went through: no second payment.
    run.finance.scriptPaymentStatuses(QStringLiteral("O-1"), { "FAILED" });
    // A poll already on its way may still answer "pending"; the next one tells.
    ASSERT_TRUE(run.until([&] { return run.state().status == TolvanaStatus::failed; }, 1000));
    run.finance.payOrder(QStringLiteral("O-1"));
    run.click("payment.retry");
    run.until([&] { return run.state().status == TolvanaStatus::success; });
    EXPECT_EQ(run.finance.paymentsCreated(QStringLiteral("O-1")), 1);
    EXPECT_EQ(run.finance.ledger().balance(FakeFinance::defaultEmail(), "USDT"), "87.50");
}

TEST(PaymentStep, CreateFailuresShowTheirMessages)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        QString message;
    };
    const QList<Case> cases {
        { "refused with a message", 200, R"({"code":409,"msg":"订单已关闭"})", "订单已关闭" },
        { "refused without one", 200, R"({"code":1})", "创建支付订单失败" },
        { "refused, its trade number no text", 200, R"({"code":409,"msg":"订单已关闭","data":{"trade_no":12}})",
            "订单已关闭" },
        { "trade number not a text", 200, R"({"code":0,"data":{"trade_no":12,"status":"PENDING"}})",
            "创建支付订单失败，请重试" },
        { "server error", 500, "{}", "创建支付订单失败，请重试" },
    };
    for (const Case& c : cases) {
        PaymentRun run;
        run.finance.scriptPaymentStatuses(QStringLiteral("O-1"), { "FAILED" });
        run.tick();
        run.finance.failNext(FakeFinance::kShopCreate, c.status, c.body);
        run.click("payment.retry");
        run.until([&] { return run.state().status == TolvanaStatus::error; });
        EXPECT_EQ(run.state().status, TolvanaStatus::error) << c.what;
        EXPECT_EQ(run.text("payment.errorTitle"), QStringLiteral("发生错误")) << c.what;
        EXPECT_EQ(run.text("payment.errorMessage"), c.message) << c.what;
    }
}

TEST(PaymentStep, LeavingAsksOnlyFromTheBackArrowAndLateAnswersOpenNothing)
{
    PaymentRun run;
    run.click("payment.back");
    testsupport::drainEvents();
    ASSERT_EQ(run.root->overlayCount(), 1);
    run.click("cancelPay.continue");
    testsupport::drainEvents();
    EXPECT_EQ(run.root->overlayCount(), 0);
    EXPECT_EQ(run.root->depth(), 2);
    // The system back asks too.
    EXPECT_TRUE(run.root->maybePop());
    testsupport::drainEvents();
    ASSERT_EQ(run.root->overlayCount(), 1);
    testsupport::screenshot(run.root, QStringLiteral("finance-payment-cancel"));

    // A success answer already on its way when the user leaves opens nothing.
    run.finance.payOrder(QStringLiteral("O-1"));
    run.server.setDelayMs(FakeFinance::kShopQuery, 200);
    run.time.advance(TolvanaPaymentFlow::kPollIntervalMs);
    run.click("cancelPay.confirm");
    testsupport::drainEvents();
    EXPECT_EQ(run.root->depth(), 1);
    testsupport::runUntil([] { return false; }, 400);
    run.time.advance(1000);
    testsupport::drainEvents();
    EXPECT_EQ(run.root->depth(), 1);
    EXPECT_EQ(run.root->overlayCount(), 0);

    // "返回订单" leaves without asking.
    PaymentRun other;
    other.finance.scriptPaymentStatuses(QStringLiteral("O-1"), { "FAILED" });
    other.tick();
    other.click("payment.backToOrder");
    testsupport::drainEvents();
    EXPECT_EQ(other.root->depth(), 1);
    EXPECT_EQ(other.root->overlayCount(), 0);
}

TEST(PaymentStep, SuccessPageLeadsHome)
{
    FinanceScreen screen;
    screen.inEngine([&] {
        screen.root->push(new QLabel(QStringLiteral("order list")));
        screen.root->push(new PaymentSuccessPage(QStringLiteral("O-9")));
    });
    ASSERT_EQ(screen.root->depth(), 3);
    screen.find<QPushButton>(QStringLiteral("paymentSuccess.home"))->click();
    testsupport::drainEvents();
    EXPECT_EQ(screen.root->depth(), 1);
}
