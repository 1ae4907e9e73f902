#pragma once
// The primitives of WalletConnect version 2: x25519 key agreement, the
// symmetric key derived from it (HKDF-SHA256), topics (SHA-256 of the key),
// ChaCha20-Poly1305 envelopes of type 0 (sealed with the topic's key) and
// type 1 (with the sender's public key in front), and the relay's Ed25519
// client token. Keys and bytes are raw; texts are hex or base64 as the
// protocol carries them. Failures throw std::runtime_error. Any thread.
#include <QByteArray>
#include <QString>

namespace wc {

struct KeyPair {
    QByteArray publicKey; // 32 bytes
    QByteArray privateKey; // 32 bytes
};

KeyPair generateKeyPair();
QByteArray randomBytes(int size);
QByteArray sha256(const QByteArray& data);
QString topicOf(const QByteArray& symKey); // hex of sha256
// HKDF-SHA256 of the x25519 shared secret, no salt, no info, 32 bytes.
QByteArray deriveSymKey(const QByteArray& privateKey, const QByteArray& peerPublicKey);

// Base64 of the envelope.
QString seal(const QByteArray& symKey, const QByteArray& plain, int type = 0, const QByteArray& senderPublicKey = {});
struct Opened {
    int type = 0;
    QByteArray senderPublicKey; // type 1 only
    QByteArray plain;
};
// Type 1 envelopes are opened with the key agreed with their sender: pass
// the receiver's private key for them.
Opened open(const QByteArray& symKey, const QString& base64, const QByteArray& receiverPrivateKey = {});

// The relay's client token: a JWT signed with an Ed25519 key whose issuer
// is its did:key.
QString relayAuthToken(const QByteArray& ed25519Seed, const QString& audience, qint64 issuedAt, qint64 ttlSeconds);
QString didKeyOf(const QByteArray& ed25519PublicKey);

} // namespace wc
