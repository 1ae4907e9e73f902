#include "WcCrypto.h"

#include "os/LibCrypto.h"
#include "os/LibSodium.h"
#include "walletcore/WalletCore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sodium.h>
#include <stdexcept>

namespace wc {

namespace {

void ready()
{
    static const bool ok = LIBSODIUM(sodium_init)() >= 0;
    if (!ok)
        throw std::runtime_error("no crypto library");
}

const unsigned char* u(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

unsigned char* u(QByteArray& b)
{
    return reinterpret_cast<unsigned char*>(b.data());
}

QByteArray base64url(const QByteArray& b)
{
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The tree's one Base58, the wallet core's.
QString base58(const QByteArray& bytes)
{
    char* text = nullptr;
    TvwcStatus status {};
    if (tvwc_base58_encode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &text, &status)
        != TVWC_OK)
        throw std::runtime_error("Base58 encoding failed");
    const QString out = QString::fromLatin1(text);
    tvwc_string_free(text);
    return out;
}

} // namespace

KeyPair generateKeyPair()
{
    ready();
    KeyPair pair { QByteArray(32, '\0'), randomBytes(32) };
    LIBSODIUM(crypto_scalarmult_base)(u(pair.publicKey), u(pair.privateKey));
    return pair;
}

QByteArray randomBytes(int size)
{
    ready();
    QByteArray out(size, '\0');
    LIBSODIUM(randombytes_buf)(out.data(), size_t(size));
    return out;
}

QByteArray sha256(const QByteArray& data)
{
    ready();
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    LIBSODIUM(crypto_hash_sha256)(u(out), u(data), quint64(data.size()));
    return out;
}

QString topicOf(const QByteArray& symKey)
{
    return QString::fromLatin1(sha256(symKey).toHex());
}

QByteArray deriveSymKey(const QByteArray& privateKey, const QByteArray& peerPublicKey)
{
    ready();
    if (privateKey.size() != 32 || peerPublicKey.size() != 32)
        throw std::runtime_error("bad x25519 key");
    QByteArray shared(32, '\0');
    if (LIBSODIUM(crypto_scalarmult)(u(shared), u(privateKey), u(peerPublicKey)) != 0)
        throw std::runtime_error("bad x25519 peer key");
    QByteArray key(32, '\0');
    EVP_PKEY_CTX* ctx = LIBCRYPTO(EVP_PKEY_CTX_new_id)(EVP_PKEY_HKDF, nullptr);
    size_t length = 32;
    const bool ok = ctx && LIBCRYPTO(EVP_PKEY_derive_init)(ctx) > 0
        && LIBCRYPTO(EVP_PKEY_CTX_set_hkdf_md)(ctx, LIBCRYPTO(EVP_sha256)()) > 0
        && LIBCRYPTO(EVP_PKEY_CTX_set1_hkdf_key)(ctx, u(shared), int(shared.size())) > 0
        && LIBCRYPTO(EVP_PKEY_derive)(ctx, u(key), &length) > 0;
    LIBCRYPTO(EVP_PKEY_CTX_free)(ctx);
    LIBSODIUM(sodium_memzero)(shared.data(), size_t(shared.size()));
    if (!ok || length != 32)
        throw std::runtime_error("key derivation failed");
    return key;
}

QString seal(const QByteArray& symKey, const QByteArray& plain, int type, const QByteArray& senderPublicKey)
{
    ready();
    if (symKey.size() != 32)
        throw std::runtime_error("bad symmetric key");
    const QByteArray iv = randomBytes(crypto_aead_chacha20poly1305_IETF_NPUBBYTES);
    QByteArray sealed(plain.size() + crypto_aead_chacha20poly1305_IETF_ABYTES, '\0');
    unsigned long long sealedLength = 0;
    LIBSODIUM(crypto_aead_chacha20poly1305_ietf_encrypt)(
        u(sealed), &sealedLength, u(plain), quint64(plain.size()), nullptr, 0, nullptr, u(iv), u(symKey));
    QByteArray envelope(1, char(type));
    if (type == 1)
        envelope += senderPublicKey;
    envelope += iv + sealed.left(qsizetype(sealedLength));
    return QString::fromLatin1(envelope.toBase64());
}

Opened open(const QByteArray& symKey, const QString& base64, const QByteArray& receiverPrivateKey)
{
    ready();
    const QByteArray envelope = QByteArray::fromBase64(base64.toLatin1());
    if (envelope.isEmpty())
        throw std::runtime_error("empty envelope");
    Opened opened;
    opened.type = static_cast<unsigned char>(envelope[0]);
    qsizetype at = 1;
    QByteArray key = symKey;
    if (opened.type == 1) {
        opened.senderPublicKey = envelope.mid(1, 32);
        at += 32;
        key = deriveSymKey(receiverPrivateKey, opened.senderPublicKey);
    } else if (opened.type != 0) {
        throw std::runtime_error("unknown envelope type");
    }
    const QByteArray iv = envelope.mid(at, crypto_aead_chacha20poly1305_IETF_NPUBBYTES);
    const QByteArray sealed = envelope.mid(at + crypto_aead_chacha20poly1305_IETF_NPUBBYTES);
    if (key.size() != 32 || iv.size() != crypto_aead_chacha20poly1305_IETF_NPUBBYTES
        || sealed.size() < crypto_aead_chacha20poly1305_IETF_ABYTES)
        throw std::runtime_error("short envelope");
    opened.plain = QByteArray(sealed.size(), '\0');
    unsigned long long length = 0;
    if (LIBSODIUM(crypto_aead_chacha20poly1305_ietf_decrypt)(
            u(opened.plain), &length, nullptr, u(sealed), quint64(sealed.size()), nullptr, 0, u(iv), u(key))
        != 0)
        throw std::runtime_error("envelope does not open");
    opened.plain.truncate(qsizetype(length));
    return opened;
}

QString didKeyOf(const QByteArray& ed25519PublicKey)
{
    return QStringLiteral("did:key:z") + base58(QByteArray("\xed\x01", 2) + ed25519PublicKey);
}

QString relayAuthToken(const QByteArray& ed25519Seed, const QString& audience, qint64 issuedAt, qint64 ttlSeconds)
{
    ready();
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    LIBSODIUM(crypto_sign_seed_keypair)(u(publicKey), u(secretKey), u(ed25519Seed));
    const QJsonObject header { { "alg", "EdDSA" }, { "typ", "JWT" } };
    const QJsonObject payload { { "iss", didKeyOf(publicKey) }, { "sub", QString::fromLatin1(randomBytes(32).toHex()) },
        { "aud", audience }, { "iat", issuedAt }, { "exp", issuedAt + ttlSeconds } };
    const QByteArray data = base64url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.'
        + base64url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    QByteArray signature(crypto_sign_BYTES, '\0');
    LIBSODIUM(crypto_sign_detached)(u(signature), nullptr, u(data), quint64(data.size()), u(secretKey));
    LIBSODIUM(sodium_memzero)(secretKey.data(), size_t(secretKey.size()));
    return QString::fromLatin1(data + '.' + base64url(signature));
}

} // namespace wc
