// The world's finance ledger and remittances called from outside as the app
// calls them: every amount an account holds or moves is booked at its
// currency's cent, so a balance the screens show can all be spent; a card
// states the limits it holds to; a remittance moves through its states on
// the clock the finance fake states, also across a restart.
#include "FinanceCalls.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using financecalls::Answer;
using financecalls::call;
using financecalls::logIn;
using financecalls::startFinance;

const QString kAnn = QStringLiteral("ann@tolvana.app");

// One finance fake for a test, ended with it.
struct Finance {
    explicit Finance(const QStringList& options) { base = startFinance(process, options, &output); }
    ~Finance()
    {
        process.terminate();
        process.waitForFinished(10000);
    }
    QString balance(const QString& token, const char* currency)
    {
        return call(base, "GET", QStringLiteral("/api/user/usertoken"), token)
            .body.value("data")
            .toObject()
            .value(QLatin1String(currency) + QStringLiteral("_amount"))
            .toString();
    }
    Answer exchange(const QString& token, const char* from, const char* to, const QString& amount, bool trial = false)
    {
        return call(base, "POST", QStringLiteral("/api/coin/convert"), token,
            { { "from_currency", from }, { "to_currency", to }, { "amount", amount }, { "pre_transfer", trial } });
    }
    QProcess process;
    QByteArray output;
    QString base;
};

int codeOf(const Answer& a)
{
    return a.body.value("code").toInt();
}

TEST(FinanceMoneyWorldTest, AnExchangeBooksWholeCentsSoTheWholeBalanceShownCanBeExchangedBack)
{
    Finance finance({ QStringLiteral("--balance"), kAnn + QStringLiteral("=USD:50") });
    ASSERT_FALSE(finance.base.isEmpty()) << finance.output.toStdString();
    const QString token = logIn(finance.base, kAnn).value("token").toString();
    ASSERT_FALSE(token.isEmpty());

    // 50 USD less its fee of 0.50 is 386.71875 HKD at 0.128: booked as 386.72,
    // as the trial and the booking name it.
    const QJsonObject trial = finance.exchange(token, "USD", "HKD", "50", true).body.value("data").toObject();
    EXPECT_EQ(trial.value("to_amount").toString(), "386.72");
    EXPECT_EQ(trial.value("fee").toString(), "0.50");
    const Answer booked = finance.exchange(token, "USD", "HKD", "50");
    ASSERT_EQ(codeOf(booked), 200) << booked.body.value("msg").toString().toStdString();
    EXPECT_EQ(booked.body.value("data").toObject().value("to_amount").toString(), "386.72");
    EXPECT_EQ(finance.balance(token, "hkd"), "386.72");
    EXPECT_EQ(finance.balance(token, "usd"), "0.00");

    // All of it back: its fee of 3.8672 is taken as 3.87, the rest is 49.0048 USD, 49.00.
    const Answer back = finance.exchange(token, "HKD", "USD", "386.72");
    ASSERT_EQ(codeOf(back), 200) << back.body.value("msg").toString().toStdString();
    EXPECT_EQ(back.body.value("data").toObject().value("fee").toString(), "3.87");
    EXPECT_EQ(finance.balance(token, "hkd"), "0.00") << "nothing is left that no screen shows";
    EXPECT_EQ(finance.balance(token, "usd"), "49.00");

    // An amount finer than a cent moves nothing.
    for (const char* amount : { "1.005", "0.001" }) {
        EXPECT_NE(codeOf(finance.exchange(token, "USD", "HKD", QLatin1String(amount))), 200) << amount;
        EXPECT_NE(codeOf(call(finance.base, "POST", QStringLiteral("/api/coin/transfer"), token,
                      { { "to_email", "bo@tolvana.app" }, { "currency", "USD" }, { "amount", amount } })),
            200)
            << amount;
    }
    EXPECT_EQ(finance.balance(token, "usd"), "49.00");
}

// A world kept by an earlier run with a balance finer than a cent starts with
// it at the cent the screens showed, and all of that can be spent.
TEST(FinanceMoneyWorldTest, AKeptBalanceFinerThanACentIsBookedAsShownAndCanAllBeSpent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("finance.json"));
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QJsonObject account { { "email", kAnn }, { "balances", QJsonObject { { "HKD", "386.71875" } } } };
    file.write(QJsonDocument(
        QJsonObject { { "finance",
            QJsonObject { { "ledger", QJsonObject { { "accounts", QJsonObject { { kAnn, account } } } } } } } })
            .toJson());
    file.close();
    Finance finance({ QStringLiteral("--state"), state });
    ASSERT_FALSE(finance.base.isEmpty()) << finance.output.toStdString();
    const QString token = logIn(finance.base, kAnn).value("token").toString();
    EXPECT_EQ(finance.balance(token, "hkd"), "386.72");
    const Answer spent = finance.exchange(token, "HKD", "USD", "386.72");
    EXPECT_EQ(codeOf(spent), 200) << spent.body.value("msg").toString().toStdString();
    EXPECT_EQ(finance.balance(token, "hkd"), "0.00");
}

