// The exchange page against the finance fake: balances, quotes with and
// without feedback, the local estimate, the trial preview and the booked
// exchange, and what each failure shows.
#include "cards/ExchangePage.h"

#include "CardsScreen.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace cardsrun;
using cards::ExchangePage;

namespace {

struct ExchangeScreen : CardsScreen {
    ExchangePage* page = nullptr;
    explicit ExchangeScreen(const std::function<void(CardsScreen&)>& setUp = {})
    {
        finance.ledger().setBalance(kUser, "USDT", "100");
        finance.ledger().setBalance(kUser, "HKD", "50");
        if (setUp)
            setUp(*this);
        page = start<ExchangePage>();
        EXPECT_TRUE(
            testsupport::runUntil([this] { return !page->balancesLoading() && requestsTo("/api/coin/convert") > 0; }));
        testsupport::drainEvents();
    }
    void type(const QString& amount) { find<QLineEdit>("exchange.amount")->setText(amount); }
    QJsonObject lastConvert() const
    {
        return QJsonDocument::fromJson(requests("/api/coin/convert").last().body).object();
    }
};

} // namespace

TEST(ExchangePage, QuotesEstimatesAndBooksOnlyWhenConfirmed)
{
    ExchangeScreen s;
    ASSERT_TRUE(testsupport::runUntil([&] { return s.page->quote().rate().has_value(); }));
    EXPECT_EQ(s.text("exchange.rateLine"), "1 USDT = 1.0000 USD");
    EXPECT_EQ(s.text("exchange.fromBalance"), "100.00 USDT");
    EXPECT_EQ(s.text("exchange.toBalance"), "0.00 USD");
    EXPECT_EQ(s.lastConvert(),
        (QJsonObject {
            { "from_currency", "USDT" }, { "to_currency", "USD" }, { "amount", "1" }, { "pre_transfer", true } }));
    EXPECT_EQ(s.text("exchange.expected"), "0");

    // Choosing HKD as the target quotes again; the estimate follows the new rate.
    s.type("10");
    EXPECT_EQ(s.text("exchange.expected"), "10.00");
    s.click("exchange.to.HKD");
    EXPECT_EQ(s.text("exchange.rateLine"), "1 USDT = --- HKD") << "cleared until the new quote";
    ASSERT_TRUE(testsupport::runUntil([&] { return s.page->quote().rate() == "7.8125"; }));
    EXPECT_EQ(s.text("exchange.expected"), "78.13");
    EXPECT_EQ(s.find("exchange.from.HKD"), nullptr);
    EXPECT_NE(s.find("exchange.from.USD"), nullptr);
    // A swap clears the rate until the new pair's quote; the estimate follows it.
    s.click("exchange.swap");
    EXPECT_EQ(s.text("exchange.rateLine"), "1 HKD = --- USDT");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.page->quote().rate() == "0.1280"; }));
    EXPECT_EQ(s.text("exchange.expected"), "1.28");
    s.click("exchange.swap");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.page->quote().rate() == "7.8125"; }));
    EXPECT_EQ(s.text("exchange.expected"), "78.13");
    testsupport::drainEvents();
    testsupport::screenshot(s.page, QStringLiteral("cards-exchange"));

    // The trial previews without booking; the sheet shows the fee.
    const int requests = s.requestsTo("/api/coin/convert");
    s.click("exchange.submit");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet") != nullptr; }));
    EXPECT_EQ(s.requestsTo("/api/coin/convert"), requests + 1);
    EXPECT_EQ(s.lastConvert().value("amount").toString(), "10");
    EXPECT_EQ(s.balance("USDT"), "100.00") << "a trial books nothing";
    EXPECT_EQ(s.text("exchangeSheet.pay"), "🇺🇸 10 USDT");
    EXPECT_EQ(s.text("exchangeSheet.receive"), "🇭🇰 77.34 HKD");
    EXPECT_EQ(s.text("exchangeSheet.rate"), "1 USDT = 7.8125 HKD");
    EXPECT_EQ(s.text("exchangeSheet.fee"), "0.10 USDT") << "one per cent of what is paid, in its currency";
    testsupport::drainEvents();
    testsupport::screenshot(s.find("exchangeSheet"), QStringLiteral("cards-exchange-confirm"));

    s.click("exchangeSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeResult") != nullptr; }));
    EXPECT_EQ(s.lastConvert().value("pre_transfer"), QJsonValue(false)) << "only the confirmed exchange books";
    EXPECT_EQ(s.balance("USDT"), "90.00");
    EXPECT_EQ(s.balance("HKD"), "127.34") << "77.34375 booked at the cent";
    EXPECT_EQ(s.text("exchangeResult.title"), "Exchange Successful");
    EXPECT_EQ(s.text("exchangeResult.received"), "🇭🇰 77.34 HKD");
    const int userLoads = s.requestsTo("/api/user/usertoken");
    s.click("exchangeResult.continue");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.text("exchange.fromBalance") == "90.00 USDT"; }));
    EXPECT_GT(s.requestsTo("/api/user/usertoken"), userLoads);
    EXPECT_EQ(s.find<QLineEdit>("exchange.amount")->text(), "");
    EXPECT_EQ(s.page->quote().expected(), std::nullopt);
    EXPECT_EQ(s.page->quote().rate(), "7.8125") << "the rate stays";
}

