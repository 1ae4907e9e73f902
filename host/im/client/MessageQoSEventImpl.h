#pragma once
// Turns the IM core's QoS results into the send state of the chat message a
// packet carried (1 delivered, 2 failed); a packet that carried no chat
// message may be one whose sender waits for its outcome (PacketOutcomes), and
// an acknowledged one a revoke command. Main thread.
#include "im/core/MessageQoSEvent.h"

class MessageQoSEventImpl : public MessageQoSEvent {
public:
    void messagesLost(const QList<Protocal>& lostMessages) override;
    void messagesBeReceived(const QString& fingerPrint) override;
};
