#pragma once
// The native side of a voice room: the conference audio and the room screen,
// reached over "com.oru.chat/voiceroom" ("hangUpVoiceRoom", "closeVoiceRoom",
// "launchMeeting", "getVoiceRoomParticipants", ...). A seam, so that the room
// runs against a fake until the native meeting bridge exists.
#include "veneer/MethodChannel.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <optional>

namespace voiceroom {

class VoiceRoomNative {
public:
    virtual ~VoiceRoomNative() = default;
    // The reply's value; none when the call failed or was not answered.
    virtual QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariant arguments = {}) = 0;
};

// The channel of the engine the room runs in.
class ChannelVoiceRoomNative : public VoiceRoomNative {
public:
    static inline const QString kChannel = QStringLiteral("com.oru.chat/voiceroom");
    // channel: the voice-room channel, or another of the engine's (the
    // meeting channel, where the shared player readies the audio for playback).
    explicit ChannelVoiceRoomNative(veneer::BinaryMessenger* messenger, const QString& channel = kChannel)
        : channel_(messenger, channel)
    {
    }
    QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariant arguments = {}) override;

private:
    veneer::MethodChannel channel_;
};

} // namespace voiceroom
