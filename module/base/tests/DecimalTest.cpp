#include "base/Decimal.h"

#include <QJsonValue>
#include <gtest/gtest.h>

using base::Decimal;
using Rounding = base::Decimal::Rounding;

namespace {

QString shown(const std::optional<Decimal>& d)
{
    return d ? d->toString() : QStringLiteral("none");
}

Decimal dec(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

} // namespace

TEST(Decimal, ParsesAndPrintsExactly)
{
    const struct {
        const char* text;
        const char* value; // "none": refused
    } cases[] = {
        { "2.5", "2.5" },
        { " -0.001 ", "-0.001" },
        { "+7", "7" },
        { ".5", "0.5" },
        { "5.", "5" },
        { "010", "10" }, // decimal, not octal
        { "09.90", "9.9" },
        { "1.5e-7", "0.00000015" },
        { "1.5E3", "1500" },
        { "-0", "0" },
        { "0.000", "0" },
        { "123456789012345678901234567890.123456789012345678", "123456789012345678901234567890.123456789012345678" },
        { "", "none" },
        { ".", "none" },
        { "-", "none" },
        { "1,5", "none" },
        { "1.2.3", "none" },
        { "0x10", "none" },
        { "abc", "none" },
        { "1e", "none" },
        { "1e99999", "none" }, // an exponent asking for a number too long to hold
        { "NaN", "none" },
        { "inf", "none" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(Decimal::parse(QString::fromLatin1(c.text))), QString::fromLatin1(c.value)) << c.text;

    EXPECT_FALSE(Decimal::parseFixed(QStringLiteral("1e3")));
    EXPECT_EQ(shown(Decimal::parseFixed(QStringLiteral("-1.50"))), QStringLiteral("-1.5"));
}

TEST(Decimal, ReadsDoublesAndJson)
{
    EXPECT_EQ(shown(Decimal::fromDouble(0.1)), QStringLiteral("0.1"));
    EXPECT_EQ(shown(Decimal::fromDouble(1.994)), QStringLiteral("1.994"));
    EXPECT_EQ(shown(Decimal::fromDouble(1e21)), QStringLiteral("1000000000000000000000"));
    EXPECT_EQ(shown(Decimal::fromDouble(-2.5e-7)), QStringLiteral("-0.00000025"));
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()));

    // The binary value itself: 2.675 is stored just below, 0.125 exactly.
    EXPECT_EQ(shown(Decimal::exactOfDouble(0.125)), QStringLiteral("0.125"));
    EXPECT_EQ(Decimal::exactOfDouble(2.675)->toFixed(2, Rounding::HalfAwayFromZero), QStringLiteral("2.67"));
    EXPECT_EQ(shown(Decimal::exactOfDouble(0.1)),
        QStringLiteral("0.1000000000000000055511151231257827021181583404541015625"));
    EXPECT_EQ(shown(Decimal::exactOfDouble(-3 * 1024.0)), QStringLiteral("-3072"));
    EXPECT_EQ(shown(Decimal::exactOfDouble(1e300)).size(), 301);

    EXPECT_EQ(shown(Decimal::fromJson(QJsonValue(12.5))), QStringLiteral("12.5"));
    EXPECT_EQ(shown(Decimal::fromJson(QJsonValue(QStringLiteral(" 8.20 ")))), QStringLiteral("8.2"));
    EXPECT_FALSE(Decimal::fromJson(QJsonValue(QStringLiteral("--"))));
    EXPECT_FALSE(Decimal::fromJson(QJsonValue(true)));
    EXPECT_FALSE(Decimal::fromJson(QJsonValue()));
}

