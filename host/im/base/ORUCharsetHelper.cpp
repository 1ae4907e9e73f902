#include "im/base/ORUCharsetHelper.h"

#include "os/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {
// QJsonValue::fromVariant turns what JSON cannot carry into null without a word;
// this walk reports it instead, so that a caller never sends a silently changed value.
bool toJsonValue(const QVariant& v, QJsonValue* out, QString* error)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        *out = QJsonValue::Null;
        return true;
    case QMetaType::Bool:
        *out = v.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *out = v.toLongLong();
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        *out = double(v.toULongLong());
        return true;
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) {
            *error = QStringLiteral("Invalid number value in JSON write");
            return false;
        }
        *out = d;
        return true;
    }
    case QMetaType::QString:
        *out = v.toString();
        return true;
    case QMetaType::QByteArray:
        *out = QString::fromUtf8(v.toByteArray());
        return true;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& e : v.toList()) {
            QJsonValue j;
            if (!toJsonValue(e, &j, error))
                return false;
            array.append(j);
        }
        *out = array;
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject object;
        const QVariantMap map = v.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            QJsonValue j;
            if (!toJsonValue(it.value(), &j, error))
                return false;
            object.insert(it.key(), j);
        }
        *out = object;
        return true;
    }
    case QMetaType::QJsonValue:
        *out = v.toJsonValue();
        return true;
    case QMetaType::QJsonObject:
        *out = v.toJsonObject();
        return true;
    case QMetaType::QJsonArray:
        *out = v.toJsonArray();
        return true;
    default:
        *error = QStringLiteral("Invalid type in JSON write (%1)").arg(QString::fromLatin1(v.typeName()));
        return false;
    }
}
}

QString ORUCharsetHelper::getString(const QByteArray& bytes)
{
    if (bytes.isNull())
        return {};
    return QString::fromUtf8(bytes);
}

QByteArray ORUCharsetHelper::getBytesWithString(const QString& text)
{
    if (text.isNull())
        return {};
    return text.toUtf8();
}

QByteArray ORUCharsetHelper::compactJson(const QVariant& value, QString* error)
{
    QJsonValue j;
    if (!toJsonValue(value, &j, error))
        return {};
    if (j.isObject())
        return QJsonDocument(j.toObject()).toJson(QJsonDocument::Compact);
    if (j.isArray())
        return QJsonDocument(j.toArray()).toJson(QJsonDocument::Compact);
    *error = QStringLiteral("Top-level value is neither a map nor a list");
    return {};
}

QByteArray ORUCharsetHelper::getJSONBytesWithDictionary(const QVariantMap& map)
{
    QString error;
    QByteArray bytes = compactJson(QVariant(map), &error);
    if (bytes.isNull())
        Log::error(QStringLiteral("【IMCORE】将字典对象转成JSON数据时出错了：%1").arg(error));
    return bytes;
}

QByteArray ORUCharsetHelper::getJSONBytesWithArray(const QVariantList& list)
{
    QString error;
    QByteArray bytes = compactJson(QVariant(list), &error);
    if (bytes.isNull())
        Log::error(QStringLiteral("【IMCORE】将数组对象转成JSON数据时出错了：%1").arg(error));
    return bytes;
}

QByteArray ORUCharsetHelper::objectsArrayBytes(const QVariantList& maps)
{
    return getJSONBytesWithArray(maps);
}
