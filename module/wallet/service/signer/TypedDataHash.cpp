#include "wallet/service/signer/TypedDataHash.h"

#include "wallet/core/Keccak256.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <stdexcept>

namespace {

using BigInt = boost::multiprecision::cpp_int;

[[noreturn]] void bad(const std::string& why)
{
    throw std::invalid_argument(why);
}

QByteArray hexData(QString text)
{
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]*$"));
    if (!hex.match(text).hasMatch() || text.size() % 2)
        bad("not hexadecimal: " + text.toStdString());
    return QByteArray::fromHex(text.toLatin1());
}

BigInt numberOf(const QJsonValue& value)
{
    if (value.isDouble()) {
        // A page's number is exact only while it is a whole number below 2^53.
        const double v = value.toDouble();
        if (!(std::abs(v) <= 9007199254740991.0) || v != std::floor(v))
            bad("not an exact integer: " + std::to_string(v));
        return BigInt(qint64(v));
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    const QString text = value.toString().trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    try {
        const BigInt n = parseQuantity(negative ? text.mid(1) : text);
        return negative ? BigInt(-n) : n;
    } catch (const std::exception&) {
        bad("not a number: " + text.toStdString());
    }
}

// A bool, or the numbers 0 and 1 a page may give for one. Any other value
// would be signed as a word no contract reads as a bool.
bool boolOf(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1))
        return value.toDouble() == 1;
    bad("not a bool");
}

// Big-endian, two's complement over `bytes` bytes.
QByteArray fixed(BigInt n, int bytes)
{
    if (n < 0)
        n += BigInt(1) << (8 * bytes);
    QByteArray out(bytes, '\0');
    for (int i = bytes - 1; i >= 0 && n > 0; --i) {
        out[i] = char(static_cast<unsigned>(n & 0xff));
        n >>= 8;
    }
    return out;
}

int sizeAfter(const QString& type, const QString& prefix, int fallback)
{
    const QString digits = type.mid(prefix.size());
    return digits.isEmpty() ? fallback : digits.toInt();
}

// The bits of "uintN" or "intN": 8 to 256 in steps of 8.
int bitsOf(const QString& type)
{
    const bool isSigned = type.startsWith(QLatin1String("int"));
    const int bits = sizeAfter(type, isSigned ? QStringLiteral("int") : QStringLiteral("uint"), 256);
    if (bits < 8 || bits > 256 || bits % 8)
        bad("unsupported type " + type.toStdString());
    return bits;
}

// The value of an integer type, refused outside the type's range (a uint8 of
// 300 would otherwise be signed as the word 300).
BigInt integerOf(const QString& type, const QJsonValue& value)
{
    const int bits = bitsOf(type);
    const BigInt n = numberOf(value);
    const bool isSigned = type.startsWith(QLatin1String("int"));
    const BigInt low = isSigned ? BigInt(-(BigInt(1) << (bits - 1))) : BigInt(0);
    const BigInt high = isSigned ? BigInt(BigInt(1) << (bits - 1)) : BigInt(BigInt(1) << bits);
    if (n < low || n >= high)
        bad("value out of range for " + type.toStdString() + ": " + n.str());
    return n;
}

// The bytes of "bytesN" (1 to 32): exactly N of them.
QByteArray fixedBytesOf(const QString& type, const QJsonValue& value)
{
    const int size = sizeAfter(type, QStringLiteral("bytes"), 0);
    if (size < 1 || size > 32)
        bad("unsupported type " + type.toStdString());
    const QByteArray bytes = hexData(value.toString());
    if (bytes.size() != size)
        bad(type.toStdString() + " needs " + std::to_string(size) + " bytes, not " + std::to_string(bytes.size()));
    return bytes;
}

class Eip712 {
public:
    explicit Eip712(const QJsonObject& types)
        : types_(types)
    {
    }

    QByteArray hashStruct(const QString& type, const QJsonObject& data) const
    {
        return Keccak256::hash(encodeData(type, data));
    }

private:
    QJsonArray fieldsOf(const QString& type) const
    {
        if (!types_.value(type).isArray())
            bad("unknown type " + type.toStdString());
        return types_.value(type).toArray();
    }

    static QString baseOf(const QString& type)
    {
        const qsizetype bracket = type.indexOf(QLatin1Char('['));
        return bracket < 0 ? type : type.left(bracket);
    }

    void dependencies(const QString& type, QSet<QString>& found) const
    {
        const QString base = baseOf(type);
        if (found.contains(base) || !types_.contains(base))
            return;
        found.insert(base);
        for (const QJsonValue& field : fieldsOf(base))
            dependencies(field.toObject().value(QStringLiteral("type")).toString(), found);
    }

