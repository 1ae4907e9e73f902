#include "im/rest/DataFromServer.h"

#include "os/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QString scalarText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return JsonRead::numberText(v);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}
}

DataFromServer DataFromServer::fromJson(const QJsonObject& object)
{
    DataFromServer d;
    d.success_ = object.value(QLatin1String("success")) == QJsonValue(true);

    const QJsonValue value = object.value(QLatin1String("returnValue"));
    if (value.isArray()) {
        QStringList parts;
        for (const QJsonValue& element : value.toArray())
            parts.append(scalarText(element));
        d.returnValue_ = parts.join(u',');
    } else {
        d.returnValue_ = scalarText(value);
    }
    if (d.returnValue_ == QLatin1String("null"))
        d.returnValue_ = QString();

    const QJsonValue code = object.value(QLatin1String("code"));
    if (code.isDouble())
        d.code_ = code.toInt(-1);
    else if (code.isString()) {
        bool ok = false;
        const int n = code.toString().trimmed().toInt(&ok);
        d.code_ = ok ? n : -1;
    }
    return d;
}

std::optional<DataFromServer> DataFromServer::fromBody(const QByteArray& body)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}
