// The card pages' rules without their widgets: faces, tiles, the catalogue's
// and the opening page's reading of a card type, the exchange's rate and
// estimate, the card list and statement readers and the my-cards values.
#include "cards/CardAccountPage.h"
#include "cards/CardCatalogue.h"
#include "cards/CardFace.h"
#include "cards/CardListLoader.h"
#include "cards/CardOpenPage.h"
#include "cards/CardStatementView.h"
#include "cards/ExchangeQuote.h"
#include "cards/MyCardsPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace cards;

namespace {
const QString en = QStringLiteral("en");
}

TEST(CardFace, PictureByTypeIdThenByBrand)
{
    const struct {
        const char* typeId;
        const char* brand;
        std::optional<QString> picture;
    } cases[] = {
        { "111031", "VISA", QStringLiteral("assets/images/cardVerticalOrange-111031.png") },
        { "", "Mastercard", QStringLiteral("assets/images/cardVerticalMaster-1.png") },
        { "", "visa platinum", QStringLiteral("assets/images/cardVerticalVisa-111028.png") },
        { "1", "", QStringLiteral("assets/images/cardVerticalMaster-1.png") },
        { "111039", "", QStringLiteral("assets/images/cardVerticalGrey-111039.png") }, { "", "UNIONPAY", std::nullopt },
        { "2", "MASTERCARD", std::nullopt }, // an id without a picture wins over the brand
    };
    for (const auto& c : cases) {
        CardVisual::Face f;
        f.cardTypeId = QString::fromUtf8(c.typeId);
        f.brand = QString::fromUtf8(c.brand);
        CardVisual face(f);
        EXPECT_EQ(face.picture(), c.picture) << c.typeId << " " << c.brand;
        EXPECT_EQ(MiniCardVisual(QString::fromUtf8(c.typeId), QString::fromUtf8(c.brand), 80, 50).picture(), c.picture);
    }
    EXPECT_EQ(CardFace::extractCardTypeId({}, QStringLiteral("AMEX")), std::nullopt);
}

TEST(CardFace, NumberGroupsAndDetails)
{
    EXPECT_EQ(CardFace::formatCardNumber("483317000001"), "483317000001");
    EXPECT_EQ(CardFace::formatCardNumber("483317000000100"), "483317000000100");
    EXPECT_EQ(CardFace::formatCardNumber("4833170000001001"), "4833 1700 0000 1001");
    EXPECT_EQ(CardFace::formatCardNumber("4833170000001001234"), "4833 1700 0000 1001234");
    EXPECT_EQ(CardFace::formatCardNumber("483317******1001"), "4833 17** **** 1001");
    EXPECT_EQ(CardFace::formatCardNumber(""), "");

    CardVisual shown({ "111028", "VISA", "4833170000001001", "Ada Lovelace", 16, true, 200 });
    EXPECT_EQ(shown.numberLine(), "4833 1700 0000 1001");
    EXPECT_EQ(shown.holderLine(), "ADA LOVELACE");
    EXPECT_EQ(shown.heightForWidth(350), 200);
    CardVisual bare({ "111028", "VISA", "4833170000001001", "Ada", 10, false, std::nullopt });
    EXPECT_EQ(bare.numberLine(), "X00X X00X X00X X00X");
    EXPECT_EQ(bare.holderLine(), "");
    EXPECT_EQ(bare.heightForWidth(317), 200) << "width / 1.586";
    CardVisual empty({ "", "", "", "Ada", 16, true, std::nullopt });
    EXPECT_EQ(empty.numberLine(), "X00X X00X X00X X00X");
}

