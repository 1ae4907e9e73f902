#include "wallet/model/PrivateKey.h"

#include "os/LibCrypto.h"

#include <openssl/crypto.h>

void PrivateKey::Wiped::operator()(QByteArray* b) const
{
    if (!b->isEmpty())
        LIBCRYPTO(OPENSSL_cleanse)(b->data(), size_t(b->size()));
    delete b;
}

PrivateKey PrivateKey::fromHex(const QString& hex)
{
    PrivateKey key;
    QString digits = hex.trimmed();
    if (digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X")))
        digits.remove(0, 2);
    if (digits.size() != 64)
        return key;
    for (const QChar c : digits)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return key;
    QByteArray latin = digits.toLatin1();
    key.bytes_ = std::shared_ptr<const QByteArray>(new QByteArray(QByteArray::fromHex(latin)), Wiped {});
    LIBCRYPTO(OPENSSL_cleanse)(latin.data(), size_t(latin.size()));
    return key;
}