TEST(ExchangePage, RefreshFeedbackAndItsTimes)
{
    testsupport::VirtualTime time;
    ExchangeScreen s([](CardsScreen& run) { run.finance.failNext("/api/coin/convert", 500); });
    EXPECT_EQ(s.text("exchange.rateLine"), "1 USDT = --- USD") << "a failed silent quote says nothing";
    EXPECT_FALSE(s.page->rateError());

    s.finance.failNext("/api/coin/convert", 429);
    s.click("exchange.refresh");
    EXPECT_TRUE(s.page->refreshing());
    ASSERT_TRUE(testsupport::runUntil([&] { return !s.page->refreshing(); }));
    ASSERT_TRUE(s.page->rateError());
    EXPECT_EQ(*s.page->rateError(), "Too many requests, try later");
    time.advance(3000);
    EXPECT_TRUE(time.runUntil([&] { return !s.page->rateError(); }));

    s.finance.failNextWithCode("/api/coin/convert", 500, QStringLiteral("pair closed"));
    s.click("exchange.refresh");
    ASSERT_TRUE(testsupport::runUntil([&] { return !s.page->refreshing(); }));
    EXPECT_EQ(s.page->rateError().value_or(""), "pair closed");

    s.click("exchange.refresh");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.page->rateUpdated(); }));
    EXPECT_FALSE(s.page->rateError());
    EXPECT_EQ(s.page->quote().rate(), "1.0000");
    time.advance(2000);
    EXPECT_TRUE(time.runUntil([&] { return !s.page->rateUpdated(); }));
}

TEST(ExchangePage, TrialAndExecutionFailures)
{
    ExchangeScreen s;
    s.click("exchange.submit");
    EXPECT_TRUE(testsupport::runUntil([&] { return s.toast() == "Please enter amount"; }));

    s.type("1.2.3");
    s.finance.failNextWithCode("/api/coin/convert", 400, QStringLiteral("amount invalid"));
    s.click("exchange.submit");
    EXPECT_TRUE(testsupport::runUntil([&] { return s.toast() == "amount invalid"; }));
    EXPECT_EQ(s.lastConvert().value("amount").toString(), "1.2.3") << "sent as typed";

    s.type("20");
    s.click("exchange.submit");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet") != nullptr; }));
    s.finance.failNext("/api/coin/convert", 503);
    s.click("exchangeSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet.error")->isVisible(); }));
    EXPECT_TRUE(s.text("exchangeSheet.error").contains("Exchange Failed: "))
        << s.text("exchangeSheet.error").toStdString();
    EXPECT_TRUE(s.find("exchangeSheet.confirm")->isEnabled());
    EXPECT_EQ(s.balance("USDT"), "100.00");

    s.finance.failNextWithCode("/api/coin/convert", 400, QStringLiteral("limit reached"));
    s.click("exchangeSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeResult") != nullptr; }));
    EXPECT_EQ(s.find("exchangeSheet"), nullptr) << "a refusal closes the sheet";
    EXPECT_EQ(s.text("exchangeResult.title"), "Exchange Failed");
    EXPECT_EQ(s.text("exchangeResult.message"), "limit reached");
    s.click("exchangeResult.close");
    testsupport::drainEvents();
    EXPECT_EQ(s.find<QLineEdit>("exchange.amount")->text(), "20") << "the amount stays";
    EXPECT_EQ(s.balance("USDT"), "100.00");
}

