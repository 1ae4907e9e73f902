#pragma once
// The home screen of the voice-room engine: asks the host for the room and the
// user ("getInitialData" on the voice-room channel), shows a spinner until they
// arrive and then the room screen in its place. It also serves the host's calls
// into the room ("onBackPressed", "onVoiceRoomEvent") on the same channel.
// A failed or malformed answer, or one naming no room, says so with a retry
// that asks again; the host's window lets the person leave.
#include "VoiceRoomNative.h"
#include "VoiceRoomPageHooks.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <memory>

namespace veneer {
class BinaryMessenger;
}

namespace voiceroom {

class VoiceRoomAudioPlayback;
class VoiceRoomPage;

class VoiceRoomBootstrap : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomBootstrap(veneer::BinaryMessenger* messenger, QWidget* parent = nullptr);
    ~VoiceRoomBootstrap() override;
    VoiceRoomPage* page() const;

private:
    QCoro::Task<void> _loadInitialData();
    // False when the answer names no room that can be shown.
    bool showRoom(const QVariantMap& data);
    void showFailed();

    veneer::BinaryMessenger* messenger_;
    std::shared_ptr<VoiceRoomNative> native_;
    std::shared_ptr<VoiceRoomNative> meetingNative_;
    // The engine's one listener playback; it outlives the room page.
    VoiceRoomAudioPlayback* playback_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* failed_ = nullptr;
    QPointer<VoiceRoomPage> page_;
};

// Whether the host runs a voice room (minimised or not): "isVoiceRoomActive"
// on the meeting channel; false on any failure or other answer.
struct VoiceRoomNativeState {
    static QCoro::Task<bool> isVoiceRoomActive(veneer::BinaryMessenger* messenger);
};

} // namespace voiceroom
