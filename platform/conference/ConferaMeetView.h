#pragma once
// The conference view: joins a room on the conference server named by the
// options, shows the participants, the local camera and a toolbar (microphone,
// camera, picture-in-picture, hang up), and reports what happens to its
// delegate. The camera and microphone are taken only while joined and not
// muted, and released on mute, leave and destruction. When the conference
// names a media room, the voice goes there (conference/ConferenceMedia.h) and
// the room's mix is played; when it also names a video room, the camera goes
// there and every other participant's tile shows that one's picture. Main
// thread only.
//
// Operations a caller finds by name through the meta-object system (a caller
// must not assume them): "endConference()" and
// "retrieveParticipantsInfo(conference::ParticipantsCompletion)".
#include "conference/ConferaMeetConferenceOptions.h"
#include "conference/ConferaMeetViewDelegate.h"

#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>

class QTcpSocket;
class QLabel;
class QListView;
class QPushButton;

namespace media {
class FrameSource;
}

namespace conference {

class ConferenceMedia;
class MicrophoneTap;
class VideoSession;
class VoiceSession;
struct VoiceRoute;

using ParticipantsCompletion = std::function<void(const QVariantList&)>;

class ConferaMeetView : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Joining, Joined, Ended };

    explicit ConferaMeetView(QWidget* parent = nullptr);
    ~ConferaMeetView() override;

    // Not owned; cleared by passing null.
    void setDelegate(ConferaMeetViewDelegate* delegate) { delegate_ = delegate; }
    ConferaMeetViewDelegate* delegate() const { return delegate_; }

    // Connects and joins; a view joins once.
    void join(const ConferaMeetConferenceOptions& options);
    // Leaves the conference; the delegate hears conferenceTerminated.
    void hangUp();
    // Leaves without telling the delegate.
    void leave();
    void setAudioMuted(bool muted);
    void setVideoMuted(bool muted);
    // To one participant, or to everyone when `to` is empty.
    void sendChatMessage(const QString& message, const QString& to = QString());

    Q_INVOKABLE void endConference();
    Q_INVOKABLE void retrieveParticipantsInfo(conference::ParticipantsCompletion completion);

    // Sends a named conference command ("org.confera.meet.*" events) through
    // this conference. Used by the external-command object.
    void sendCommand(const QString& name, const QVariantMap& body);

    State state() const { return state_; }
    QString participantId() const { return participantId_; }
    bool isHost() const { return isHost_; }
    bool isAudioMuted() const { return audioMuted_; }
    bool isVideoMuted() const { return videoMuted_; }
    QString roomName() const { return options_.room(); }
    ConferaMeetConferenceOptions options() const { return options_; }
    // The remote participants as last known (records as the conference gives them).
    QVariantList participants() const;
    // Whether the device's camera / microphone is held right now.
    bool isCameraCapturing() const;
    bool isMicrophoneCapturing() const;

    // Every view alive, oldest first (the SDK's external commands go to the
    // active one).
    static QList<ConferaMeetView*> allViews();

    // Narrower than this, the view shows its tiles and nothing else.
    static constexpr int kCompactWidth = 200;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ParticipantModel;

    void buildUi();
    void send(const QJsonObject& object);
    void onReadyRead();
    void onDisconnected();
    void handleEvent(const QJsonObject& event);
    void finish(const QVariantMap& data, bool tellDelegate);
    void updateCapture();
    void updateToolbar();
    // Shows the meeting's number ("meetingNumber" of the options), while the view is full size.
    void updateMeetingNumber();
    // The tiles' size: their own at full size, what fits all of them on a small card.
    void fitTiles();
    // The voice to the media room the join answer names, when it names one.
    void startVoice(const QJsonObject& media);
    // The pictures, when the media names a video room beside the voice's.
    void startVideo(ConferenceMedia* backend, const VoiceRoute& voice, qint64 room);
    void sendLevel(double level);
    // The view's own text in the app's language, as the delegate gives it.
    QString text(const char* key, const char* english) const;
    // The media room says who talks: the latest to start is the dominant
    // speaker, and when that one stops, another still talking.
    void onTalking(qint64 mediaId, bool talking);
    // Whose pictures the video room gives: the others' whose camera is on.
    void setCamera(qint64 mediaId, bool on);

    ConferaMeetViewDelegate* delegate_ = nullptr;
    ConferaMeetConferenceOptions options_;
    State state_ = State::Idle;
    QTcpSocket* socket_ = nullptr;
    QByteArray buffer_;
    QString participantId_;
    QString url_;
    bool isHost_ = false;
    bool audioMuted_ = false;
    bool joinedMuted_ = false; // the microphone state the join request carried
    bool videoMuted_ = false;
    int nextSeq_ = 1;
    QHash<int, ParticipantsCompletion> pendingLists_;
    std::unique_ptr<media::FrameSource> camera_;
    std::unique_ptr<MicrophoneTap> microphone_;
    // While it lives, it takes the microphone and measures its level.
    std::unique_ptr<VoiceSession> voice_;
    // While it lives, everyone else's picture shows in their tiles, and the
    // camera's frames go out while the camera is on.
    std::unique_ptr<VideoSession> video_;
    qint64 mediaId_ = 0; // this participant's id in the media room
    QHash<qint64, QString> speakers_; // media room ids of the others
    QSet<qint64> cameras_; // the media ids of the others whose camera is on, as the conference says
    QStringList talking_; // participant ids, in the order they started
    QString dominant_;
    double lastLevel_ = -1;
    bool compact_ = false;

    ParticipantModel* model_ = nullptr;
    QLabel* subjectLabel_ = nullptr;
    QLabel* meetingNumberLabel_ = nullptr;
    QLabel* localVideo_ = nullptr;
    QListView* participantList_ = nullptr;
    QPushButton* micButton_ = nullptr;
    QPushButton* cameraButton_ = nullptr;
    QPushButton* pipButton_ = nullptr;
    QPushButton* hangUpButton_ = nullptr;
};

} // namespace conference

Q_DECLARE_METATYPE(conference::ParticipantsCompletion)
