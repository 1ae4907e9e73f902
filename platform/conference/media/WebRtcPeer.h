#pragma once
// One WebRTC peer connection to the media server: a GStreamer pipeline around
// a webrtcbin named "rtc", the offer or answer it makes, our ICE candidates as
// they are found, and the pads of what the server sends. webrtcbin calls in on
// its own threads; every event but the pad handler is handed on later on the
// main thread, and none after the peer is gone. Main thread only.
#include "MediaThreads.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstObject GstObject;
typedef struct _GstPad GstPad;
typedef struct _GstPromise GstPromise;

class QJsonObject;

namespace conference::media {

class WebRtcPeer {
public:
    struct Events {
        // Our candidate for the server's trickle ({"candidate", "sdpMLineIndex"},
        // or {"completed": true} once they are all found).
        std::function<void(const QJsonObject&)> candidate;
        std::function<void()> connected;
        std::function<void(const QString& why)> failed;
        // When set, the peer offers once its pipeline plays: our offer's SDP,
        // told before the candidates that setting it brings.
        std::function<void(const QString& sdp)> offer;
        // A stream from the server: called on webrtcbin's thread, to link the pad.
        std::function<void(GstPad* pad)> pad;
        // An element's error, on the thread that met it: true when the owner
        // takes it (a failed sound output, say); else the peer fails.
        std::function<bool(GstObject* source, const QString& text)> error;
    };

    explicit WebRtcPeer(Events events);
    ~WebRtcPeer();
    WebRtcPeer(const WebRtcPeer&) = delete;
    WebRtcPeer& operator=(const WebRtcPeer&) = delete;

    // Makes the pipeline from a launch description holding "webrtcbin name=rtc";
    // false with why. The elements named must be installed.
    bool build(const QByteArray& description, std::initializer_list<const char*> elements, QString* why);
    bool play();
    // webrtcbin holds every packet it sends until the pipeline's clock passes
    // the packet's time plus the pipeline's latency (an encoder's frame), as if
    // the source had to be paced. A live source is paced as it is captured:
    // without the hold a packet leaves as soon as it is encoded.
    void sendWithoutHold();
    // An element of the pipeline by name (the pipeline keeps it).
    GstElement* element(const char* name) const;
    GstElement* pipeline() const { return pipeline_; }
    // Adds a branch made from a launch description to the pipeline and links
    // `pad` to its sink, with `prepare` given the branch before it plays;
    // from the pad handler. False with why.
    bool linkBranch(
        GstPad* pad, const QByteArray& description, const std::function<void(GstElement*)>& prepare, QString* why);

    // The server's answer to our offer.
    void setAnswer(const QString& sdp);
    // The server's offer: our answer's SDP is told to `answered` on the main thread.
    void takeOffer(const QString& sdp, std::function<void(const QString& sdp)> answered);

    // Runs fn on the main thread later, unless the peer is gone by then.
    void post(std::function<void()> fn);
    // The peer failed (for any reason; told once, later).
    void fail(const QString& why);

private:
    // Stops the pipeline and lets it go.
    void release();
    void onOfferCreated(GstPromise* promise);
    void onAnswerCreated(GstPromise* promise);

    QObject context_;
    Events events_;
    GstElement* pipeline_ = nullptr;
    GstElement* webrtc_ = nullptr;
    // The offer is ours once webrtcbin has taken it; an answer that comes
    // sooner (the media server is quick on loopback) waits for that.
    bool localSet_ = false;
    QString pendingAnswer_;
    std::function<void(const QString&)> answered_;
    bool connected_ = false;
    bool failed_ = false;
    std::unique_ptr<StopAtExit> atExit_;
};

// Makes the process's connection key now, on a thread of its own. Every
// WebRTC connection of the process proves itself with one certificate, whose
// key the first connection would make when it offers or answers: a few
// hundred milliseconds on a quiet machine, tens of seconds on a busy one,
// which every voice and picture of the meeting waited for. Once is enough.
void prepareConnectionKey();

// Asks no port mapping of the network's router (UPnP) and gathers no TCP
// candidates: the media server is on this machine or its network. With
// "media.iceAddresses" set (a list, or addresses separated by commas), ICE
// binds and offers only those local addresses; else every interface's.
void keepIceLocal(GstElement* webrtc);

} // namespace conference::media
