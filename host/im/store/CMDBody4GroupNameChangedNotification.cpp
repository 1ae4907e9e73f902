#include "im/store/CMDBody4GroupNameChangedNotification.h"

#include "im/store/BodyJson.h"

using namespace bodyjson;

QJsonObject CMDBody4GroupNameChangedNotification::toJsonObject() const
{
    QJsonObject o;
    putText(o, "changedByUid", changedByUid);
    putText(o, "nnewGroupName", nnewGroupName);
    putText(o, "notificationContent", notificationContent);
    putText(o, "gid", gid);
    return o;
}

void CMDBody4GroupNameChangedNotification::readFrom(const QJsonObject& o)
{
    changedByUid = readText(o, "changedByUid");
    nnewGroupName = readText(o, "nnewGroupName");
    notificationContent = readText(o, "notificationContent");
    gid = readText(o, "gid");
}

QString CMDBody4GroupNameChangedNotification::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<CMDBody4GroupNameChangedNotification> CMDBody4GroupNameChangedNotification::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<CMDBody4GroupNameChangedNotification>(json);
}
