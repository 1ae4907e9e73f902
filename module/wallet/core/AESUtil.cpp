#include "wallet/core/AESUtil.h"

#include "os/LibCrypto.h"
#include "wallet/core/WalletCoreError.h"

#include <QStringDecoder>
#include <memory>
#include <openssl/evp.h>

namespace {

QByteArray keyBytes(const QString& key)
{
    QByteArray bytes = key.toLatin1();
    if (bytes.size() != 32 || key.size() != 32)
        throw WalletCoreError(QStringLiteral("AES key must be 32 ASCII characters"));
    return bytes;
}

QByteArray run(bool encrypt, const QString& key, const QByteArray& input)
{
    const QByteArray k = keyBytes(key);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        LIBCRYPTO(EVP_CIPHER_CTX_new)(), LIBCRYPTO(EVP_CIPHER_CTX_free));
    if (!ctx
        || LIBCRYPTO(EVP_CipherInit_ex)(ctx.get(), LIBCRYPTO(EVP_aes_256_ecb)(), nullptr,
               reinterpret_cast<const unsigned char*>(k.constData()), nullptr, encrypt ? 1 : 0)
            != 1)
        throw WalletCoreError(QStringLiteral("AES set-up failed"));
    QByteArray out(input.size() + 32, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    if (LIBCRYPTO(EVP_CipherUpdate)(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
            reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            != 1
        || LIBCRYPTO(EVP_CipherFinal_ex)(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &tail) != 1)
        throw WalletCoreError(
            encrypt ? QStringLiteral("AES encryption failed") : QStringLiteral("AES decryption failed"));
    out.resize(written + tail);
    return out;
}

} // namespace

QByteArray AESUtil::encrypt(const QString& key, const QString& plain)
{
    return run(true, key, plain.toUtf8());
}

QString AESUtil::encrypt2Base64(const QString& key, const QString& plain)
{
    return QString::fromLatin1(encrypt(key, plain).toBase64());
}

QString AESUtil::decrypt(const QString& key, const QByteArray& cipher)
{
    const QByteArray plain = run(false, key, cipher);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(plain);
    if (decoder.hasError())
        throw WalletCoreError(QStringLiteral("decrypted value is not UTF-8"));
    return text;
}

QString AESUtil::decrypt2Base64(const QString& key, const QString& base64)
{
    QString cleaned = base64;
    cleaned.remove(QLatin1Char('\n'));
    auto decoded = QByteArray::fromBase64Encoding(cleaned.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || cleaned.toLatin1() != cleaned.toUtf8())
        throw WalletCoreError(QStringLiteral("value is not Base64"));
    return decrypt(key, *decoded);
}
