#include "wallet/utils/AmountFormatter.h"

#include "wallet/core/WalletCoreError.h"

#include <gtest/gtest.h>

namespace {

using BigInt = AmountFormatter::BigInt;

struct Case {
    const char* value;
    int decimals;
    const char* expected;
};

BigInt big(const char* text)
{
    return BigInt(text);
}

} // namespace

// The list text: worked values of the display rules, plus amounts far beyond
// 64 bits and beyond 10^21 whole units, which must come out exactly.
TEST(AmountFormatter, FormatStringTable)
{
    const Case cases[] = {
        { "1500000", 6, "1.50" }, { "1234567", 6, "1.23456" }, // cut after rounding to 6 decimals
        { "2000000000000000000", 18, "2.00" }, { "0", 18, "0.00" }, { "1", 18, "0.00" }, { "1234", 9, "0.000001" },
        { "12345", 2, "123.450000" }, // under 3 decimals: the full text
        { "500000000000000000", 18, "0.50" }, { "123456789000000000", 18, "0.12345" },
        { "1000000000000", 6, "1000000.00" }, { "-1250000", 6, "-1.25" }, { "-1234567", 6, "-1.23456" },
        { "1999999999", 9, "2.00" }, // rounds up into the integer part
        { "18446744073709551616", 0, "18446744073709551616.000000" }, // 2^64; under 3 decimals: the full text
        { "18446744073709551617000000", 6, "18446744073709551617.00" }, // 2^64 + 1 units, exactly
        { "1000000000000000000000000000000000000000", 18, "1000000000000000000000.00" }, // 10^21 units
        { "1234567890123456789012345678901234567891", 18, "1234567890123456789012.34567" },
        { "115792089237316195423570985008687907853269984665640564039457584007913129639935", 18,
            "115792089237316195423570985008687907853269984665640564039457.584" }, // 2^256 - 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountFormatter::of(big(c.value), c.decimals).formatString(), QString::fromLatin1(c.expected))
            << c.value << "/" << c.decimals;
    EXPECT_EQ(AmountFormatter::of(1500000, 6).formatString(true), QStringLiteral("1.5"));
    EXPECT_EQ(AmountFormatter::of(big("1000000000000000000000000000000000000000"), 18).formatString(true),
        QStringLiteral("1000000000000000000000"));
    // The detail-page fee precision of 10 keeps ten decimals of a tiny value.
    EXPECT_EQ(AmountFormatter(10, 18, 12345678901).formatString(), QStringLiteral("0.0000000123"));
    EXPECT_EQ(AmountFormatter(10, 18, 1).formatString(), QStringLiteral("0.00"));
    EXPECT_THROW(AmountFormatter::of(1, -1).formatString(), WalletCoreError);
}

// A token's decimals are one byte: every amount text refuses more at once
// (a stored 2147483647 would otherwise raise ten to that power), and the
// check that reads them takes nothing else.
TEST(AmountFormatter, DecimalsAreAWholeNumberOfOneByte)
{
    EXPECT_EQ(AmountFormatter::of(big("1000"), 255).detailFormatString(), QStringLiteral("0.00"));
    EXPECT_EQ(AmountFormatter::of(big("1000"), 255).formatString(), QStringLiteral("0.00"));
    for (const int decimals : { 256, 1000000, 2147483647 }) {
        const AmountFormatter amount = AmountFormatter::of(1, decimals);
        EXPECT_THROW(amount.formatString(), WalletCoreError) << decimals;
        EXPECT_THROW(amount.detailFormatString(), WalletCoreError) << decimals;
        EXPECT_THROW(amount.gasFormat(), WalletCoreError) << decimals;
        EXPECT_THROW(amount.format(), WalletCoreError) << decimals;
    }
    for (const char* text : { "0", "18", "255" })
        EXPECT_EQ(AmountFormatter::decimalsOf(QString::fromLatin1(text)), QString::fromLatin1(text).toInt()) << text;
    for (const char* text : { "256", "2147483647", "4294967314", "0x12", "-1", "abc", "", "1.5", " 6", "１８" })
        EXPECT_EQ(AmountFormatter::decimalsOf(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(AmountFormatter, DetailAndGasTexts)
{
    const Case detail[] = {
        { "1500000000000000000", 18, "1.50" },
        { "-1", 18, "-0.000000000000000001" },
        { "5", 0, "5.00" },
        { "5", -3, "5.00" },
        { "1", 20, "0.00" }, // digits past the 18th are cut
        { "0", 18, "0.00" },
        { "123456789012345678901234567890", 18, "123456789012.34567890123456789" },
    };
    for (const Case& c : detail)
        EXPECT_EQ(AmountFormatter::of(big(c.value), c.decimals).detailFormatString(), QString::fromLatin1(c.expected))
            << c.value;

    EXPECT_EQ(AmountFormatter::of(21000, 9).gasFormat(), QStringLiteral("0.000022"));
    EXPECT_EQ(AmountFormatter::of(0, 18).gasFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(
        AmountFormatter::of(big("5000000000000000000000000000"), 18).gasFormat(), QStringLiteral("5000000000.000001"));
    EXPECT_DOUBLE_EQ(AmountFormatter::of(-1250000, 6).format(), -1.25);
}
