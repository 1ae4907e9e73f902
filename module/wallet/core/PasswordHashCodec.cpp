#include "wallet/core/PasswordHashCodec.h"

#include "wallet/core/WalletCoreError.h"

#include <QCryptographicHash>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {

const QString kPrefix = QStringLiteral("v2$");
const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

QString newSalt()
{
    constexpr int alphabetSize = sizeof kAlphabet - 1; // 36
    QString salt;
    while (salt.size() < PasswordHashCodec::kSaltLength) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1)
            throw WalletCoreError(QStringLiteral("no secure random bytes for a salt"));
        // Rejection keeps the draw uniform: 252 is the largest multiple of 36 below 256.
        if (byte >= 252)
            continue;
        salt.append(QLatin1Char(kAlphabet[byte % alphabetSize]));
    }
    return salt;
}

bool sameText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return x.size() == y.size() && CRYPTO_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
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
    return hashWithSalt(password, newSalt());
}

bool PasswordHashCodec::verify(const QString& password, const QString& stored)
{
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
    return !stored.startsWith(kPrefix);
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
