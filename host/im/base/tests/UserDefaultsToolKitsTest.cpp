#include "im/base/UserDefaultsToolKits.h"

#include "harness/FakeKeychain.h"
#include "harness/TestSupport.h"
#include "os/Keychain.h"
#include "os/Paths.h"
#include "os/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QByteArray defaultsFileBytes();

// Whether the defaults file holds the text, in either of the encodings a store may use.
bool defaultsFileHolds(const char* text)
{
    UserDefaults::standard().synchronize();
    const QString t = QString::fromLatin1(text);
    QByteArray utf16;
    for (QChar c : t)
        utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xff);
    const QByteArray all = defaultsFileBytes();
    return all.contains(t.toUtf8()) || all.contains(utf16);
}

QByteArray defaultsFileBytes()
{
    QByteArray all;
    const QDir dir(Paths::preferences());
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}
}

TEST(UserDefaultsToolKits, SwitchesDefaultOnAndStayOff)
{
    using Get = bool (*)();
    const std::pair<Get, std::function<void()>> switches[] = {
        { UserDefaultsToolKits::isAPPMsgToneOpen, [] { UserDefaultsToolKits::setAPPMsgToneOpen(false); } },
        { UserDefaultsToolKits::isProfilePhotoFuncNew, UserDefaultsToolKits::closeProfilePhotoFuncNew },
        { UserDefaultsToolKits::isProfilePVoiceFuncNew, UserDefaultsToolKits::closeProfilePVoiceFuncNew },
    };
    for (const auto& [get, turnOff] : switches) {
        EXPECT_TRUE(get());
        turnOff();
        EXPECT_FALSE(get());
    }
    const QString chat = QStringLiteral("400123");
    EXPECT_TRUE(UserDefaultsToolKits::isChatMsgToneOpen(chat));
    UserDefaultsToolKits::setChatMsgToneOpen(false, chat);
    EXPECT_FALSE(UserDefaultsToolKits::isChatMsgToneOpen(chat));
    EXPECT_TRUE(UserDefaultsToolKits::isChatMsgToneOpen(QStringLiteral("4001234")));
    // written through at once, under the documented key
    UserDefaults reopened(UserDefaults::standard().filePath());
    EXPECT_TRUE(reopened.contains(QStringLiteral("__chat_message_tone__400123")))
        << "a chat's switch is on the disk, not only in memory";
    EXPECT_FALSE(reopened.boolForKey(QStringLiteral("__chat_message_tone__400123")));
    EXPECT_TRUE(reopened.contains(QStringLiteral("__app_message_tone__")));
}

TEST(UserDefaultsToolKits, ValuesAndTheirAbsentForms)
{
    EXPECT_EQ(UserDefaultsToolKits::getDbVersion(), -1);
    UserDefaultsToolKits::saveDbVersion(9);
    EXPECT_EQ(UserDefaultsToolKits::getDbVersion(), 9);
    EXPECT_EQ(
        UserDefaults::standard().objectForKey(QStringLiteral("__current_db_version__")), QVariant(QStringLiteral("9")));

    EXPECT_TRUE(UserDefaultsToolKits::getDeviceTokenForPush().isNull());
    UserDefaultsToolKits::saveDeviceTokenForPush(QStringLiteral("abc"));
    EXPECT_EQ(UserDefaultsToolKits::getDeviceTokenForPush(), QStringLiteral("abc"));
    UserDefaultsToolKits::saveDeviceTokenForPush(QString());
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("__device_token_for_push__")));

    EXPECT_EQ(UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp(), 0);
    UserDefaultsToolKits::setHasReadLatestFriendReqTimestamp(QDateTime());
    EXPECT_EQ(UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp(), 0);
    UserDefaultsToolKits::setHasReadLatestFriendReqTimestamp(QDateTime::fromMSecsSinceEpoch(1'700'000'000'123));
    EXPECT_EQ(UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp(), 1'700'000'000'123);

    testsupport::LogCapture log;
    UserDefaultsToolKits::saveLocalUserUid(QStringLiteral("400123"));
    UserDefaultsToolKits::saveLocalUserUid(QStringLiteral(""));
    UserDefaultsToolKits::saveLocalUserUid(QString());
    EXPECT_EQ(UserDefaultsToolKits::getLocalUserUid(), QStringLiteral("400123"));
    EXPECT_TRUE(log.contains(QStringLiteral("[UserDefaultsToolKits] 已保存最近登录用户UID: 400123")));
}

