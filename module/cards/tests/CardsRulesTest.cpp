// The decisions of the card and transfer pages, as tables of cases.
#include "cards/CardRechargeRules.h"
#include "cards/CardTransferRules.h"
#include "cards/ChainTransferRules.h"
#include "cards/IdTransferRules.h"
#include "cards/ReceivePayload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace cards;

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

Decimal dec(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

} // namespace

TEST(CardRechargeRules, ReadsTheCardRecord)
{
    const CardRechargeRules plain = CardRechargeRules::fromCard(json(R"({"id": 7})"));
    EXPECT_EQ(plain.currency, "USD");
    EXPECT_EQ(plain.minimum, Decimal(0));
    EXPECT_EQ(plain.maximum, Decimal(0));
    EXPECT_EQ(plain.feeRate, Decimal(0));
    EXPECT_EQ(plain.cardId, "7");

    const CardRechargeRules full = CardRechargeRules::fromCard(json(R"({"id": 7, "_original_id": "c-9",
        "currency": "HKD", "fiat_currency": "EUR", "recharge_min": "10", "recharge_max": "abc",
        "recharge_fee_rate": "n/a", "recharge_fee": 1.5})"));
    EXPECT_EQ(full.currency, "HKD");
    EXPECT_EQ(full.minimum, Decimal(10));
    EXPECT_EQ(full.maximum, Decimal(10000000)) << "a maximum that is not a number";
    EXPECT_EQ(full.feeRate, dec("1.5")) << "the fee rate falls back to recharge_fee";
    EXPECT_EQ(full.cardId, "c-9");
    EXPECT_EQ(CardRechargeRules::fromCard(json(R"({"recharge_currency": "SGD", "currency": "HKD"})")).currency, "SGD");
}

TEST(CardRechargeRules, BalanceByCurrency)
{
    const QJsonObject data = json(R"({"usdt_amount": "12.5", "hkd_amount": "x", "hkd_balance": 3,
        "sgd_amount": "bad", "all_usd_amount": 99})");
    const struct {
        const char* currency;
        const char* expected;
    } cases[] = { { "USD", "12.5" }, { "USDT", "12.5" }, { "HKD", "3" }, { "SGD", "0" }, { "EUR", "99" } };
    for (const auto& c : cases)
        EXPECT_EQ(CardRechargeRules::balanceFrom(data, c.currency), dec(c.expected)) << c.currency;
    EXPECT_EQ(CardRechargeRules::balanceFrom(json(R"({"usdt_balance": 5})"), "USD"), Decimal(0))
        << "the second key counts only when the first is present but unreadable";
}

TEST(CardRechargeRules, FeeArrivalAndTheConfirmChecks)
{
    CardRechargeRules rules = CardRechargeRules::fromCard(json(R"({"recharge_fee": 1.5, "recharge_min": 10,
        "recharge_max": 500})"));
    EXPECT_EQ(CardMoney::two(rules.fee(Decimal(100))), "1.50");
    EXPECT_EQ(CardMoney::two(rules.arrival(Decimal(100))), "98.50");
    // The fee is a cent's worth or more of what is sent, and what reaches the
    // card is the rest of it: the two figures shown add up to the amount paid.
    const CardRechargeRules onePercent = CardRechargeRules::fromCard(json(R"({"recharge_fee_rate": 1})"));
    const struct {
        const char* typed;
        const char* fee;
        const char* arrival;
    } sums[] = { { ".5", "0.01", "0.49" }, { "0.4", "0.00", "0.40" }, { "12.345", "0.12", "12.23" },
        { "150", "1.50", "148.50" }, { "0.05", "0.00", "0.05" }, { "250.50", "2.51", "247.99" } };
    for (const auto& c : sums) {
        const Decimal amount = CardRechargeRules::amountOf(c.typed);
        EXPECT_EQ(CardMoney::two(onePercent.fee(amount)), c.fee) << c.typed;
        EXPECT_EQ(CardMoney::two(onePercent.arrival(amount)), c.arrival) << c.typed;
        EXPECT_EQ(onePercent.fee(amount) + onePercent.arrival(amount), CardRechargeRules::sent(amount)) << c.typed;
    }
    using C = CardRechargeRules::Check;
    const struct {
        const char* text;
        const char* balance;
        C expected;
    } cases[] = {
        { "", "1000", C::Empty },
        { "   ", "1000", C::Empty },
        { "0", "1000", C::Invalid },
        { "-5", "1000", C::Invalid },
        { "abc", "1000", C::Invalid },
        { "1e2", "1000", C::Invalid },
        { "9.99", "1000", C::BelowMinimum },
        { "500.01", "1000", C::AboveMaximum },
        { " 100 ", "101.50", C::Ok },
        { "100", "101.49", C::Insufficient },
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules.check(c.text, dec(c.balance)), c.expected) << c.text << " / " << c.balance;
}

