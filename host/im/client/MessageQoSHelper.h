#pragma once
// Matches QoS results to the chat messages waiting for them in a message
// provider (one-to-one when the flag is set, else group). Main thread.
#include "im/core/Protocal.h"

#include <QList>

class MessageQoSHelper {
public:
    // Marks the matched messages failed and removes their packets from the list.
    static void processMessagesLost(bool oneToOne, const QString& tag, QList<Protocal>& lms);
    // Marks the message delivered; true when one was waiting for the
    // fingerprint, or had been reported lost (its ACK came late).
    static bool processMessagesBeReceived(bool oneToOne, const QString& tag, const QString& fp);
};
