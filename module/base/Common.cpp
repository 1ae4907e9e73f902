#include "Common.h"

#include "base/Decimal.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace kit {
namespace {

// Optional sign and decimal digits, or "0x" and hexadecimal digits.
bool readInteger(const QString& text, BigInt* out)
{
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?0[xX][0-9a-fA-F]+")));
    const QString t = text.trimmed();
    const qsizetype signLength = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ? 1 : 0;
    const bool allDigits = t.size() > signLength && std::all_of(t.cbegin() + signLength, t.cend(), [](QChar d) {
        return d >= QLatin1Char('0') && d <= QLatin1Char('9');
    });
    if (allDigits || decimal.match(t).hasMatch()) {
        const bool negative = t.startsWith(QLatin1Char('-'));
        *out = base::Decimal::fromDigits(t.startsWith(QLatin1Char('+')) || negative ? t.mid(1) : t);
        if (negative)
            *out = -*out;
        return true;
    }
    if (hex.match(t).hasMatch()) {
        const bool negative = t.startsWith(QLatin1Char('-'));
        QString digits = t;
        digits.remove(0, digits.indexOf(QLatin1Char('0')) + 2);
        *out = BigInt("0x" + digits.toStdString());
        if (negative)
            *out = -*out;
        return true;
    }
    return false;
}

// The value of text when it is a plain decimal: an optional minus, digits,
// and optionally a point and more digits; nothing otherwise.
std::optional<double> plainDecimal(const QString& text)
{
    constexpr qsizetype kMax = 40;
    const qsizetype n = text.size();
    if (n == 0 || n > kMax)
        return std::nullopt;
    char ascii[kMax];
    qsizetype digitsBefore = 0;
    qsizetype digitsAfter = 0;
    bool point = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            ++(point ? digitsAfter : digitsBefore);
        else if (c == u'.' && !point && digitsBefore > 0)
            point = true;
        else if (!(c == u'-' && i == 0))
            return std::nullopt;
        ascii[i] = char(c);
    }
    if (digitsBefore == 0 || (point && digitsAfter == 0))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + n, value);
    if (error != std::errc() || end != ascii + n)
        return std::nullopt;
    return value;
}
} // namespace

qint64 Common::safeParesInt(const QString& text)
{
    BigInt value;
    if (!readInteger(text, &value) || value > std::numeric_limits<qint64>::max()
        || value < std::numeric_limits<qint64>::min())
        return 0;
    return value.convert_to<qint64>();
}

double Common::safeParesDouble(const QString& text)
{
    // A plain decimal ("-12.5", the amounts and values the lists sort by) is
    // read without the locale machinery; the same correctly rounded double.
    if (const std::optional<double> plain = plainDecimal(text))
        return *plain;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

BigInt Common::safeParesBigInt(const QString& text)
{
    BigInt value;
    return readInteger(text, &value) ? value : BigInt(0);
}

BigInt safeParesBigInt(const QString& text)
{
    return Common::safeParesBigInt(text);
}

qint64 Common::hexToInt(const QString& text)
{
    QString rest = text;
    const int at = rest.indexOf(QLatin1String("0x"));
    if (at >= 0)
        rest.remove(at, 2);
    bool ok = false;
    const qint64 value = rest.toLongLong(&ok, 16);
    if (!ok || rest.contains(QLatin1Char('x'), Qt::CaseInsensitive))
        throw std::invalid_argument("FormatException: not a hexadecimal number");
    return value;
}

bool StringCommon::isNumeric(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

QString StringCommon::removeTrailingZero(const QString& text)
{
    if (!text.contains(QLatin1Char('.')))
        return text;
    if (const std::optional<base::Decimal> value = base::Decimal::parseFixed(text))
        return value->toString();
    // Not a plain decimal (a grouped or labelled amount): its text is tidied as it stands.
    QString out = text;
    while (out.endsWith(QLatin1Char('0')))
        out.chop(1);
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out;
}

QString StringCommon::addStr(const QString& a, const QString& b)
{
    const auto read = [](const QString& s) {
        const std::optional<base::Decimal> value = s.isEmpty() || s == QLatin1String("--")
            ? std::optional<base::Decimal>(base::Decimal())
            : base::Decimal::parseFixed(s);
        if (!value)
            throw std::invalid_argument("FormatException: not a decimal number");
        return *value;
    };
    return (read(a) + read(b)).toString();
}

QString StringCommon::breakWord(const QString& text)
{
    QString out;
    for (const char32_t cp : text.toUcs4()) {
        out += QString::fromUcs4(&cp, 1);
        if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9'))
            out += QChar(0x200B);
    }
    return out;
}

QString DoubleCommon::formatNum(double value, int digits)
{
    return QString::number(value, 'f', std::max(0, digits));
}

QString encodeMd5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

int rexPws(const QString& password)
{
    if (password.size() < 6)
        return 1;
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            lower = true;
        else if (u >= 'A' && u <= 'Z')
            upper = true;
        else if (u >= '0' && u <= '9')
            digit = true;
        else
            other = true;
    }
    return std::min(3, int(lower) + int(upper) + int(digit) + int(other));
}

} // namespace kit