TEST(CardRechargeRules, FillAllNeverAsksForMoreThanTheBalance)
{
    const struct {
        const char* card;
        const char* balance;
        const char* expected;
    } cases[] = {
        { R"({})", "1234.567", "1234.56" },
        { R"({"recharge_fee_rate": 1.5})", "101.50", "100.00" },
        // 10 / 1.03 = 9.7087...: rounded half up, 9.71 and its fee would be 10.0013.
        { R"({"recharge_fee_rate": 3})", "10", "9.70" },
        { R"({"recharge_max": 50})", "80", "50.00" },
        { R"({"recharge_max": "oops"})", "80", "80.00" },
        { R"({})", "0", "0.00" },
    };
    for (const auto& c : cases) {
        const CardRechargeRules rules = CardRechargeRules::fromCard(json(c.card));
        const QString filled = rules.fillAll(dec(c.balance));
        EXPECT_EQ(filled, c.expected) << c.card;
        if (filled != "0.00")
            EXPECT_EQ(rules.check(filled, dec(c.balance)), CardRechargeRules::Check::Ok) << c.card;
    }
}

TEST(CardTransferRules, FeeLabelsMaskedNumbersAndLimits)
{
    const struct {
        const char* detail;
        const char* label;
        bool free;
    } fees[] = {
        { R"({"recharge_fee": 0.015})", "1.50%", false },
        { R"({"recharge_fee": "2"})", "2 USDT", false },
        { R"({})", "Free", true },
        { R"({"recharge_fee": 0})", "Free", true },
        { R"({"recharge_fee": "abc"})", "Free", true },
    };
    for (const auto& f : fees) {
        const CardTransferRules::Fee fee = CardTransferRules::fee(json(f.detail), true, "Free");
        EXPECT_EQ(fee.label, f.label) << f.detail;
        EXPECT_EQ(fee.isFree, f.free) << f.detail;
    }
    EXPECT_EQ(CardTransferRules::fee(json(R"({"withdraw_fee": 0.02})"), false, "Free").label, "2.00%");

    const struct {
        const char* card;
        const char* masked;
        const char* label;
    } cards[] = {
        { R"({"card_no": "4833 1712 3456 7890", "card_scheme": "VISA"})", "**** 3456 7890", "VISA **** 3456 7890" },
        { R"({"card_number": "123456", "card_scheme": "MC", "name_remark": "Travel"})", "**** 3456",
            "Travel (MC **** 3456)" },
        { R"({"card_no": "12"})", "12", " 12" },
    };
    for (const auto& c : cards) {
        EXPECT_EQ(CardTransferRules::maskedNumber(json(c.card)), c.masked) << c.card;
        EXPECT_EQ(CardTransferRules::cardLabel(json(c.card)), c.label) << c.card;
    }

    const QJsonObject detail = json(R"({"recharge_min": 10, "withdraw_min": 10.5, "recharge_max": "many"})");
    EXPECT_EQ(CardTransferRules::limitText(detail, "recharge_min"), "10");
    EXPECT_EQ(CardTransferRules::limitText(detail, "withdraw_min"), "10.50");
    EXPECT_EQ(CardTransferRules::limitText(detail, "recharge_max"), "many");
    EXPECT_EQ(CardTransferRules::limitText(detail, "withdraw_max"), "0");
}