// A card's detail states the least and the most one move may take, and the
// moves hold to them; a fee is a whole cent, taken from the amount.
TEST(FinanceMoneyWorldTest, ACardStatesItsLimitsAndHoldsToThem)
{
    Finance finance({ QStringLiteral("--balance"), kAnn + QStringLiteral("=USDT:100") });
    ASSERT_FALSE(finance.base.isEmpty()) << finance.output.toStdString();
    const QString token = logIn(finance.base, kAnn).value("token").toString();
    ASSERT_EQ(
        codeOf(call(finance.base, "POST", QStringLiteral("/api/card/create"), token, { { "card_type_id", "111028" } })),
        200);
    const QJsonArray cards
        = call(finance.base, "GET", QStringLiteral("/api/user/card/list"), token).body.value("data").toArray();
    ASSERT_EQ(cards.size(), 1);
    const QString id = QString::number(cards.at(0).toObject().value("id").toInt());
    const QJsonObject detail = call(finance.base, "GET", QStringLiteral("/api/user/card/detail?id=") + id, token)
                                   .body.value("data")
                                   .toObject();
    EXPECT_EQ(detail.value("recharge_min").toString(), "20.00") << "the card's minimum deposit";
    EXPECT_EQ(detail.value("recharge_max").toString(), "10000.00");
    EXPECT_EQ(detail.value("withdraw_min").toString(), "1.00");
    EXPECT_EQ(detail.value("withdraw_max").toString(), "10000.00");

    const auto move = [&](const char* path, const char* amount) {
        return call(finance.base, "POST", QLatin1String(path), token, { { "card_id", id }, { "amount", amount } });
    };
    const struct {
        const char* path;
        const char* amount;
        const char* refusal;
    } refused[] = {
        { "/api/card/recharge", "19.99", "最低充值金额为 20.00 USD" },
        { "/api/card/recharge", "10000.01", "最高充值金额为 10000.00 USD" },
        { "/api/card/recharge", "20.005", "金额无效" },
        { "/api/card/withdraw", "0.99", "最低提现金额为 1.00 USD" },
        { "/api/card/withdraw", "10000.01", "最高提现金额为 10000.00 USD" },
    };
    for (const auto& r : refused) {
        const Answer a = move(r.path, r.amount);
        EXPECT_NE(codeOf(a), 200) << r.path << ' ' << r.amount;
        EXPECT_EQ(a.body.value("msg").toString(), QString::fromUtf8(r.refusal)) << r.path << ' ' << r.amount;
    }
    EXPECT_EQ(finance.balance(token, "usdt"), "80.00") << "the deposit only";

    // 20.50 in: its fee of 1 % (0.205) is 0.21, and the card gets 20.29.
    ASSERT_EQ(codeOf(move("/api/card/recharge", "20.50")), 200);
    EXPECT_EQ(finance.balance(token, "usdt"), "59.50");
    const QJsonObject after = call(finance.base, "GET", QStringLiteral("/api/user/card/detail?id=") + id, token)
                                  .body.value("data")
                                  .toObject();
    EXPECT_EQ(after.value("balance").toString(), "40.29");
}

// The order's history row and its detail as the app reads them; the row
// only when the detail read before it and after it agree (a step may fall
// between two reads).
struct Order {
    QString status;
    std::optional<QString> rowStatus;
    QString compliance;
};

QString detailStatus(const QString& base, const QString& token, const QString& no)
{
    return call(base, "GET", QStringLiteral("/api/transaction/") + no + QStringLiteral("/detail"), token)
        .body.value("data")
        .toObject()
        .value("status")
        .toString();
}

Order orderOf(const QString& base, const QString& token, const QString& no)
{
    Order o;
    o.status = detailStatus(base, token, no);
    QString rowStatus;
    const QJsonArray rows = call(base, "GET", QStringLiteral("/api/transaction/list?page=1&size=20"), token)
                                .body.value("data")
                                .toObject()
                                .value("list")
                                .toArray();
    for (const QJsonValue& row : rows)
        if (row.toObject().value("order_no").toString() == no)
            rowStatus = row.toObject().value("status").toString();
    if (detailStatus(base, token, no) == o.status)
        o.rowStatus = rowStatus;
    o.compliance = call(base, "GET", QStringLiteral("/api/transaction/checkCompliance?order_no=") + no, token)
                       .body.value("data")
                       .toObject()
                       .value("status")
                       .toString();
    return o;
}

