#include "im/client/OfflineMsgDTO.h"

#include "im/base/BasicTool.h"
#include "im/base/ORUToolKits.h"
#include "im/base/TimeTool.h"

#include <QJsonObject>

namespace {
// A field as text: strings as they are, numbers and flags as their text,
// null or missing as the null text.
QString text(const QJsonObject& row, QLatin1String key)
{
    const QJsonValue v = row.value(key);
    if (v.isString())
        return v.toString();
    return v.isNull() || v.isUndefined() ? QString() : v.toVariant().toString();
}
}

OfflineMsgDTO OfflineMsgDTO::fromMap(const QVariantMap& map)
{
    return fromJson(QJsonObject::fromVariantMap(map));
}

OfflineMsgDTO OfflineMsgDTO::fromJson(const QJsonObject& row)
{
    OfflineMsgDTO m;
    m.readQuoteFields(row);
    m.user_uid = text(row, QLatin1String("user_uid"));
    m.nickName = text(row, QLatin1String("nickName"));
    m.friend_user_uid = text(row, QLatin1String("friend_user_uid"));
    m.msg_type = ORUToolKits::intFromJsonValue(row.value(QLatin1String("msg_type")).toVariant());
    m.msg_content = text(row, QLatin1String("msg_content"));
    m.history_time2 = text(row, QLatin1String("history_time2"));
    m.chat_type = text(row, QLatin1String("chat_type"));
    m.group_id = text(row, QLatin1String("group_id"));
    m.group_name = text(row, QLatin1String("group_name"));
    m.msg_content2 = text(row, QLatin1String("msg_content2"));
    m.parent_fp = text(row, QLatin1String("parent_fp"));
    const QVariant at = row.value(QLatin1String("be_at")).toVariant();
    if (at.canConvert<QVariantList>()) {
        for (const QVariant& uid : at.toList())
            m.be_at.append(uid.toString());
    }
    return m;
}

bool OfflineMsgDTO::isGroupMessage() const
{
    return BasicTool::getIntValue(chat_type, -1) == 2;
}

QDateTime OfflineMsgDTO::getHistoryTime2Date() const
{
    // In UTC, as the time of a message received online: the device's zone is
    // looked up when it is shown, not for each row of a pull.
    return TimeTool::convertJavaTimestampToDateWithoutZone(history_time2);
}

QString OfflineMsgDTO::getHistoryTime2ForDefaultTimeZone() const
{
    return TimeTool::convertJavaTimestampToiOSTimeStr(history_time2, QStringLiteral("MM-dd HH:mm"));
}

QString OfflineMsgDTO::getHistoryTime2ForDefaultTimeZone_hhmm() const
{
    return TimeTool::convertJavaTimestampToiOSTimeStr(history_time2, QStringLiteral("HH:mm"));
}
