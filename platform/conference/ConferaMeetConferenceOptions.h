#pragma once
// The options a conference is joined with: server, room, who joins, subject,
// the join token, the start state of microphone and camera, boolean feature
// flags and configuration overrides by dotted key. A later value for a key
// replaces the earlier one; entries() keeps the order in which the values
// were given. Header only: the host builds and passes options around without
// loading the conference library.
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
    bool featureFlag(const QString& flag, bool fallback = false) const
    {
        auto it = flags_.constFind(flag);
        return it == flags_.constEnd() ? fallback : it->toBool();
    }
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
    Builder& setServerURL(const QUrl& url)
    {
        options_.serverURL_ = url;
        return record(Kind::Field, QStringLiteral("serverURL"), url);
    }
    Builder& setRoom(const QString& room)
    {
        options_.room_ = room;
        return record(Kind::Field, QStringLiteral("room"), room);
    }
    Builder& setUserInfo(const ConferaMeetUserInfo& info)
    {
        options_.userInfo_ = info;
        return record(Kind::Field, QStringLiteral("userInfo"), info.displayName);
    }
    Builder& setSubject(const QString& subject)
    {
        options_.subject_ = subject;
        return record(Kind::Field, QStringLiteral("subject"), subject);
    }
    Builder& setToken(const QString& token)
    {
        options_.token_ = token;
        // The entry says a token is there, not what it is.
        return record(Kind::Field, QStringLiteral("token"), true);
    }
    Builder& setAudioMuted(bool muted)
    {
        options_.audioMuted_ = muted;
        return record(Kind::StartState, QStringLiteral("audioMuted"), muted);
    }
    Builder& setVideoMuted(bool muted)
    {
        options_.videoMuted_ = muted;
        return record(Kind::StartState, QStringLiteral("videoMuted"), muted);
    }
    Builder& setFeatureFlag(const QString& flag, bool value)
    {
        options_.flags_.insert(flag, value);
        return record(Kind::Flag, flag, value);
    }
    Builder& setConfigOverride(const QString& key, const QVariant& value)
    {
        options_.overrides_.insert(key, value);
        return record(Kind::Override, key, value);
    }
    ConferaMeetConferenceOptions build() const { return options_; }

private:
    Builder& record(Kind kind, const QString& key, const QVariant& value)
    {
        options_.entries_.append(Entry { kind, key, value });
        return *this;
    }
    ConferaMeetConferenceOptions options_;
};

} // namespace conference
