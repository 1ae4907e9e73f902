#include "meeting/live/RtmpPushBridge.h"

#include "media/AudioSession.h"
#include "media/CaptureDevice.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[RtmpPushBridge] ");

rtmp::VideoCodecSettings liveVideoSettings()
{
    rtmp::VideoCodecSettings settings;
    settings.videoSize = { 720, 1280 };
    settings.bitRate = 2'000'000;
    settings.profileLevel = QStringLiteral("Baseline_3_1");
    settings.scalingMode = rtmp::VideoCodecSettings::ScalingMode::Trim;
    settings.bitRateMode = rtmp::VideoCodecSettings::BitRateMode::Average;
    settings.maxKeyFrameIntervalDuration = 2;
    settings.allowFrameReordering = std::nullopt;
    settings.dataRateLimitBytes = 0;
    settings.dataRateLimitSeconds = 0;
    settings.isHardwareEncoderEnabled = true;
    return settings;
}

std::optional<media::CaptureDevice> cameraAt(bool front)
{
    return media::cameraDevice(front ? media::CameraPosition::Front : media::CameraPosition::Back);
}

} // namespace

RtmpPushBridge::RtmpPushBridge(QObject* parent)
    : QObject(parent)
    , rtmpConnection_(std::make_unique<rtmp::RtmpConnection>())
{
}

RtmpPushBridge::~RtmpPushBridge()
{
    teardown();
}

RtmpPushBridge::PushTarget RtmpPushBridge::splitPushUrl(const QString& url)
{
    QStringList parts = url.split(QLatin1Char('/'));
    if (parts.size() >= 4) {
        const QString key = parts.takeLast();
        return { parts.join(QLatin1Char('/')), key };
    }
    return { url, QString::fromLatin1(kDefaultStreamKey) };
}

void RtmpPushBridge::stopBitrateTimer()
{
    bitrateTimer_.reset();
}

void RtmpPushBridge::teardown()
{
    stopBitrateTimer();
    if (eventListenerAdded_) {
        rtmpConnection_->removeEventListener(listenerHandle_);
        eventListenerAdded_ = false;
    }
    if (rtmpStream_)
        rtmpStream_->close();
    rtmpConnection_->close();
    rtmpStream_.reset();
    pendingStreamKey_.clear();
}

void RtmpPushBridge::startLiveWithUrl(const QString& url, bool useFront, bool muted)
{
    isFront_ = useFront;
    teardown();

    auto& session = media::AudioSession::sharedInstance();
    QString error;
    if (!session.setCategory(media::AudioSession::Category::PlayAndRecord,
            media::AudioSession::AllowBluetooth | media::AudioSession::DefaultToSpeaker, &error)
        || !session.setMode(media::AudioSession::Mode::Default, &error) || !session.setActive(true, &error))
        Log::warn(kTag + QStringLiteral("AVAudioSession error: ") + error);

    rtmpStream_ = std::make_unique<rtmp::RtmpStream>(rtmpConnection_.get());
    rtmpStream_->setVideoSettings(liveVideoSettings());
    rtmp::AudioCodecSettings audio = rtmpStream_->audioSettings();
    audio.bitRate = 128'000;
    rtmpStream_->setAudioSettings(audio);

    const auto camera = cameraAt(useFront);
    if (!camera) {
        // text-check: allow (event text the module receives)
        Log::warn(kTag + QStringLiteral("无法获取摄像头设备"));
        if (delegate_)
            // text-check: allow (event text the module receives)
            delegate_->bridgeDidFailWithReason(QStringLiteral("无法获取摄像头"));
        return;
    }
    rtmpStream_->attachCamera(camera, 0, [useFront](rtmp::VideoCaptureUnit& unit) { unit.isVideoMirrored = useFront; });
    if (!muted) {
        if (const auto microphone = media::defaultAudioDevice())
            rtmpStream_->attachAudio(microphone, 0);
    }

    const PushTarget target = splitPushUrl(url);
    pendingStreamKey_ = target.streamKey;

    const quint64 generation = ++generation_;
    QPointer<RtmpPushBridge> self(this);
    // On the connection's thread the bridge itself is not touched: it may be
    // going away on the main thread meanwhile.
    listenerHandle_ = rtmpConnection_->addEventListener(
        [self, generation](const rtmp::RtmpStatusEvent& event) { onRtmpStatus(self, event, generation); });
    eventListenerAdded_ = true;
    rtmpConnection_->connect(target.connectionUrl);
    // The address and key are credentials of the stream: their lengths only.
    Log::info(kTag
        + QStringLiteral("连接中: %1 key=%2").arg(Log::redact(target.connectionUrl), Log::redact(target.streamKey)));
}

