#include "VideoPublisher.h"

#include "os/Log.h"

#include <QJsonObject>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

namespace conference::media {

VideoPublisher::VideoPublisher(
    const VideoRoute& route, std::function<void(const QString&)> failed, std::function<void()> published)
    : route_(route)
    , failed_(std::move(failed))
    , published_(std::move(published))
{
    peer_ = std::make_unique<WebRtcPeer>(WebRtcPeer::Events {
        [this](const QJsonObject& candidate) {
            if (link_)
                link_->trickle(candidate);
        },
        [this] {
            publishing_ = true;
            if (published_)
                published_();
        },
        [this](const QString& why) { fail(why); },
        [this](const QString& sdp) {
            if (link_)
                link_->message({ { QStringLiteral("request"), QStringLiteral("publish") } },
                    { { QStringLiteral("type"), QStringLiteral("offer") }, { QStringLiteral("sdp"), sdp } });
        },
        {},
        {},
    });
    // A key frame at least every second, so that a newcomer sees the picture
    // soon even when the room's request for one is lost.
    const QByteArray description
        = QStringLiteral("webrtcbin name=rtc bundle-policy=max-bundle "
                         "appsrc name=camera is-live=true format=time do-timestamp=true "
                         "caps=video/x-raw,format=RGBx,width=%1,height=%2,framerate=10/1 ! videoconvert ! "
                         "video/x-raw,format=I420 ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=10 "
                         "target-bitrate=600000 error-resilient=partitions ! rtpvp8pay pt=96 ! "
                         "application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000 ! rtc.")
              .arg(kWidth)
              .arg(kHeight)
              .toUtf8();
    QString why;
    if (!peer_->build(description, { "webrtcbin", "nicesrc", "appsrc", "videoconvert", "vp8enc", "rtpvp8pay" }, &why)) {
        fail(why);
        return;
    }
    // Published under the id the conference gave: the room takes no second
    // picture under it while this one is there.
    QJsonObject join { { QStringLiteral("display"), route_.display } };
    if (route_.feed)
        join.insert(QStringLiteral("id"), route_.feed);
    link_ = joinVideoRoom(
        route_, QStringLiteral("publisher"), join,
        [this](const QJsonObject& data, const QJsonObject& jsep) { onEvent(data, jsep); },
        [this](const QString& why) { fail(why); });
}

VideoPublisher::~VideoPublisher()
{
    peer_.reset();
    link_.reset();
}

void VideoPublisher::onEvent(const QJsonObject& data, const QJsonObject& jsep)
{
    if (data.contains(QLatin1String("error_code"))) {
        fail(QStringLiteral("the video room refused: ") + jsonText(data, "error"));
        return;
    }
    if (jsonText(data, "videoroom") == QLatin1String("joined") && !inRoom_) {
        inRoom_ = true;
        // In the room: the pipeline starts and offers.
        if (!peer_->play())
            fail(QStringLiteral("the camera's pipeline does not start"));
    }
    if (jsonText(jsep, "type") == QLatin1String("answer"))
        peer_->setAnswer(jsonText(jsep, "sdp"));
}

void VideoPublisher::sendFrame(const QImage& frame)
{
    if (!publishing_ || frame.isNull())
        return;
    // The middle of the frame at the sent shape, as a camera's preview crops it.
    const QImage scaled = frame.scaled(kWidth, kHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage image = scaled.copy((scaled.width() - kWidth) / 2, (scaled.height() - kHeight) / 2, kWidth, kHeight)
                             .convertToFormat(QImage::Format_RGBX8888);
    const gsize size = gsize(image.sizeInBytes());
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    gst_buffer_fill(buffer, 0, image.constBits(), size);
    gst_app_src_push_buffer(GST_APP_SRC(peer_->element("camera")), buffer);
}

void VideoPublisher::fail(const QString& why)
{
    if (failedOnce_)
        return;
    failedOnce_ = true;
    publishing_ = false;
    Log::warn(QStringLiteral("[ConferaMeet] camera: ") + why);
    // Told later, so that the owner may drop the publisher there.
    peer_->post([this, why] {
        if (failed_)
            failed_(why);
    });
}

} // namespace conference::media
