#pragma once
// The pictures of a meeting in a media-server video room: a watcher in the
// room learns who publishes and stops; each other participant's picture is
// received by a subscriber of its own, and this participant's camera goes out
// through a publisher made while the camera is on. Main thread only.
#include "JanusLink.h"
#include "RejoinPause.h"
#include "conference/ConferenceMedia.h"

#include <QObject>
#include <map>
#include <memory>

namespace conference::media {

class VideoPublisher;
class VideoSubscriber;

class JanusVideoSession : public VideoSession {
public:
    JanusVideoSession(const VideoRoute& route, bool cameraOn, Listener listener);
    ~JanusVideoSession() override;

    void setCameraOn(bool on) override;
    void sendFrame(const QImage& frame) override;
    bool isPublishing() const override;
    void setFeeds(const QSet<qint64>& feeds) override;
    // Whether the pictures ended in a way that joining again cannot mend: the
    // room removed this participant.
    bool endedForGood() const { return failed_ && forGood_; }

private:
    struct Feed {
        std::unique_ptr<VideoSubscriber> subscriber;
    };

    void onWatcherEvent(const QJsonObject& data);
    void addFeeds(const QJsonArray& publishers);
    // Receives each picture the room has that the conference names, and no other.
    void updateFeeds();
    void dropFeed(qint64 feed);
    void updatePublisher();
    void fail(const QString& why);

    QObject context_;
    VideoRoute route_;
    Listener listener_;
    std::unique_ptr<JanusLink> watcher_;
    std::unique_ptr<VideoPublisher> publisher_;
    // A camera refused by the room (its id still held by the picture it
    // replaces, which the room lets go of a moment later) is tried again.
    RejoinPause cameraPause_;
    std::map<qint64, Feed> feeds_;
    // A picture whose link was lost (a connection that could not be made on
    // a slow machine or network) is asked for again after a pause, for as
    // long as the room says it is published.
    std::map<qint64, RejoinPause> feedPauses_;
    QSet<qint64> published_; // the ids the room says pictures are published under
    QSet<qint64> named_; // the ids the conference says are its participants' cameras
    qint64 privateId_ = 0; // the watcher's, which its subscriptions name
    bool inRoom_ = false;
    bool cameraOn_ = false;
    bool failed_ = false;
    bool forGood_ = false;
};

} // namespace conference::media
