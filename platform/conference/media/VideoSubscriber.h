#pragma once
// Another participant's picture from a video room: joins as a subscriber of
// that one publisher, on behalf of the watcher whose private id it names (a
// kick of the watcher ends it too), answers the room's offer through webrtcbin
// and decodes the VP8 stream into frames. Main thread only.
#include "JanusLink.h"
#include "WebRtcPeer.h"
#include "conference/ConferenceMedia.h"

#include <QImage>
#include <memory>

namespace conference::media {

class VideoSubscriber {
public:
    struct Events {
        std::function<void(const QImage&)> frame;
        // The picture ended for this reason (told later, so that the owner may
        // drop the subscriber there).
        std::function<void(const QString&)> failed;
    };
    VideoSubscriber(const VideoRoute& route, qint64 feed, qint64 privateId, Events events);
    ~VideoSubscriber();

private:
    void onEvent(const QJsonObject& data, const QJsonObject& jsep);
    void onPad(GstPad* pad);
    void fail(const QString& why);

    VideoRoute route_;
    qint64 feed_;
    Events events_;
    std::unique_ptr<WebRtcPeer> peer_;
    std::unique_ptr<JanusLink> link_;
    bool answered_ = false;
    bool failedOnce_ = false;
};

} // namespace conference::media
