#pragma once
// The host's half of the live push: the meeting channel's "startLiveStream",
// "stopLiveStream", "flipCamera", "muteLive" and "unmuteLive" drive one
// RtmpPublisher, whose events go back on the event channel
// "com.oru.chat/live_stream_events" while the module listens. The meeting
// screen host and the mine host each have one; they differ in the error of a
// missing address, in their answers, and in whether "stopLiveStream" drops
// the publisher. The host's camera and microphone go with this object.
// Main thread only.
#include "meeting/live/RtmpPublisher.h"
#include "veneer/BinaryMessenger.h"
#include "veneer/EventChannel.h"
#include "veneer/EventSink.h"
#include "veneer/MethodCall.h"
#include "veneer/MethodReply.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class LiveStreamHandoff : public QObject {
    Q_OBJECT
public:
    enum class Variant {
        // Answers no value; "INVALID_URL" "推流地址不能为空"; a stop drops the publisher.
        Meeting,
        // Answers true; "NO_URL" "RTMP URL 不能为空"; the publisher stays for the host's lifetime.
        Mine,
    };

    explicit LiveStreamHandoff(Variant variant, QObject* parent = nullptr);
    ~LiveStreamHandoff() override;

    // Makes the live event channel on the engine's messenger, with this object
    // as its stream handler.
    void setupLiveEventChannel(veneer::BinaryMessenger* messenger);
    // Serves the five live methods; false for any other method.
    bool handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply);

    // The microphone of the meeting the host is in: its state now, none
    // outside a meeting. A push whose page names no mute of its own (the
    // meeting's detail page) starts with it and follows it, through
    // meetingMicrophoneChanged.
    void setMeetingMicrophone(std::function<std::optional<bool>()> mutedNow) { meetingMuted_ = std::move(mutedNow); }
    void meetingMicrophoneChanged(bool muted);

    RtmpPublisher* rtmpPublisher() const { return rtmpPublisher_.get(); }
    bool hasLiveEventSink() const { return liveEventSink_.has_value(); }

    // Stream handler of the live event channel.
    void onListen(const veneer::EventSink& sink);
    void onCancel();

private:
    void startLiveStream(const QVariantMap& args, veneer::MethodReply& reply);
    RtmpPublisher::EventSink publisherSink() const;
    void answer(veneer::MethodReply& reply) const;

    Variant variant_;
    std::function<std::optional<bool>()> meetingMuted_;
    // The running push takes the meeting's mute, not one of its page's.
    bool followsMeeting_ = false;
    std::unique_ptr<RtmpPublisher> rtmpPublisher_;
    std::optional<veneer::EventSink> liveEventSink_;
    std::optional<veneer::EventChannel> eventChannel_;
};