TEST(CardTransferRules, DirectionsBalancesAndDetailReplies)
{
    const QJsonObject detail = json(R"({"id": "5", "enable_recharge": "true", "enable_withdraw": true})");
    EXPECT_FALSE(CardTransferRules::isOpen(detail, true)) << "only the boolean true opens a direction";
    EXPECT_TRUE(CardTransferRules::isOpen(detail, false));
    EXPECT_FALSE(CardTransferRules::canSubmit(detail, true));
    EXPECT_TRUE(CardTransferRules::canSubmit({}, true)) << "without a detail the server decides";
    EXPECT_TRUE(CardTransferRules::detailMatches(detail, "5", "5"));
    EXPECT_FALSE(CardTransferRules::detailMatches(detail, "6", "6"));
    EXPECT_FALSE(CardTransferRules::detailMatches(detail, "5", "6")) << "a reply for a card no longer selected";

    const auto fiat = CardTransferRules::fiatBalances(json(R"({"usd_amount": "10.25", "hkd_amount": "x"})"));
    EXPECT_EQ(fiat.value("USD"), dec("10.25"));
    EXPECT_EQ(fiat.value("HKD"), Decimal(0));
    EXPECT_EQ(fiat.value("GBP"), Decimal(0));
    EXPECT_EQ(fiat.value("JPY"), Decimal(0));
}

TEST(ChainTransferRules, AmountRules)
{
    EXPECT_EQ(ChainTransferRules::networks().size(), 2);
    EXPECT_EQ(ChainTransferRules::network("tron").name, "TRC-20");
    EXPECT_FALSE(ChainTransferRules::network("tron").enabled);
    EXPECT_EQ(ChainTransferRules::network("nope").id, "bsc");

    const struct {
        const char* typed;
        const char* arrival;
        bool belowMin;
    } amounts[] = { { "1", "0.00", true }, { "100", "99.00", false }, { "", "0.00", false }, { "50", "49.00", true },
        { "abc", "0.00", true }, { "150.5", "149.50", false } };
    for (const auto& a : amounts) {
        EXPECT_EQ(CardMoney::two(ChainTransferRules::arrival(ChainTransferRules::amountOf(a.typed))), a.arrival)
            << a.typed;
        EXPECT_EQ(ChainTransferRules::showsBelowMinimum(a.typed), a.belowMin) << a.typed;
    }
    EXPECT_EQ(ChainTransferRules::fillAll(dec("123.456")).value_or("none"), "123.45") << "never more than the balance";
    EXPECT_FALSE(ChainTransferRules::fillAll(Decimal(0)));

    using F = ChainTransferRules::Field;
    EXPECT_EQ(
        ChainTransferRules::fieldChecks("", "", ""), (QList<F> { F::AddressEmpty, F::AmountEmpty, F::CodeEmpty }));
    EXPECT_EQ(ChainTransferRules::fieldChecks(" ", "0", " "), (QList<F> { F::Ok, F::AmountInvalid, F::Ok }));
    EXPECT_EQ(ChainTransferRules::fieldChecks("a", "x1", "1"), (QList<F> { F::Ok, F::AmountInvalid, F::Ok }));
}

