#pragma once
// One chat that matches a local text search: how many of its messages match,
// and one of them.
#include <QDateTime>
#include <QString>

class MsgSummaryContentDTO {
public:
    virtual ~MsgSummaryContentDTO() = default;
    int chatType = -1; // 0 one-to-one, 1 group
    int resultCount = 0;
    QString dataId; // peer uid or group id
    QDateTime date;
    QString text;
    QString fp; // packet fingerprint of the message
};
