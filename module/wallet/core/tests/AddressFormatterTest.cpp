#include "wallet/core/AddressFormatter.h"
#include "wallet/core/Keccak256.h"
#include "wallet/core/WalletCoreError.h"

#include <gtest/gtest.h>

TEST(Keccak256Test, KnownAnswers)
{
    // Ethereum's Keccak-256 of the empty input and of "abc".
    EXPECT_EQ(Keccak256::hash(QByteArray()).toHex(), QByteArray("c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"));
    EXPECT_EQ(Keccak256::hash("abc").toHex(), QByteArray("4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"));
    // Around the 136-byte block: the padding fits in the last byte (135), needs a
    // block of its own (136), or follows a second block (200). Computed with an
    // independent reference implementation of the sponge.
    struct Case { int length; const char* digest; };
    const Case blocks[] = {
        {135, "34367dc248bbd832f4e3e69dfaac2f92638bd0bbd18f2912ba4ef454919cf446"},
        {136, "a6c4d403279fe3e0af03729caada8374b5ca54d8065329a3ebcaeb4b60aa386e"},
        {200, "96ea54061def936c4be90b518992fdc6f12f535068a256229aca54267b4d084d"},
    };
    for (const Case& c : blocks)
        EXPECT_EQ(Keccak256::hash(QByteArray(c.length, 'a')).toHex(), QByteArray(c.digest)) << c.length;
}

TEST(AddressFormatterTest, Eip55Vectors)
{
    // The checksum examples published with EIP-55.
    const char* vectors[] = {
        "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359",
        "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB", "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb",
    };
    for (const char* v : vectors) {
        const QString expected = QString::fromLatin1(v);
        EXPECT_EQ(AddressFormatter::toEIP55(expected.toLower()), expected);
        EXPECT_EQ(AddressFormatter::toEIP55(expected.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"))), expected);
    }
    EXPECT_EQ(AddressFormatter::toEIP55(QString()), QStringLiteral("0x"));
    EXPECT_THROW(AddressFormatter::toEIP55(QStringLiteral("0x") + QString(65, QLatin1Char('a'))), WalletCoreError);
}
