#include "veneer/StandardMessageCodec.h"

#include <QList>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <QtEndian>
#include <bit>
#include <limits>

namespace veneer {

namespace {

// Deeper nesting than this is refused on decode, so hostile input cannot
// exhaust the stack.
constexpr int kMaxDepth = 256;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

template <typename T> void appendLE(QByteArray& out, T v)
{
    char bytes[sizeof(T)];
    qToLittleEndian(v, bytes);
    out.append(bytes, sizeof(T));
}

void writeSize(QByteArray& out, quint32 size)
{
    if (size < 254) {
        out.append(char(size));
    } else if (size <= 0xffff) {
        out.append(char(254));
        appendLE<quint16>(out, quint16(size));
    } else {
        out.append(char(255));
        appendLE<quint32>(out, size);
    }
}

void align(QByteArray& out, int width)
{
    const qsizetype mod = out.size() % width;
    if (mod)
        out.append(QByteArray(width - mod, '\0'));
}

// Floating-point values travel as their IEEE bit patterns (Wire), integers as themselves.
template <typename T, typename Wire = T> void writeTypedList(QByteArray& out, quint8 type, const QList<T>& list)
{
    out.append(char(type));
    writeSize(out, quint32(list.size()));
    align(out, sizeof(Wire));
    for (const T& v : list)
        appendLE<Wire>(out, std::bit_cast<Wire>(v));
}

bool writeAny(QByteArray& out, const QVariant& value, QString* error, int depth);

template <typename Map> bool writeMap(QByteArray& out, const Map& map, QString* error, int depth)
{
    out.append(char(StandardMessageCodec::Map));
    writeSize(out, quint32(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!writeAny(out, it.key(), error, depth + 1) || !writeAny(out, it.value(), error, depth + 1))
            return false;
    }
    return true;
}

bool writeAny(QByteArray& out, const QVariant& value, QString* error, int depth)
{
    using C = StandardMessageCodec;
    if (depth > kMaxDepth) {
        setError(error, QStringLiteral("value nested too deeply"));
        return false;
    }
    if (!value.isValid()) {
        out.append(char(C::Null));
        return true;
    }
    const int id = value.metaType().id();
    switch (id) {
    case QMetaType::Nullptr:
        out.append(char(C::Null));
        return true;
    case QMetaType::Bool:
        out.append(char(value.toBool() ? C::True : C::False));
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        out.append(char(C::Int32));
        appendLE<qint32>(out, qint32(value.toInt()));
        return true;
    case QMetaType::UInt: {
        const quint32 u = value.toUInt();
        if (u <= quint32(std::numeric_limits<qint32>::max())) {
            out.append(char(C::Int32));
            appendLE<qint32>(out, qint32(u));
        } else {
            out.append(char(C::Int64));
            appendLE<qint64>(out, qint64(u));
        }
        return true;
    }
    case QMetaType::Long:
    case QMetaType::LongLong:
        out.append(char(C::Int64));
        appendLE<qint64>(out, value.toLongLong());
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 u = value.toULongLong();
        if (u > quint64(std::numeric_limits<qint64>::max())) {
            setError(error, QStringLiteral("unsigned integer too large for int64"));
            return false;
        }
        out.append(char(C::Int64));
        appendLE<qint64>(out, qint64(u));
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        out.append(char(C::Float64));
        align(out, 8);
        appendLE<quint64>(out, std::bit_cast<quint64>(value.toDouble()));
        return true;
    }
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        out.append(char(C::String));
        writeSize(out, quint32(utf8.size()));
        out.append(utf8);
        return true;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out.append(char(C::Uint8List));
        writeSize(out, quint32(bytes.size()));
        out.append(bytes);
        return true;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out.append(char(C::List));
        writeSize(out, quint32(list.size()));
        for (const QVariant& v : list)
            if (!writeAny(out, v, error, depth + 1))
                return false;
        return true;
    }
    case QMetaType::QVariantMap:
        return writeMap(out, value.toMap(), error, depth);
    case QMetaType::QVariantHash:
        return writeMap(out, value.toHash(), error, depth);
    default:
        break;
    }
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<MapEntries>()) {
        const MapEntries entries = value.value<MapEntries>();
        out.append(char(C::Map));
        writeSize(out, quint32(entries.size()));
        for (const auto& [key, item] : entries)
            if (!writeAny(out, key, error, depth + 1) || !writeAny(out, item, error, depth + 1))
                return false;
        return true;
    }
    if (type == QMetaType::fromType<QList<qint32>>()) {
        writeTypedList(out, C::Int32List, value.value<QList<qint32>>());
        return true;
    }
    if (type == QMetaType::fromType<QList<qint64>>()) {
        writeTypedList(out, C::Int64List, value.value<QList<qint64>>());
        return true;
    }
    if (type == QMetaType::fromType<QList<double>>()) {
        writeTypedList<double, quint64>(out, C::Float64List, value.value<QList<double>>());
        return true;
    }
    if (type == QMetaType::fromType<QList<float>>()) {
        writeTypedList<float, quint32>(out, C::Float32List, value.value<QList<float>>());
        return true;
    }
    setError(error, QStringLiteral("the codec cannot carry a value of type %1").arg(QString::fromLatin1(type.name())));
    return false;
}

class Reader {
public:
    Reader(const QByteArray& bytes, qsizetype& pos, QString* error)
        : data_(bytes.constData())
        , size_(bytes.size())
        , pos_(pos)
        , error_(error)
    {
    }

    bool fail(const QString& text)
    {
        setError(error_, text);
        return false;
    }

