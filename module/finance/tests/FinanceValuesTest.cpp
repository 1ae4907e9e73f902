#include "finance/CurrencyFlag.h"
#include "finance/FinanceAmount.h"
#include "os/JsonRead.h"

#include <QJsonValue>
#include <gtest/gtest.h>

using finance::FinanceAmount;
using finance::UsdTotal;

TEST(FinanceAmount, FormatsExactDecimalsGroupedByThree)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        { "1234567.891", "1,234,567.89" },
        { "0", "0.00" },
        { "999.999", "1,000.00" },
        { "5", "5.00" },
        { "abc", "0.00" },
        { "", "0.00" },
        { "-1234.5", "-1,234.50" },
        { "-0.001", "0.00" },
        { "0.125", "0.13" },
        { "-0.125", "-0.13" },
        { "123", "123.00" },
        { "100000", "100,000.00" },
        // Beyond a double's precision the digits stay exact.
        { "12345678901234567.89", "12,345,678,901,234,567.89" },
        { "1.005", "1.01" },
        { " 42 ", "42.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FinanceAmount::format(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(FinanceAmount, ReadsReplyValuesAsTheirTextForm)
{
    // The reading the finance pages use: a missing or null amount is "0".
    const auto textOf = [](const QJsonValue& v) {
        return JsonRead::text(v, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools).value_or(QStringLiteral("0"));
    };
    const std::pair<QJsonValue, const char*> cases[] = {
        { QJsonValue(12.5), "12.5" },
        { QJsonValue(100.1), "100.1" },
        { QJsonValue(100), "100" },
        { QJsonValue(1000000.0), "1000000" }, // not "1e+06"
        { QJsonValue(QStringLiteral("1234.5")), "1234.5" },
        { QJsonValue(), "0" },
        { QJsonValue(QJsonValue::Undefined), "0" },
        { QJsonValue(QJsonObject()), "0" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(textOf(value), QString::fromUtf8(text)) << text;
}

TEST(FinanceAmount, TotalsConvertEachAmountAndRoundOnce)
{
    UsdTotal fiat;
    fiat.add("10", 1.0);
    fiat.add("100", 0.128);
    EXPECT_EQ(fiat.formatted(), "22.80");

    UsdTotal kwo;
    kwo.add("100", 0.68);
    EXPECT_EQ(kwo.formatted(), "68.00");

    // Three tenths add up to exactly 0.30 (a double sum would not), and a
    // text that is not a number adds nothing.
    UsdTotal tenths;
    tenths.add("0.1");
    tenths.add("0.1");
    tenths.add("0.1");
    tenths.add("n/a");
    EXPECT_EQ(tenths.formatted(), "0.30");

    UsdTotal card;
    card.add("50", 1.08);
    EXPECT_EQ(card.formatted(), "54.00");
    EXPECT_EQ(UsdTotal().formatted(), "0.00");
}

TEST(CurrencyFlag, RegionalLettersOrTheWhiteFlag)
{
    EXPECT_EQ(finance::CurrencyFlag::getFlag("usd"), QString::fromUcs4(U"\U0001F1FA\U0001F1F8"));
    EXPECT_EQ(finance::CurrencyFlag::getFlag("HKD"), QString::fromUcs4(U"\U0001F1ED\U0001F1F0"));
    EXPECT_EQ(finance::CurrencyFlag::getFlag("EUR"), QString::fromUcs4(U"\U0001F1EA\U0001F1FA"));
    const QString white = QString::fromUcs4(U"\U0001F3F3\uFE0F");
    EXPECT_EQ(finance::CurrencyFlag::getFlag("XYZ"), white);
    EXPECT_EQ(finance::CurrencyFlag::getFlag(""), white);
}
