// The wallet's Base58 texts over the wallet core's codec (whose reference
// vectors are in the wallet core's EncodingTest): the same answers, and the
// wallet's own refusals of empty and non-alphabet texts.
#include "wallet/utils/Base58Text.h"

#include "walletcore/WalletCore.h"

#include <gtest/gtest.h>

namespace {

// The library's own answer, called directly.
QString libraryText(const QByteArray& bytes)
{
    char* text = nullptr;
    EXPECT_EQ(
        tvwc_base58_encode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &text, nullptr),
        TVWC_OK);
    const QString out = QString::fromLatin1(text);
    tvwc_string_free(text);
    return out;
}

} // namespace

TEST(Base58Text, RoundTripsThroughTheWalletCore)
{
    for (const QByteArray& bytes :
        { QByteArray("a"), QByteArray::fromHex("0000eb15231dfceb60925886b67d065299925915aeb172c06647"),
            QByteArray(32, '\xff'), QByteArray(3, '\0') }) {
        const QString text = encodeBase58(bytes);
        EXPECT_EQ(text, libraryText(bytes)) << bytes.toHex().toStdString();
        EXPECT_EQ(decodeBase58(text), bytes) << text.toStdString();
    }
    EXPECT_EQ(encodeBase58("a"), QStringLiteral("2g"));
    EXPECT_EQ(encodeBase58(QByteArray()), QString());
}

TEST(Base58Text, RefusesEmptyAndNonAlphabetTexts)
{
    for (const QString& bad : { QString(), QStringLiteral("0"), QStringLiteral("O"), QStringLiteral("I"),
             QStringLiteral("l"), QStringLiteral(" 2g"), QStringLiteral("2g "), QStringLiteral("2é"),
             QStringLiteral("２g"), QString::fromLatin1("2g\0x", 4) })
        EXPECT_EQ(decodeBase58(bad), std::nullopt) << bad.toStdString();
}