TEST(UserDefaultsToolKits, RememberedLoginKeepsPasswordsOnlyInTheKeychain)
{
    EXPECT_FALSE(UserDefaultsToolKits::getDefaultLoginName());
    UserDefaultsToolKits::setAutoLogin(false);
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("__last_login_name__")));

    UserDefaultsToolKits::saveDefaultLoginName(LoginInfoToSave::initWith(
        QStringLiteral("400123"), QStringLiteral("s3cret-typed"), QStringLiteral("s3cret-crypt")));
    EXPECT_FALSE(defaultsFileHolds("s3cret"));
    EXPECT_TRUE(defaultsFileHolds("400123"));

    UserDefaultsToolKits::setAutoLogin(false);
    const auto info = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->loginName(), QStringLiteral("400123"));
    EXPECT_EQ(info->loginPsw(), QStringLiteral("s3cret-typed"));
    EXPECT_EQ(info->loginPswCrypt(), QStringLiteral("s3cret-crypt"));
    EXPECT_FALSE(info->autoLogin());

    UserDefaultsToolKits::removeDefaultLoginName();
    EXPECT_FALSE(UserDefaultsToolKits::getDefaultLoginName());
    EXPECT_FALSE(Keychain::standard().get(QStringLiteral("__last_login_name__")));
}

TEST(UserDefaultsToolKits, LegacyEntryIsReadInFullAndItsPasswordsMoveOut)
{
    UserDefaults::standard().setString(QStringLiteral("__last_login_name__"),
        QStringLiteral(R"({"loginName":"400123","loginPsw":"old-typed","loginPswCrypt":"old-crypt","autoLogin":1})"));
    UserDefaults::standard().synchronize();
    ASSERT_TRUE(defaultsFileHolds("old-typed"));

    const auto info = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->loginPsw(), QStringLiteral("old-typed"));
    EXPECT_EQ(info->loginPswCrypt(), QStringLiteral("old-crypt"));
    EXPECT_TRUE(info->autoLogin());
    EXPECT_FALSE(defaultsFileHolds("old-"));

    const auto again = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->loginName(), QStringLiteral("400123"));
    EXPECT_EQ(again->loginPsw(), QStringLiteral("old-typed"));
}

// A keychain that takes no writes (a locked keyring) leaves the passwords of
// an earlier installation's entry where they were: the next start, with the
// keychain writable, still finds and moves them.
TEST(UserDefaultsToolKits, ALegacyEntryKeepsItsPasswordsWhenTheKeychainTakesNoWrites)
{
    testsupport::FakeKeychain keychain;
    keychain.failure = testsupport::FakeKeychain::Failure::NoWrites;
    Keychain::setStandard(&keychain);
    UserDefaults::standard().setString(QStringLiteral("__last_login_name__"),
        QStringLiteral(R"({"loginName":"400123","loginPsw":"old-typed","loginPswCrypt":"old-crypt"})"));
    UserDefaults::standard().synchronize();

    const auto first = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->loginPsw(), QStringLiteral("old-typed"));
    EXPECT_TRUE(defaultsFileHolds("old-typed")) << "the only copy of the passwords went";

    keychain.failure = testsupport::FakeKeychain::Failure::None;
    const auto next = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->loginPsw(), QStringLiteral("old-typed"));
    EXPECT_EQ(next->loginPswCrypt(), QStringLiteral("old-crypt"));
    EXPECT_FALSE(defaultsFileHolds("old-"));
    const auto moved = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->loginPsw(), QStringLiteral("old-typed")) << "read back from the keychain";
    Keychain::setStandard(nullptr);
}

TEST(UserDefaultsToolKits, MalformedRememberedLoginReadsAsNone)
{
    UserDefaults::standard().setString(QStringLiteral("__last_login_name__"), QStringLiteral("{not json"));
    EXPECT_FALSE(UserDefaultsToolKits::getDefaultLoginName());
    UserDefaultsToolKits::setAutoLogin(false);
    EXPECT_EQ(
        UserDefaults::standard().stringForKey(QStringLiteral("__last_login_name__")), QStringLiteral("{not json"));
}

TEST(UserDefaultsToolKits, PlainTokensMoveToTheKeychain)
{
    UserDefaults::standard().setString(QStringLiteral("im_user_token"), QStringLiteral("im-tok"));
    UserDefaults::standard().setString(QStringLiteral("tolvana_jwt_token"), QStringLiteral("jwt-plain"));
    Keychain::standard().set(QStringLiteral("tolvana_jwt_token"), QStringLiteral("jwt-kept"));
    UserDefaults::standard().synchronize();

    UserDefaultsToolKits::moveCredentialsToKeychain();

    EXPECT_EQ(Keychain::standard().get(QStringLiteral("im_user_token")), QStringLiteral("im-tok"));
    EXPECT_EQ(Keychain::standard().get(QStringLiteral("tolvana_jwt_token")), QStringLiteral("jwt-kept"));
    EXPECT_FALSE(Keychain::standard().get(QStringLiteral("tolvana_refresh_token")));
    for (const char* key : { "im_user_token", "tolvana_jwt_token" })
        EXPECT_FALSE(UserDefaults::standard().contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(defaultsFileHolds("tok"));
    EXPECT_FALSE(UserDefaultsToolKits::moveCredentialToKeychain(QStringLiteral("im_user_token")));
}
