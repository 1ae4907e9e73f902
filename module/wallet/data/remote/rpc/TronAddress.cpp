#include "TronAddress.h"

#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/Base58Text.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

constexpr char kPrefix = 0x41;

QByteArray checksum(const QByteArray& payload)
{
    const QByteArray once = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    return QCryptographicHash::hash(once, QCryptographicHash::Sha256).left(4);
}

QByteArray parse(const QString& address)
{
    static const QRegularExpression hex(QStringLiteral("^(0x)?41([0-9a-fA-F]{40})$"));
    const QRegularExpressionMatch match = hex.match(address);
    if (match.hasMatch())
        return QByteArray(1, kPrefix) + QByteArray::fromHex(match.captured(2).toLatin1());
    const std::optional<QByteArray> decoded = decodeBase58(address);
    if (!decoded || decoded->size() != 25)
        return {};
    const QByteArray payload = decoded->left(21);
    if (payload.at(0) != kPrefix || checksum(payload) != decoded->right(4))
        return {};
    return payload;
}

} // namespace

QByteArray TronAddress::toBytes(const QString& address)
{
    const QByteArray bytes = parse(address.trimmed());
    if (bytes.isEmpty())
        throw WalletCoreError(QStringLiteral("invalid tron address"));
    return bytes;
}

bool TronAddress::isValid(const QString& address)
{
    return !parse(address.trimmed()).isEmpty();
}

QString TronAddress::toBase58(const QByteArray& bytes21)
{
    return encodeBase58(bytes21 + checksum(bytes21));
}

QString TronAddress::toHex(const QByteArray& bytes21)
{
    return QString::fromLatin1(bytes21.toHex());
}

QString TronAddress::toAbiHex(const QByteArray& bytes21)
{
    return QStringLiteral("0x") + QString::fromLatin1(bytes21.right(20).toHex());
}