TEST(CardAccount, TilesFromSparseRecords)
{
    const auto tile
        = [](const char* json) { return CardAccountPage::tileOf(QJsonDocument::fromJson(json).object(), en); };
    const CardAccountPage::Tile bare = tile(R"({"name_remark": ""})");
    EXPECT_EQ(bare.title, "VISA Debit Card");
    EXPECT_EQ(bare.balance, "0.00");
    EXPECT_EQ(bare.currency, "USD");
    EXPECT_EQ(bare.number, "");
    const CardAccountPage::Tile visa = tile(R"({"organization": "visa", "card_name": "Travel", "balance": 12.5,
        "currency_code": "HKD", "card_number": "4833170000001001", "card_type_id": 111031})");
    EXPECT_EQ(visa.title, "VISA Travel");
    EXPECT_EQ(visa.scheme, "VISA");
    EXPECT_EQ(visa.balance, "12.5") << "shown as received";
    EXPECT_EQ(visa.currency, "HKD");
    EXPECT_EQ(visa.number, "4833-1700-0000-1001");
    EXPECT_EQ(visa.typeId, "111031");
    EXPECT_EQ(tile(R"({"name_remark": "Mine", "card_scheme": "master", "card_name": "X"})").title, "MASTER Mine");
    EXPECT_EQ(CardAccountPage::formatCardNumber("4833170000001"), "4833170000001");
    EXPECT_EQ(CardAccountPage::formatCardNumber("4833170000001001"), "4833-1700-0000-1001");
}

TEST(CardCatalogue, FiltersAndOfferLines)
{
    QList<QJsonObject> types;
    for (const char* kind : { "virtual", "VIRTUAL", "physical", "metal", "" })
        types << QJsonObject { { "card_type", kind } };
    EXPECT_EQ(CardCatalogue::filtered(types, CardCatalogue::All).size(), 5);
    EXPECT_EQ(CardCatalogue::filtered(types, CardCatalogue::Virtual).size(), 2);
    EXPECT_EQ(CardCatalogue::filtered(types, CardCatalogue::Physical).size(), 1);
    EXPECT_TRUE(CardCatalogue::filtered({}, CardCatalogue::Virtual).isEmpty());

    const struct {
        const char* organization;
        const char* shown;
    } names[] = { { "MASTERCARD WORLD", "MasterCard" }, { "Visa Signature", "Visa" }, { "UnionPay", "UnionPay" },
        { "", "" } };
    for (const auto& n : names)
        EXPECT_EQ(CardCatalogue::organizationName({ { "organization", n.organization } }), n.shown);

    const QJsonObject bare;
    EXPECT_EQ(CardCatalogue::typeLine(bare, en), "Debit Card");
    EXPECT_EQ(CardCatalogue::binLine(bare), "");
    EXPECT_EQ(CardCatalogue::feeLine(bare, en), "Tx Fee: 0%");
    EXPECT_EQ(CardCatalogue::cardFeeLine(bare, en), "Card Fee: 0 USDT");
    const QJsonObject full { { "card_type", "Physical" }, { "fiat_currency", "USD" }, { "card_bin", "483317" },
        { "country", "HK" }, { "transaction_fee", 1.5 }, { "price", "10" }, { "price_currency", "KWO" } };
    EXPECT_EQ(CardCatalogue::typeLine(full, en), "Physical Debit Card (USD)");
    EXPECT_EQ(CardCatalogue::typeLine({ { "card_type", "gift" }, { "card_type_str", "Gift" } }, en), "Gift");
    EXPECT_EQ(CardCatalogue::binLine(full), "BIN: 483317 · HK");
    EXPECT_EQ(CardCatalogue::binLine({ { "card_bin", "483317" } }), "BIN: 483317");
    EXPECT_EQ(CardCatalogue::feeLine(full, en), "Tx Fee: 1.5%");
    EXPECT_EQ(CardCatalogue::cardFeeLine(full, en), "Card Fee: 10 KWO");
}

TEST(CardOpening, TermsAndBody)
{
    const CardOpenPage::Terms bare = CardOpenPage::termsOf({}, en);
    EXPECT_EQ(bare.cardFee, "5 USDT");
    EXPECT_EQ(bare.minDeposit, "5 USDT");
    EXPECT_EQ(bare.network, "VISA");
    EXPECT_EQ(bare.currency, "USD");
    EXPECT_EQ(bare.depositFee, "Free");
    EXPECT_EQ(bare.withdrawFee, "Not available");
    EXPECT_EQ(bare.txFee, "0.3 USD/tx");
    const QJsonObject type { { "card_type_id", 111028 }, { "enable_withdraw", false }, { "withdraw_fee_rate", "2" } };
    EXPECT_EQ(CardOpenPage::termsOf(type, en).withdrawFee, "Not available");
    EXPECT_EQ(
        CardOpenPage::termsOf({ { "enable_withdraw", true }, { "withdraw_fee_rate", "2" } }, en).withdrawFee, "2%");
    EXPECT_EQ(CardOpenPage::termsOf({ { "price", "10" }, { "price_currency", "KWO" } }, QStringLiteral("zh")).cardFee,
        "10 KWO");
    EXPECT_EQ(
        CardOpenPage::openBody(type, false), (QJsonObject { { "card_type_id", "111028" }, { "kwo_amount", false } }));
    EXPECT_EQ(CardOpenPage::openBody(type, true).value("kwo_amount"), QJsonValue(true));
}

