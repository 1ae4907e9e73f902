#include "conference/ConferaMeetConferenceOptions.h"

namespace conference {

using Builder = ConferaMeetConferenceOptions::Builder;

void Builder::record(Kind kind, const QString& key, const QVariant& value)
{
    options_.entries_.append(Entry { kind, key, value });
}

Builder& Builder::setServerURL(const QUrl& url)
{
    options_.serverURL_ = url;
    record(Kind::Field, QStringLiteral("serverURL"), url);
    return *this;
}

Builder& Builder::setRoom(const QString& room)
{
    options_.room_ = room;
    record(Kind::Field, QStringLiteral("room"), room);
    return *this;
}

Builder& Builder::setUserInfo(const ConferaMeetUserInfo& info)
{
    options_.userInfo_ = info;
    record(Kind::Field, QStringLiteral("userInfo"), info.displayName);
    return *this;
}

Builder& Builder::setSubject(const QString& subject)
{
    options_.subject_ = subject;
    record(Kind::Field, QStringLiteral("subject"), subject);
    return *this;
}

Builder& Builder::setToken(const QString& token)
{
    options_.token_ = token;
    // The entry says a token is there, not what it is.
    record(Kind::Field, QStringLiteral("token"), true);
    return *this;
}

Builder& Builder::setAudioMuted(bool muted)
{
    options_.audioMuted_ = muted;
    record(Kind::StartState, QStringLiteral("audioMuted"), muted);
    return *this;
}

Builder& Builder::setVideoMuted(bool muted)
{
    options_.videoMuted_ = muted;
    record(Kind::StartState, QStringLiteral("videoMuted"), muted);
    return *this;
}

Builder& Builder::setFeatureFlag(const QString& flag, bool value)
{
    options_.flags_.insert(flag, value);
    record(Kind::Flag, flag, value);
    return *this;
}

Builder& Builder::setConfigOverride(const QString& key, const QVariant& value)
{
    options_.overrides_.insert(key, value);
    record(Kind::Override, key, value);
    return *this;
}

bool ConferaMeetConferenceOptions::featureFlag(const QString& flag, bool fallback) const
{
    auto it = flags_.constFind(flag);
    return it == flags_.constEnd() ? fallback : it->toBool();
}

} // namespace conference
