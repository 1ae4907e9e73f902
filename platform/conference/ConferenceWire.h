#pragma once
// The conference wire: one JSON object per line over TCP, to the host and port
// of the options' server address. The client sends {"op": ...}; the server
// sends {"ev": ...}. Shared by the view and the loopback conference server.
//
// client -> server
//   join      {"room", "token"?, "displayName", "email", "avatar", "audioMuted", "videoMuted"}
//   mute      {"muted"}                  own microphone
//   video     {"muted"}                  own camera
//   command   {"name", "body"}           a named conference command (mute or kick
//                                        another participant, end for everyone);
//                                        the server runs host-only ones only for the host
//   participants {"seq"}
//   chat      {"message", "to"?}
//   leave     {}
// server -> client
//   joined    {"participantId", "url", "isHost"}
//   refused   {"error"}                  the join was not accepted; the line ends it
//   participantJoined / participantLeft {participant record}
//   audioMuted {"participantId", "muted"}  (also for one's own microphone)
//   dominantSpeaker {"participantId"}
//   audioLevels {"levels"}
//   participants {"seq", "list"}      everyone in the room, the asker included
//   chat      {"from", "message", "private"}
//   commandRefused {"name", "error"}
//   recordingStatus {"sessionData": {"status", "mode"}}
//   kicked    {}                          removed by the host; the line ends it
//   ended     {}                          ended for everyone; the line ends it
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace conference::wire {

inline constexpr const char* kEndConference = "org.confera.meet.END_CONFERENCE";
inline constexpr const char* kMuteParticipant = "org.confera.meet.MUTE_PARTICIPANT";
inline constexpr const char* kKickParticipant = "org.confera.meet.KICK_PARTICIPANT";

inline QByteArray line(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace conference::wire
