// The finance fake keeps exact balances that change as money moves, and its
// statements page and filter as the server's do.
#include "ApiRun.h"
#include "FakeShop.h"

#include <QJsonArray>

using apitest::ApiRun;

namespace {

QJsonObject dataOf(const std::optional<ApiReply>& reply)
{
    EXPECT_TRUE(reply && reply->ok);
    return reply ? reply->body.value("data").toObject() : QJsonObject();
}

QJsonArray listOf(const std::optional<ApiReply>& reply)
{
    EXPECT_TRUE(reply && reply->ok);
    return reply ? reply->body.value("data").toArray() : QJsonArray();
}

int codeOf(const std::optional<ApiReply>& reply)
{
    return reply ? reply->body.value("code").toInt() : -1;
}

} // namespace

TEST(FakeFinanceMoney, TransfersConversionsAndCardsMoveExactAmounts)
{
    ApiRun run;
    const QString me = QStringLiteral("me@b.co");
    run.authTokens = { run.finance.issueTokens(me).value("token").toString() };
    fakefinance::FakeLedger& ledger = run.finance.ledger();
    ledger.setBalance(me, "USDT", "100.10");
    ledger.setBalance(me, "KWO", "50");
    ledger.account(QStringLiteral("friend@b.co"));

    // 0.1 + 0.2 is exactly 0.3 here.
    ASSERT_EQ(codeOf(run.call([](auto& a) { return a.coinTransfer("friend@b.co", "USDT", "0.1", "t1"); })), 200);
    ASSERT_EQ(codeOf(run.call([](auto& a) { return a.coinTransfer("friend@b.co", "USDT", "0.2", "t2"); })), 200);
    // A repeat of the same request moves nothing again.
    ASSERT_EQ(codeOf(run.call([](auto& a) { return a.coinTransfer("friend@b.co", "USDT", "0.2", "t2"); })), 200);
    EXPECT_EQ(ledger.balance(me, "USDT"), "99.80");
    EXPECT_EQ(ledger.balance("friend@b.co", "USDT"), "0.30");

    const QList<std::tuple<const char*, QString, QString, QString>> refused {
        { "more than the balance", "friend@b.co", "USDT", "99.81" },
        { "an unknown user", "nobody@b.co", "USDT", "1" },
        { "a negative amount", "friend@b.co", "USDT", "-1" },
        { "an amount in exponent form", "friend@b.co", "USDT", "1e2" },
    };
    for (const auto& [what, to, currency, amount] : refused) {
        const auto reply
            = run.call([to, currency, amount](auto& a) { return a.coinTransfer(to, currency, amount, ""); });
        EXPECT_NE(codeOf(reply), 200) << what;
        EXPECT_FALSE(reply->body.value("msg").toString().isEmpty()) << what;
    }
    EXPECT_EQ(ledger.balance(me, "USDT"), "99.80") << "refused transfers move nothing";

    // A quote moves nothing; the conversion itself does, at the fixed rate less
    // 1 %, booked at the cent: 9.90 KWO at 0.68 is 6.732 USDT, 6.73.
    const QJsonObject quote = dataOf(run.call([](auto& a) { return a.convertCoin("KWO", "USDT", "10", true); }));
    EXPECT_EQ(quote.value("converted_amount").toString(), "6.80");
    EXPECT_EQ(ledger.balance(me, "KWO"), "50.00");
    ASSERT_EQ(codeOf(run.call([](auto& a) { return a.convertCoin("KWO", "USDT", "10", false); })), 200);
    EXPECT_EQ(ledger.balance(me, "KWO"), "40.00");
    EXPECT_EQ(ledger.balance(me, "USDT"), "106.53");

    // A card paid partly in KWO, recharged from USDT (the card gets the amount
    // less the fee the card names) and drawn back.
    ASSERT_EQ(
        codeOf(run.call([](auto& a) { return a.createCard({ { "card_type_id", 1 }, { "kwo_amount", "15" } }); })), 200);
    const QJsonArray cards = listOf(run.call([](auto& a) { return a.getUserCardList(); }));
    ASSERT_EQ(cards.size(), 1);
    const int cardId = cards.first().toObject().value("id").toInt();
    ASSERT_EQ(
        codeOf(run.call([cardId](auto& a) { return a.cardRecharge({ { "card_id", cardId }, { "amount", "6.53" } }); })),
        200);
    ASSERT_EQ(
        codeOf(run.call([cardId](auto& a) { return a.cardWithdraw({ { "card_id", cardId }, { "amount", "1.03" } }); })),
        200);
    EXPECT_NE(
        codeOf(run.call([cardId](auto& a) { return a.cardWithdraw({ { "card_id", cardId }, { "amount", "9" } }); })),
        200);
    const QJsonObject card = dataOf(run.call([cardId](auto& a) { return a.getCardDetail(QString::number(cardId)); }));
    EXPECT_EQ(card.value("balance").toString(), "5.43") << "6.53 less its fee of one per cent (0.07), less 1.03";

    const QJsonObject user = dataOf(run.call([](auto& a) { return a.getUserInfo(); }));
    EXPECT_EQ(user.value("email").toString(), me);
    EXPECT_EQ(user.value("usdt_amount").toString(), "101.02")
        << "the 1.03 drawn back less its fee of one per cent (0.01)";
    EXPECT_EQ(user.value("kwo_amount").toString(), "25.00");
    EXPECT_EQ(user.value("all_usd_amount").toString(), "118.02") << "USDT one to one, KWO at 0.68";
}

