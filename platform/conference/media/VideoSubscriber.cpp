#include "VideoSubscriber.h"

#include "os/Log.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace conference::media {

VideoSubscriber::VideoSubscriber(const VideoRoute& route, qint64 feed, qint64 privateId, Events events)
    : route_(route)
    , feed_(feed)
    , events_(std::move(events))
{
    peer_ = std::make_unique<WebRtcPeer>(WebRtcPeer::Events {
        [this](const QJsonObject& candidate) {
            if (link_)
                link_->trickle(candidate);
        },
        {},
        [this](const QString& why) { fail(why); },
        {},
        [this](GstPad* pad) { onPad(pad); },
        {},
    });
    QString why;
    if (!peer_->build("webrtcbin name=rtc bundle-policy=max-bundle latency=50",
            { "webrtcbin", "nicesrc", "rtpvp8depay", "vp8dec", "videoconvert", "appsink" }, &why)) {
        fail(why);
        return;
    }
    link_ = joinVideoRoom(
        route_, QStringLiteral("subscriber"),
        { { QStringLiteral("streams"), QJsonArray { QJsonObject { { QStringLiteral("feed"), feed_ } } } },
            { QStringLiteral("private_id"), privateId } },
        [this](const QJsonObject& data, const QJsonObject& jsep) { onEvent(data, jsep); },
        [this](const QString& why) { fail(why); });
}

VideoSubscriber::~VideoSubscriber()
{
    peer_.reset();
    link_.reset();
}

void VideoSubscriber::onEvent(const QJsonObject& data, const QJsonObject& jsep)
{
    if (data.contains(QLatin1String("error_code"))) {
        fail(QStringLiteral("the video room refused: ") + jsonText(data, "error"));
        return;
    }
    if (jsonText(jsep, "type") != QLatin1String("offer") || answered_)
        return;
    answered_ = true;
    if (!peer_->play()) {
        fail(QStringLiteral("the picture's pipeline does not start"));
        return;
    }
    peer_->takeOffer(jsonText(jsep, "sdp"), [this](const QString& sdp) {
        if (link_)
            link_->message({ { QStringLiteral("request"), QStringLiteral("start") } },
                { { QStringLiteral("type"), QStringLiteral("answer") }, { QStringLiteral("sdp"), sdp } });
    });
}

void VideoSubscriber::onPad(GstPad* pad)
{
    // On webrtcbin's thread: the picture decoded to RGBx, the newest frame only.
    const auto prepare = [this](GstElement* branch) {
        GstElement* sink = gst_bin_get_by_name(GST_BIN(branch), "picture");
        GstAppSinkCallbacks callbacks {};
        callbacks.new_sample = [](GstAppSink* appsink, gpointer self) -> GstFlowReturn {
            auto* subscriber = static_cast<VideoSubscriber*>(self);
            GstSample* sample = gst_app_sink_pull_sample(appsink);
            if (!sample)
                return GST_FLOW_OK;
            GstVideoInfo info;
            GstMapInfo map;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
                && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const QImage frame = QImage(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                    GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGBX8888)
                                         .copy();
                gst_buffer_unmap(buffer, &map);
                subscriber->peer_->post([subscriber, frame] {
                    if (subscriber->events_.frame)
                        subscriber->events_.frame(frame);
                });
            }
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    };
    QString why;
    if (!peer_->linkBranch(pad,
            "rtpvp8depay ! vp8dec ! videoconvert ! video/x-raw,format=RGBx ! "
            "appsink name=picture sync=false max-buffers=1 drop=true",
            prepare, &why))
        peer_->post([this, why] { fail(QStringLiteral("the picture cannot be shown: ") + why); });
}

void VideoSubscriber::fail(const QString& why)
{
    if (failedOnce_)
        return;
    failedOnce_ = true;
    Log::info(QStringLiteral("[ConferaMeet] picture of feed %1: %2").arg(feed_).arg(why));
    peer_->post([this, why] {
        if (events_.failed)
            events_.failed(why);
    });
}

} // namespace conference::media
