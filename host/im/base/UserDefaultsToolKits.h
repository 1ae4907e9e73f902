#pragma once
// The IM side's small settings in user defaults; every write is flushed at once.
// The password fields of the remembered login and the IM and product tokens are
// secrets: they live in the Keychain, and copies found in user defaults (left by
// an earlier installation) are moved there when read. Safe from any thread.
#include "im/base/LoginInfoToSave.h"

#include <QDateTime>
#include <QString>
#include <memory>

class UserDefaultsToolKits {
public:
    // The remembered login with its passwords from the Keychain; nullptr when
    // there is none or its entry is malformed.
    static std::shared_ptr<LoginInfoToSave> getDefaultLoginName();
    static void saveDefaultLoginName(const std::shared_ptr<LoginInfoToSave>& info);
    static void removeDefaultLoginName();
    // Rewrites the remembered login's flag; nothing when there is none.
    static void setAutoLogin(bool autoLogin);

    static bool isAPPMsgToneOpen();
    static void setAPPMsgToneOpen(bool open);
    static bool isChatMsgToneOpen(const QString& chatId);
    static void setChatMsgToneOpen(bool open, const QString& chatId);

    // -1 when absent.
    static int getDbVersion();
    static void saveDbVersion(int version);

    static QString getDeviceTokenForPush();
    // A null token removes the entry.
    static void saveDeviceTokenForPush(const QString& token);

    static bool isProfilePhotoFuncNew();
    static void closeProfilePhotoFuncNew();
    static bool isProfilePVoiceFuncNew();
    static void closeProfilePVoiceFuncNew();

    // Milliseconds since 1970; 0 when absent.
    static qint64 getHasReadLatestFriendReqTimestamp();
    // An invalid date does nothing.
    static void setHasReadLatestFriendReqTimestamp(const QDateTime& date);

    static QString getLocalUserUid();
    // An empty or null uid is not saved.
    static void saveLocalUserUid(const QString& uid);

    // Moves a credential kept in user defaults under this name into the
    // Keychain under the same name and removes the plain copy. A value already
    // in the Keychain is kept. Returns whether a plain copy was found.
    static bool moveCredentialToKeychain(const QString& key);
    // The same for "im_user_token", "tolvana_jwt_token" and "tolvana_refresh_token".
    static void moveCredentialsToKeychain();

private:
    static bool switchOn(const QString& key);
};
