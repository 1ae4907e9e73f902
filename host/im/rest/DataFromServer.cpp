#include "im/rest/DataFromServer.h"

#include "os/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>
#include <cstring>

namespace {
QString scalarText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return JsonRead::numberText(v);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// A reply is one object of scalars, most often with a long list written into
// its returnValue text, whose escapes take the document parser milliseconds
// (an offline pull's thousand rows). That shape is read here, with the
// document's rules; anything else (a nested value, a key twice, a fault)
// gives nothing, and the document parser reads the body instead.
class FlatObjectReader {
public:
    explicit FlatObjectReader(const QByteArray& body)
        : p_(body.constData())
        , end_(body.constData() + body.size())
    {
    }

    std::optional<QJsonObject> read()
    {
        QJsonObject object;
        if (!take('{'))
            return std::nullopt;
        if (take('}'))
            return atEnd() ? std::optional(object) : std::nullopt;
        do {
            std::optional<QString> key = readString();
            if (!key || object.contains(*key) || !take(':'))
                return std::nullopt;
            std::optional<QJsonValue> value = readScalar();
            if (!value)
                return std::nullopt;
            object.insert(*key, *value);
        } while (take(','));
        if (!take('}') || !atEnd())
            return std::nullopt;
        return object;
    }

private:
    void skipSpace()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }
    bool take(char c)
    {
        skipSpace();
        if (p_ == end_ || *p_ != c)
            return false;
        ++p_;
        return true;
    }
    bool atEnd()
    {
        skipSpace();
        return p_ == end_;
    }
    bool takeWord(const char* word)
    {
        const qsizetype n = qsizetype(strlen(word));
        if (end_ - p_ < n || memcmp(p_, word, size_t(n)) != 0)
            return false;
        p_ += n;
        return true;
    }
    std::optional<QJsonValue> readScalar()
    {
        skipSpace();
        if (p_ == end_)
            return std::nullopt;
        if (*p_ == '"') {
            std::optional<QString> text = readString();
            return text ? std::optional<QJsonValue>(*text) : std::nullopt;
        }
        if (takeWord("true"))
            return QJsonValue(true);
        if (takeWord("false"))
            return QJsonValue(false);
        if (takeWord("null"))
            return QJsonValue(QJsonValue::Null);
        if (*p_ != '-' && (*p_ < '0' || *p_ > '9'))
            return std::nullopt;
        // A number as the document reads it (its integer and double rules).
        const char* from = p_;
        while (p_ < end_ && (strchr("+-.eE", *p_) != nullptr || (*p_ >= '0' && *p_ <= '9')))
            ++p_;
        const QJsonDocument number
            = QJsonDocument::fromJson(QByteArray("[") + QByteArray(from, p_ - from) + QByteArray("]"));
        if (!number.isArray() || number.array().size() != 1)
            return std::nullopt;
        return number.array().at(0);
    }
    // Four hex digits, nothing else (no sign, no prefix).
    std::optional<char16_t> readHex4()
    {
        unsigned unit = 0;
        if (end_ - p_ < 4 || std::from_chars(p_, p_ + 4, unit, 16).ptr != p_ + 4)
            return std::nullopt;
        p_ += 4;
        return char16_t(unit);
    }
    static void appendUtf8(QByteArray& out, char32_t c)
    {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    // After skipping space, a string and its escapes; lone surrogates, raw
    // control characters and broken UTF-8 are left to the document parser.
    std::optional<QString> readString()
    {
        if (!take('"'))
            return std::nullopt;
        QByteArray utf8;
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' && uchar(*p_) >= 0x20)
                ++p_;
            utf8.append(run, p_ - run);
            if (p_ == end_ || uchar(*p_) < 0x20)
                return std::nullopt;
            if (*p_++ == '"')
                break;
            if (p_ == end_)
                return std::nullopt;
            const char escaped = *p_++;
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                utf8 += escaped;
                break;
            case 'b':
                utf8 += '\b';
                break;
            case 'f':
                utf8 += '\f';
                break;
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            case 't':
                utf8 += '\t';
                break;
            case 'u': {
                const std::optional<char16_t> unit = readHex4();
                if (!unit || QChar::isLowSurrogate(*unit))
                    return std::nullopt;
                char32_t c = *unit;
                if (QChar::isHighSurrogate(*unit)) {
                    if (!takeWord("\\u"))
                        return std::nullopt;
                    const std::optional<char16_t> low = readHex4();
                    if (!low || !QChar::isLowSurrogate(*low))
                        return std::nullopt;
                    c = QChar::surrogateToUcs4(*unit, *low);
                }
                appendUtf8(utf8, c);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        if (!QByteArrayView(utf8).isValidUtf8())
            return std::nullopt;
        return QString::fromUtf8(utf8);
    }

    const char* p_;
    const char* end_;
};
}

DataFromServer DataFromServer::fromJson(const QJsonObject& object)
{
    DataFromServer d;
    d.success_ = object.value(QLatin1String("success")) == QJsonValue(true);

    const QJsonValue value = object.value(QLatin1String("returnValue"));
    if (value.isArray()) {
        QStringList parts;
        for (const QJsonValue& element : value.toArray())
            parts.append(scalarText(element));
        d.returnValue_ = parts.join(u',');
    } else {
        d.returnValue_ = scalarText(value);
    }
    if (d.returnValue_ == QLatin1String("null"))
        d.returnValue_ = QString();

    const QJsonValue code = object.value(QLatin1String("code"));
    if (code.isDouble())
        d.code_ = code.toInt(-1);
    else if (code.isString()) {
        bool ok = false;
        const int n = code.toString().trimmed().toInt(&ok);
        d.code_ = ok ? n : -1;
    }
    return d;
}

std::optional<DataFromServer> DataFromServer::fromBody(const QByteArray& body)
{
    if (const std::optional<QJsonObject> flat = FlatObjectReader(body).read())
        return fromJson(*flat);
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}
