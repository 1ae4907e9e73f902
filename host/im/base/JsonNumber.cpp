#include "im/base/JsonNumber.h"

#include <QLocale>
#include <cmath>
#include <limits>

std::optional<qint64> JsonNumber::wholeOf(double d)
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

std::optional<qint64> JsonNumber::int64Of(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = v.toInteger(sentinel);
    if (exact != sentinel)
        return exact;
    return wholeOf(v.toDouble());
}

std::optional<qint32> JsonNumber::int32Of(qint64 n)
{
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

QString JsonNumber::text(double d)
{
    // Beyond 2^53 not every whole number is a double, so digits would claim a precision it lacks.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString JsonNumber::text(const QJsonValue& v)
{
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = v.toInteger(sentinel);
    if (exact != sentinel)
        return QString::number(exact);
    return text(v.toDouble());
}
