#include "CharsetHelper.h"

#include "os/Log.h"

#include <QJsonDocument>

QString CharsetHelper::getString(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

QByteArray CharsetHelper::getBytesWithString(const QString& text)
{
    return text.toUtf8();
}

QByteArray CharsetHelper::getJSONBytesWithDictionary(const QJsonObject& object)
{
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (bytes.isEmpty())
        Log::error(QStringLiteral("【IMCORE-TCP】将对象转成JSON数据时出错了：%1").arg(QStringLiteral("empty output")));
    return bytes;
}