TEST(ChainTransferRules, AddressesAreCheckedOnTheirChainBeforeSubmission)
{
    const ChainNetwork& bsc = ChainTransferRules::network("bsc");
    const ChainNetwork& tron = ChainTransferRules::network("tron");
    const QString evm = "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed";
    using S = ChainTransferRules::Submit;
    const struct {
        const char* amount;
        const char* balance;
        QString address;
        S expected;
    } cases[] = {
        { "100", "100", evm, S::Ok },
        { "100", "100", "  " + evm + "\n", S::Ok },
        { "100", "100", evm.toLower(), S::Ok },
        { "99.99", "500", evm, S::BelowMinimum },
        { "100.01", "100", evm, S::Insufficient },
        { "100", "500", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeA", S::BadAddress },
        { "100", "500", "TNPeeaaFB7K9cmo4uQpcU32zGK8G1NYqeL", S::BadAddress },
        { "100", "500", "hello", S::BadAddress },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChainTransferRules::submitCheck(c.amount, dec(c.balance), c.address, bsc), c.expected)
            << c.address.toStdString();
    EXPECT_TRUE(ChainTransferRules::isValidAddress("TNPeeaaFB7K9cmo4uQpcU32zGK8G1NYqeL", tron));
    EXPECT_FALSE(ChainTransferRules::isValidAddress(evm, tron));
}

TEST(ChainTransferRules, AddressHistory)
{
    QStringList history;
    for (const char* address : { "A", "B", " A " })
        history = ChainTransferRules::withAddress(history, address);
    EXPECT_EQ(history, (QStringList { "A", "B" }));
    EXPECT_EQ(ChainTransferRules::withAddress(history, "  "), history);
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven = ChainTransferRules::withAddress(eleven, QString::number(i));
    EXPECT_EQ(eleven.size(), 10);
    EXPECT_EQ(eleven.first(), "11");
    EXPECT_FALSE(eleven.contains("1"));
    EXPECT_EQ(ChainTransferRules::withoutAddress(history, "A"), QStringList { "B" });

    EXPECT_EQ(ChainTransferRules::encodeHistory({ "A", "B\"" }), R"(["A","B\""])");
    const struct {
        const char* stored;
        QStringList expected;
        bool ok;
    } stored[] = { { "", {}, true }, { "[]", {}, true }, { R"(["x","y"])", { "x", "y" }, true },
        { "not json", {}, false }, { R"({"a": 1})", {}, false }, { R"(["x", 2])", {}, false } };
    for (const auto& s : stored) {
        bool ok = false;
        EXPECT_EQ(ChainTransferRules::decodeHistory(s.stored, &ok), s.expected) << s.stored;
        EXPECT_EQ(ok, s.ok) << s.stored;
    }
}

TEST(ChainTransferRules, EmphasisOfTheAddressEnds)
{
    const struct {
        QString text;
        int head;
        int tail;
    } cases[] = { { "", 0, 0 }, { "123456789012", 0, 0 }, { "1234567890123", 6, 7 },
        { "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", 6, 36 } };
    for (const auto& c : cases) {
        const ChainTransferRules::Emphasis e = ChainTransferRules::emphasis(c.text);
        EXPECT_EQ(e.headLength, c.head) << c.text.toStdString();
        EXPECT_EQ(e.tailStart, c.tail) << c.text.toStdString();
    }
}

