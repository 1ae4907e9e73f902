#include "SolanaChainUtils.h"

#include "WalletCoreLink.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/Base58Text.h"

#include <QCryptographicHash>

namespace {

void appendLittle(QByteArray& out, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// An instruction's data: its tag, then one little-endian value.
QByteArray taggedValue(quint32 tag, int tagWidth, quint64 value, int width)
{
    QByteArray data;
    appendLittle(data, tag, tagWidth);
    appendLittle(data, value, width);
    return data;
}

// A Borsh string: u32 length, then UTF-8 bytes.
std::optional<QString> readString(const QByteArray& data, qsizetype& at)
{
    if (at + 4 > data.size())
        return std::nullopt;
    quint32 length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | quint8(data.at(at + i));
    at += 4;
    if (length > quint32(data.size() - at))
        return std::nullopt;
    const QString text = QString::fromUtf8(data.mid(at, length));
    at += length;
    return text;
}

} // namespace

void SolanaChainUtils::appendCompactU16(QByteArray& out, quint32 value)
{
    do {
        quint8 byte = value & 0x7f;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.append(char(byte));
    } while (value);
}

QString SolanaChainUtils::extractSolanaSignature(const QString& text, Encoding encoding)
{
    QByteArray bytes;
    if (encoding == Encoding::Base64) {
        bytes = QByteArray::fromBase64(text.toLatin1());
    } else if (const std::optional<QByteArray> decoded = decodeBase58(text.trimmed())) {
        bytes = *decoded;
    }
    if (bytes.isEmpty())
        throw WalletCoreError(QStringLiteral("Transaction buffer is empty"));
    if (bytes.at(0) == 0 || bytes.size() < 65)
        throw WalletCoreError(QStringLiteral("No signatures found in transaction"));
    return encodeBase58(bytes.mid(1, 64));
}

QByteArray SolanaChainUtils::keyBytes(const QString& address, const char* what)
{
    const std::optional<QByteArray> bytes = decodeBase58(address.trimmed());
    if (!bytes || bytes->size() != 32)
        throw WalletCoreError(QStringLiteral("Invalid %1: %2").arg(QLatin1String(what), address));
    return *bytes;
}

QByteArray SolanaChainUtils::findProgramAddress(const QList<QByteArray>& seeds, const QByteArray& programId)
{
    for (int bump = 255; bump >= 0; --bump) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QByteArray& seed : seeds)
            hash.addData(seed);
        hash.addData(QByteArray(1, char(bump)));
        hash.addData(programId);
        hash.addData(QByteArrayLiteral("ProgramDerivedAddress"));
        const QByteArray candidate = hash.result();
        if (!WalletCoreLink::isOnEd25519Curve(candidate))
            return candidate;
    }
    throw WalletCoreError(QStringLiteral("No program address for these seeds"));
}

QByteArray SolanaChainUtils::legacyMessage(quint8 signatures, quint8 readonlySigned, quint8 readonlyUnsigned,
    const QList<QByteArray>& keys, const QByteArray& blockhash, const QList<Instruction>& instructions)
{
    QByteArray out;
    out.append(char(signatures)).append(char(readonlySigned)).append(char(readonlyUnsigned));
    appendCompactU16(out, quint32(keys.size()));
    for (const QByteArray& key : keys)
        out += key;
    out += blockhash;
    appendCompactU16(out, quint32(instructions.size()));
    for (const Instruction& ix : instructions) {
        out.append(char(ix.programIndex));
        appendCompactU16(out, quint32(ix.accounts.size()));
        for (quint8 account : ix.accounts)
            out.append(char(account));
        appendCompactU16(out, quint32(ix.data.size()));
        out += ix.data;
    }
    return out;
}

QByteArray SolanaChainUtils::unsignedTransaction(const QByteArray& message, int signatures)
{
    QByteArray out;
    appendCompactU16(out, quint32(signatures));
    out += QByteArray(64 * signatures, '\0');
    return out + message;
}

QByteArray SolanaChainUtils::systemTransferData(quint64 lamports)
{
    return taggedValue(2, 4, lamports, 8);
}

QByteArray SolanaChainUtils::tokenTransferData(quint64 amount)
{
    return taggedValue(3, 1, amount, 8);
}

QByteArray SolanaChainUtils::computeUnitLimitData(quint32 units)
{
    return taggedValue(2, 1, units, 4);
}

QByteArray SolanaChainUtils::computeUnitPriceData(quint64 microLamports)
{
    return taggedValue(3, 1, microLamports, 8);
}

std::optional<SolanaChainUtils::Metadata> SolanaChainUtils::parseMetadata(const QByteArray& data)
{
    // key (1), update authority (32), mint (32), then the name and the symbol.
    qsizetype at = 65;
    if (data.size() < at)
        return std::nullopt;
    const std::optional<QString> name = readString(data, at);
    const std::optional<QString> symbol = name ? readString(data, at) : std::nullopt;
    if (!symbol)
        return std::nullopt;
    return Metadata { *name, *symbol };
}

QString SolanaChainUtils::withoutControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (ch.unicode() > 0x1f && ch.unicode() != 0x7f)
            out.append(ch);
    return out;
}
