#pragma once
// What a conference manager tells its owner. Every operation is optional (the
// defaults do nothing). Calls come on the thread of the conference view's event;
// a delegate that touches its screen hops to the main queue itself.
#include <QString>
#include <QVariant>

class ConferaMeetEventDelegate {
public:
    virtual ~ConferaMeetEventDelegate() = default;
    virtual void onConferenceJoined(const QString& url) { Q_UNUSED(url); }
    virtual void onConferenceTerminated(const QString& url) { Q_UNUSED(url); }
    virtual void onConferenceWillJoin(const QString& url) { Q_UNUSED(url); }
    virtual void onParticipantJoined(const QString& participantId) { Q_UNUSED(participantId); }
    virtual void onParticipantLeft(const QString& participantId) { Q_UNUSED(participantId); }
    virtual void onParticipantJoinedWithInfo(const QString& participantId, const QString& jwtId, const QString& email,
        const QString& displayName, bool audioMuted)
    {
        Q_UNUSED(participantId);
        Q_UNUSED(jwtId);
        Q_UNUSED(email);
        Q_UNUSED(displayName);
        Q_UNUSED(audioMuted);
    }
    virtual void onError(const QString& message) { Q_UNUSED(message); }
    // Declared for the delegates' sake; the manager never calls these two.
    virtual void onEndConferenceForAll() { }
    virtual void onCloudRecordingCompleted(const QVariant& info) { Q_UNUSED(info); }
    virtual void onAudioMutedChanged(bool muted) { Q_UNUSED(muted); }
    virtual void onDominantSpeakerChanged(const QString& participantId) { Q_UNUSED(participantId); }
    virtual void onAudioLevelsChanged(const QString& levelsJson) { Q_UNUSED(levelsJson); }
};
