#pragma once
// Pictures that come back by themselves, as the voice does: when the media
// server is gone or refuses them, the video room is joined again after a pause
// (RejoinPause), with the camera as it is then; the pause starts over once the
// room takes this participant again. Pictures that ended for good (the room
// removed this participant) are told as failed instead. Main thread only.
#include "Rejoiner.h"
#include "conference/ConferenceMedia.h"

#include <functional>
#include <memory>

namespace conference::media {

class RetryingVideoSession : public VideoSession {
public:
    using Make = std::function<std::unique_ptr<VideoSession>(const VideoRoute&, bool cameraOn, Listener)>;
    using Broken = Rejoiner<VideoSession>::Broken;

    RetryingVideoSession(const VideoRoute& route, bool cameraOn, Listener listener, Make make, Broken broken);

    void setCameraOn(bool on) override;
    void sendFrame(const QImage& frame) override;
    bool isPublishing() const override { return pictures_.current() && pictures_.current()->isPublishing(); }
    void setFeeds(const QSet<qint64>& feeds) override;

private:
    VideoRoute route_;
    bool cameraOn_;
    QSet<qint64> feeds_;
    Rejoiner<VideoSession> pictures_;
};

} // namespace conference::media