    QString encodeType(const QString& primary) const
    {
        QSet<QString> found;
        dependencies(primary, found);
        found.remove(primary);
        QStringList ordered(found.begin(), found.end());
        ordered.sort();
        ordered.prepend(primary);
        QString out;
        for (const QString& type : ordered) {
            QStringList members;
            for (const QJsonValue& field : fieldsOf(type)) {
                const QJsonObject f = field.toObject();
                members << f.value(QStringLiteral("type")).toString() + QLatin1Char(' ')
                        + f.value(QStringLiteral("name")).toString();
            }
            out += type + QLatin1Char('(') + members.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return out;
    }

    QByteArray encodeData(const QString& type, const QJsonObject& data) const
    {
        QByteArray out = Keccak256::hash(encodeType(type).toUtf8());
        for (const QJsonValue& field : fieldsOf(type)) {
            const QJsonObject f = field.toObject();
            out += encodeField(f.value(QStringLiteral("type")).toString(), data.value(f.value("name").toString()));
        }
        return out;
    }

    QByteArray encodeField(const QString& type, const QJsonValue& value) const
    {
        if (types_.contains(type))
            return value.isNull() || value.isUndefined() ? QByteArray(32, '\0') : hashStruct(type, value.toObject());
        if (type.endsWith(QLatin1Char(']'))) {
            const QString item = type.left(type.lastIndexOf(QLatin1Char('[')));
            QByteArray packed;
            for (const QJsonValue& v : value.toArray())
                packed += encodeField(item, v);
            return Keccak256::hash(packed);
        }
        if (type == QLatin1String("string"))
            return Keccak256::hash(value.toString().toUtf8());
        if (type == QLatin1String("bytes"))
            return Keccak256::hash(hexData(value.toString()));
        if (type == QLatin1String("bool"))
            return fixed(boolOf(value) ? 1 : 0, 32);
        if (type == QLatin1String("address")) {
            const QByteArray address = hexData(value.toString());
            if (address.size() != 20)
                bad("bad address");
            return QByteArray(12, '\0') + address;
        }
        if (type.startsWith(QLatin1String("uint")) || type.startsWith(QLatin1String("int")))
            return fixed(integerOf(type, value), 32);
        if (type.startsWith(QLatin1String("bytes"))) {
            const QByteArray bytes = fixedBytesOf(type, value);
            return bytes + QByteArray(32 - bytes.size(), '\0');
        }
        bad("unsupported type " + type.toStdString());
    }

    QJsonObject types_;
};

// Solidity's tight packing of one value.
QByteArray packed(const QString& type, const QJsonValue& value)
{
    if (type == QLatin1String("string"))
        return value.toString().toUtf8();
    if (type == QLatin1String("bytes"))
        return hexData(value.toString());
    if (type == QLatin1String("bool")) {
        if (!value.isBool())
            bad("not a bool");
        return QByteArray(1, value.toBool() ? '\1' : '\0');
    }
    if (type == QLatin1String("address")) {
        const QByteArray a = hexData(value.toString());
        if (a.size() != 20)
            bad("bad address");
        return a;
    }
    if (type.startsWith(QLatin1String("uint")) || type.startsWith(QLatin1String("int")))
        return fixed(integerOf(type, value), bitsOf(type) / 8);
    if (type.startsWith(QLatin1String("bytes")))
        return fixedBytesOf(type, value);
    bad("unsupported type " + type.toStdString());
}

} // namespace

QByteArray TypedDataHash::eip712(const QString& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        bad("typed data payload is invalid");
    const QJsonObject data = doc.object();
    const Eip712 encoder(data.value(QStringLiteral("types")).toObject());
    const QString primary = data.value(QStringLiteral("primaryType")).toString();
    QByteArray digest = QByteArray("\x19\x01", 2)
        + encoder.hashStruct(QStringLiteral("EIP712Domain"), data.value(QStringLiteral("domain")).toObject());
    if (primary != QLatin1String("EIP712Domain"))
        digest += encoder.hashStruct(primary, data.value(QStringLiteral("message")).toObject());
    return Keccak256::hash(digest);
}

QByteArray TypedDataHash::legacy(const QString& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        bad("legacy typed data payload is invalid");
    QByteArray schema;
    QByteArray values;
    for (const QJsonValue& entry : doc.array()) {
        const QJsonObject e = entry.toObject();
        if (!e.contains(QStringLiteral("type")) || !e.contains(QStringLiteral("name")) || !e.contains("value"))
            bad("legacy typed data payload is invalid");
        const QString type = e.value(QStringLiteral("type")).toString();
        schema += (type + QLatin1Char(' ') + e.value(QStringLiteral("name")).toString()).toUtf8();
        values += packed(type, e.value(QStringLiteral("value")));
    }
    return Keccak256::hash(Keccak256::hash(schema) + Keccak256::hash(values));
}
