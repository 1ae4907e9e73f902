#include "im/base/UserDefaultsToolKits.h"

#include "im/base/BaseTables.h"
#include "im/base/ORUToolKits.h"
#include "os/Keychain.h"
#include "os/Log.h"
#include "os/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace keys = basetables::userDefaultsKeys;

namespace {
UserDefaults& defaults()
{
    return UserDefaults::standard();
}

void flush()
{
    defaults().synchronize();
}

const QString kPsw = QStringLiteral("loginPsw");
const QString kPswCrypt = QStringLiteral("loginPswCrypt");

// The passwords of the remembered login, kept together as one Keychain entry.
bool storePasswords(const LoginInfoToSave& info)
{
    if (info.loginPsw().isNull() && info.loginPswCrypt().isNull()) {
        Keychain::standard().remove(keys::lastLoginName);
        return true;
    }
    QJsonObject secrets;
    if (!info.loginPsw().isNull())
        secrets.insert(kPsw, info.loginPsw());
    if (!info.loginPswCrypt().isNull())
        secrets.insert(kPswCrypt, info.loginPswCrypt());
    return Keychain::standard().set(
        keys::lastLoginName, QString::fromUtf8(QJsonDocument(secrets).toJson(QJsonDocument::Compact)));
}

void loadPasswords(LoginInfoToSave* info)
{
    const auto stored = Keychain::standard().get(keys::lastLoginName);
    if (!stored)
        return;
    const QJsonObject secrets = QJsonDocument::fromJson(stored->toUtf8()).object();
    if (secrets.contains(kPsw))
        info->setLoginPsw(secrets.value(kPsw).toString());
    if (secrets.contains(kPswCrypt))
        info->setLoginPswCrypt(secrets.value(kPswCrypt).toString());
}

// The plain entry: the record without its password fields.
void writePlainEntry(const LoginInfoToSave& info)
{
    QVariantMap map = ORUToolKits::toMutableDictionary(info);
    map.remove(kPsw);
    map.remove(kPswCrypt);
    defaults().setString(keys::lastLoginName, ORUToolKits::toJSON(QVariant(map)));
    flush();
}
}

std::shared_ptr<LoginInfoToSave> UserDefaultsToolKits::getDefaultLoginName()
{
    const QString json = defaults().stringForKey(keys::lastLoginName);
    const QVariant parsed = ORUToolKits::fromJSONBytesToDictionary(json.toUtf8());
    auto info = ORUToolKits::fromDictionaryToObject<LoginInfoToSave>(parsed);
    if (!info)
        return nullptr;
    const QVariantMap plain = parsed.toMap();
    if (plain.contains(kPsw) || plain.contains(kPswCrypt)) {
        // An entry from an earlier installation: keep its passwords, but only
        // in the Keychain from now on. The plain copy stays until the Keychain
        // holds them, so a failed write loses nothing.
        if (storePasswords(*info))
            writePlainEntry(*info);
        return info;
    }
    loadPasswords(info.get());
    return info;
}

void UserDefaultsToolKits::saveDefaultLoginName(const std::shared_ptr<LoginInfoToSave>& info)
{
    if (!info)
        return;
    if (!storePasswords(*info))
        Log::error(QStringLiteral("[UserDefaultsToolKits] 无法把登录密码保存到钥匙串"));
    writePlainEntry(*info);
}

void UserDefaultsToolKits::removeDefaultLoginName()
{
    defaults().removeObjectForKey(keys::lastLoginName);
    flush();
    Keychain::standard().remove(keys::lastLoginName);
}

void UserDefaultsToolKits::setAutoLogin(bool autoLogin)
{
    const auto info = getDefaultLoginName();
    if (!info)
        return;
    info->setAutoLogin(autoLogin);
    saveDefaultLoginName(info);
}

bool UserDefaultsToolKits::switchOn(const QString& key)
{
    if (!defaults().contains(key))
        return true;
    return defaults().boolForKey(key);
}

bool UserDefaultsToolKits::isAPPMsgToneOpen()
{
    return switchOn(keys::appMessageTone);
}

void UserDefaultsToolKits::setAPPMsgToneOpen(bool open)
{
    defaults().setBool(keys::appMessageTone, open);
    flush();
}

bool UserDefaultsToolKits::isChatMsgToneOpen(const QString& chatId)
{
    return switchOn(keys::chatMessageTonePrefix + chatId);
}

void UserDefaultsToolKits::setChatMsgToneOpen(bool open, const QString& chatId)
{
    defaults().setBool(keys::chatMessageTonePrefix + chatId, open);
    flush();
}

int UserDefaultsToolKits::getDbVersion()
{
    const QString text = defaults().stringForKey(keys::dbVersion);
    bool ok = false;
    const int version = text.trimmed().toInt(&ok);
    return ok ? version : -1;
}

void UserDefaultsToolKits::saveDbVersion(int version)
{
    defaults().setString(keys::dbVersion, QString::number(version));
    flush();
}

QString UserDefaultsToolKits::getDeviceTokenForPush()
{
    return defaults().stringForKey(keys::deviceTokenForPush);
}

void UserDefaultsToolKits::saveDeviceTokenForPush(const QString& token)
{
    if (token.isNull())
        defaults().removeObjectForKey(keys::deviceTokenForPush);
    else
        defaults().setString(keys::deviceTokenForPush, token);
    flush();
}

bool UserDefaultsToolKits::isProfilePhotoFuncNew()
{
    return switchOn(keys::profilePhotoNew);
}

void UserDefaultsToolKits::closeProfilePhotoFuncNew()
{
    defaults().setBool(keys::profilePhotoNew, false);
    flush();
}

bool UserDefaultsToolKits::isProfilePVoiceFuncNew()
{
    return switchOn(keys::profileVoiceNew);
}

void UserDefaultsToolKits::closeProfilePVoiceFuncNew()
{
    defaults().setBool(keys::profileVoiceNew, false);
    flush();
}

qint64 UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp()
{
    if (!defaults().contains(keys::readFriendReqTime))
        return 0;
    const QDateTime date = defaults().dateForKey(keys::readFriendReqTime);
    return date.isValid() ? date.toMSecsSinceEpoch() : 0;
}

void UserDefaultsToolKits::setHasReadLatestFriendReqTimestamp(const QDateTime& date)
{
    if (!date.isValid())
        return;
    defaults().setDate(keys::readFriendReqTime, date);
    flush();
}

QString UserDefaultsToolKits::getLocalUserUid()
{
    return defaults().stringForKey(keys::lastLoginUid);
}

void UserDefaultsToolKits::saveLocalUserUid(const QString& uid)
{
    if (uid.isEmpty())
        return;
    defaults().setString(keys::lastLoginUid, uid);
    // Saved at every login, from the login's answer on the main thread: the
    // write must not hold it while the disk is busy.
    defaults().synchronizeSoon();
    Log::info(QStringLiteral("[UserDefaultsToolKits] 已保存最近登录用户UID: %1").arg(uid));
}

bool UserDefaultsToolKits::moveCredentialToKeychain(const QString& key)
{
    if (!defaults().contains(key))
        return false;
    const QString plain = defaults().stringForKey(key);
    Keychain& keychain = Keychain::standard();
    if (!plain.isEmpty() && !keychain.get(key) && !keychain.set(key, plain))
        return true; // keep the plain copy rather than lose the credential
    defaults().removeObjectForKey(key);
    flush();
    return true;
}

void UserDefaultsToolKits::moveCredentialsToKeychain()
{
    for (const QString& key : basetables::credentialKeys)
        moveCredentialToKeychain(key);
}
