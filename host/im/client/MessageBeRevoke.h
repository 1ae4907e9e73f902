#pragma once
// One own revoke waiting for the server's acknowledgement of its command.
#include "im/store/CVXMessage.h"

#include <QString>

class MessageBeRevoke {
public:
    int chatType = -1; // 0 friend, 1 stranger, 2 group
    QString toId; // peer uid or group id
    CVXMessage::Ptr message;

    static std::shared_ptr<MessageBeRevoke> initWith(int chatType, const QString& toId, const CVXMessage::Ptr& message);
    QString description() const;
};
