#include "meeting/live/LiveStreamHandoff.h"

LiveStreamHandoff::LiveStreamHandoff(Variant variant, QObject* parent)
    : QObject(parent)
    , variant_(variant)
{
}

LiveStreamHandoff::~LiveStreamHandoff()
{
    if (eventChannel_)
        eventChannel_->setStreamHandler({}, {});
    // The publisher stops pushing and lets the camera and microphone go.
    rtmpPublisher_.reset();
}

void LiveStreamHandoff::setupLiveEventChannel(veneer::BinaryMessenger* messenger)
{
    if (!messenger)
        return;
    eventChannel_.emplace(messenger, QString::fromLatin1(RtmpPublisher::kEventChannel));
    QPointer<LiveStreamHandoff> self(this);
    eventChannel_->setStreamHandler(
        [self](const QVariant&, veneer::EventSink sink) -> std::optional<veneer::MethodResponse> {
            if (self)
                self->onListen(sink);
            return std::nullopt;
        },
        [self](const QVariant&) -> std::optional<veneer::MethodResponse> {
            if (self)
                self->onCancel();
            return std::nullopt;
        });
}

RtmpPublisher::EventSink LiveStreamHandoff::publisherSink() const
{
    if (!liveEventSink_)
        return {};
    const veneer::EventSink sink = *liveEventSink_;
    return [sink](const QVariant& event) { sink.success(event); };
}

void LiveStreamHandoff::onListen(const veneer::EventSink& sink)
{
    liveEventSink_ = sink;
    if (rtmpPublisher_)
        rtmpPublisher_->setEventSink(publisherSink());
}

void LiveStreamHandoff::onCancel()
{
    liveEventSink_.reset();
    if (rtmpPublisher_)
        rtmpPublisher_->setEventSink({});
}

void LiveStreamHandoff::answer(veneer::MethodReply& reply) const
{
    if (variant_ == Variant::Mine)
        reply.success(true);
    else
        reply.success();
}

bool LiveStreamHandoff::handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply)
{
    const QString& method = call.method;
    if (method == QLatin1String("startLiveStream")) {
        startLiveStream(call.arguments.toMap(), reply);
    } else if (method == QLatin1String("stopLiveStream")) {
        if (rtmpPublisher_) {
            rtmpPublisher_->stopLive();
            if (variant_ == Variant::Meeting)
                rtmpPublisher_.reset();
        }
        answer(reply);
    } else if (method == QLatin1String("flipCamera")) {
        if (rtmpPublisher_)
            rtmpPublisher_->flipCamera();
        answer(reply);
    } else if (method == QLatin1String("muteLive") || method == QLatin1String("unmuteLive")) {
        followsMeeting_ = false;
        if (rtmpPublisher_)
            rtmpPublisher_->setMuted(method == QLatin1String("muteLive"));
        answer(reply);
    } else {
        return false;
    }
    return true;
}

void LiveStreamHandoff::meetingMicrophoneChanged(bool muted)
{
    if (followsMeeting_ && rtmpPublisher_ && !rtmpPublisher_->stopped())
        rtmpPublisher_->setMuted(muted);
}

void LiveStreamHandoff::startLiveStream(const QVariantMap& args, veneer::MethodReply& reply)
{
    const QString url = args.value(QStringLiteral("rtmpUrl")).toString();
    if (url.isEmpty()) {
        if (variant_ == Variant::Mine)
            // text-check: allow (channel error text the module receives)
            reply.error(QStringLiteral("NO_URL"), QStringLiteral("RTMP URL 不能为空"));
        else
            // text-check: allow (channel error text the module receives)
            reply.error(QStringLiteral("INVALID_URL"), QStringLiteral("推流地址不能为空"));
        return;
    }
    const bool useFrontCamera = args.value(QStringLiteral("useFrontCamera")).toBool();
    // A page with a microphone switch of its own names its mute; the push
    // from a meeting's page is the host as the meeting hears them.
    const std::optional<bool> meeting
        = meetingMuted_ && !args.contains(QStringLiteral("muted")) ? meetingMuted_() : std::nullopt;
    followsMeeting_ = meeting.has_value();
    const bool muted = meeting ? *meeting : args.value(QStringLiteral("muted")).toBool();
    if (!rtmpPublisher_)
        rtmpPublisher_ = std::make_unique<RtmpPublisher>();
    rtmpPublisher_->setEventSink(publisherSink());
    rtmpPublisher_->startLiveWithUrl(url, useFrontCamera, muted);
    answer(reply);
}
