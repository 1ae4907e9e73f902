#include "meeting/conference/ConferenceOptionsTable.h"

#include "conference_options_json.h"
#include "os/Config.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ConferenceOptionsTable {

namespace {

const QJsonObject& table()
{
    static const QJsonObject t = QJsonDocument::fromJson(QByteArray(kConferenceOptionsJson)).object();
    return t;
}

QString fillIn(QString text)
{
    static const QRegularExpression key(QStringLiteral("\\{([a-zA-Z0-9_.]+)\\}"));
    QRegularExpressionMatch m;
    while ((m = key.match(text)).hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), Config::instance().string(m.captured(1)));
    return text;
}

QVariant valueOf(const QJsonValue& value)
{
    if (value.isString())
        return fillIn(value.toString());
    if (value.isArray()) {
        QVariantList list;
        for (const QJsonValue& v : value.toArray())
            list.append(valueOf(v));
        return list;
    }
    if (value.isObject()) {
        QVariantMap map;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            map.insert(it.key(), valueOf(it.value()));
        return map;
    }
    if (value.isDouble())
        return value.toInt();
    return value.toVariant();
}

} // namespace

const QJsonArray& main()
{
    static const QJsonArray rows = table().value(QLatin1String("options")).toArray();
    return rows;
}

const QJsonArray& observer()
{
    static const QJsonArray rows = table().value(QLatin1String("observer")).toArray();
    return rows;
}

void apply(conference::ConferaMeetConferenceOptions::Builder& builder, const QJsonArray& rows, bool recordingAllowed)
{
    for (const QJsonValue& r : rows) {
        const QJsonObject row = r.toObject();
        const QString kind = row.value(QLatin1String("kind")).toString();
        const QString key = row.value(QLatin1String("key")).toString();
        const QString expr = row.value(QLatin1String("expr")).toString();
        QVariant value;
        if (expr == QLatin1String("recording_allowed"))
            value = recordingAllowed;
        else if (expr == QLatin1String("not_recording_allowed"))
            value = !recordingAllowed;
        else
            value = valueOf(row.value(QLatin1String("value")));
        if (kind == QLatin1String("flag"))
            builder.setFeatureFlag(key, value.toBool());
        else
            builder.setConfigOverride(key, value);
    }
}

} // namespace ConferenceOptionsTable
