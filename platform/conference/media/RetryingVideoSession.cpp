#include "RetryingVideoSession.h"

namespace conference::media {

RetryingVideoSession::RetryingVideoSession(
    const VideoRoute& route, bool cameraOn, Listener listener, Make make, Broken broken)
    : route_(route)
    , cameraOn_(cameraOn)
    , pictures_(
          QStringLiteral("pictures"), std::move(listener),
          [this, make = std::move(make)](Listener inner) { return make(route_, cameraOn_, std::move(inner)); },
          std::move(broken))
{
}

void RetryingVideoSession::setCameraOn(bool on)
{
    cameraOn_ = on;
    if (pictures_.current())
        pictures_.current()->setCameraOn(on);
}

void RetryingVideoSession::sendFrame(const QImage& frame)
{
    if (pictures_.current())
        pictures_.current()->sendFrame(frame);
}

} // namespace conference::media
