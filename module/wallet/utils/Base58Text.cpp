#include "wallet/utils/Base58Text.h"

#include "wallet/core/WalletCoreSymbols.h"

using namespace walletcore_symbols;

QString encodeBase58(const QByteArray& bytes)
{
    TextHolder text;
    TvwcStatus status {};
    const auto encode = resolve<decltype(&tvwc_base58_encode)>("tvwc_base58_encode");
    check(encode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &text.text, &status),
        status, "Base58 encoding");
    return QString::fromLatin1(text.text);
}

std::optional<QByteArray> decodeBase58(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // A character outside ASCII becomes bytes outside the alphabet.
    const QByteArray utf8 = text.toUtf8();
    DataHolder bytes;
    TvwcStatus status {};
    const auto decode = resolve<decltype(&tvwc_base58_decode)>("tvwc_base58_decode");
    if (decode(utf8.constData(), size_t(utf8.size()), &bytes.data, &status) != TVWC_OK)
        return std::nullopt;
    return bytes.bytes();
}