TEST(ExchangeQuote, RateFormatAndEstimate)
{
    EXPECT_EQ(ExchangeQuote::formatRate(QStringLiteral("7.8")), "7.8000");
    EXPECT_EQ(ExchangeQuote::formatRate(QStringLiteral("7.81239")), "7.8124");
    EXPECT_EQ(ExchangeQuote::formatRate(QStringLiteral("0")), "0.0000");
    EXPECT_EQ(ExchangeQuote::formatRate(QStringLiteral("N/A")), "N/A");
    EXPECT_EQ(ExchangeQuote::formatRate(std::nullopt), std::nullopt);

    ExchangeQuote quote;
    const ExchangeQuote::Ticket ticket = quote.ticket();
    ASSERT_TRUE(quote.applyRate(ticket, { { "rate", 7.81239 } }));
    quote.setAmount(QStringLiteral("10"));
    EXPECT_EQ(quote.expected(), "78.12") << "10 x 7.8124 (the rate as shown)";
    quote.setAmount(QStringLiteral("0.1"));
    EXPECT_EQ(quote.expected(), "0.78");
    quote.setAmount(QStringLiteral("1.2.3"));
    EXPECT_EQ(quote.expected(), "0.78") << "an amount that does not parse keeps the estimate";
    quote.setAmount(QString());
    EXPECT_EQ(quote.expected(), std::nullopt);

    // Exact decimals: 1.005 x 1 rounds half away from zero to 1.01.
    quote.applyRate(ticket, { { "rate", "1" } });
    quote.setAmount(QStringLiteral("1.005"));
    EXPECT_EQ(quote.expected(), "1.01");
    // A rate of zero or one that is no number leaves the estimate as it was.
    for (const char* rate : { "0", "N/A", "-1" }) {
        quote.applyRate(ticket, { { "rate", rate } });
        quote.setAmount(QStringLiteral("3"));
        EXPECT_EQ(quote.expected(), "1.01") << rate;
    }
    quote.applyRate(ticket, {});
    EXPECT_EQ(quote.rate(), std::nullopt) << "no rate in the reply";
}

TEST(ExchangeQuote, PairsNeverEqualAndStaleRepliesDropped)
{
    ExchangeQuote quote;
    EXPECT_EQ(ExchangeQuote::allCurrencies(), (QStringList { "USDT", "USD", "HKD" }));
    EXPECT_EQ(quote.fromCurrencies(), (QStringList { "USDT", "HKD" }));
    EXPECT_EQ(quote.toCurrencies(), (QStringList { "USD", "HKD" }));
    const ExchangeQuote::Ticket old = quote.ticket();
    quote.applyRate(old, { { "rate", "1" } });
    quote.setTo(QStringLiteral("HKD"));
    EXPECT_EQ(quote.rate(), std::nullopt) << "a new pair clears the rate";
    EXPECT_EQ(quote.fromCurrencies(), (QStringList { "USDT", "USD" })) << "USD comes back, HKD goes";
    EXPECT_FALSE(quote.applyRate(old, { { "rate", "1" } })) << "the reply for USDT/USD arrives late";
    EXPECT_EQ(quote.rate(), std::nullopt);
    EXPECT_TRUE(quote.applyRate(quote.ticket(), { { "rate", "7.8125" } }));
    quote.swap();
    EXPECT_EQ(quote.from(), "HKD");
    EXPECT_EQ(quote.to(), "USDT");
    EXPECT_EQ(quote.rate(), std::nullopt);
    EXPECT_EQ(ExchangeQuote::flagOf("HKD"), "🇭🇰");

    quote.setBalances({ { "usdt_amount", 12.5 }, { "hkd_amount", "7" } });
    EXPECT_EQ(quote.balanceOf("USDT"), "12.5");
    EXPECT_EQ(quote.balanceOf("USD"), "0.00");
    EXPECT_EQ(quote.balanceOf("HKD"), "7");
}

