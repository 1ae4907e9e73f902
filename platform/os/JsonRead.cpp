#include "os/JsonRead.h"

#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>
#include <cmath>
#include <limits>

namespace JsonRead {
namespace {

// The integer a JSON number holds for certain: one the parser kept as an
// integer, or a whole double up to 2^53. A double beyond that may be a rounded
// neighbour of what was written, so it is no exact integer.
std::optional<qint64> exactInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const QVariant held = v.toVariant();
    if (held.typeId() == QMetaType::LongLong)
        return held.toLongLong();
    const double d = v.toDouble();
    if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0)
        return qint64(d);
    return std::nullopt;
}

qint64 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const int digit = c.unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool leadingTruth(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i).toLower();
    return c == QLatin1Char('y') || c == QLatin1Char('t') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

} // namespace

std::optional<qint64> wholePart(double d)
{
    // 2^63 is a double exactly; everything below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(d))
        return std::nullopt;
    const double whole = std::trunc(d);
    if (whole >= limit || whole < -limit)
        return std::nullopt;
    return qint64(whole);
}

std::optional<qint32> narrow(qint64 n)
{
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

bool present(const QJsonValue& value)
{
    return !value.isUndefined() && !value.isNull();
}

bool present(const QJsonObject& object, const QString& key)
{
    return present(object.value(key));
}

QJsonValue firstOf(const QJsonObject& object, const QStringList& keys)
{
    for (const QString& key : keys) {
        if (object.contains(key))
            return object.value(key);
    }
    return QJsonValue(QJsonValue::Undefined);
}

std::optional<QString> firstText(const QJsonObject& object, const QStringList& keys, unsigned kinds)
{
    for (const QString& key : keys) {
        if (std::optional<QString> t = text(object.value(key), kinds))
            return t;
    }
    return std::nullopt;
}

QString numberText(double number)
{
    // Beyond 2^53 not every whole number is a double, so digits would claim a precision it lacks.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) <= 9007199254740992.0)
        return QString::number(qint64(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString numberText(const QJsonValue& number)
{
    // toInteger gives the digits of any whole double within 64 bits exactly.
    const qint64 n = number.toInteger(0);
    if (n != 0 || number.toInteger(1) == 0)
        return QString::number(n);
    return numberText(number.toDouble());
}

std::optional<QString> text(const QJsonValue& value, unsigned kinds)
{
    switch (value.type()) {
    case QJsonValue::String:
        if (kinds & Strings)
            return value.toString();
        break;
    case QJsonValue::Double:
        if (kinds & Numbers)
            return numberText(value);
        break;
    case QJsonValue::Bool:
        if (kinds & BoolDigits)
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (kinds & Bools)
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case QJsonValue::Object:
        if (kinds & Containers)
            return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        break;
    case QJsonValue::Array:
        if (kinds & JoinedList)
            return textList(value, kinds & ~(JoinedList | Containers))->join(QLatin1Char(','));
        if (kinds & Containers)
            return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<QList<QJsonObject>> objectList(const QJsonValue& value)
{
    QList<QJsonObject> out;
    if (!present(value))
        return out;
    if (!value.isArray())
        return std::nullopt;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        out.append(item.toObject());
    }
    return out;
}

std::optional<QStringList> textList(const QJsonValue& value, unsigned kinds)
{
    if (value.isString())
        return QStringList { value.toString() };
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& item : value.toArray())
        out << text(item, kinds).value_or(QString());
    return out;
}

std::optional<qint64> int64(const QJsonValue& value, unsigned take)
{
    if (value.isDouble()) {
        if (const std::optional<qint64> n = exactInteger(value))
            return n;
        return (take & WholePart) ? wholePart(value.toDouble()) : std::nullopt;
    }
    if (value.isBool() && (take & BoolAsNumber))
        return value.toBool() ? 1 : 0;
    if (value.isString()) {
        if (take & LeadingInteger)
            return leadingInteger(value.toString());
        if (take & NumericText) {
            bool ok = false;
            const qint64 n = value.toString().trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(n) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<qint32> int32(const QJsonValue& value, unsigned take)
{
    const std::optional<qint64> n = int64(value, take);
    return n ? narrow(*n) : std::nullopt;
}

std::optional<double> real(const QJsonValue& value, unsigned take)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool() && (take & BoolAsNumber))
        return value.toBool() ? 1.0 : 0.0;
    if (value.isString() && (take & NumericText)) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<bool> boolean(const QJsonValue& value, unsigned take)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble() && (take & NumberTruth))
        return value.toDouble() != 0;
    if (value.isDouble() && (take & OneIsTrue))
        return value.toDouble() == 1.0;
    if (!value.isString())
        return std::nullopt;
    if (take & FlagWords) {
        const QString t = value.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return false;
    }
    if (take & LeadingTruth)
        return leadingTruth(value.toString());
    return std::nullopt;
}

std::optional<QString> exactNumber(const QJsonValue& value, unsigned take)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional<QString>(numberText(value)) : std::nullopt;
    if (value.isString() && (take & NumericText)) {
        static const QRegularExpression decimal(
            QRegularExpression::anchoredPattern(QStringLiteral("[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)")));
        const QString t = value.toString().trimmed();
        if (decimal.match(t).hasMatch())
            return t;
    }
    return std::nullopt;
}

std::optional<QJsonObject> object(const QJsonValue& value)
{
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

std::optional<QJsonArray> array(const QJsonValue& value)
{
    return value.isArray() ? std::optional<QJsonArray>(value.toArray()) : std::nullopt;
}

} // namespace JsonRead