TEST(FakeFinanceMoney, StatementsPageAndFilterByChannelAndDays)
{
    ApiRun run;
    run.authTokens = { run.valid() };
    fakefinance::FakeLedger& ledger = run.finance.ledger();
    const QString me = QStringLiteral("a@b.co");
    const QDateTime start(QDate(2025, 3, 1), QTime(9, 30));
    for (int i = 0; i < 25; ++i) {
        ledger.addRecord(me, "USDT", i % 5 == 0 ? fakefinance::FakeLedger::Exchange : fakefinance::FakeLedger::Transfer,
            i % 2 == 0, QString::number(i + 1), QString(), start.addDays(i));
    }
    ledger.addRecord(me, "KWO", fakefinance::FakeLedger::Deposit, true, "5", "奖励", start);

    struct Case {
        const char* what;
        int page;
        QString channel, begin, end;
        int rows;
        QString firstDay;
    };
    const QList<Case> cases {
        { "first page, newest first", 1, {}, {}, {}, 20, "2025-03-25" },
        { "second page holds the rest", 2, {}, {}, {}, 5, "2025-03-05" },
        { "past the end", 3, {}, {}, {}, 0, {} },
        { "one channel", 1, "3", {}, {}, 5, "2025-03-21" },
        { "one day, both ends included", 1, {}, "2025-03-14", "2025-03-14", 1, "2025-03-14" },
        { "a range", 1, {}, "2025-03-10", "2025-03-12", 3, "2025-03-12" },
    };
    for (const Case& c : cases) {
        const auto reply = run.call([c](auto& a) { return a.getCashHistory(c.page, c.channel, c.begin, c.end); });
        const QJsonArray rows = listOf(reply);
        EXPECT_EQ(rows.size(), c.rows) << c.what;
        if (!rows.isEmpty()) {
            EXPECT_EQ(rows.first().toObject().value("create_time").toString().left(10), c.firstDay) << c.what;
        }
    }
    const QJsonArray kwo = listOf(run.call([](auto& a) { return a.getKwoHistory(1, 5); }));
    ASSERT_EQ(kwo.size(), 1);
    EXPECT_EQ(kwo.first().toObject().value("outorin").toInt(), 1);
    EXPECT_EQ(kwo.first().toObject().value("describe").toString(), QStringLiteral("奖励"));
    EXPECT_FALSE(listOf(run.call([](auto& a) { return a.getCashHistoryChannels(); })).isEmpty());

    // Money moved through the API shows up at the top of the statement.
    ledger.setBalance(me, "USDT", "10");
    ledger.account(QStringLiteral("f@b.co"));
    ASSERT_EQ(codeOf(run.call([](auto& a) { return a.coinTransfer("f@b.co", "USDT", "2.5", "x"); })), 200);
    const QJsonObject newest = listOf(run.call([](auto& a) { return a.getCashHistory(1); })).first().toObject();
    EXPECT_EQ(newest.value("amount").toString(), "2.50");
    EXPECT_EQ(newest.value("outorin").toInt(), 2);
}

