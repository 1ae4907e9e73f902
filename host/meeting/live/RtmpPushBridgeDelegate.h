#pragma once
// What an RtmpPushBridge tells its delegate, on the main queue (the missing
// camera of a start is told at once, on the caller's thread).
#include <QString>

class RtmpPushBridgeDelegate {
public:
    virtual ~RtmpPushBridgeDelegate() = default;
    // Publishing has started.
    virtual void bridgeDidConnect() = 0;
    // The connection was closed.
    virtual void bridgeDidDisconnect() = 0;
    // A start or the connection failed; the reason is shown to the user.
    virtual void bridgeDidFailWithReason(const QString& reason) = 0;
};

// Optional: a delegate that also implements this gets the bit rate, in kbit/s,
// every 2 s while publishing.
class RtmpPushBridgeBitrateReporting {
public:
    virtual ~RtmpPushBridgeBitrateReporting() = default;
    virtual void bridgeReportBitrateKbps(double kbps) = 0;
};
