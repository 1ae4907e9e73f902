#include "wallet/core/AddressFormatter.h"

#include "wallet/core/Keccak256.h"
#include "wallet/core/WalletCoreError.h"

QString AddressFormatter::toEIP55(const QString& address)
{
    QString body = address;
    const qsizetype prefix = body.indexOf(QLatin1String("0x"));
    if (prefix >= 0)
        body.remove(prefix, 2);
    body = body.toLower();
    if (body.size() > 64)
        throw WalletCoreError(QStringLiteral("address too long for a checksum"));
    const QByteArray digest = Keccak256::hash(body.toUtf8()).toHex();
    QString out = QStringLiteral("0x");
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar ch = body.at(i);
        const int nibble = QByteArray(1, digest.at(i)).toInt(nullptr, 16);
        out.append(ch.isLetter() && nibble >= 8 ? ch.toUpper() : ch);
    }
    return out;
}

QString AddressFormatter::mask(int length) const
{
    if (length < 0 || address_.size() < length)
        throw WalletCoreError(QStringLiteral("address shorter than the mask"));
    return address_.left(length) + QStringLiteral("...") + address_.right(length);
}