TEST(FakeFinanceMoney, AnnouncementsRemittancesAndWithdrawals)
{
    ApiRun run;
    run.authTokens = { run.valid() };
    QJsonArray items;
    for (int i = 1; i <= 6; ++i)
        items.append(QJsonObject { { "id", i == 2 ? QJsonValue("2") : QJsonValue(i) },
            { "title", QString("t%1").arg(i) }, { "is_read", false } });
    run.finance.setAnnouncements(items);
    EXPECT_EQ(listOf(run.call([](auto& a) { return a.getAnnouncementList(); })).size(), 5);
    EXPECT_TRUE(dataOf(run.call([](auto& a) { return a.getAnnouncementDetail("2"); })).value("is_read").toBool());
    EXPECT_NE(codeOf(run.call([](auto& a) { return a.getAnnouncementDetail("99"); })), 200);

    fakefinance::FakeLedger& ledger = run.finance.ledger();
    ledger.setBalance("a@b.co", "USDT", "100");
    ledger.setBalance("a@b.co", "USD", "100");
    // The rate of the currency asked for, the world's (a yuan is worth 0.14 USD).
    for (const auto& [code, rate] : { std::pair { "PHP", "56.10" }, { "CNY", "7.14285714" } }) {
        const QJsonObject quote
            = dataOf(run.call([c = QString(code)](auto& a) { return a.getExchangeRate(c, "1", "1"); }));
        EXPECT_EQ(quote.value("exchangeRate").toString(), rate) << code;
        EXPECT_EQ(quote.value("rate").toString(), rate) << code;
    }
    EXPECT_NE(codeOf(run.call([](auto& a) { return a.getExchangeRate("XYZ", "1", "1"); })), 200);
    // 561 PHP is 10 USD, plus 2.00 and 0.5 % of it: 12.05 USD leave the USD account.
    const shellapi::JsonMembers order { { "payout_currency", "PHP" }, { "request_id", "q1" },
        { "transfer_amount", "561" }, { "receiver_first_name", "Ana" } };
    ASSERT_EQ(codeOf(run.call([order](auto& a) { return a.createTransaction(order); })), 200);
    ASSERT_EQ(codeOf(run.call([order](auto& a) { return a.createTransaction(order); })), 200);
    EXPECT_EQ(ledger.balance("a@b.co", "USD"), "87.95") << "one request id, one remittance";
    EXPECT_EQ(ledger.balance("a@b.co", "USDT"), "100.00");
    const QJsonArray list = dataOf(run.call([](auto& a) { return a.getTransactionList(1); })).value("list").toArray();
    ASSERT_EQ(list.size(), 1);
    const QString no = list.first().toObject().value("order_no").toString();
    EXPECT_EQ(list.first().toObject().value("send_amount").toString(), "12.05") << "the order holds what was paid";
    EXPECT_EQ(list.first().toObject().value("fee_amount").toString(), "2.05");
    EXPECT_EQ(dataOf(run.call([no](auto& a) { return a.getTransactionDetail(no); })).value("order_no").toString(), no);
    run.finance.setOpenRfis(no, QJsonArray { QJsonObject { { "rfiId", "r1" } } });
    const QJsonObject open = dataOf(run.call([no](auto& a) { return a.checkTransactionCompliance(no); }));
    EXPECT_EQ(open.value("status").toString(), "pending");
    EXPECT_EQ(open.value("rfis").toArray().size(), 1);
    ASSERT_EQ(codeOf(run.call([no](auto& a) { return a.submitComplianceRfi(no, { { "r1", "ok" } }); })), 200);
    const QJsonObject answered = dataOf(run.call([no](auto& a) { return a.checkTransactionCompliance(no); }));
    EXPECT_EQ(answered.value("status").toString(), "submitted");
    EXPECT_TRUE(answered.value("rfis").toArray().isEmpty());

    // A withdrawal needs the e-mail code of the user.
    EXPECT_NE(codeOf(run.call([](auto& a) { return a.walletWithdrawal("10", "TAddr", "TRC20", "000000"); })), 200);
    run.finance.setNextCode(QStringLiteral("246810"));
    ASSERT_EQ(codeOf(run.call([](auto& a) { return a.getEmailCode("a@b.co", "export"); })), 200);
    ASSERT_EQ(codeOf(run.call([](auto& a) { return a.walletWithdrawal("10", "TAddr", "TRC20", "246810"); })), 200);
    EXPECT_EQ(ledger.balance("a@b.co", "USDT"), "90.00");
}

