#include "meeting/live/RtmpPublisher.h"

#include "media/CaptureDevice.h"
#include "media/MediaAccess.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "veneer/ModuleLibrary.h"

#include <QPointer>

namespace {

// Null, and logged, when the library cannot be opened.
std::unique_ptr<RtmpPushBridge> openBridge()
{
    static veneer::ModuleLibrary library(QStringLiteral("host_live_push"));
    using Create = RtmpPushBridge* (*)();
    const auto create = reinterpret_cast<Create>(library.resolve(QStringLiteral("tolvana_rtmp_push_bridge_create")));
    if (!create) {
        Log::error(QStringLiteral("[RtmpPublisher] the push library cannot be opened: %1").arg(library.errorString()));
        return nullptr;
    }
    return std::unique_ptr<RtmpPushBridge>(create());
}

} // namespace

RtmpPublisher::RtmpPublisher(QObject* parent)
    : QObject(parent)
    , bridge_(openBridge())
{
    if (bridge_)
        bridge_->setDelegate(this);
}

RtmpPublisher::~RtmpPublisher()
{
    stopLive();
    if (bridge_)
        bridge_->setDelegate(nullptr);
}

void RtmpPublisher::startLiveWithUrl(const QString& url, bool useFrontCamera, bool muted)
{
    stopLive();
    stopped_ = false;
    muted_ = muted;
    const quint64 generation = ++startGeneration_;
    QPointer<RtmpPublisher> self(this);
    // The system answers permission requests on a queue of its choosing; the
    // start goes on on the main queue.
    DispatchQueue::global().async([self, generation, url, useFrontCamera] {
        const bool camera = media::cameraAccess();
        DispatchQueue::main().async([self, generation, url, useFrontCamera, camera] {
            if (!self)
                return;
            if (!camera) {
                // text-check: allow (event text the module receives)
                self->sendEvent(QStringLiteral("failed"), QStringLiteral("未授权摄像头权限"));
                return;
            }
            DispatchQueue::global().async([self, generation, url, useFrontCamera] {
                // A refused microphone does not stop the push.
                (void)media::microphoneAccess();
                DispatchQueue::main().async([self, generation, url, useFrontCamera] {
                    DispatchQueue::main().after(kStartDelayMs, [self, generation, url, useFrontCamera] {
                        // A stop, or a newer start, since this one was asked for.
                        if (!self || self->stopped_ || self->startGeneration_ != generation)
                            return;
                        if (!self->bridge_) {
                            self->sendEvent(QStringLiteral("failed"), QStringLiteral("no RTMP push library"));
                            return;
                        }
                        // A mute since the start was asked for counts.
                        self->bridge_->startLiveWithUrl(url, useFrontCamera, self->muted_);
                    });
                });
            });
        });
    });
}

void RtmpPublisher::stopLive()
{
    stopped_ = true;
    if (bridge_)
        bridge_->stopLive();
}

void RtmpPublisher::flipCamera()
{
    if (bridge_)
        bridge_->flipCamera();
}

void RtmpPublisher::setMuted(bool muted)
{
    muted_ = muted;
    if (bridge_)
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
