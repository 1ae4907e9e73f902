#pragma once
// What a conference view reports, each with the event's data as a map (keys as
// the conference gives them: "url", "participantId", "jwtId", "email",
// "displayName", "name", "audioMuted", "muted", "levels", "sessionData",
// "error"). Every operation is optional. Calls come on the view's thread (the
// main thread here) while the view exists.
#include <QString>
#include <QVariantMap>

namespace conference {

class ConferaMeetViewDelegate {
public:
    virtual ~ConferaMeetViewDelegate() = default;
    virtual void conferenceWillJoin(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void conferenceJoined(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void conferenceTerminated(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void participantJoined(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void participantLeft(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void audioMutedChanged(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void videoMutedChanged(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void dominantSpeakerChanged(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void audioLevelChanged(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void chatMessageReceived(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void readyToClose(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void enterPictureInPicture(const QVariantMap& data) { Q_UNUSED(data); }
    virtual void recordingStatusChanged(const QVariantMap& data) { Q_UNUSED(data); }
    // The view's own text of `key` in the app's language; the English
    // `fallback` when the app has none.
    virtual QString localizedText(const QString& key, const QString& fallback) const
    {
        Q_UNUSED(key);
        return fallback;
    }
};

} // namespace conference