    bool need(qsizetype n)
    {
        if (n < 0 || size_ - pos_ < n)
            return fail(QStringLiteral("message truncated at byte %1").arg(pos_));
        return true;
    }

    bool readByte(quint8& b)
    {
        if (!need(1))
            return false;
        b = quint8(data_[pos_++]);
        return true;
    }

    template <typename T> bool readLE(T& v)
    {
        if (!need(sizeof(T)))
            return false;
        v = qFromLittleEndian<T>(data_ + pos_);
        pos_ += sizeof(T);
        return true;
    }

    bool readSize(quint32& size)
    {
        quint8 b;
        if (!readByte(b))
            return false;
        if (b < 254) {
            size = b;
            return true;
        }
        if (b == 254) {
            quint16 s;
            if (!readLE(s))
                return false;
            size = s;
            return true;
        }
        return readLE(size);
    }

    bool align(int width)
    {
        const qsizetype mod = pos_ % width;
        if (mod == 0)
            return true;
        if (!need(width - mod))
            return false;
        pos_ += width - mod;
        return true;
    }

    template <typename T, typename Wire = T> bool readTypedList(QVariant& value)
    {
        quint32 count;
        if (!readSize(count) || !align(sizeof(Wire)) || !need(qsizetype(count) * qsizetype(sizeof(Wire))))
            return false;
        QList<T> list;
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            Wire v {};
            readLE(v);
            list.append(std::bit_cast<T>(v));
        }
        value = QVariant::fromValue(list);
        return true;
    }

    bool readValue(QVariant& value, int depth)
    {
        using C = StandardMessageCodec;
        if (depth > kMaxDepth)
            return fail(QStringLiteral("message nested too deeply"));
        quint8 type;
        if (!readByte(type))
            return false;
        switch (type) {
        case C::Null:
            value = QVariant();
            return true;
        case C::True:
            value = true;
            return true;
        case C::False:
            value = false;
            return true;
        case C::Int32: {
            qint32 v;
            if (!readLE(v))
                return false;
            value = int(v);
            return true;
        }
        case C::Int64: {
            qint64 v;
            if (!readLE(v))
                return false;
            value = qlonglong(v);
            return true;
        }
        case C::Float64: {
            quint64 bits;
            if (!align(8) || !readLE(bits))
                return false;
            value = std::bit_cast<double>(bits);
            return true;
        }
        case C::String: {
            quint32 n;
            if (!readSize(n) || !need(n))
                return false;
            value = QString::fromUtf8(data_ + pos_, n);
            pos_ += n;
            return true;
        }
        case C::Uint8List: {
            quint32 n;
            if (!readSize(n) || !need(n))
                return false;
            value = QByteArray(data_ + pos_, n);
            pos_ += n;
            return true;
        }
        case C::Int32List:
            return readTypedList<qint32>(value);
        case C::Int64List:
            return readTypedList<qint64>(value);
        case C::Float64List:
            return readTypedList<double, quint64>(value);
        case C::Float32List:
            return readTypedList<float, quint32>(value);
        case C::List: {
            quint32 n;
            // Every element takes at least one byte: a count beyond the rest is a lie.
            if (!readSize(n) || !need(n))
                return false;
            QVariantList list;
            list.reserve(n);
            for (quint32 i = 0; i < n; ++i) {
                QVariant item;
                if (!readValue(item, depth + 1))
                    return false;
                list.append(item);
            }
            value = list;
            return true;
        }
        case C::Map: {
            quint32 n;
            if (!readSize(n) || !need(qsizetype(n) * 2))
                return false;
            QVariantMap map;
            MapEntries entries;
            bool textKeys = true; // all texts, none twice
            for (quint32 i = 0; i < n; ++i) {
                QVariant key;
                QVariant item;
                if (!readValue(key, depth + 1) || !readValue(item, depth + 1))
                    return false;
                if (textKeys && key.typeId() == QMetaType::QString && !map.contains(key.toString()))
                    map.insert(key.toString(), item);
                else
                    textKeys = false;
                entries.append({ key, item });
            }
            if (textKeys)
                value = map;
            else
                value = QVariant::fromValue(entries);
            return true;
        }
        default:
            return fail(QStringLiteral("unknown value type %1 at byte %2").arg(type).arg(pos_ - 1));
        }
    }

private:
    const char* data_;
    qsizetype size_;
    qsizetype& pos_;
    QString* error_;
};

} // namespace

bool StandardMessageCodec::writeValue(QByteArray& out, const QVariant& value, QString* error)
{
    return writeAny(out, value, error, 0);
}

bool StandardMessageCodec::readValue(const QByteArray& bytes, qsizetype& pos, QVariant& value, QString* error)
{
    Reader reader(bytes, pos, error);
    return reader.readValue(value, 0);
}

bool StandardMessageCodec::encodeMessage(const QVariant& value, QByteArray& out, QString* error)
{
    QByteArray buffer;
    if (!writeValue(buffer, value, error))
        return false;
    out = buffer;
    return true;
}

QByteArray StandardMessageCodec::encodeMessage(const QVariant& value)
{
    QByteArray out;
    encodeMessage(value, out, nullptr);
    return out;
}

bool StandardMessageCodec::decodeMessage(const QByteArray& bytes, QVariant& value, QString* error)
{
    qsizetype pos = 0;
    QVariant decoded;
    if (!readValue(bytes, pos, decoded, error))
        return false;
    if (pos != bytes.size()) {
        setError(error, QStringLiteral("%1 unexpected bytes after the value").arg(bytes.size() - pos));
        return false;
    }
    value = decoded;
    return true;
}

} // namespace veneer
