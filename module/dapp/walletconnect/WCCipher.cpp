#include "WCCipher.h"

#include "os/LibCrypto.h"

#include <QMessageAuthenticationCode>
#include <cctype>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

QByteArray hexBytes(const QString& text, const char* what)
{
    const QByteArray ascii = text.toLatin1();
    for (char c : ascii) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::runtime_error(std::string("bad hex in ") + what);
    }
    if (ascii.size() % 2)
        throw std::runtime_error(std::string("odd hex in ") + what);
    return QByteArray::fromHex(ascii);
}

const EVP_CIPHER* cipherFor(const QByteArray& key)
{
    switch (key.size()) {
    case 16:
        return LIBCRYPTO(EVP_aes_128_cbc)();
    case 24:
        return LIBCRYPTO(EVP_aes_192_cbc)();
    case 32:
        return LIBCRYPTO(EVP_aes_256_cbc)();
    default:
        throw std::runtime_error("WalletConnect key has a bad length");
    }
}

QByteArray crypt(bool encrypt, const QByteArray& in, const QByteArray& key, const QByteArray& iv)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        LIBCRYPTO(EVP_CIPHER_CTX_new)(), LIBCRYPTO(EVP_CIPHER_CTX_free));
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (!ctx || LIBCRYPTO(EVP_CipherInit_ex)(ctx.get(), cipherFor(key), nullptr, k, v, encrypt ? 1 : 0) != 1)
        throw std::runtime_error("cipher set-up failed");
    QByteArray out(in.size() + 32, Qt::Uninitialized);
    int n = 0;
    int tail = 0;
    if (LIBCRYPTO(EVP_CipherUpdate)(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
            reinterpret_cast<const unsigned char*>(in.constData()), int(in.size()))
            != 1
        || LIBCRYPTO(EVP_CipherFinal_ex)(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1)
        throw std::runtime_error(encrypt ? "encryption failed" : "decryption failed");
    out.resize(n + tail);
    return out;
}

} // namespace

QByteArray WCCipher::_randomBytes()
{
    QByteArray bytes(16, Qt::Uninitialized);
    if (LIBCRYPTO(RAND_bytes)(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw std::runtime_error("no secure random bytes");
    return bytes;
}

QString WCCipher::computeHmac(const QByteArray& cipherText, const QByteArray& iv, const QByteArray& key)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(cipherText + iv, key, QCryptographicHash::Sha256).toHex());
}

QJsonObject WCCipher::encrypt(const QString& plain, const QString& hexKey)
{
    const QByteArray key = hexBytes(hexKey, "key");
    const QByteArray iv = _randomBytes();
    const QByteArray data = crypt(true, plain.toUtf8(), key, iv);
    return { { QStringLiteral("data"), QString::fromLatin1(data.toHex()) },
        { QStringLiteral("iv"), QString::fromLatin1(iv.toHex()) },
        { QStringLiteral("hmac"), computeHmac(data, iv, key) } };
}

QString WCCipher::decrypt(const QJsonObject& payload, const QString& hexKey)
{
    const QByteArray key = hexBytes(hexKey, "key");
    const QByteArray data = hexBytes(payload.value(QStringLiteral("data")).toString(), "data");
    const QByteArray iv = hexBytes(payload.value(QStringLiteral("iv")).toString(), "iv");
    const QByteArray hmac = hexBytes(payload.value(QStringLiteral("hmac")).toString(), "hmac");
    const QByteArray expected = QByteArray::fromHex(computeHmac(data, iv, key).toLatin1());
    if (hmac.size() != expected.size()
        || LIBCRYPTO(CRYPTO_memcmp)(hmac.constData(), expected.constData(), size_t(hmac.size())))
        throw std::runtime_error("HMAC mismatch");
    if (iv.size() != 16)
        throw std::runtime_error("bad iv length");
    return QString::fromUtf8(crypt(false, data, key, iv));
}
