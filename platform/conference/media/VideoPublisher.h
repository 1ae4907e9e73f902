#pragma once
// This participant's camera in a video room: joins the room as a publisher
// under the id the conference gave it (and its display), offers one VP8 stream through webrtcbin and sends the
// frames it is given. Dropping it takes the picture out of the room. Main
// thread only.
#include "JanusLink.h"
#include "WebRtcPeer.h"
#include "conference/ConferenceMedia.h"

#include <QImage>
#include <memory>

namespace conference::media {

class VideoPublisher {
public:
    // failed: the picture ended for this reason (told later, so that the
    // owner may drop the publisher there).
    // `failed` is told why the picture left the room (later than it did, so
    // that the owner may drop the publisher there); `published` when the room
    // receives it.
    VideoPublisher(
        const VideoRoute& route, std::function<void(const QString&)> failed, std::function<void()> published = {});
    ~VideoPublisher();

    // Encodes and sends a frame once the room takes the picture; dropped before.
    void sendFrame(const QImage& frame);
    bool isPublishing() const { return publishing_; }

    // The size every frame is sent at: the tiles that show it are small.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

private:
    void onEvent(const QJsonObject& data, const QJsonObject& jsep);
    void fail(const QString& why);

    VideoRoute route_;
    std::function<void(const QString&)> failed_;
    std::function<void()> published_;
    std::unique_ptr<WebRtcPeer> peer_;
    std::unique_ptr<JanusLink> link_;
    bool inRoom_ = false;
    bool publishing_ = false;
    bool failedOnce_ = false;
};

} // namespace conference::media
