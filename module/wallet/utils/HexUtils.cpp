#include "wallet/utils/HexUtils.h"

#include "os/JsonRead.h"
#include "wallet/core/WalletCoreError.h"

#include <QStringDecoder>
#include <limits>

namespace {

bool isHex(QStringView text)
{
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return true;
}

bool isDecimal(QStringView text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Enough of a refused text to recognise it, however long it was.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QStringLiteral("...") : text) + QLatin1Char('"');
}

QByteArray decodePairs(const QString& digits)
{
    if (digits.size() % 2 != 0)
        throw WalletCoreError(QStringLiteral("odd length hex text"));
    if (!isHex(digits))
        throw WalletCoreError(QStringLiteral("not a hex text"));
    return QByteArray::fromHex(digits.toLatin1());
}

} // namespace

QString strip0x(const QString& text)
{
    return text.startsWith(QLatin1String("0x")) ? text.mid(2) : text;
}

QByteArray hexToBytes(const QString& text)
{
    return decodePairs(strip0x(text));
}

boost::multiprecision::cpp_int hexToInt(const QString& text)
{
    const QString digits = strip0x(text);
    if (digits.isEmpty() || !isHex(digits))
        throw WalletCoreError(QStringLiteral("not a hex number"));
    return boost::multiprecision::cpp_int("0x" + digits.toStdString());
}

boost::multiprecision::cpp_int parseQuantity(const QString& text)
{
    const bool hex = text.startsWith(QLatin1String("0x"));
    QStringView digits = QStringView(text).mid(hex ? 2 : 0);
    if ((!hex && digits.isEmpty()) || !(hex ? isHex(digits) : isDecimal(digits)))
        throw WalletCoreError(QStringLiteral("Not a quantity: %1").arg(quoted(text)));
    // Leading zeros go before the big integer reads the digits: it would take
    // them for an octal prefix, and they must not count against the length.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return 0;
    if (digits.size() > (hex ? 64 : 78))
        throw WalletCoreError(QStringLiteral("Quantity out of the 256-bit range: %1").arg(quoted(text)));
    const boost::multiprecision::cpp_int value((hex ? "0x" : "") + digits.toString().toStdString());
    if ((value >> 256) != 0)
        throw WalletCoreError(QStringLiteral("Quantity out of the 256-bit range: %1").arg(quoted(text)));
    return value;
}

std::optional<boost::multiprecision::cpp_int> quantityOf(const QJsonValue& value)
{
    if (value.isString()) {
        try {
            return parseQuantity(value.toString());
        } catch (const WalletCoreError&) {
            return std::nullopt;
        }
    }
    const std::optional<qint64> whole = JsonRead::int64(value);
    if (!whole || *whole < 0)
        return std::nullopt;
    return boost::multiprecision::cpp_int(*whole);
}

namespace {

[[noreturn]] void refuseNodeNumber(const QJsonValue& value)
{
    const QString text
        = value.isString() ? value.toString().left(40) : JsonRead::text(value).value_or(QString()).left(40);
    throw WalletCoreError(QStringLiteral("The node gave %1 where a number belongs")
            .arg(text.isEmpty() ? QStringLiteral("nothing") : text));
}

} // namespace

boost::multiprecision::cpp_int nodeQuantity(const QJsonValue& value)
{
    if (const std::optional<boost::multiprecision::cpp_int> number = quantityOf(value))
        return *number;
    refuseNodeNumber(value);
}

qint64 nodeInt64(const QJsonValue& value)
{
    const boost::multiprecision::cpp_int number = nodeQuantity(value);
    if (number > std::numeric_limits<qint64>::max())
        refuseNodeNumber(value);
    return number.convert_to<qint64>();
}

qint64 nodeCount(const QJsonValue& value)
{
    const std::optional<qint64> number = value.isDouble() ? JsonRead::int64(value) : std::nullopt;
    if (!number || *number < 0)
        refuseNodeNumber(value);
    return *number;
}

QString hexToText(const QString& text)
{
    const QByteArray bytes = decodePairs(text);
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString out = decoder(bytes);
    if (decoder.hasError())
        throw WalletCoreError(QStringLiteral("hex bytes are not UTF-8"));
    return out;
}

qint64 bigIntToInt64(const boost::multiprecision::cpp_int& value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        throw WalletCoreError(
            QStringLiteral("amount out of the 64-bit range: %1").arg(QString::fromStdString(value.str())));
    return value.convert_to<qint64>();
}

quint64 bigIntToUint64(const boost::multiprecision::cpp_int& value)
{
    if (value > std::numeric_limits<quint64>::max() || value < 0)
        throw WalletCoreError(
            QStringLiteral("amount out of the unsigned 64-bit range: %1").arg(QString::fromStdString(value.str())));
    return value.convert_to<quint64>();
}

QColor hexToColor(const QString& text)
{
    // A colour text that does not read falls back to opaque black; the data
    // layers sit below the kit's palette.
    const QColor unreadable(Qt::black); // colour-check: allow (the fallback of a colour read from data)
    if (text.size() < 7)
        return unreadable;
    const QString digits = text.mid(1, 6);
    if (!isHex(digits))
        return unreadable;
    const uint rgb = digits.toUInt(nullptr, 16);
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
}
