#include "cards/ReceivePayload.h"

#include "os/JsonRead.h"
#include "os/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace cards {
namespace {

// One JSON string with the standard escapes; characters outside ASCII stay as they are.
QString jsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

} // namespace

QString ReceivePayload::build(const QString& email, const QString& name, const std::optional<QString>& id)
{
    return QStringLiteral("{\"type\":\"tolvana_receive\",\"email\":") + jsonString(email) + QStringLiteral(",\"name\":")
        + jsonString(name) + QStringLiteral(",\"id\":") + jsonString(id.value_or(email)) + QStringLiteral(",\"v\":2}");
}

std::optional<QString> ReceivePayload::emailOf(const QString& scanned)
{
    if (scanned.startsWith(QLatin1Char('{'))) {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(scanned.toUtf8(), &error);
        if (document.isObject()) {
            const std::optional<QString> email = JsonRead::text(document.object().value(QStringLiteral("email")),
                JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools);
            if (email && !email->isEmpty())
                return email;
        } else {
            Log::info(QStringLiteral("【ID转账】JSON解析失败: ") + error.errorString());
        }
    }
    if (isEmailAddress(scanned))
        return scanned;
    return std::nullopt;
}

bool ReceivePayload::isEmailAddress(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[\\w\\-\\.]+@([\\w\\-]+\\.)+[\\w\\-]{2,4}")));
    return pattern.match(text).hasMatch();
}

} // namespace cards
