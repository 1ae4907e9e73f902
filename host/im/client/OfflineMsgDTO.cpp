#include "im/client/OfflineMsgDTO.h"

#include "im/base/BasicTool.h"
#include "im/base/ORUToolKits.h"
#include "im/base/TimeTool.h"

#include <QJsonObject>

namespace {
QString text(const QVariantMap& map, const char* key)
{
    const QVariant v = map.value(QLatin1String(key));
    return v.isNull() ? QString() : v.toString();
}

// The quote keys the row carries, as the JSON they came in: a pull lists
// thousands of rows, and the whole row need not be turned back into JSON.
QJsonObject quoteFieldsOf(const QVariantMap& map)
{
    static const QString keys[]
        = { QStringLiteral("quote_fp"), QStringLiteral("quote_sender_uid"), QStringLiteral("quote_sender_nick"),
              QStringLiteral("quote_status"), QStringLiteral("quote_content"), QStringLiteral("quote_type") };
    QJsonObject quote;
    for (const QString& key : keys) {
        const auto it = map.constFind(key);
        if (it != map.cend())
            quote.insert(key, QJsonValue::fromVariant(*it));
    }
    return quote;
}
}

OfflineMsgDTO OfflineMsgDTO::fromMap(const QVariantMap& map)
{
    OfflineMsgDTO m;
    m.readQuoteFields(quoteFieldsOf(map));
    m.user_uid = text(map, "user_uid");
    m.nickName = text(map, "nickName");
    m.friend_user_uid = text(map, "friend_user_uid");
    m.msg_type = ORUToolKits::intFromJsonValue(map.value(QStringLiteral("msg_type")));
    m.msg_content = text(map, "msg_content");
    m.history_time2 = text(map, "history_time2");
    m.chat_type = text(map, "chat_type");
    m.group_id = text(map, "group_id");
    m.group_name = text(map, "group_name");
    m.msg_content2 = text(map, "msg_content2");
    m.parent_fp = text(map, "parent_fp");
    const QVariant at = map.value(QStringLiteral("be_at"));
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
    return TimeTool::convertJavaTimestampToiOSDate(history_time2);
}

QString OfflineMsgDTO::getHistoryTime2ForDefaultTimeZone() const
{
    return TimeTool::convertJavaTimestampToiOSTimeStr(history_time2, QStringLiteral("MM-dd HH:mm"));
}

QString OfflineMsgDTO::getHistoryTime2ForDefaultTimeZone_hhmm() const
{
    return TimeTool::convertJavaTimestampToiOSTimeStr(history_time2, QStringLiteral("HH:mm"));
}
