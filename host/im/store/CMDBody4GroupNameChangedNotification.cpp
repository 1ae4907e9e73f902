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
    changedByUid = JsonRead::text(o, "changedByUid", bodyjson::kTextKinds).value_or(QString());
    nnewGroupName = JsonRead::text(o, "nnewGroupName", bodyjson::kTextKinds).value_or(QString());
    notificationContent = JsonRead::text(o, "notificationContent", bodyjson::kTextKinds).value_or(QString());
    gid = JsonRead::text(o, "gid", bodyjson::kTextKinds).value_or(QString());
}

QString CMDBody4GroupNameChangedNotification::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<CMDBody4GroupNameChangedNotification> CMDBody4GroupNameChangedNotification::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<CMDBody4GroupNameChangedNotification>(json);
}
