#pragma once
// Key derivation and addresses through the wallet-core library, reached by the
// process's own symbols (the library is opened at the first call). Secret
// bytes come back in buffers the caller wipes (wipe()); nothing here logs. Any
// thread. Every failure throws WalletCoreError with the library's message.
#include <QByteArray>
#include <QString>

struct WalletKeys {
    static constexpr int kBitcoinTestnetDerivation = 4;

    // The BIP-39 entropy of an English mnemonic (checksum checked).
    static QByteArray mnemonicToEntropy(const QString& mnemonic);
    static QString entropyToMnemonic(const QByteArray& entropy);
    // The 32-byte key of a coin at a path; a Bitcoin testnet key (coin 0,
    // derivation 4) for coin 1 or the path "m/44'/1'/0'/0/0".
    static QByteArray getPrivateKey(const QString& mnemonic, int coinType, const QString& path);
    // The address text of a key for a coin (a Bitcoin testnet address for
    // coin 1), from the given public key when there is one.
    static QString getAddress(const QByteArray& privateKey, int coinType, const QByteArray& publicKey = {});
    static bool isValidKey(const QByteArray& key, int coinType);
    static QByteArray publicKeyForCoin(const QByteArray& key, int coinType);
    static QByteArray publicKeyFromBytes(const QByteArray& bytes, int coinType);
    // Whether the library knows the coin type at all.
    static bool supportsCoin(int coinType);

    static void wipe(QByteArray& bytes);
    static void wipe(QString& text);
};
