#pragma once
// A participant's voice in a media-server audio bridge room, over WebRTC: the
// microphone encoded as Opus and sent through webrtcbin, the room's mix (every
// other participant) received and played to the speaker file or the system's
// output. Joins the room first, then offers; the bridge answers with its
// candidates in the answer, ours follow as they are found.
#include "JanusLink.h"
#include "WebRtcPeer.h"
#include "conference/ConferenceMedia.h"
#include "media/SpeakerFile.h"
#include "os/Timer.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>

namespace conference::media {

class MicrophoneFeed;

class JanusVoiceSession : public VoiceSession {
public:
    JanusVoiceSession(const VoiceRoute& route, const VoiceDevices& devices, Listener listener);
    ~JanusVoiceSession() override;

    void setMuted(bool muted) override;
    bool isJoined() const override { return joined_; }
    bool isMicrophoneOpen() const override;
    bool canPlaySound() const override { return canPlay_; }
    // Whether the voice has ended in a way that joining again cannot mend:
    // it could not be made, or the room removed this participant.
    bool endedForGood() const { return failed_ && forGood_; }

private:
    bool buildPipeline(QString* why);
    void addAudioLevels();
    void onPluginEvent(const QJsonObject& data, const QJsonObject& jsep);
    // From webrtcbin's thread.
    void onReceivedPad(GstPad* pad);
    bool onError(GstObject* source, const QString& text);
    void fail(const QString& why);
    void updateMicrophone();

    VoiceRoute route_;
    VoiceDevices devices_;
    Listener listener_;
    std::unique_ptr<JanusLink> link_;
    std::unique_ptr<WebRtcPeer> peer_;
    std::atomic<GstElement*> output_ { nullptr }; // the branch that plays the room's mix
    std::unique_ptr<MicrophoneFeed> feed_;
    std::mutex speakerLock_;
    std::unique_ptr<::media::SpeakerFile::Source> speaker_; // the room's mix, added to what the speaker file heard
    std::atomic<int> dbov_ { 127 }; // the microphone's level now, as RFC 6464 writes it
    std::atomic<bool> canPlay_ { false };
    bool muted_ = false;
    bool inRoom_ = false;
    bool joined_ = false;
    bool failed_ = false;
    bool forGood_ = false;
    QString waitingFor_; // told in the log while the voice is not in
    Timer waiting_;
    int waitedS_ = 0;
};

} // namespace conference::media
