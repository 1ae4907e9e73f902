#pragma once
// The conference's media: each participant's voice goes to the room of the
// media server the conference server names (a WebRTC audio bridge that mixes
// the room and plays each participant the mix without its own voice), and in
// meetings each camera goes to the server's video room, from which every other
// participant receives it. The
// backend library libtolvana_conference_media.so carries it, with GStreamer
// under it, and is opened at the first voice joined, so that nothing of it is
// loaded before. Main thread only.
#include <QImage>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace conference {

// Where a participant's voice goes, as the conference server tells it.
struct VoiceRoute {
    QUrl server; // the media server's WebSocket address
    qint64 room = 0;
    qint64 participant = 0; // the participant's id in the media room
    QString pin; // the room's join secret; never logged
    QString display;
    bool muted = false;
    // What lets this participant in, while the conference has it; never logged.
    QString token;
    // Packets the bridge holds before it mixes a participant. The bridge drops
    // what is over twice that, so with 1 two packets landing within one of its
    // 20 ms beats cost a frame of the voice; 2 keeps it whole at 20 ms more.
    int prebuffer = 2;
};

// What the voice is taken from and played to: a file each ("media.microphoneFile",
// "media.speakerFile"), or the system's default input and output when empty.
// The speaker file is the run's one (media/SpeakerFile.h): a WAV file of
// 16-bit PCM to which the room's mix is added after whatever it heard before,
// whose header stays valid as it grows.
struct VoiceDevices {
    QString microphoneFile;
    QString speakerFile;
};

class VoiceSession {
public:
    // Called on the main thread; any may be empty.
    struct Listener {
        std::function<void()> joined; // the room hears and is heard
        std::function<void(const QString&)> failed; // the voice ended for this reason
        std::function<void(qint64 participant, bool talking)> talking;
        std::function<void(double level)> level; // of the microphone sent, 0 to 1, a few times a second
    };

    virtual ~VoiceSession() = default;
    // Muted: the room stops mixing this participant and the microphone is released.
    virtual void setMuted(bool muted) = 0;
    virtual bool isJoined() const = 0;
    virtual bool isMicrophoneOpen() const = 0;
    // False when there is neither a speaker file nor a sound output.
    virtual bool canPlaySound() const = 0;
};

// Where a participant's picture goes, as the conference server tells it.
struct VideoRoute {
    QUrl server; // the media server's WebSocket address
    qint64 room = 0;
    QString pin; // the room's join secret; never logged
    // This participant's name in the room, by which the conference finds its
    // handles there; chosen by the participant, so it says nothing of whose a
    // picture is.
    QString display;
    QString token; // as the voice's; never logged
    // The id the conference gave this participant's picture (its media id),
    // which it tells the others: the room keeps one picture per id, and the
    // others know whose a picture is by it alone.
    qint64 feed = 0;
};

// A participant's camera in a video room and the pictures of everyone else
// there, each received on its own as its sender publishes it.
class VideoSession {
public:
    // Called on the main thread; any may be empty.
    struct Listener {
        std::function<void(const QString&)> failed; // the pictures ended for this reason
        // A picture of another participant, named by the id it is published
        // under in the room.
        std::function<void(qint64 feed, const QImage& frame)> frame;
        // That picture stopped (camera off, left, or lost).
        std::function<void(qint64 feed)> gone;
        std::function<void()> joined; // the room took this participant
    };

    virtual ~VideoSession() = default;
    // On: the camera's frames go to the room from now on. Off: this
    // participant's picture leaves the room, and everyone else's stays.
    virtual void setCameraOn(bool on) = 0;
    // One frame of the camera, any size; dropped while the camera is off or
    // the room does not take the picture yet.
    virtual void sendFrame(const QImage& frame) = 0;
    // Whether the room receives this participant's picture now.
    virtual bool isPublishing() const = 0;
    // The pictures to receive: the media ids of the participants the
    // conference says have their camera on now. Whatever publishes under any
    // other id is a stranger's and is not received; nothing is before the
    // first call.
    virtual void setFeeds(const QSet<qint64>& feeds) = 0;
};

class ConferenceMedia {
public:
    static constexpr int kVersion = 4;
    virtual ~ConferenceMedia() = default;
    virtual int version() const = 0;
    // Starts joining at once; the listener hears how it goes.
    virtual std::unique_ptr<VoiceSession> joinVoice(
        const VoiceRoute& route, const VoiceDevices& devices, VoiceSession::Listener listener)
        = 0;
    // Joins the video room at once, with the camera on or off.
    virtual std::unique_ptr<VideoSession> joinVideo(
        const VideoRoute& route, bool cameraOn, VideoSession::Listener listener)
        = 0;
};

// The media backend, opened once; null with why when it cannot be (the
// library or GStreamer is missing).
ConferenceMedia* conferenceMedia(QString* why = nullptr);

} // namespace conference