void RtmpPushBridge::onRtmpStatus(
    const QPointer<RtmpPushBridge>& self, const rtmp::RtmpStatusEvent& event, quint64 generation)
{
    const QVariant code = event.data.value(QStringLiteral("code"));
    if (event.data.isEmpty() || !code.canConvert<QString>() || code.toString().isEmpty())
        return;
    const QString text = code.toString();
    Log::info(kTag + QStringLiteral("rtmpStatus code=%1").arg(text));
    DispatchQueue::main().async([self, generation, text] {
        if (!self || generation != self->generation_)
            return;
        self->handleStatusCode(text);
    });
}

void RtmpPushBridge::handleStatusCode(const QString& code)
{
    if (code == QLatin1String(rtmp::RtmpConnection::kConnectSuccess)) {
        if (rtmpStream_)
            rtmpStream_->publish(
                pendingStreamKey_.isEmpty() ? QString::fromLatin1(kDefaultStreamKey) : pendingStreamKey_,
                QStringLiteral("live"));
        if (delegate_)
            delegate_->bridgeDidConnect();
        bitrateTimer_ = std::make_unique<Timer>([this] { reportBitrate(); });
        bitrateTimer_->start(kBitrateIntervalMs, true);
    } else if (code == QLatin1String(rtmp::RtmpConnection::kConnectFailed)) {
        stopBitrateTimer();
        if (delegate_)
            // text-check: allow (event text the module receives)
            delegate_->bridgeDidFailWithReason(QStringLiteral("连接服务器失败"));
    } else if (code == QLatin1String(rtmp::RtmpConnection::kConnectClosed)) {
        stopBitrateTimer();
        if (delegate_)
            delegate_->bridgeDidDisconnect();
    }
}

void RtmpPushBridge::reportBitrate()
{
    if (!rtmpStream_)
        return;
    const double kbps = rtmpStream_->videoSettings().bitRate / 1000.0;
    if (auto* reporting = dynamic_cast<RtmpPushBridgeBitrateReporting*>(delegate_))
        reporting->bridgeReportBitrateKbps(kbps);
}

void RtmpPushBridge::stopLive()
{
    teardown();
    Log::info(kTag + QStringLiteral("推流已停止"));
}

void RtmpPushBridge::flipCamera()
{
    isFront_ = !isFront_;
    const auto camera = cameraAt(isFront_);
    if (!camera)
        return;
    if (rtmpStream_) {
        const bool front = isFront_;
        rtmpStream_->attachCamera(camera, 0, [front](rtmp::VideoCaptureUnit& unit) { unit.isVideoMirrored = front; });
    }
}

void RtmpPushBridge::setMuted(bool muted)
{
    if (!rtmpStream_)
        return;
    if (muted)
        rtmpStream_->attachAudio(std::nullopt, 0);
    else
        rtmpStream_->attachAudio(media::defaultAudioDevice(), 0);
}

extern "C" Q_DECL_EXPORT RtmpPushBridge* tolvana_rtmp_push_bridge_create()
{
    return new RtmpPushBridge;
}
