#include "JanusVideoSession.h"

#include "VideoPublisher.h"
#include "VideoSubscriber.h"
#include "os/Log.h"

#include <QJsonArray>
#include <utility>
#include <vector>

namespace conference::media {

JanusVideoSession::JanusVideoSession(const VideoRoute& route, bool cameraOn, Listener listener)
    : route_(route)
    , listener_(std::move(listener))
    , cameraOn_(cameraOn)
{
    // The watcher joins as a publisher that never publishes: the room tells
    // publishers of every picture that comes and goes. It bears this
    // participant's display, as the publisher does, so that the conference
    // can tell both are this participant's: a kick takes both out, and with
    // the watcher the subscriptions it owns.
    watcher_ = joinVideoRoom(
        route_, QStringLiteral("publisher"), { { QStringLiteral("display"), route_.display } },
        [this](const QJsonObject& data, const QJsonObject&) { onWatcherEvent(data); },
        [this](const QString& why) { fail(why); });
}

JanusVideoSession::~JanusVideoSession()
{
    publisher_.reset();
    feeds_.clear();
    watcher_.reset();
}

void JanusVideoSession::onWatcherEvent(const QJsonObject& data)
{
    if (data.contains(QLatin1String("error_code"))) {
        fail(QStringLiteral("the video room refused: ") + jsonText(data, "error"));
        return;
    }
    if (jsonText(data, "leaving") == QLatin1String("ok") && jsonText(data, "reason") == QLatin1String("kicked")) {
        forGood_ = true;
        fail(QStringLiteral("removed from the video room"));
        return;
    }
    if (jsonText(data, "videoroom") == QLatin1String("joined") && !inRoom_) {
        inRoom_ = true;
        privateId_ = data.value(QLatin1String("private_id")).toInteger();
        if (listener_.joined)
            listener_.joined();
        updatePublisher();
    }
    addFeeds(data.value(QLatin1String("publishers")).toArray());
    for (const char* key : { "unpublished", "leaving", "kicked" })
        if (const QJsonValue gone = data.value(QLatin1String(key)); gone.isDouble()) {
            const qint64 id = gone.toInteger();
            published_.remove(id);
            feedPauses_.erase(id);
            dropFeed(id);
        }
}

void JanusVideoSession::addFeeds(const QJsonArray& publishers)
{
    for (const QJsonValue& value : publishers) {
        // A picture is named by the id it is published under, which the
        // conference gave its publisher; the display, which the publisher
        // chooses, names nobody. Our own picture is not shown back to us.
        const qint64 id = value.toObject().value(QLatin1String("id")).toInteger();
        if (id != 0 && id != route_.feed)
            published_.insert(id);
    }
    updateFeeds();
}

void JanusVideoSession::setFeeds(const QSet<qint64>& feeds)
{
    named_ = feeds;
    updateFeeds();
}

void JanusVideoSession::updateFeeds()
{
    // A picture under an id whose participant has no camera on is someone
    // else's, whoever took the id meanwhile: it is not received at all.
    std::vector<qint64> unnamed;
    for (const auto& [id, feed] : feeds_)
        if (!named_.contains(id) || !published_.contains(id))
            unnamed.push_back(id);
    for (const qint64 id : unnamed)
        dropFeed(id);
    for (const qint64 id : std::as_const(published_)) {
        if (!named_.contains(id) || feeds_.count(id))
            continue;
        Feed& feed = feeds_[id];
        feed.subscriber = std::make_unique<VideoSubscriber>(route_, id, privateId_,
            VideoSubscriber::Events {
                [this, id](const QImage& frame) {
                    if (const auto pause = feedPauses_.find(id); pause != feedPauses_.end())
                        pause->second.reset();
                    if (listener_.frame)
                        listener_.frame(id, frame);
                },
                // The link lost: asked for again after a pause, unless the
                // room says meanwhile that its publisher is gone.
                [this, id](const QString&) {
                    feedPauses_[id].schedule(QStringLiteral("picture of feed %1").arg(id), [this] { updateFeeds(); });
                    // Last: it ends the subscriber that holds this handler.
                    dropFeed(id);
                },
            });
    }
}

void JanusVideoSession::dropFeed(qint64 id)
{
    const auto it = feeds_.find(id);
    if (it == feeds_.end())
        return;
    feeds_.erase(it);
    if (listener_.gone)
        listener_.gone(id);
}

void JanusVideoSession::setCameraOn(bool on)
{
    cameraOn_ = on;
    updatePublisher();
}

void JanusVideoSession::updatePublisher()
{
    if (cameraOn_ && inRoom_ && !failed_ && !publisher_) {
        // A publisher that fails has said why; while the camera stays on it
        // publishes again after a pause.
        publisher_ = std::make_unique<VideoPublisher>(
            route_,
            [this](const QString&) {
                publisher_.reset();
                cameraPause_.schedule(QStringLiteral("camera"), [this] { updatePublisher(); });
            },
            [this] { cameraPause_.reset(); });
    } else if (!cameraOn_ && publisher_) {
        publisher_.reset();
    }
}

void JanusVideoSession::sendFrame(const QImage& frame)
{
    if (publisher_)
        publisher_->sendFrame(frame);
}

bool JanusVideoSession::isPublishing() const
{
    return publisher_ && publisher_->isPublishing();
}

void JanusVideoSession::fail(const QString& why)
{
    if (failed_)
        return;
    failed_ = true;
    Log::warn(QStringLiteral("[ConferaMeet] pictures: ") + why);
    publisher_.reset();
    published_.clear();
    // Everyone's picture stops with the room's.
    const std::map<qint64, Feed> feeds = std::exchange(feeds_, {});
    for (const auto& [id, feed] : feeds)
        if (listener_.gone)
            listener_.gone(id);
    // Told later, so that the listener may drop the session.
    QMetaObject::invokeMethod(
        &context_,
        [this, why] {
            if (listener_.failed)
                listener_.failed(why);
        },
        Qt::QueuedConnection);
}

} // namespace conference::media
