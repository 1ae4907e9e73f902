#include "wallet/core/PasswordHashCodec.h"

#include "os/LibCrypto.h"
#include "os/LibSodium.h"
#include "wallet/core/WalletCoreError.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <openssl/crypto.h>
#include <qcoro/qcorofuture.h>
#include <sodium.h>

namespace {

const QString kPrefix = QStringLiteral("v2$");
const QString kArgonPrefix = QStringLiteral("$argon2id$");

void requireSodium()
{
    if (LIBSODIUM(sodium_init)() < 0)
        throw WalletCoreError(QStringLiteral("the password hashing library could not start"));
}

bool sameText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return x.size() == y.size() && LIBCRYPTO(CRYPTO_memcmp)(x.constData(), y.constData(), size_t(x.size())) == 0;
}

} // namespace

QString PasswordHashCodec::hashWithSalt(const QString& password, const QString& salt)
{
    const QString saltColon = salt + QLatin1Char(':');
    QString t = saltColon + password;
    for (int i = 0; i < kIterations; ++i)
        t = saltColon + QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha256).toHex());
    return kPrefix + salt + QLatin1Char('$')
        + QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString PasswordHashCodec::hashForStorage(const QString& password)
{
    requireSodium();
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = LIBSODIUM(crypto_pwhash_str_alg)(out, utf8.constData(), size_t(utf8.size()),
        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13);
    LIBSODIUM(sodium_memzero)(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        throw WalletCoreError(QStringLiteral("the password check value could not be made"));
    return QString::fromLatin1(out);
}

bool PasswordHashCodec::isArgon2id(const QString& stored)
{
    return stored.startsWith(kArgonPrefix);
}

bool PasswordHashCodec::verify(const QString& password, const QString& stored)
{
    if (isArgon2id(stored)) {
        requireSodium();
        const QByteArray hash = stored.toLatin1();
        QByteArray utf8 = password.toUtf8();
        const bool ok
            = LIBSODIUM(crypto_pwhash_str_verify)(hash.constData(), utf8.constData(), size_t(utf8.size())) == 0;
        LIBSODIUM(sodium_memzero)(utf8.data(), size_t(utf8.size()));
        return ok;
    }
    if (stored.startsWith(kPrefix)) {
        const QStringList parts = stored.split(QLatin1Char('$'));
        if (parts.size() != 3)
            return false;
        return sameText(hashWithSalt(password, parts[1]), stored);
    }
    const QString md5 = legacyMd5(password);
    return sameText(stored, md5) || sameText(stored.toLower(), md5);
}

bool PasswordHashCodec::needsUpgrade(const QString& stored)
{
    if (!isArgon2id(stored))
        return true;
    requireSodium();
    const QByteArray hash = stored.toLatin1();
    return LIBSODIUM(crypto_pwhash_str_needs_rehash)(
               hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0;
}

std::optional<QString> PasswordHashCodec::upgradedHashIfNeeded(const QString& password, const QString& stored)
{
    if (verify(password, stored) && needsUpgrade(stored))
        return hashForStorage(password);
    return std::nullopt;
}

QString PasswordHashCodec::legacyMd5(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

QCoro::Task<QString> PasswordHashCodec::hashForStorageAsync(QString password)
{
    QFuture<QString> work = QtConcurrent::run([password] { return hashForStorage(password); });
    co_return co_await work;
}

QCoro::Task<bool> PasswordHashCodec::verifyAsync(QString password, QString stored)
{
    QFuture<bool> work = QtConcurrent::run([password, stored] { return verify(password, stored); });
    co_return co_await work;
}

QCoro::Task<std::optional<QString>> PasswordHashCodec::upgradedHashIfNeededAsync(QString password, QString stored)
{
    QFuture<std::optional<QString>> work
        = QtConcurrent::run([password, stored] { return upgradedHashIfNeeded(password, stored); });
    co_return co_await work;
}
