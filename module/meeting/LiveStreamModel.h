#pragma once
// The live-stream host page's state, apart from its widgets: the four states
// of the push, the chosen camera and microphone, the last bitrate and the time
// on air, moved by the page's taps and the publisher's events.
#include <QString>
#include <QVariant>

namespace meeting {

enum class LiveState { setup, connecting, live, error };

class LiveStreamModel {
public:
    // What the page does after an event.
    enum class Effect { none, rebuild, restartClock, close };

    // "_LiveState.live" and so on.
    static QString stateName(LiveState state);
    // Whole minutes with at least two digits, ":" and two-digit seconds (75 -> "01:15").
    static QString elapsedText(qint64 seconds);

    // A publisher event ("connected", "failed", "bitrate", "disconnected");
    // anything that is not a map, or of another type, changes nothing.
    Effect onEvent(const QVariant& event, const QString& connectFailedText);
    // The start button: connecting.
    void startAsked() { state = LiveState::connecting; }
    void startFailed(const QString& message)
    {
        state = LiveState::error;
        this->message = message;
    }
    // The toggles flip the choice; the returned method goes to the publisher
    // only while live (empty otherwise).
    QString toggleFront();
    QString toggleMute();

    LiveState state = LiveState::setup;
    bool frontCamera = true;
    bool muted = false;
    QString message;
    double bitrateMbps = 0;
    qint64 elapsed = 0;
};

} // namespace meeting
