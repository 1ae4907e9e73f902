#pragma once
// The options a conference is joined with: server, room, who joins, subject,
// the join token, the start state of microphone and camera, boolean feature
// flags and configuration overrides by dotted key. A later value for a key
// replaces the earlier one; entries() keeps the order in which the values
// were given.
#include "conference/ConferaMeetUserInfo.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace conference {

class ConferaMeetConferenceOptions {
public:
    enum class Kind { Field, Flag, Override, StartState };
    struct Entry {
        Kind kind;
        QString key;
        QVariant value;
    };

    class Builder;

    QUrl serverURL() const { return serverURL_; }
    QString room() const { return room_; }
    ConferaMeetUserInfo userInfo() const { return userInfo_; }
    QString subject() const { return subject_; }
    // The token travels only inside the join; never log it.
    std::optional<QString> token() const { return token_; }
    bool audioMuted() const { return audioMuted_; }
    bool videoMuted() const { return videoMuted_; }
    // The flag's value, or fallback when it was never set.
    bool featureFlag(const QString& flag, bool fallback = false) const;
    QVariantMap featureFlags() const { return flags_; }
    QVariant configOverride(const QString& key) const { return overrides_.value(key); }
    QVariantMap configOverrides() const { return overrides_; }
    QList<Entry> entries() const { return entries_; }

private:
    QUrl serverURL_;
    QString room_;
    ConferaMeetUserInfo userInfo_;
    QString subject_;
    std::optional<QString> token_;
    bool audioMuted_ = false;
    bool videoMuted_ = false;
    QVariantMap flags_;
    QVariantMap overrides_;
    QList<Entry> entries_;
};

class ConferaMeetConferenceOptions::Builder {
public:
    Builder& setServerURL(const QUrl& url);
    Builder& setRoom(const QString& room);
    Builder& setUserInfo(const ConferaMeetUserInfo& info);
    Builder& setSubject(const QString& subject);
    Builder& setToken(const QString& token);
    Builder& setAudioMuted(bool muted);
    Builder& setVideoMuted(bool muted);
    Builder& setFeatureFlag(const QString& flag, bool value);
    Builder& setConfigOverride(const QString& key, const QVariant& value);
    ConferaMeetConferenceOptions build() const { return options_; }

private:
    void record(Kind kind, const QString& key, const QVariant& value);
    ConferaMeetConferenceOptions options_;
};

} // namespace conference
