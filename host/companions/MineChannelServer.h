#pragma once
// The mine channel ("com.oru.chat/mine") as the Mine tab's host and the own
// profile's host serve it: the local IM user, profile edits (base info,
// what's up, description, password) with their stored copies, the profile
// photos and voice introductions on the IM server (counts, lists, uploads,
// deletion), the avatar upload, and the Mine host's ways into native screens.
// Every call is answered; a server or upload failure is an unsuccessful
// answer, never a channel error. Upload paths are taken only when they name a
// regular file inside the temporary or cache folder (where picks and
// recordings land); a voice introduction is kept as AMR-NB (a recording is
// encoded, anything else but an AMR file refused). Main thread only.
#include "veneer/MethodCall.h"
#include "veneer/MethodReply.h"

#include <QString>
#include <QVariantMap>

class UserEntity;
class ViewController;

class MineChannelServer {
public:
    enum class Host { mine, profile };
    static constexpr const char* kChannel = "com.oru.chat/mine";
    static constexpr const char* kCustomerGroupId = "0000000386";
    static constexpr qint64 kMinVoiceDurationMs = 1000;

    // Answers the call when it is one of the host's mine-channel methods
    // (true); false leaves it to the host's base. screen: the serving host.
    static bool handle(Host host, ViewController* screen, const veneer::MethodCall& call, veneer::MethodReply& reply);

    // "getFullUserInfo": {} without a local user; "sex" "1" when it has none.
    static QVariantMap fullUserInfo();
    // The profile host's "getUserInfo": uid, nickname and avatar address, "" when missing.
    static QVariantMap profileUserInfo();
    // The user's avatar address, "" for a user without an uploaded avatar.
    static QString ownAvatarUrl(const UserEntity& user);
    // "<duration>_<hash>.amr", the duration raised to 1000 ms at least.
    static QString voiceFileName(qint64 durationMs, const QString& hash);
    // The canonical path of a regular file inside the temporary or cache
    // folder; null for anything else (missing, a folder, outside them).
    static QString acceptedUploadPath(const QString& path);
};
