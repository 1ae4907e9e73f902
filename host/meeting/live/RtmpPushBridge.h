#pragma once
// Publishes the phone's camera and microphone as a live stream to an RTMP
// server: prepares the audio session, sets up the stream's encoders, attaches
// the capture devices, splits the push address into connection address and
// stream key, connects, publishes once the connection stands, and turns the
// connection's status events into the calls of RtmpPushBridgeDelegate.
// Main thread only; status events come on the connection's thread and are
// moved to the main queue. The push address and key never reach the log.
//
// The bridge is a library of its own (host_live_push) with the RTMP and
// FFmpeg libraries under it; RtmpPublisher opens it from the bundle folder
// when the first live stream is published, so the program starts without them.
#include "meeting/live/RtmpPushBridgeDelegate.h"
#include "os/Timer.h"
#include "rtmp/RtmpConnection.h"
#include "rtmp/RtmpStream.h"

#include <QObject>
#include <QPointer>
#include <memory>

class RtmpPushBridge : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kBitrateIntervalMs = 2000;
    static constexpr const char* kDefaultStreamKey = "live";

    explicit RtmpPushBridge(QObject* parent = nullptr);
    ~RtmpPushBridge() override;

    // Not owned: the delegate owns the bridge, or clears itself before it goes.
    RtmpPushBridgeDelegate* delegate() const { return delegate_; }
    void setDelegate(RtmpPushBridgeDelegate* delegate) { delegate_ = delegate; }

    // Virtual, as the program reaches the bridge through the library it is
    // opened from (tolvana_rtmp_push_bridge_create), never by its symbols.
    virtual void startLiveWithUrl(const QString& url, bool useFront, bool muted);
    virtual void stopLive();
    virtual void flipCamera();
    virtual void setMuted(bool muted);

    // The connection address and stream key a push address stands for.
    struct PushTarget {
        QString connectionUrl;
        QString streamKey;
    };
    static PushTarget splitPushUrl(const QString& url);

    rtmp::RtmpConnection* rtmpConnection() const { return rtmpConnection_.get(); }
    rtmp::RtmpStream* rtmpStream() const { return rtmpStream_.get(); }
    bool isBitrateTimerRunning() const { return bitrateTimer_ != nullptr; }
    QString pendingStreamKey() const { return pendingStreamKey_; }
    bool isFront() const { return isFront_; }
    bool eventListenerAdded() const { return eventListenerAdded_; }

private:
    void teardown();
    static void onRtmpStatus(
        const QPointer<RtmpPushBridge>& self, const rtmp::RtmpStatusEvent& event, quint64 generation);
    void handleStatusCode(const QString& code);
    void reportBitrate();
    void stopBitrateTimer();

    RtmpPushBridgeDelegate* delegate_ = nullptr;
    std::unique_ptr<rtmp::RtmpConnection> rtmpConnection_;
    std::unique_ptr<rtmp::RtmpStream> rtmpStream_;
    std::unique_ptr<Timer> bitrateTimer_;
    QString pendingStreamKey_;
    bool isFront_ = true;
    bool eventListenerAdded_ = false;
    int listenerHandle_ = 0;
    // Status events of an earlier start that arrive late are not this start's.
    quint64 generation_ = 0;
};