// Follows the order until it is completed (bounded): the states seen, in order.
QStringList follow(const QString& base, const QString& token, const QString& no, QStringList* reviews)
{
    QStringList seen;
    testsupport::runUntil(
        [&] {
            const Order o = orderOf(base, token, no);
            if (o.rowStatus)
                EXPECT_EQ(*o.rowStatus, o.status) << "the history row and the detail agree";
            if (seen.isEmpty() || seen.last() != o.status)
                seen << o.status;
            if (reviews->isEmpty() || reviews->last() != o.compliance)
                *reviews << o.compliance;
            return o.status == QLatin1String("completed");
        },
        40000);
    return seen;
}

// Whether `seen` runs through `states` in their order, from the first to the last.
bool inOrder(const QStringList& seen, const QStringList& states)
{
    int at = 0;
    for (const QString& s : seen) {
        const int i = states.indexOf(s);
        if (i < at)
            return false;
        at = i;
    }
    return !seen.isEmpty() && seen.first() == states.first() && seen.last() == states.last();
}

TEST(FinanceRemittanceWorldTest, ARemittanceSettlesOnTheStatedClockAlsoAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList options { QStringLiteral("--remittance-step"), QStringLiteral("3000"), QStringLiteral("--state"),
        dir.filePath(QStringLiteral("finance.json")), QStringLiteral("--balance"), kAnn + QStringLiteral("=USD:500") };
    const QStringList states { QStringLiteral("pending"), QStringLiteral("processing"),
        QStringLiteral("bank_processing"), QStringLiteral("completed") };
    const auto book = [&](Finance& finance, const QString& token, const char* amount) {
        const Answer booked = call(finance.base, "POST", QStringLiteral("/api/transaction/create"), token,
            { { "payout_currency", "CNY" }, { "transfer_amount", amount }, { "request_id", amount },
                { "receiver_first_name", "Bo" }, { "receiver_bank_account_number", "6222000011112222" } });
        EXPECT_EQ(codeOf(booked), 200) << booked.body.value("msg").toString().toStdString();
        const QJsonArray rows = call(finance.base, "GET", QStringLiteral("/api/transaction/list?page=1&size=20"), token)
                                    .body.value("data")
                                    .toObject()
                                    .value("list")
                                    .toArray();
        return rows.isEmpty() ? QString() : rows.first().toObject().value("order_no").toString();
    };

    QString token;
    QString first;
    QString second;
    {
        Finance finance(options);
        ASSERT_FALSE(finance.base.isEmpty()) << finance.output.toStdString();
        EXPECT_TRUE(finance.output.contains("a remittance moves on by one state every 3000 ms"))
            << finance.output.toStdString();
        token = logIn(finance.base, kAnn).value("token").toString();
        first = book(finance, token, "100");
        ASSERT_FALSE(first.isEmpty());
        // Booked, it waits for its review, which has not passed yet.
        const Order booked = orderOf(finance.base, token, first);
        EXPECT_EQ(booked.status, "pending");
        EXPECT_EQ(booked.compliance, "submitted");
        QStringList reviews;
        const QStringList seen = QStringList { booked.status } + follow(finance.base, token, first, &reviews);
        EXPECT_TRUE(inOrder(seen, states)) << seen.join(" → ").toStdString();
        const bool reviewed
            = reviews == QStringList { "submitted", "approved" } || reviews == QStringList { "approved" };
        EXPECT_TRUE(reviewed) << reviews.join(" → ").toStdString();
        // Another, left while it waits.
        second = book(finance, token, "200");
        ASSERT_FALSE(second.isEmpty());
        EXPECT_EQ(orderOf(finance.base, token, second).status, "pending");
    }
    // The next run goes on from where the order stood.
    Finance again(options);
    ASSERT_FALSE(again.base.isEmpty()) << again.output.toStdString();
    QStringList reviews;
    const QStringList seen = follow(again.base, token, second, &reviews);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), "completed") << seen.join(" → ").toStdString();
    EXPECT_TRUE(inOrder(QStringList { "pending" } + seen, states)) << seen.join(" → ").toStdString();
    EXPECT_EQ(orderOf(again.base, token, first).status, "completed") << "a settled order stays settled";
}

} // namespace
