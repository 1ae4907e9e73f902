#pragma once
// One chat message that arrived while the user was offline, as the IM REST
// server lists it (times in milliseconds since 1970), with its quote fields.
#include "im/store/QuoteMeta.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

class OfflineMsgDTO : public QuoteMeta {
public:
    QString user_uid;
    QString nickName;
    QString friend_user_uid;
    qint32 msg_type = 0;
    QString msg_content;
    QString history_time2;
    QString chat_type;
    QString group_id;
    QString group_name;
    QString msg_content2; // the message's fingerprint
    QString parent_fp;
    QStringList be_at;

    static OfflineMsgDTO fromMap(const QVariantMap& map);
    // One row of the server's JSON list, read straight from its object.
    static OfflineMsgDTO fromJson(const QJsonObject& row);
    bool isGroupMessage() const;
    QDateTime getHistoryTime2Date() const;
    QString getHistoryTime2ForDefaultTimeZone() const;
    QString getHistoryTime2ForDefaultTimeZone_hhmm() const;
};
