#pragma once
// The voice-room audio conference a screen host keeps for itself (the meeting,
// mine and voice-room hosts each have one slot): at most one manager, replaced
// by a newer join, and released a little after its conference ended unless a
// newer join has taken the slot meanwhile. Main thread only, except where said.
#include <QPointer>
#include <QString>
#include <functional>

class ConferaMeetEventDelegate;
class ConferaMeetManager;
class ViewController;

namespace VoiceRoomConference {

using Slot = QPointer<ConferaMeetManager>;

// Ends the conference in the slot (its delegate hears no more) and empties it.
void release(Slot& slot);

// Ends what the slot holds, then starts a new conference there for the room:
// camera off, microphone on, a token fetched for this join. Off screen in
// voice-room mode, otherwise shown over the presenter like a meeting.
ConferaMeetManager* join(Slot& slot, QObject* owner, ConferaMeetEventDelegate* delegate, bool offScreen,
    ViewController* presenter, const QString& roomId, bool isHost);

// From any thread: after delayMs on the main queue, releases the conference the
// slot holds now unless a newer one took its place, then runs `then`; nothing
// at all once the owner (which holds the slot) is gone.
void releaseLater(QObject* owner, Slot& slot, qint64 delayMs, std::function<void()> then = {});

} // namespace VoiceRoomConference
