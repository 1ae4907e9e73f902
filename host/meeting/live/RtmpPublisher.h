#pragma once
// The host's one object for publishing the camera and microphone as an RTMP
// live stream. It asks for camera and microphone access, drives its
// RtmpPushBridge and turns the bridge's calls into the event maps of
// "com.oru.chat/live_stream_events": {"type": "connected"},
// {"type": "disconnected"}, {"type": "failed", "message": text} and
// {"type": "bitrate", "kbps": number}. Events reach the sink on the main
// queue, only while a sink is set. Main thread only.
#include "meeting/live/RtmpPushBridge.h"
#include "meeting/live/RtmpPushBridgeDelegate.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class RtmpPublisher : public QObject, public RtmpPushBridgeDelegate, public RtmpPushBridgeBitrateReporting {
    Q_OBJECT
public:
    using EventSink = std::function<void(const QVariant& event)>;

    static constexpr qint64 kStartDelayMs = 500;
    static constexpr const char* kEventChannel = "com.oru.chat/live_stream_events";

    explicit RtmpPublisher(QObject* parent = nullptr);
    ~RtmpPublisher() override;

    void startLiveWithUrl(const QString& url, bool useFrontCamera, bool muted);
    void stopLive();
    void flipCamera();
    void setMuted(bool muted);

    // An empty sink means nobody listens.
    void setEventSink(EventSink sink) { eventSink_ = std::move(sink); }
    bool hasEventSink() const { return bool(eventSink_); }
    void sendEvent(const QString& type, const QString& message = QString());

    bool stopped() const { return stopped_; }
    bool muted() const { return muted_; }
    RtmpPushBridge* bridge() const { return bridge_.get(); }

    // RtmpPushBridgeDelegate
    void bridgeDidConnect() override;
    void bridgeDidDisconnect() override;
    void bridgeDidFailWithReason(const QString& reason) override;
    // RtmpPushBridgeBitrateReporting
    void bridgeReportBitrateKbps(double kbps) override;

private:
    void deliver(const QVariantMap& event);

    bool stopped_ = true;
    // The microphone's state for the push: the start's, then each setMuted.
    bool muted_ = false;
    EventSink eventSink_;
    std::unique_ptr<RtmpPushBridge> bridge_;
    // Only the latest start goes on after its permission answers and delay.
    quint64 startGeneration_ = 0;
};
