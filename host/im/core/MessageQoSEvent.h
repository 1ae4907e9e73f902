#pragma once
// Delivery results of QoS packets, called on the main thread.
#include "Protocal.h"

#include <QList>

class MessageQoSEvent {
public:
    virtual ~MessageQoSEvent() = default;
    // Copies of the packets that stayed unacknowledged, all those of one check together.
    virtual void messagesLost(const QList<Protocal>& lostMessages) = 0;
    virtual void messagesBeReceived(const QString& fingerPrint) = 0;
};
