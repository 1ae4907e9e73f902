#include "wallet/service/WalletKeys.h"

#include "os/LibSodium.h"
#include "wallet/core/WalletCoreSymbols.h"

#include <sodium.h>

namespace {

using namespace walletcore_symbols;
#define WC(fn) resolve<decltype(&fn)>(#fn)

struct Wallet {
    TvwcHDWallet* wallet = nullptr;
    ~Wallet()
    {
        if (wallet)
            WC(tvwc_hdwallet_delete)(wallet);
    }
};

const uint8_t* u8(const QByteArray& b)
{
    return reinterpret_cast<const uint8_t*>(b.constData());
}

} // namespace

void WalletKeys::wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        LIBSODIUM(sodium_memzero)(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void WalletKeys::wipe(QString& text)
{
    if (!text.isEmpty())
        LIBSODIUM(sodium_memzero)(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

QByteArray WalletKeys::mnemonicToEntropy(const QString& mnemonic)
{
    QByteArray words = mnemonic.toUtf8();
    TvwcStatus status {};
    DataHolder entropy;
    const int32_t code = WC(tvwc_mnemonic_to_entropy)(words.constData(), &entropy.data, &status);
    wipe(words);
    check(code, status, "Reading the mnemonic");
    return entropy.bytes();
}

QString WalletKeys::entropyToMnemonic(const QByteArray& entropy)
{
    TvwcStatus status {};
    TextHolder words;
    check(WC(tvwc_mnemonic_from_entropy)(u8(entropy), size_t(entropy.size()), &words.text, &status), status,
        "Making the mnemonic");
    QString out = QString::fromUtf8(words.text);
    LIBSODIUM(sodium_memzero)(words.text, strlen(words.text));
    return out;
}

QByteArray WalletKeys::getPrivateKey(const QString& mnemonic, int coinType, const QString& path)
{
    QByteArray words = mnemonic.toUtf8();
    TvwcStatus status {};
    Wallet wallet;
    const int32_t created = WC(tvwc_hdwallet_create)(words.constData(), nullptr, &wallet.wallet, &status);
    wipe(words);
    check(created, status, "Reading the mnemonic");
    DataHolder key;
    if (coinType == 1 || path == QLatin1String("m/44'/1'/0'/0/0")) {
        check(WC(tvwc_hdwallet_key_for_derivation)(wallet.wallet, 0, kBitcoinTestnetDerivation, &key.data, &status),
            status, "Deriving the key");
    } else {
        const QByteArray p = path.toUtf8();
        check(WC(tvwc_hdwallet_key_for_path)(wallet.wallet, coinType, p.constData(), &key.data, &status), status,
            "Deriving the key");
    }
    return key.bytes();
}

QByteArray WalletKeys::publicKeyForCoin(const QByteArray& key, int coinType)
{
    TvwcStatus status {};
    DataHolder out;
    check(WC(tvwc_public_key_for_coin)(u8(key), size_t(key.size()), coinType, &out.data, &status), status,
        "Deriving the public key");
    return out.bytes();
}

QByteArray WalletKeys::publicKeyFromBytes(const QByteArray& bytes, int coinType)
{
    TvwcStatus status {};
    DataHolder out;
    check(WC(tvwc_public_key_from_bytes)(u8(bytes), size_t(bytes.size()), coinType, &out.data, &status), status,
        "Reading the public key");
    return out.bytes();
}

QString WalletKeys::getAddress(const QByteArray& privateKey, int coinType, const QByteArray& publicKey)
{
    TvwcStatus status {};
    TextHolder address;
    if (coinType == 1) {
        const QByteArray pub = publicKeyForCoin(privateKey, 0);
        check(WC(tvwc_address_for_public_key)(
                  u8(pub), size_t(pub.size()), 0, kBitcoinTestnetDerivation, &address.text, &status),
            status, "Deriving the address");
    } else {
        const QByteArray pub = publicKey.isEmpty() ? publicKeyForCoin(privateKey, coinType) : publicKey;
        check(WC(tvwc_address_for_public_key)(
                  u8(pub), size_t(pub.size()), coinType, TVWC_DERIVATION_DEFAULT, &address.text, &status),
            status, "Deriving the address");
    }
    return QString::fromUtf8(address.text);
}

bool WalletKeys::isValidKey(const QByteArray& key, int coinType)
{
    return WC(tvwc_private_key_is_valid)(u8(key), size_t(key.size()), coinType);
}

bool WalletKeys::supportsCoin(int coinType)
{
    // Asks the library with a fixed valid key: only an unknown coin is refused.
    const QByteArray probe(32, '\x01');
    TvwcStatus status {};
    DataHolder out;
    const int32_t code = WC(tvwc_public_key_for_coin)(u8(probe), size_t(probe.size()), coinType, &out.data, &status);
    return code != TVWC_ERROR_UNKNOWN_COIN;
}
