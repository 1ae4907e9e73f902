#include "wallet/core/AddressFormatter.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/HexUtils.h"

#include <gtest/gtest.h>
#include <limits>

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
    EXPECT_EQ(bigIntToUint64(boost::multiprecision::cpp_int("18446744073709551615")), std::numeric_limits<quint64>::max());
    EXPECT_THROW(bigIntToUint64(boost::multiprecision::cpp_int("18446744073709551616")), WalletCoreError);
    EXPECT_THROW(bigIntToUint64(-1), WalletCoreError);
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
    EXPECT_EQ(AddressFormatter(QStringLiteral("5aaeb6053f3e94c9b9a09f33669435e7ef1be0xaed")).toEIP55(), AddressFormatter::toEIP55(address));
}
