#include "AbiFunction.h"

#include "wallet/core/Keccak256.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <sstream>

namespace {

bool isDynamic(const QString& type)
{
    return type == QLatin1String("string") || type == QLatin1String("bytes");
}

const BigInt& wordLimit()
{
    static const BigInt value = BigInt(1) << 256;
    return value;
}

} // namespace

QString toDecimal(const BigInt& value)
{
    return QString::fromStdString(value.str());
}

QString toHexQuantity(const BigInt& value)
{
    if (value < 0)
        throw WalletCoreError(QStringLiteral("Negative quantity: %1").arg(toDecimal(value)));
    if (value == 0)
        return QStringLiteral("0x0");
    std::ostringstream out;
    out << std::hex << value;
    return QStringLiteral("0x") + QString::fromStdString(out.str()).toLower();
}

AbiFunction::AbiFunction(QString name, QStringList inputTypes, QStringList outputTypes)
    : name_(std::move(name))
    , inputs_(std::move(inputTypes))
    , outputs_(std::move(outputTypes))
{
}

QHash<QString, AbiFunction> AbiFunction::parseTable(const QByteArray& json)
{
    QHash<QString, AbiFunction> table;
    const auto types = [](const QJsonArray& list) {
        QStringList out;
        for (const QJsonValue& v : list)
            out.append(v.toObject().value(QStringLiteral("type")).toString());
        return out;
    };
    for (const QJsonValue& entry : QJsonDocument::fromJson(json).array()) {
        const QJsonObject o = entry.toObject();
        if (o.value(QStringLiteral("type")).toString() != QLatin1String("function"))
            continue;
        const QString name = o.value(QStringLiteral("name")).toString();
        if (!table.contains(name))
            table.insert(name,
                AbiFunction(name, types(o.value(QStringLiteral("inputs")).toArray()),
                    types(o.value(QStringLiteral("outputs")).toArray())));
    }
    return table;
}

QByteArray AbiFunction::selector() const
{
    const QString signature = name_ + QLatin1Char('(') + inputs_.join(QLatin1Char(',')) + QLatin1Char(')');
    return Keccak256::hash(signature.toLatin1()).left(4);
}

QByteArray AbiFunction::word(const BigInt& value)
{
    if (value < 0 || value >= wordLimit())
        throw WalletCoreError(QStringLiteral("Value out of the 256-bit range: %1").arg(toDecimal(value)));
    QByteArray out(32, '\0');
    BigInt v = value;
    for (int i = 31; i >= 0 && v > 0; --i) {
        out[i] = char(static_cast<unsigned>(v & 0xff));
        v >>= 8;
    }
    return out;
}

QByteArray AbiFunction::addressWord(const QString& address)
{
    const QByteArray bytes = hexToBytes(address);
    if (bytes.size() != 20)
        throw WalletCoreError(QStringLiteral("Not an address: %1").arg(address));
    return QByteArray(12, '\0') + bytes;
}

QByteArray AbiFunction::dynamicBytes(const QByteArray& bytes)
{
    QByteArray out = word(bytes.size()) + bytes;
    if (bytes.size() % 32 != 0)
        out.append(QByteArray(32 - bytes.size() % 32, '\0'));
    return out;
}

BigInt AbiFunction::readWord(const QByteArray& data, qsizetype offset)
{
    if (offset < 0 || offset + 32 > data.size())
        throw WalletCoreError(QStringLiteral("Contract answer too short"));
    BigInt v = 0;
    for (qsizetype i = 0; i < 32; ++i)
        v = (v << 8) | static_cast<unsigned char>(data[offset + i]);
    return v;
}

QByteArray AbiFunction::readBytes(const QByteArray& data, qsizetype offset)
{
    const BigInt length = readWord(data, offset);
    if (length > data.size() - offset - 32)
        throw WalletCoreError(QStringLiteral("Contract answer too short"));
    return data.mid(offset + 32, qsizetype(static_cast<qint64>(length)));
}

QByteArray AbiFunction::encodeCall(const QStringList& args) const
{
    if (args.size() != inputs_.size())
        throw WalletCoreError(QStringLiteral("%1 takes %2 arguments").arg(name_).arg(inputs_.size()));
    QByteArray head;
    QByteArray tail;
    const qsizetype headSize = 32 * inputs_.size();
    for (qsizetype i = 0; i < inputs_.size(); ++i) {
        const QString& type = inputs_.at(i);
        if (type == QLatin1String("address")) {
            head += addressWord(args.at(i));
        } else if (type == QLatin1String("bool")) {
            head += word(args.at(i) == QLatin1String("true") ? 1 : 0);
        } else if (type.startsWith(QLatin1String("uint")) || type.startsWith(QLatin1String("int"))) {
            head += word(parseQuantity(args.at(i)));
        } else if (isDynamic(type)) {
            const QByteArray bytes = type == QLatin1String("string") ? args.at(i).toUtf8() : hexToBytes(args.at(i));
            head += word(headSize + tail.size());
            tail += dynamicBytes(bytes);
        } else {
            throw WalletCoreError(QStringLiteral("Unsupported argument type %1").arg(type));
        }
    }
    return selector() + head + tail;
}

QStringList AbiFunction::decodeOutput(const QByteArray& data) const
{
    QStringList out;
    for (qsizetype i = 0; i < outputs_.size(); ++i) {
        const QString& type = outputs_.at(i);
        const BigInt value = readWord(data, 32 * i);
        if (type == QLatin1String("address")) {
            out.append(QStringLiteral("0x") + QString::fromLatin1(word(value).right(20).toHex()));
        } else if (type == QLatin1String("bool")) {
            out.append(value != 0 ? QStringLiteral("true") : QStringLiteral("false"));
        } else if (type.startsWith(QLatin1String("uint")) || type.startsWith(QLatin1String("int"))) {
            out.append(toDecimal(value));
        } else if (isDynamic(type)) {
            if (value > data.size())
                throw WalletCoreError(QStringLiteral("Contract answer too short"));
            const QByteArray bytes = readBytes(data, qsizetype(static_cast<qint64>(value)));
            out.append(type == QLatin1String("string") ? QString::fromUtf8(bytes)
                                                       : QStringLiteral("0x") + QString::fromLatin1(bytes.toHex()));
        } else {
            throw WalletCoreError(QStringLiteral("Unsupported output type %1").arg(type));
        }
    }
    return out;
}