// The execution carries no request id: after a lost reply the page books it
// again only once the balances show that the first was not booked.
TEST(ExchangePage, AnExecutionWhoseReplyWasLostIsBookedOnce)
{
    struct Case {
        const char* name;
        bool balanceReadFailsToo; // the balances cannot be read right after the loss
    };
    for (const Case& c :
        { Case { "booked, balances read at once", false }, Case { "booked, balances unread", true } }) {
        SCOPED_TRACE(c.name);
        ExchangeScreen s;
        s.type("20");
        s.click("exchange.submit");
        ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet") != nullptr; }));
        s.finance.loseNextReply("/api/coin/convert", 504, 1, [&] {
            if (c.balanceReadFailsToo)
                s.finance.failNext("/api/user/usertoken", 503);
        });
        s.click("exchangeSheet.confirm");
        EXPECT_FALSE(s.find("exchangeSheet.confirm")->isEnabled()) << "busy while it runs";
        if (c.balanceReadFailsToo) {
            ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet.error")->isVisible(); }));
            EXPECT_EQ(s.text("exchangeSheet.error"),
                "⚠ The outcome is not known yet: confirming again checks your balance first and never pays twice");
            EXPECT_TRUE(s.find("exchangeSheet.confirm")->isEnabled());
            s.click("exchangeSheet.confirm");
        }
        ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeResult") != nullptr; }));
        EXPECT_EQ(s.text("exchangeResult.title"), "Exchange Successful");
        int executions = 0;
        for (const fakehttp::Request& r : s.requests("/api/coin/convert"))
            executions += QJsonDocument::fromJson(r.body).object().value("pre_transfer") == QJsonValue(false);
        EXPECT_EQ(executions, 1);
        EXPECT_EQ(s.balance("USDT"), "80.00") << "paid once";
    }
}

TEST(ExchangePage, AFailedBalanceLoadSaysSoAndRetries)
{
    ExchangeScreen s([](CardsScreen& run) { run.finance.failNext("/api/user/usertoken", 503); });
    EXPECT_TRUE(s.page->balancesFailed());
    QWidget* failed = s.find("exchange.failed");
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->isVisible());
    EXPECT_FALSE(s.find("exchange.submit")->isVisible()) << "nothing to book without the balances";
    EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), "Load failed");
    testsupport::screenshot(s.page, QStringLiteral("cards-exchange-load-failed"));
    failed->findChild<QPushButton*>("status.button")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !s.page->balancesFailed(); }));
    EXPECT_EQ(s.text("exchange.fromBalance"), "100.00 USDT");
    EXPECT_TRUE(s.find("exchange.submit")->isVisible());
}

// A lost exchange found booked when another is confirmed: that other one is
// not sent, and the person is told to look first.
TEST(ExchangePage, AnEarlierLostExchangeFoundBookedStopsTheNextOne)
{
    ExchangeScreen s;
    s.type("20");
    s.click("exchange.submit");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet") != nullptr; }));
    s.finance.loseNextReply("/api/coin/convert", 504, 1, [&] { s.finance.failNext("/api/user/usertoken", 503); });
    s.click("exchangeSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet.confirm")->isEnabled(); }));
    s.click("exchangeSheet.cancel");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet") == nullptr; }));
    s.type("30");
    s.click("exchange.submit");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("exchangeSheet") != nullptr; }));
    s.click("exchangeSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] {
        return s.text("exchangeSheet.error").contains("Your earlier one went through");
    })) << s.text("exchangeSheet.error").toStdString();
    EXPECT_EQ(s.find("exchangeResult"), nullptr);
    EXPECT_EQ(s.balance("USDT"), "80.00") << "the earlier 20 only";
}
