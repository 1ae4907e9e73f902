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

QString encodeBase58(const QByteArray& bytes)
{
    qsizetype leadingZeros = 0;
    while (leadingZeros < bytes.size() && bytes.at(leadingZeros) == 0)
        ++leadingZeros;
    boost::multiprecision::cpp_int value = 0;
    for (const char byte : bytes)
        value = value * 256 + int(static_cast<unsigned char>(byte));
    QString digits;
    while (value > 0) {
        digits.prepend(alphabet().at(int(value % 58)));
        value /= 58;
    }
    return QString(leadingZeros, alphabet().at(0)) + digits;
}

std::optional<QByteArray> decodeBase58(const QString& text)
{
    const QString& alphabet = ::alphabet();
    if (text.isEmpty())
        return std::nullopt;
    boost::multiprecision::cpp_int value = 0;
    int leadingZeros = 0;
    bool inPrefix = true;
    for (const QChar ch : text) {
        const qsizetype digit = alphabet.indexOf(ch);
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
