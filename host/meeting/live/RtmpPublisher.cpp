#include "meeting/live/RtmpPublisher.h"

#include "media/CaptureDevice.h"
#include "media/MediaAccess.h"
#include "os/DispatchQueue.h"

#include <QPointer>

RtmpPublisher::RtmpPublisher(QObject* parent)
    : QObject(parent)
    , bridge_(std::make_unique<RtmpPushBridge>())
{
    bridge_->setDelegate(this);
}

RtmpPublisher::~RtmpPublisher()
{
    stopLive();
    bridge_->setDelegate(nullptr);
}

void RtmpPublisher::startLiveWithUrl(const QString& url, bool useFrontCamera, bool muted)
{
    stopLive();
    stopped_ = false;
    const quint64 generation = ++startGeneration_;
    QPointer<RtmpPublisher> self(this);
    // The system answers permission requests on a queue of its choosing; the
    // start goes on on the main queue.
    DispatchQueue::global().async([self, generation, url, useFrontCamera, muted] {
        const bool camera = media::cameraAccess();
        DispatchQueue::main().async([self, generation, url, useFrontCamera, muted, camera] {
            if (!self)
                return;
            if (!camera) {
                // text-check: allow (event text the module receives)
                self->sendEvent(QStringLiteral("failed"), QStringLiteral("未授权摄像头权限"));
                return;
            }
            DispatchQueue::global().async([self, generation, url, useFrontCamera, muted] {
                // A refused microphone does not stop the push.
                (void)media::microphoneAccess();
                DispatchQueue::main().async([self, generation, url, useFrontCamera, muted] {
                    DispatchQueue::main().after(kStartDelayMs, [self, generation, url, useFrontCamera, muted] {
                        // A stop, or a newer start, since this one was asked for.
                        if (!self || self->stopped_ || self->startGeneration_ != generation)
                            return;
                        self->bridge_->startLiveWithUrl(url, useFrontCamera, muted);
                    });
                });
            });
        });
    });
}

void RtmpPublisher::stopLive()
{
    stopped_ = true;
    bridge_->stopLive();
}

void RtmpPublisher::flipCamera()
{
    bridge_->flipCamera();
}

void RtmpPublisher::setMuted(bool muted)
{
    bridge_->setMuted(muted);
}

void RtmpPublisher::sendEvent(const QString& type, const QString& message)
{
    if (!eventSink_)
        return;
    QVariantMap event { { QStringLiteral("type"), type } };
    if (!message.isNull())
        event.insert(QStringLiteral("message"), message);
    deliver(event);
}

void RtmpPublisher::deliver(const QVariantMap& event)
{
    QPointer<RtmpPublisher> self(this);
    DispatchQueue::main().async([self, event] {
        if (self && self->eventSink_)
            self->eventSink_(event);
    });
}

void RtmpPublisher::bridgeDidConnect()
{
    sendEvent(QStringLiteral("connected"));
}

void RtmpPublisher::bridgeDidDisconnect()
{
    sendEvent(QStringLiteral("disconnected"));
}

void RtmpPublisher::bridgeDidFailWithReason(const QString& reason)
{
    sendEvent(QStringLiteral("failed"), reason);
}

void RtmpPublisher::bridgeReportBitrateKbps(double kbps)
{
    if (!eventSink_)
        return;
    deliver({ { QStringLiteral("type"), QStringLiteral("bitrate") }, { QStringLiteral("kbps"), double(kbps) } });
}
