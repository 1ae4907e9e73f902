#include "im/base/ORUToolKits.h"

#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "os/JsonRead.h"
#include "os/Network.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

QString ORUToolKits::toJSON(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {};
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QString::fromUtf8(ORUCharsetHelper::getJSONBytesWithDictionary(value.toMap()));
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QString::fromUtf8(ORUCharsetHelper::getJSONBytesWithArray(value.toList()));
    default:
        return value.toString();
    }
}

QString ORUToolKits::toJSONString(const QByteArray& bytes)
{
    return ORUCharsetHelper::getString(bytes);
}

QByteArray ORUToolKits::toJSONBytesWithDictionary(const QVariantMap& map)
{
    return ORUCharsetHelper::getJSONBytesWithDictionary(map);
}

QByteArray ORUToolKits::toJSONBytesWithArray(const QVariantList& list)
{
    return ORUCharsetHelper::getJSONBytesWithArray(list);
}

QVariant ORUToolKits::fromJSONBytesToDictionary(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    if (doc.isObject())
        return doc.object().toVariantMap();
    if (doc.isArray())
        return doc.array().toVariantList();
    return {};
}

bool ORUToolKits::isString(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool ORUToolKits::isHttps(const QString& url)
{
    return url.toLower().startsWith(QLatin1String("https://"));
}

void ORUToolKits::setupHttps(net::Request* request)
{
    // The network layer verifies every peer's chain and host name: nothing to add.
    Q_UNUSED(request)
}

void ORUToolKits::setupAuthorization(net::Request* request)
{
    if (!request)
        return;
    const auto user = IMClientHooks::localUser();
    if (!user || user->token().isNull())
        return;
    request->setRawHeader("Authorization", user->token().toUtf8());
}

namespace {
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString numberText(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return JsonRead::numberText(v.toDouble());
    return v.toString();
}
}

QString ORUToolKits::textFromJsonValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (isNumber(v))
        return numberText(v);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // null, lists and maps leave the text without a value
    return {};
}

qint64 ORUToolKits::longFromJsonValue(const QVariant& v)
{
    // A number no 64-bit integer holds reads as 0, as any other unreadable value does.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return JsonRead::wholePart(v.toDouble()).value_or(0);
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        const qulonglong n = v.toULongLong();
        return n > qulonglong(std::numeric_limits<qint64>::max()) ? 0 : qint64(n);
    }
    if (isNumber(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const QString s = v.toString().trimmed();
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok);
        return ok ? JsonRead::wholePart(d).value_or(0) : 0;
    }
    return 0;
}

int ORUToolKits::intFromJsonValue(const QVariant& v)
{
    // Clamping would turn a wrapped or huge value into a plausible one; 0 is the unreadable value's reading.
    return JsonRead::narrow(longFromJsonValue(v)).value_or(0);
}

double ORUToolKits::doubleFromJsonValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isNumber(v) || v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return 0;
}

bool ORUToolKits::boolFromJsonValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("yes") || s.toLongLong() != 0;
    }
    return false;
}

QDateTime ORUToolKits::dateFromJsonValue(const QVariant& v)
{
    if (isNumber(v))
        return QDateTime::fromMSecsSinceEpoch(longFromJsonValue(v));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 ms = v.toString().toLongLong(&ok);
        if (ok)
            return QDateTime::fromMSecsSinceEpoch(ms);
        return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    }
    return {};
}
