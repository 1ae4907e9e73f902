#pragma once
// The one way from the chat senders into the IM core. Returns the core's send
// code, or -1 for an empty content (nothing is sent). Any thread.
#include <QString>
#include <optional>

class SendDataHelper {
public:
    static int sendMessageImpl(
        const QString& toId, const QString& message, bool qos, const std::optional<QString>& finger, int typeu);
    // With QoS a new fingerprint is made; without, none.
    static int sendMessageImpl(const QString& toId, const QString& message, bool qos, int typeu);
};