TEST(ExchangeQuote, FailureMessages)
{
    const struct {
        const char* error;
        const char* key;
    } cases[] = { { "HTTP 429", "exchange.tooMany" }, { "Rate Limit exceeded", "exchange.tooMany" },
        { "TOO MANY requests", "exchange.tooMany" }, { "请求太频繁", "exchange.tooMany" },
        { "Connection refused", "exchange.timeout" }, { "socket TIMEOUT", "exchange.timeout" },
        { "HTTP 500", "exchange.rateRetry" } };
    for (const auto& c : cases)
        EXPECT_EQ(ExchangeQuote::failureKey(QString::fromUtf8(c.error)), c.key) << c.error;
}

TEST(CardList, RecordsTargetAndRanges)
{
    const auto records = CardListLoader::cardRecords(
        QJsonArray { QJsonObject { { "id", 12 } }, QJsonObject { { "id", "7" }, { "card_no", "4833170000001001" } } });
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2);
    EXPECT_EQ(records->at(1).value("_index").toInt(), 1);
    EXPECT_EQ(CardListLoader::cardId(records->at(0)), "12");
    EXPECT_EQ(CardListLoader::targetIndex(*records, { { "id", "12" } }), 0);
    EXPECT_EQ(CardListLoader::targetIndex(*records, { { "id", 7 } }), 1) << "ids compared as text";
    EXPECT_EQ(CardListLoader::targetIndex(*records, { { "id", 99 } }), 0);
    EXPECT_EQ(CardListLoader::targetIndex(*records, {}), 0);
    EXPECT_TRUE(CardListLoader::cardRecords(QJsonValue::Null)->isEmpty());
    EXPECT_FALSE(CardListLoader::cardRecords(QJsonObject {}));

    const QDateTime now(QDate(2026, 3, 5), QTime(10, 0));
    const auto week = CardListLoader::dateRangeForFilter(CardListLoader::periods().at(0), now);
    ASSERT_TRUE(week);
    EXPECT_EQ(week->begin, "2026-02-26");
    EXPECT_EQ(week->end, "2026-03-05");
    EXPECT_EQ(CardListLoader::dateRangeForFilter(CardListLoader::periods().at(2), now)->begin, "2025-12-05");
    EXPECT_FALSE(CardListLoader::dateRangeForFilter(CardListLoader::allPeriod(), now));
    EXPECT_FALSE(CardListLoader::dateRangeForFilter(QStringLiteral("yesterday"), now));

    EXPECT_EQ(CardListLoader::statementRows(QJsonArray { QJsonObject {} }).size(), 1);
    EXPECT_EQ(CardListLoader::statementRows(QJsonObject { { "list", QJsonArray { 1, 2 } } }).size(), 2);
    EXPECT_TRUE(CardListLoader::statementRows(QJsonObject { { "total", 3 } }).isEmpty());
    EXPECT_TRUE(CardListLoader::statementRows(QJsonObject { { "list", QJsonValue::Null } }).isEmpty());

    EXPECT_EQ(CardListLoader::shortTokenHash({}), "null");
    EXPECT_EQ(CardListLoader::shortTokenHash(QStringLiteral("abc")), "ba7816bf") << "SHA-256 of abc";
    EXPECT_EQ(CardListLoader::maskedNumber("4833170000001001"), "****1001");
    EXPECT_EQ(CardListLoader::maskedNumber("12"), "12");
}

