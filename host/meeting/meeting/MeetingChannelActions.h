#pragma once
// The meeting channel's calls that every host serving it answers alike (the
// meeting screen host and the mine host): a conference launch in the asked
// role and a meeting deletion allowed only to the meeting's host. Main thread
// only.
#include "veneer/MethodReply.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class ViewController;

namespace MeetingChannelActions {

struct Launch {
    QString roomId;
    bool isHost = false;
    bool enableCamera = false;
    bool enableMic = true;
    bool isObserver = false;
    bool isVoiceRoomAudio = false;
};

// Joins the host's own voice-room audio conference.
using VoiceRoomJoin = std::function<void(ViewController* presenter, const QString& roomId, bool isHost)>;

// "launchMeeting"'s arguments with their defaults; without a room id the call
// is answered "INVALID_ROOM" and none is given.
std::optional<Launch> readLaunch(const QVariantMap& args, veneer::MethodReply& reply);
// Starts the conference: voice-room audio through the host's join, else as an
// observer or in the asked role through MeetingHelper.
void startLaunch(const Launch& launch, ViewController* presenter, const VoiceRoomJoin& joinVoiceRoomAudio);

// "deleteMeeting": "INVALID_ID" without a meeting id; a host id that is not
// the signed-in user's is refused without asking the server; otherwise the
// server's outcome is answered as true or false, never as an error.
void deleteMeeting(const QVariantMap& args, veneer::MethodReply& reply, const QString& logTag);

} // namespace MeetingChannelActions