TEST(Decimal, AddsMultipliesAndCompares)
{
    const struct {
        const char* a;
        const char* b;
        const char* sum;
        const char* product;
    } cases[] = {
        { "0.1", "0.2", "0.3", "0.02" }, { "1.994", "5", "6.994", "9.97" }, { "-1.5", "1.25", "-0.25", "-1.875" },
        { "99999999999999999999.99", "0.01", "100000000000000000000", "999999999999999999.9999" },
        { "1.5e-3", "-2", "-1.9985", "-0.003" }, { "0", "-7.5", "-7.5", "0" },
        { "340282366920938463463374607431768211456", "340282366920938463463374607431768211456",
            "680564733841876926926749214863536422912",
            "115792089237316195423570985008687907853269984665640564039457584007913129639936" }, // 2^128 twice; 2^256
    };
    for (const auto& c : cases) {
        EXPECT_EQ((dec(c.a) + dec(c.b)).toString(), QString::fromLatin1(c.sum)) << c.a << " + " << c.b;
        EXPECT_EQ((dec(c.a) * dec(c.b)).toString(), QString::fromLatin1(c.product)) << c.a << " x " << c.b;
    }
    EXPECT_EQ((dec("1") - dec("0.01")).toString(), QStringLiteral("0.99"));
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_LT(dec("-2"), dec("-1.999"));
    EXPECT_GT(dec("0.10"), dec("0.099"));
    EXPECT_TRUE(dec("-0.000").isZero());
    EXPECT_FALSE(dec("-0.000").isNegative());
}

TEST(Decimal, RoundsByEachRule)
{
    const struct {
        const char* value;
        int places;
        const char* halfAway;
        const char* towardZero;
    } cases[] = {
        { "0.125", 2, "0.13", "0.12" },
        { "-0.125", 2, "-0.13", "-0.12" },
        { "0.005", 2, "0.01", "0.00" },
        { "-0.004", 2, "0.00", "0.00" }, // no "-0.00"
        { "1.994", 2, "1.99", "1.99" },
        { "9.995", 2, "10.00", "9.99" },
        { "2", 3, "2.000", "2.000" },
        { "2.5", 0, "3", "2" },
        { "-2.5", 0, "-3", "-2" },
        { "0.0000004999", 6, "0.000000", "0.000000" },
        { "0.0000005", 6, "0.000001", "0.000000" },
        { "123456789012345678901234567890.5", 0, "123456789012345678901234567891", "123456789012345678901234567890" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dec(c.value).toFixed(c.places, Rounding::HalfAwayFromZero), QString::fromLatin1(c.halfAway))
            << c.value;
        EXPECT_EQ(dec(c.value).toFixed(c.places, Rounding::TowardZero), QString::fromLatin1(c.towardZero)) << c.value;
    }
    EXPECT_EQ(dec("1.994").rounded(2, Rounding::HalfAwayFromZero) * Decimal(5), dec("9.95"));
    EXPECT_EQ(dec("-12.345").toUnits(2, Rounding::HalfAwayFromZero), Decimal::BigInt(-1235));
}

TEST(Decimal, ConvertsToAndFromChainUnits)
{
    const struct {
        const char* text;
        int decimals;
        const char* units; // nullptr: digits would be lost
    } cases[] = {
        { "1.5", 18, "1500000000000000000" },
        { "8.2", 6, "8200000" }, // a double gives 8199999
        { "0.1234567", 6, nullptr },
        { "0.1234560", 6, "123456" }, // trailing zeros are no extra precision
        { "-3", 2, "-300" },
        { "100", 0, "100" },
    };
    for (const auto& c : cases) {
        const auto got = dec(c.text).exactUnits(c.decimals);
        EXPECT_EQ(got ? got->str() : std::string("none"), std::string(c.units ? c.units : "none")) << c.text;
    }
    const Decimal::BigInt wei("123456789012345678901234567890");
    EXPECT_EQ(Decimal::fromUnits(wei, 18).toString(), QStringLiteral("123456789012.34567890123456789"));
    EXPECT_EQ(Decimal::fromUnits(-wei, 30).toString(), QStringLiteral("-0.12345678901234567890123456789"));
    EXPECT_EQ(Decimal::fromUnits(5, 0).toFixed(2, Rounding::TowardZero), QStringLiteral("5.00"));
    EXPECT_DOUBLE_EQ(dec("-2.5e-3").toDouble(), -0.0025);
    // An amount typed for a coin: units of up to a byte's worth of decimals,
    // none beyond (a stored 2147483647 would raise ten to that power).
    EXPECT_EQ(Decimal::unitsOf(QStringLiteral("1"), 255), Decimal::pow10(255));
    for (const int decimals : { 256, 1000000, 2147483647, -1 })
        EXPECT_EQ(Decimal::unitsOf(QStringLiteral("1"), decimals), std::nullopt) << decimals;
}
