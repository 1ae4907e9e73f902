#include "BrowserRecords.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

namespace browser::records {

namespace {
[[noreturn]] void bad(const char* what)
{
    throw BadRecord(std::string("stored browser value of the wrong type: ") + what);
}
} // namespace

QJsonObject object(const QJsonValue& v, const char* what)
{
    if (!v.isObject())
        bad(what);
    return v.toObject();
}

QString text(const QJsonValue& v, const char* what)
{
    if (!v.isString())
        bad(what);
    return v.toString();
}

bool boolean(const QJsonValue& v, const char* what)
{
    if (!v.isBool())
        bad(what);
    return v.toBool();
}

qint64 integer(const QJsonValue& v, const char* what)
{
    // Qt reads every number as a double: an integer is one without a fraction.
    if (!v.isDouble() || std::trunc(v.toDouble()) != v.toDouble())
        bad(what);
    return v.toInteger();
}

std::optional<QString> optionalText(const QJsonValue& v, const char* what)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return text(v, what);
}

std::optional<int> optionalInt(const QJsonValue& v, const char* what)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return int(integer(v, what));
}

std::optional<Favicon> optionalFavicon(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return Favicon::fromMap(object(v, "favicon"));
}

QJsonValue orNull(const std::optional<QString>& v)
{
    return v ? QJsonValue(*v) : QJsonValue();
}

QJsonValue orNull(const std::optional<int>& v)
{
    return v ? QJsonValue(*v) : QJsonValue();
}

QJsonValue orNull(const std::optional<QUrl>& v)
{
    return v ? QJsonValue(v->toString()) : QJsonValue();
}

QJsonValue orNull(const std::optional<Favicon>& v)
{
    return v ? QJsonValue(v->toMap()) : QJsonValue();
}

QString compactJson(const QJsonObject& document)
{
    QString json = QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
    // Inside a JSON string a quote is escaped, so the key's pattern only meets keys.
    static const QRegularExpression whole(QStringLiteral("\"progress\":(-?\\d+)(?=[,}])"));
    json.replace(whole, QStringLiteral("\"progress\":\\1.0"));
    return json;
}

bool integerProgress(const QString& json)
{
    static const QRegularExpression whole(QStringLiteral("\"progress\"\\s*:\\s*-?\\d+\\s*(?=[,}])"));
    return whole.match(json).hasMatch();
}

QString dateText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseDate(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    QString s = v.toString();
    // Microseconds, when written, go beyond what the clock keeps.
    static const QRegularExpression micros(QStringLiteral("^(.*\\.\\d{3})\\d{3}$"));
    if (const auto m = micros.match(s); m.hasMatch())
        s = m.captured(1);
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    if (t.timeSpec() != Qt::LocalTime)
        t = t.toLocalTime();
    return t;
}

} // namespace browser::records

namespace browser {

using namespace records;

QJsonObject Favicon::toMap() const
{
    QJsonObject o;
    o.insert("height", orNull(height));
    o.insert("rel", orNull(rel));
    o.insert("url", url.toString());
    o.insert("width", orNull(width));
    return o;
}

Favicon Favicon::fromMap(const QJsonObject& map)
{
    Favicon f;
    f.url = QUrl(text(map.value("url"), "favicon url"));
    f.rel = optionalText(map.value("rel"), "favicon rel");
    f.width = optionalInt(map.value("width"), "favicon width");
    f.height = optionalInt(map.value("height"), "favicon height");
    return f;
}

namespace {
std::optional<QUrl> optionalUrl(const QJsonValue& v, const char* what)
{
    const std::optional<QString> s = optionalText(v, what);
    return s ? std::optional<QUrl>(QUrl(*s)) : std::nullopt;
}
} // namespace

QJsonObject FavoriteModel::toMap() const
{
    QJsonObject o;
    o.insert("url", orNull(url));
    o.insert("title", orNull(title));
    o.insert("favicon", orNull(favicon));
    return o;
}

FavoriteModel FavoriteModel::fromMap(const QJsonObject& map)
{
    FavoriteModel f;
    f.url = optionalUrl(map.value("url"), "favorite url");
    f.title = optionalText(map.value("title"), "favorite title");
    f.favicon = optionalFavicon(map.value("favicon"));
    return f;
}

QJsonObject WebArchiveModel::toMap() const
{
    QJsonObject o;
    o.insert("url", orNull(url));
    o.insert("title", orNull(title));
    o.insert("favicon", orNull(favicon));
    o.insert("path", orNull(path));
    o.insert("timestamp", timestamp.toMSecsSinceEpoch());
    return o;
}

WebArchiveModel WebArchiveModel::fromMap(const QJsonObject& map)
{
    WebArchiveModel a;
    a.url = optionalUrl(map.value("url"), "archive url");
    a.title = optionalText(map.value("title"), "archive title");
    a.favicon = optionalFavicon(map.value("favicon"));
    a.path = optionalText(map.value("path"), "archive path");
    a.timestamp = QDateTime::fromMSecsSinceEpoch(integer(map.value("timestamp"), "archive timestamp"));
    return a;
}

} // namespace browser
