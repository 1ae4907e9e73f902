#pragma once
// What the two hosts that serve "com.oru.chat/meeting" (the meeting screen
// host and the Mine host) do alike: the conference launch by role, the
// meeting deletion through the host's meeting client, and the floating
// voice-room mini window on the application window. Each host keeps its own
// state and passes in what differs. Main thread only.
#include "meeting/conference/VoiceRoomMiniCard.h"
#include "meeting/meeting/MeetingMiniWindowView.h"
#include "veneer/MethodReply.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class ApplicationWindow;
class LiveStreamHandoff;
class ViewController;

namespace MeetingChannelActions {

// A channel argument: its text or flag, the fallback when it is missing or null.
QString textArg(const QVariantMap& args, const char* key, const QString& fallback = QString());
bool flagArg(const QVariantMap& args, const char* key, bool fallback);

// The application delegate's window, else the key window.
ApplicationWindow* applicationWindow();

using PresenterFn = std::function<ViewController*()>;

// A call of one of host's operations that does nothing (answers none) once the
// host is gone: what the hosts hand to the actions below.
template <typename Host, typename... Args>
std::function<void(Args...)> whileAlive(Host* host, void (Host::*operation)(Args...))
{
    QPointer<Host> self(host);
    return [self, operation](Args... args) {
        if (self)
            (self.data()->*operation)(args...);
    };
}
template <typename Host> PresenterFn whileAlive(Host* host, ViewController* (Host::*operation)())
{
    QPointer<Host> self(host);
    return [self, operation]() -> ViewController* { return self ? (self.data()->*operation)() : nullptr; };
}

// The host's live push follows the microphone of the meeting the user is in.
void followMeetingMicrophone(LiveStreamHandoff* live);

using VoiceRoomJoinFn = std::function<void(ViewController* presenter, const QString& roomId, bool isHost)>;

// "launchMeeting": "INVALID_ROOM" without a room id; otherwise true at once,
// then on the main queue (while host lives) a voice-room audio join, an
// observer join or a join with the camera and microphone choices.
void launchMeeting(const QVariantMap& args, veneer::MethodReply& reply, QObject* host, PresenterFn presenter,
    VoiceRoomJoinFn joinVoiceRoomAudio);

// The meeting page asks "getUserInfo" as it opens: whoever opens it is likely
// to join a meeting, so the conference's media gets ready meanwhile (on the
// main queue, after the answer), and what it makes once (the connections'
// key, which every first offer waits for) is ready when the first voice and
// picture go out.
void prepareConferenceMedia();

// "getFriends": the friends in the contact list's order (its letter sections),
// each with the fields the meeting's invitation list shows. The roster is
// read here on the main queue and the list built off it.
void getFriends(veneer::MethodReply reply);

// "deleteMeeting": "INVALID_ID" without a meeting id; otherwise true or false
// from the meeting server (a failure is logged under the tag, never an error).
void deleteMeeting(const QVariantMap& args, veneer::MethodReply& reply, const QString& logTag);

// A new card on the application window (none without a window).
MeetingMiniWindowView* showMiniWindow(
    const VoiceRoomMiniCard& card, std::function<void()> onTap, std::function<void(const QPoint&)> onPan);
// Moves the card by the drag and keeps it 8 points inside its window.
void panMiniWindow(MeetingMiniWindowView* card, const QPoint& translation);
void hideMiniWindow(MeetingMiniWindowView* card);

} // namespace MeetingChannelActions
