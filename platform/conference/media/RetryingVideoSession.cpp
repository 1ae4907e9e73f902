#include "RetryingVideoSession.h"

namespace conference::media {

RetryingVideoSession::RetryingVideoSession(
    const VideoRoute& route, bool cameraOn, Listener listener, Make make, Broken broken)
    : route_(route)
    , cameraOn_(cameraOn)
    , pictures_(
          QStringLiteral("pictures"), std::move(listener),
          [this, make = std::move(make)](Listener inner) {
              // A session made again receives what the one before it did.
              auto session = make(route_, cameraOn_, std::move(inner));
              session->setFeeds(feeds_);
              return session;
          },
          std::move(broken))
{
}

void RetryingVideoSession::setCameraOn(bool on)
{
    cameraOn_ = on;
    if (pictures_.current())
        pictures_.current()->setCameraOn(on);
}

void RetryingVideoSession::setFeeds(const QSet<qint64>& feeds)
{
    feeds_ = feeds;
    if (pictures_.current())
        pictures_.current()->setFeeds(feeds);
}

void RetryingVideoSession::sendFrame(const QImage& frame)
{
    if (pictures_.current())
        pictures_.current()->sendFrame(frame);
}

} // namespace conference::media