// The world's servers quote one rate for each currency: what the exchange
// converts at, what the remittance states as its payout rate and what the
// shop charges for a price in yuan agree.
TEST(FakeFinanceMoney, TheExchangeTheRemittanceAndTheShopQuoteOneRate)
{
    ApiRun run;
    run.authTokens = { run.valid() };
    for (const char* code : { "CNY", "HKD", "PHP" }) {
        const QString c = QLatin1String(code);
        const QString payout = dataOf(run.call([c](auto& a) { return a.getExchangeRate(c, "1", "1"); }))
                                   .value("exchangeRate")
                                   .toString();
        const QString exchange
            = dataOf(run.call([c](auto& a) { return a.convertCoin("USD", c, "1", true); })).value("rate").toString();
        EXPECT_EQ(payout, exchange) << code;
    }
    // ¥45 at 0.14 USD a yuan, as the remittance's 7.14285714 yuan a dollar.
    EXPECT_EQ(fakeshop::FakeShop::yuanIn(4500, QStringLiteral("USDT")), 630);
    const QString yuanPerDollar
        = dataOf(run.call([](auto& a) { return a.getExchangeRate("CNY", "1", "1"); })).value("exchangeRate").toString();
    EXPECT_EQ(qRound(4500 / yuanPerDollar.toDouble()), 630) << yuanPerDollar.toStdString();
}

// The exchange takes its fee of one per cent in the currency paid, as its
// confirmation states it beside the source code, and converts the rest.
TEST(FakeFinanceMoney, TheExchangeFeeIsInTheCurrencyPaid)
{
    ApiRun run;
    const QString me = QStringLiteral("fee@b.co");
    run.authTokens = { run.finance.issueTokens(me).value("token").toString() };
    fakefinance::FakeLedger& ledger = run.finance.ledger();
    ledger.setBalance(me, "USDT", "100");
    const QJsonObject trial = dataOf(run.call([](auto& a) { return a.convertCoin("USDT", "HKD", "100", true); }));
    EXPECT_EQ(trial.value("fee").toString(), "1.00");
    EXPECT_EQ(trial.value("rate").toString(), "7.8125");
    EXPECT_EQ(trial.value("to_amount").toString(), "773.44") << "99 USDT at 7.8125, at the cent";
    ASSERT_EQ(codeOf(run.call([](auto& a) { return a.convertCoin("USDT", "HKD", "100", false); })), 200);
    EXPECT_EQ(ledger.balance(me, "USDT"), "0.00");
    EXPECT_EQ(ledger.balance(me, "HKD"), trial.value("to_amount").toString());
}
