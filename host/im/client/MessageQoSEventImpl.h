#pragma once
// Turns the IM core's QoS results into the send state of the chat message a
// packet carried (1 delivered, 2 failed); an acknowledged fingerprint that
// belongs to no waiting message may be a revoke command. Main thread.
#include "im/core/MessageQoSEvent.h"

class MessageQoSEventImpl : public MessageQoSEvent {
public:
    void messagesLost(const QList<Protocal>& lostMessages) override;
    void messagesBeReceived(const QString& fingerPrint) override;
};
