#pragma once
// The wallet-core calls the chain services make, reached through the
// process's own symbols (the host links the library; the module never does
// for its functions). Each throws WalletCoreError with the library's message.
#include <QByteArray>
#include <QString>

struct WalletCoreLink {
    // 32 key bytes of a hex text ("0x" allowed).
    static QByteArray privateKeyFromHex(const QString& hex);
    // The address of a private key for a coin type (EIP-55 for 60).
    static QString addressOfKey(const QByteArray& key, int coinType);
    // A serialized SigningInput in, the serialized SigningOutput out.
    static QByteArray anySign(const QByteArray& input, int coinType);
    // JSON signing with a 32-byte key; the signer's text answer.
    static QString signJson(const QString& json, const QByteArray& key, int coinType);
};
