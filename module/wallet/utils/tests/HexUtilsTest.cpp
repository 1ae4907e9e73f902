#include "wallet/utils/HexUtils.h"

#include "wallet/core/AddressFormatter.h"
#include "wallet/core/WalletCoreError.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

TEST(HexUtils, HexTextsAndIntegers)
{
    EXPECT_EQ(strip0x(QStringLiteral("0xab")), QStringLiteral("ab"));
    EXPECT_EQ(strip0x(QStringLiteral("ab0xcd")), QStringLiteral("ab0xcd"));
    EXPECT_EQ(hexToBytes(QStringLiteral("0x00ff10")), QByteArray::fromHex("00ff10"));
    EXPECT_THROW(hexToBytes(QStringLiteral("0xabc")), WalletCoreError);
    EXPECT_THROW(hexToBytes(QStringLiteral("zz")), WalletCoreError);
    EXPECT_EQ(hexToInt(QStringLiteral("0x10000000000000000")), boost::multiprecision::cpp_int("18446744073709551616"));
    EXPECT_THROW(hexToInt(QStringLiteral("0xg1")), WalletCoreError);
    EXPECT_EQ(hexToText(QStringLiteral("546f6b656e")), QStringLiteral("Token"));
    EXPECT_THROW(hexToText(QStringLiteral("ff")), WalletCoreError);

    const boost::multiprecision::cpp_int max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(bigIntToInt64(max), std::numeric_limits<qint64>::max());
    EXPECT_EQ(bigIntToInt64(-max - 1), std::numeric_limits<qint64>::min());
    // Out of range is refused, never clamped into a different amount.
    EXPECT_THROW(bigIntToInt64(max + 1), WalletCoreError);
    EXPECT_EQ(
        bigIntToUint64(boost::multiprecision::cpp_int("18446744073709551615")), std::numeric_limits<quint64>::max());
    EXPECT_THROW(bigIntToUint64(boost::multiprecision::cpp_int("18446744073709551616")), WalletCoreError);
    EXPECT_THROW(bigIntToUint64(-1), WalletCoreError);
}

TEST(HexUtils, QuantitiesAreDecimalOrHexAndNothingElse)
{
    using BigInt = boost::multiprecision::cpp_int;
    const BigInt max256 = (BigInt(1) << 256) - 1;
    struct Case {
        QString text;
        std::optional<BigInt> value; // none: refused
    } cases[] = {
        { QStringLiteral("100"), BigInt(100) },
        { QStringLiteral("0100"), BigInt(100) }, // decimal, not octal 64
        { QStringLiteral("08"), BigInt(8) }, // no octal digit rule either
        { QStringLiteral("09"), BigInt(9) },
        { QStringLiteral("01234567000000000"), BigInt("1234567000000000") },
        { QStringLiteral("0"), BigInt(0) },
        { QStringLiteral("000"), BigInt(0) },
        { QStringLiteral("0x64"), BigInt(100) },
        { QStringLiteral("0x0064"), BigInt(100) },
        { QStringLiteral("0xFFff"), BigInt(0xffff) },
        { QStringLiteral("0x"), BigInt(0) },
        { QStringLiteral("0x0"), BigInt(0) },
        { QString::fromStdString(max256.str()), max256 },
        { QStringLiteral("0x") + QString(64, QLatin1Char('f')), max256 },
        { QString(300, QLatin1Char('0')) + QStringLiteral("7"), BigInt(7) }, // zeros do not count against the length
        { QString::fromStdString(BigInt(max256 + 1).str()), std::nullopt }, // 2^256
        { QStringLiteral("0x1") + QString(64, QLatin1Char('0')), std::nullopt },
        { QString(100000, QLatin1Char('9')), std::nullopt },
        { QStringLiteral("-1"), std::nullopt },
        { QStringLiteral("+1"), std::nullopt },
        { QStringLiteral("-0x1"), std::nullopt },
        { QStringLiteral(" 1"), std::nullopt },
        { QStringLiteral("1 "), std::nullopt },
        { QStringLiteral("1.0"), std::nullopt },
        { QStringLiteral("1e3"), std::nullopt },
        { QStringLiteral("0X64"), std::nullopt },
        { QStringLiteral("0o17"), std::nullopt },
        { QStringLiteral("0xg1"), std::nullopt },
        { QStringLiteral("0x0x1"), std::nullopt },
        { QStringLiteral("\u0661\u0662"), std::nullopt }, // Arabic-Indic digits
        { QString(), std::nullopt },
    };
    for (const Case& c : cases) {
        const std::string what = c.text.left(60).toStdString();
        if (c.value) {
            EXPECT_EQ(parseQuantity(c.text), *c.value) << what;
        } else {
            EXPECT_THROW(parseQuantity(c.text), WalletCoreError) << what;
        }
    }
    // A refusal quotes only the start of a long text.
    try {
        parseQuantity(QString(100000, QLatin1Char('x')));
        ADD_FAILURE() << "accepted";
    } catch (const WalletCoreError& e) {
        EXPECT_LT(std::string(e.what()).size(), 100u);
    }
}

TEST(HexUtils, ColoursAndAddresses)
{
    EXPECT_EQ(hexToColor(QStringLiteral("#FF0978")), QColor(0xff, 0x09, 0x78, 255));
    EXPECT_EQ(hexToColor(QStringLiteral("#abc")), QColor(0, 0, 0, 255));
    EXPECT_EQ(hexToColor(QStringLiteral("#zz0000")), QColor(0, 0, 0, 255));

    const QString address = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    EXPECT_EQ(AddressFormatter(address).mask(), QStringLiteral("0x5aAeb605...E7Ef1BeAed"));
    EXPECT_EQ(AddressFormatter(address).mask(4), QStringLiteral("0x5a...eAed"));
    EXPECT_THROW(AddressFormatter(QStringLiteral("0x1")).mask(), WalletCoreError);
    // The first "0x" is removed wherever it stands.
    EXPECT_EQ(AddressFormatter(QStringLiteral("5aaeb6053f3e94c9b9a09f33669435e7ef1be0xaed")).toEIP55(),
        AddressFormatter::toEIP55(address));
}
