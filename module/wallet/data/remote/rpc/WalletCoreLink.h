#pragma once
// The wallet-core calls the chain services make, reached through the
// process's own symbols (opened from the bundle folder at the first call).
// Each throws WalletCoreError with the library's message.
#include <QByteArray>
#include <QString>

namespace walletsigning {
struct Table;
}

struct WalletCoreLink {
    // 32 key bytes of a hex text ("0x" allowed).
    static QByteArray privateKeyFromHex(const QString& hex);
    // The address of a private key for a coin type (EIP-55 for 60).
    static QString addressOfKey(const QByteArray& key, int coinType);
    // Whether the text is an address of the coin type; false (never a throw)
    // for text that is not one.
    static bool isValidAddress(const QString& address, int coinType);
    // Whether 32 bytes are a point of the ed25519 curve (program-derived
    // addresses are exactly the ones that are not).
    static bool isOnEd25519Curve(const QByteArray& point);
    // Word `index` (0 to 2047) of the BIP-39 English list; empty outside it.
    static QString mnemonicWord(int index);
    // The bytes signed as they are on the coin type's curve: secp256k1 takes
    // exactly 32 bytes and answers r, s and the recovery id (0 or 1).
    static QByteArray signRaw(const QByteArray& key, const QByteArray& data, int coinType);
    // The address that signed a message (coin type 60: its EIP-191 personal
    // hash), from the 65-byte signature r, s and recovery byte (0 to 3 or 27 to 30).
    static QString recoverMessageSigner(const QByteArray& message, const QByteArray& signature, int coinType);
    // A serialized SigningInput in, the serialized SigningOutput out.
    static QByteArray anySign(const QByteArray& input, int coinType);
    // JSON signing with a 32-byte key; the signer's text answer.
    static QString signJson(const QString& json, const QByteArray& key, int coinType);
    // The signing library, which writes and reads the signer's messages; opened
    // at its first use, it brings the wallet core with it.
    static const walletsigning::Table& signing();
};
