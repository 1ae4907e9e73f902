#include "WalletCoreLink.h"

#include "signing/WalletSigning.h"
#include "wallet/core/WalletCoreSymbols.h"

using namespace walletcore_symbols;

QByteArray WalletCoreLink::privateKeyFromHex(const QString& hex)
{
    TvwcStatus status {};
    DataHolder key;
    const QByteArray text = hex.trimmed().toLatin1();
    check(resolve<decltype(&tvwc_private_key_from_hex)>("tvwc_private_key_from_hex")(
              text.constData(), &key.data, &status),
        status, "Reading the private key");
    return key.bytes();
}

QString WalletCoreLink::addressOfKey(const QByteArray& key, int coinType)
{
    TvwcStatus status {};
    DataHolder publicKey;
    check(
        resolve<decltype(&tvwc_public_key_for_coin)>("tvwc_public_key_for_coin")(
            reinterpret_cast<const uint8_t*>(key.constData()), size_t(key.size()), coinType, &publicKey.data, &status),
        status, "Deriving the public key");
    TextHolder address;
    check(resolve<decltype(&tvwc_address_for_public_key)>("tvwc_address_for_public_key")(
              publicKey.data.bytes, publicKey.data.size, coinType, TVWC_DERIVATION_DEFAULT, &address.text, &status),
        status, "Deriving the address");
    return QString::fromUtf8(address.text);
}

bool WalletCoreLink::isValidAddress(const QString& address, int coinType)
{
    const QByteArray text = address.toUtf8();
    return resolve<decltype(&TWAnyAddressIsValid)>("TWAnyAddressIsValid")(text.constData(), coinType);
}

bool WalletCoreLink::isOnEd25519Curve(const QByteArray& point)
{
    constexpr int kSolanaCoinType = 501;
    TvwcStatus status {};
    DataHolder publicKey;
    return resolve<decltype(&tvwc_public_key_from_bytes)>("tvwc_public_key_from_bytes")(
               reinterpret_cast<const uint8_t*>(point.constData()), size_t(point.size()), kSolanaCoinType,
               &publicKey.data, &status)
        == TVWC_OK;
}

QString WalletCoreLink::mnemonicWord(int index)
{
    const char* word = resolve<decltype(&tvwc_mnemonic_word)>("tvwc_mnemonic_word")(index);
    return word ? QString::fromLatin1(word) : QString();
}

QByteArray WalletCoreLink::signRaw(const QByteArray& key, const QByteArray& data, int coinType)
{
    TvwcStatus status {};
    DataHolder signature;
    check(resolve<decltype(&tvwc_sign_raw)>("tvwc_sign_raw")(reinterpret_cast<const uint8_t*>(key.constData()),
              size_t(key.size()), reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), coinType,
              &signature.data, &status),
        status, "Signing");
    return signature.bytes();
}

QString WalletCoreLink::recoverMessageSigner(const QByteArray& message, const QByteArray& signature, int coinType)
{
    TvwcStatus status {};
    TextHolder address;
    check(resolve<decltype(&tvwc_message_recover_address)>("tvwc_message_recover_address")(
              reinterpret_cast<const uint8_t*>(message.constData()), size_t(message.size()),
              reinterpret_cast<const uint8_t*>(signature.constData()), size_t(signature.size()), coinType,
              &address.text, &status),
        status, "Recovering the signer");
    return QString::fromUtf8(address.text);
}

QByteArray WalletCoreLink::anySign(const QByteArray& input, int coinType)
{
    TvwcStatus status {};
    DataHolder output;
    check(resolve<decltype(&tvwc_any_sign)>("tvwc_any_sign")(reinterpret_cast<const uint8_t*>(input.constData()),
              size_t(input.size()), coinType, &output.data, &status),
        status, "Signing");
    return output.bytes();
}

QString WalletCoreLink::signJson(const QString& json, const QByteArray& key, int coinType)
{
    TvwcStatus status {};
    TextHolder result;
    const QByteArray text = json.toUtf8();
    check(resolve<decltype(&tvwc_sign_json)>("tvwc_sign_json")(text.constData(),
              reinterpret_cast<const uint8_t*>(key.constData()), size_t(key.size()), coinType, &result.text, &status),
        status, "Signing");
    return QString::fromUtf8(result.text);
}

const walletsigning::Table& WalletCoreLink::signing()
{
    QString error;
    const auto table = reinterpret_cast<walletsigning::TableFunction>(
        GlobalLibrary::symbol(walletsigning::kLibraryFile, walletsigning::kTableSymbol, &error));
    if (!table)
        throw WalletCoreError(QStringLiteral("The wallet signing library is not available: ") + error);
    const walletsigning::Table* signing = table();
    if (signing->version != walletsigning::kTableVersion)
        throw WalletCoreError(QStringLiteral("The wallet signing library is of version %1, not %2")
                .arg(signing->version)
                .arg(walletsigning::kTableVersion));
    return *signing;
}
