#include "wallet/utils/Base58Text.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <iterator>
#include <vector>

namespace {
const QString& alphabet()
{
    static const QString letters = QStringLiteral("123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz");
    return letters;
}
} // namespace

std::optional<QByteArray> decodeBase58(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    boost::multiprecision::cpp_int value = 0;
    int leadingZeros = 0;
    bool inPrefix = true;
    for (const QChar ch : text) {
        const qsizetype digit = alphabet().indexOf(ch);
        if (digit < 0)
            return std::nullopt;
        if (inPrefix && digit == 0)
            ++leadingZeros;
        else
            inPrefix = false;
        value = value * 58 + int(digit);
    }
    std::vector<unsigned char> bytes;
    if (value != 0)
        boost::multiprecision::export_bits(value, std::back_inserter(bytes), 8);
    QByteArray out(leadingZeros, '\0');
    out.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return out;
}

QString encodeBase58(const QByteArray& bytes)
{
    boost::multiprecision::cpp_int value = 0;
    qsizetype leadingZeros = 0;
    while (leadingZeros < bytes.size() && bytes.at(leadingZeros) == 0)
        ++leadingZeros;
    for (qsizetype i = leadingZeros; i < bytes.size(); ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(i));
    QString digits;
    while (value > 0) {
        digits.prepend(alphabet().at(static_cast<int>(value % 58)));
        value /= 58;
    }
    return QString(leadingZeros, QLatin1Char('1')) + digits;
}
