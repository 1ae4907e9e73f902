#include "wallet/core/AddressFormatter.h"

#include "wallet/core/Keccak256.h"
#include "wallet/core/WalletCoreError.h"
#include "walletcore/WalletCore.h"

#include <gtest/gtest.h>

TEST(Keccak256Test, IsTheWalletCoresDigest)
{
    // The digest's vectors are in the wallet core's HashTest; here the wallet
    // reaches the same function through the process's symbols.
    for (const QByteArray& data : { QByteArray(), QByteArray("abc"), QByteArray(135, 'a'), QByteArray(200, 'a') }) {
        QByteArray direct(32, '\0');
        ASSERT_EQ(tvwc_hash_keccak256(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()),
                      reinterpret_cast<uint8_t*>(direct.data()), nullptr),
            TVWC_OK);
        EXPECT_EQ(Keccak256::hash(data), direct) << data.size();
    }
}

TEST(AddressFormatterTest, Eip55Vectors)
{
    // The checksum examples published with EIP-55.
    const char* vectors[] = {
        "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed",
        "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359",
        "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB",
        "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb",
    };
    for (const char* v : vectors) {
        const QString expected = QString::fromLatin1(v);
        EXPECT_EQ(AddressFormatter::toEIP55(expected.toLower()), expected);
        EXPECT_EQ(AddressFormatter::toEIP55(expected.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"))),
            expected);
    }
    EXPECT_EQ(AddressFormatter::toEIP55(QString()), QStringLiteral("0x"));
    EXPECT_THROW(AddressFormatter::toEIP55(QStringLiteral("0x") + QString(65, QLatin1Char('a'))), WalletCoreError);
}