TEST(CardStatement, RowValues)
{
    const struct {
        const char* json;
        const char* amount;
        StatementRow::AmountTone tone;
        StatementRow::Icon icon;
    } cases[] = {
        { R"({"amount": "12.50", "trade_status": "成功", "source": "auth"})", "-12.50", StatementRow::AmountTone::Spend,
            StatementRow::Icon::Auth },
        { R"({"amount": 0, "source": "recharge"})", "0", StatementRow::AmountTone::Plain, StatementRow::Icon::Move },
        // Money onto the card is no spend.
        { R"({"amount": "99.00", "trade_status": "成功", "source": "recharge"})", "+99.00",
            StatementRow::AmountTone::Plain, StatementRow::Icon::Move },
        { R"({"amount": "5.00", "trade_status": "成功", "source": "refund"})", "+5.00", StatementRow::AmountTone::Plain,
            StatementRow::Icon::Move },
        { R"({"amount": "40.00", "trade_status": "成功", "source": "withdraw"})", "-40.00",
            StatementRow::AmountTone::Spend, StatementRow::Icon::Move },
        { R"({"amount": "abc"})", "abc", StatementRow::AmountTone::Plain, StatementRow::Icon::Move },
        { R"({"amount": "-3", "trade_status": "成功"})", "-3", StatementRow::AmountTone::Plain,
            StatementRow::Icon::Move },
        { R"({"amount": "9.99", "trade_status": "失败", "source": "auth"})", "9.99", StatementRow::AmountTone::Failed,
            StatementRow::Icon::Failed },
    };
    for (const auto& c : cases) {
        const StatementRow row = StatementRow::of(QJsonDocument::fromJson(c.json).object(), en);
        EXPECT_EQ(row.amount, c.amount) << c.json;
        EXPECT_EQ(row.amountTone, c.tone) << c.json;
        EXPECT_EQ(row.icon, c.icon) << c.json;
    }
    const StatementRow bare = StatementRow::of({}, en);
    EXPECT_EQ(bare.amount, "0.00");
    EXPECT_EQ(bare.currency, "USD");
    EXPECT_EQ(bare.status, "");
    EXPECT_EQ(bare.kind, "消费") << "the same word in every language";
    EXPECT_EQ(bare.subtitle, "Other  ");
    EXPECT_EQ(StatementRow::of(QJsonDocument::fromJson(R"({"trade_status": "处理中"})").object(), en).statusTone,
        StatementRow::Tone::Pending);
    EXPECT_EQ(StatementRow::timeText("2024-05-01 12:34:56"), "05-01 12:34");
    EXPECT_EQ(StatementRow::timeText("12:34"), "12:34");
    const struct {
        const char* source;
        const char* label;
    } sources[] = { { "auth", "Auth Purchase" }, { "recharge", "Top Up" }, { "withdraw", "Withdraw" },
        { "transfer", "Transfer" }, { "refund", "Refund" }, { "cashback", "cashback" }, { "", "Other" } };
    for (const auto& s : sources)
        EXPECT_EQ(StatementRow::sourceLabel(s.source, en), s.label);
    EXPECT_EQ(StatementRow::sourceLabel("refund", QStringLiteral("ja")), "返金");
}

TEST(MyCards, ValuesWithTheirFallbacks)
{
    const MyCardsPage::Values bare = MyCardsPage::valuesOf({ { "id", 3 } }, en);
    EXPECT_EQ(bare.id, "3");
    EXPECT_EQ(bare.label, "Debit Card");
    EXPECT_EQ(bare.balance, "0.00");
    EXPECT_EQ(bare.currency, "USD");
    EXPECT_EQ(bare.holder, "CARD HOLDER");
    EXPECT_TRUE(bare.topUpAllowed);
    EXPECT_FALSE(bare.withdrawAllowed);
    EXPECT_EQ(bare.monthLimit, "Unlimited USD");
    EXPECT_EQ(bare.txFee, "0.00");
    EXPECT_EQ(bare.topUpFee, "0.00");
    EXPECT_EQ(bare.withdrawFee, "0.00");
    const MyCardsPage::Values visa
        = MyCardsPage::valuesOf({ { "_original_id", 9 }, { "id", 3 }, { "organization", "visa" },
                                    { "fiat_currency", "HKD" }, { "month_quota", 5000 }, { "recharge_fee_rate", "1.5" },
                                    { "remark", "old" }, { "enable_recharge", false }, { "enable_withdraw", true } },
            en);
    EXPECT_EQ(visa.id, "9");
    EXPECT_EQ(visa.label, "VISA Card");
    EXPECT_EQ(visa.monthLimit, "5000 HKD");
    EXPECT_EQ(visa.topUpFee, "1.5");
    EXPECT_EQ(visa.remark, "old");
    EXPECT_FALSE(visa.topUpAllowed);
    EXPECT_TRUE(visa.withdrawAllowed);
    EXPECT_EQ(MyCardsPage::valuesOf({ { "name_remark", "Travel" }, { "card_scheme", "visa" } }, en).label, "Travel");
    EXPECT_EQ(MyCardsPage::valuesOf({ { "card_scheme", "visa" } }, QStringLiteral("zh")).label, "VISA 电子卡");
}
