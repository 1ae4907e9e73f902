#pragma once
// The stranger-chat counterpart of ChatDataHelper. Main thread.
#include "im/store/CVXMessage.h"
#include "im/store/MsgBody4Guest.h"

#include <QDateTime>

class TChatDataHelper {
public:
    static void addChatMessageData_incoming(const QString& fp, const MsgBody4Guest& body, const QDateTime& date,
        bool showNotify, bool playAudio, const QuoteMeta* quote);
    static CVXMessage::Ptr addChatMessageData_outgoing(const QString& uid, const CVXMessage::Ptr& message);
};