TEST(ReceivePayload, BuildAndRead)
{
    const struct {
        QString email;
        QString name;
        std::optional<QString> id;
        QString expected;
    } cases[] = {
        { "ada@x.io", "Ada", std::nullopt,
            R"({"type":"tolvana_receive","email":"ada@x.io","name":"Ada","id":"ada@x.io","v":2})" },
        { "ada@x.io", "ada@x.io", QString("INV42"),
            R"({"type":"tolvana_receive","email":"ada@x.io","name":"ada@x.io","id":"INV42","v":2})" },
        { "q@x.io", QString::fromUtf8("李\"雷\\\n"), std::nullopt,
            QString::fromUtf8(
                R"({"type":"tolvana_receive","email":"q@x.io","name":"李\"雷\\\n","id":"q@x.io","v":2})") },
    };
    for (const auto& c : cases) {
        const QString payload = ReceivePayload::build(c.email, c.name, c.id);
        EXPECT_EQ(payload, c.expected);
        const QJsonObject decoded = QJsonDocument::fromJson(payload.toUtf8()).object();
        EXPECT_EQ(decoded.value("name").toString(), c.name);
        EXPECT_EQ(decoded.value("v").toInt(), 2);
        EXPECT_EQ(ReceivePayload::emailOf(payload).value_or(""), c.email);
    }
    const struct {
        const char* scanned;
        const char* email;
    } scans[] = { { R"({"type":"other","email":"b@y.com"})", "b@y.com" }, { "c@z.org", "c@z.org" },
        { R"({"type":"tolvana_receive"})", "" }, { "{broken", "" }, { "hello", "" }, { "a@b.toolong", "" } };
    for (const auto& s : scans)
        EXPECT_EQ(ReceivePayload::emailOf(s.scanned).value_or(""), s.email) << s.scanned;
}

TEST(IdTransferRules, FieldsChecksAndAmounts)
{
    const struct {
        const char* typed;
        const char* kept;
    } filters[] = { { "12.345", "12.34" }, { "1a2", "1" }, { ".5", ".5" }, { "1.2.3", "1.2" }, { "abc", "" } };
    for (const auto& f : filters)
        EXPECT_EQ(IdTransferRules::filterAmount(f.typed), f.kept) << f.typed;
    EXPECT_EQ(IdTransferRules::formatAmount(dec("1234567.5")), "1,234,567.50");
    EXPECT_EQ(IdTransferRules::formatAmount(dec("999")), "999.00");

    using E = IdTransferRules::Email;
    EXPECT_EQ(IdTransferRules::checkEmail("  "), E::Empty);
    EXPECT_EQ(IdTransferRules::checkEmail(" b@y.com"), E::Invalid) << "blanks fail the pattern";
    EXPECT_EQ(IdTransferRules::checkEmail("b@y.com"), E::Ok);
    using A = IdTransferRules::Amount;
    EXPECT_EQ(IdTransferRules::checkAmount(""), A::Empty);
    EXPECT_EQ(IdTransferRules::checkAmount("0"), A::NotPositive);
    EXPECT_EQ(IdTransferRules::checkAmount("0.01"), A::Ok);

    using S = IdTransferRules::Submit;
    EXPECT_EQ(IdTransferRules::submitCheck("ME@X.IO ", "me@x.io", "1", Decimal(5)), S::ToSelf);
    EXPECT_EQ(IdTransferRules::submitCheck("b@y.com", "me@x.io", "1234.50", dec("1234.50")), S::Ok);
    EXPECT_EQ(IdTransferRules::submitCheck("b@y.com", "me@x.io", "1234.51", dec("1234.50")), S::Insufficient);
    const auto balances
        = IdTransferRules::balances(json(R"({"usdt_amount": "7", "usd_amount": 1.25, "hkd_amount": "n/a"})"));
    EXPECT_EQ(balances.value("USDT"), Decimal(7));
    EXPECT_EQ(balances.value("USD"), dec("1.25"));
    EXPECT_EQ(balances.value("HKD"), Decimal(0));
}

TEST(IdTransferRules, ARetriedTransferKeepsItsRequestId)
{
    TransferAttempt attempt;
    const QString first = attempt.requestIdFor("b@y.com", "USDT", "10");
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first.at(14), '4') << "a version 4 UUID";
    EXPECT_EQ(attempt.requestIdFor("b@y.com", "USDT", "10"), first) << "no answer came: the same transfer again";
    const QString changed = attempt.requestIdFor("b@y.com", "USDT", "11");
    EXPECT_NE(changed, first) << "another amount is another transfer";
    attempt.answered();
    EXPECT_NE(attempt.requestIdFor("b@y.com", "USDT", "11"), changed) << "after an answer a new transfer starts";
}
