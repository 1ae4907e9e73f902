#include "JsonText.h"

#include <cmath>

namespace JsonText {

bool appendString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const char16_t* at = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = at + text.size();
    while (at != end) {
        const char16_t* run = at;
        while (at != end && *at >= 0x20 && *at != u'"' && *at != u'\\') {
            if (QChar::isSurrogate(*at)) {
                if (!QChar::isHighSurrogate(*at) || at + 1 == end || !QChar::isLowSurrogate(at[1]))
                    return false;
                ++at;
            }
            ++at;
        }
        if (run != at)
            out += QStringView(run, at - run).toUtf8();
        if (at == end)
            break;
        const char16_t u = *at++;
        out += '\\';
        switch (u) {
        case u'"':
            out += '"';
            break;
        case u'\\':
            out += '\\';
            break;
        case 0x8:
            out += 'b';
            break;
        case 0xc:
            out += 'f';
            break;
        case 0xa:
            out += 'n';
            break;
        case 0xd:
            out += 'r';
            break;
        case 0x9:
            out += 't';
            break;
        default:
            out += "u00";
            out += hex[u >> 4];
            out += hex[u & 0xf];
        }
    }
    out += '"';
    return true;
}

std::optional<QByteArray> compactObject(const QJsonObject& object)
{
    constexpr double kExact = 9007199254740992.0; // 2^53
    QByteArray out;
    out.reserve(64 * object.size());
    out += '{';
    bool first = true;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!first)
            out += ',';
        first = false;
        if (!appendString(out, it.key()))
            return std::nullopt;
        out += ':';
        const QJsonValue value = it.value();
        switch (value.type()) {
        case QJsonValue::String:
            if (!appendString(out, value.toString()))
                return std::nullopt;
            break;
        case QJsonValue::Bool:
            out += value.toBool() ? "true" : "false";
            break;
        case QJsonValue::Null:
            out += "null";
            break;
        case QJsonValue::Double: {
            const double d = value.toDouble();
            if (!(std::abs(d) < kExact) || d != std::floor(d) || (d == 0 && std::signbit(d)))
                return std::nullopt;
            out += QByteArray::number(qint64(d));
            break;
        }
        default:
            return std::nullopt;
        }
    }
    out += '}';
    return out;
}

} // namespace JsonText
