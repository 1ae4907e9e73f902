// The keychain over a real Secret Service: gnome-keyring on a private bus.
#include "os/SecretServiceKeychain.h"

#include "harness/PrivateKeyring.h"
#include "harness/TestSupport.h"
#include "os/Keychain.h"
#include "os/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

QString makeHome(const QString& name)
{
    const QString path = testsupport::home() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

QString legacyFileOf(const QString& home)
{
    return home + QStringLiteral("/Library/Keychains/login.keychain");
}

// Every file below the test's home that holds the text.
QStringList filesHolding(const QString& text)
{
    QStringList out;
    QDirIterator it(testsupport::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (testsupport::readFile(file).contains(text.toUtf8()))
            out << file;
    }
    return out;
}

class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        bus = testsupport::PrivateKeyring::start(&error);
        ASSERT_FALSE(bus.isEmpty()) << error.toStdString();
    }
    QString bus;
};

} // namespace

TEST_F(KeyringTest, SecretsLiveInTheKeyringPerHomeAndNeverOnDisk)
{
    const QString secret
        = QStringLiteral("s3cr3t-wallet-key-%1").arg(testsupport::home().section(QLatin1Char('/'), -1));
    const QString homeA = makeHome(QStringLiteral("a"));
    SecretServiceKeychain a(homeA, legacyFileOf(homeA));
    SecretServiceKeychain b(makeHome(QStringLiteral("b")), legacyFileOf(homeA));

    EXPECT_EQ(a.lookup("nimbo_wallet_db_key_v2").status, Keychain::Status::Missing);
    ASSERT_TRUE(a.set("nimbo_wallet_db_key_v2", QStringLiteral("first")));
    ASSERT_TRUE(a.set("nimbo_wallet_db_key_v2", secret)); // replaces, never adds a second entry
    EXPECT_EQ(a.lookup("nimbo_wallet_db_key_v2").status, Keychain::Status::Found);
    EXPECT_EQ(a.get("nimbo_wallet_db_key_v2"), secret);
    EXPECT_EQ(a.get("other-service", "nimbo_wallet_db_key_v2"), std::nullopt);
    EXPECT_EQ(b.lookup("nimbo_wallet_db_key_v2").status, Keychain::Status::Missing)
        << "another home sees nothing of it";

    // A later start over the same home, however its path is spelled.
    SecretServiceKeychain again(homeA + QStringLiteral("/./"), legacyFileOf(homeA));
    EXPECT_EQ(again.get("nimbo_wallet_db_key_v2"), secret);
    EXPECT_TRUE(filesHolding(secret).isEmpty()) << filesHolding(secret).join(' ').toStdString();

    EXPECT_TRUE(again.remove("nimbo_wallet_db_key_v2"));
    EXPECT_EQ(a.lookup("nimbo_wallet_db_key_v2").status, Keychain::Status::Missing);
    EXPECT_TRUE(a.remove("nimbo_wallet_db_key_v2")) << "nothing left to remove is no failure";
}

TEST_F(KeyringTest, AnOldKeyFileMovesIntoTheKeyringAndOnlyThenGoes)
{
    struct Case {
        const char* name;
        QByteArray damage; // written over the file; empty: left intact
        QString keyringHas; // the keyring's value before the move; empty: none
        bool moved;
    };
    const Case cases[] = {
        { "intact", {}, {}, true },
        { "same value already in the keyring", {}, QStringLiteral("column-key"), true },
        { "another value in the keyring", {}, QStringLiteral("newer-key"), false },
        { "damaged", "{\"com.tolvana.app\x1fnimbo_wallet_db_key_v2\": ", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = makeHome(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        Paths::ensure(home + QStringLiteral("/Library/Keychains"));
        {
            FileKeychain old(legacyFileOf(home));
            ASSERT_TRUE(old.set("nimbo_wallet_db_key_v2", QStringLiteral("column-key")));
            ASSERT_TRUE(old.set("im_user_token", QStringLiteral("token")));
        }
        if (!c.damage.isEmpty()) {
            ASSERT_TRUE(testsupport::writeFile(legacyFileOf(home), c.damage));
        }
        if (!c.keyringHas.isEmpty()) {
            SecretServiceKeychain before(home, QString());
            ASSERT_TRUE(before.set("nimbo_wallet_db_key_v2", c.keyringHas));
        }
        const QByteArray file = testsupport::readFile(legacyFileOf(home));

        SecretServiceKeychain chain(home, legacyFileOf(home));
        const Keychain::Lookup key = chain.lookup("nimbo_wallet_db_key_v2");
        if (c.moved) {
            EXPECT_EQ(key.status, Keychain::Status::Found);
            EXPECT_EQ(key.value, QStringLiteral("column-key"));
            EXPECT_EQ(chain.get("im_user_token"), QStringLiteral("token"));
            EXPECT_FALSE(QFile::exists(legacyFileOf(home)));
        } else {
            // Nothing is lost: the file stays as it was, and what only it may
            // hold is out of reach, not missing, so that nobody replaces it.
            EXPECT_EQ(testsupport::readFile(legacyFileOf(home)), file);
            EXPECT_EQ(chain.lookup("absent").status, Keychain::Status::Unreadable);
            if (!c.keyringHas.isEmpty()) {
                EXPECT_EQ(key.value, c.keyringHas);
            }
        }
    }
}

// A locked keyring hides what it holds and takes nothing new, and loses
// nothing. An entry it may hold is out of reach, never missing, whether it
// shows the entry or not: a caller would otherwise replace it, or ask for a
// login the keyring still holds.
TEST_F(KeyringTest, ALockedKeyringIsOutOfReachUntilItIsUnlocked)
{
    const QString home = makeHome(QStringLiteral("locked"));
    {
        SecretServiceKeychain before(home, legacyFileOf(home));
        ASSERT_TRUE(before.set("present", QStringLiteral("kept")));
        EXPECT_FALSE(before.locked());
    }
    QString error;
    ASSERT_TRUE(testsupport::PrivateKeyring::lock(&error)) << error.toStdString();
    auto unlockAtTheEnd = qScopeGuard([] { testsupport::PrivateKeyring::unlock(); });

    SecretServiceKeychain chain(home, legacyFileOf(home));
    EXPECT_TRUE(chain.locked());
    EXPECT_EQ(chain.lookup("present").status, Keychain::Status::Unreadable);
    EXPECT_EQ(chain.lookup("absent").status, Keychain::Status::Unreadable);
    EXPECT_EQ(chain.get("present"), std::nullopt);
    EXPECT_FALSE(chain.set("absent", QStringLiteral("new")));

    ASSERT_TRUE(testsupport::PrivateKeyring::unlock(&error)) << error.toStdString();
    unlockAtTheEnd.dismiss();
    EXPECT_FALSE(chain.locked());
    EXPECT_EQ(chain.get("present"), QStringLiteral("kept"));
    EXPECT_EQ(chain.lookup("absent").status, Keychain::Status::Missing);
    EXPECT_TRUE(chain.set("absent", QStringLiteral("new")));
    EXPECT_EQ(chain.get("absent"), QStringLiteral("new"));
}

TEST(SecretServiceKeychainTest, WithoutASecretServiceNothingIsKept)
{
    const QString home = testsupport::home();
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.toUtf8() + "/no-bus");
    {
        SecretServiceKeychain chain(home, legacyFileOf(home));
        testsupport::LogCapture log;
        EXPECT_EQ(chain.lookup("nimbo_wallet_db_key_v2").status, Keychain::Status::Unavailable);
        EXPECT_FALSE(chain.set("nimbo_wallet_db_key_v2", QStringLiteral("column-key")));
        EXPECT_FALSE(chain.remove("nimbo_wallet_db_key_v2"));
        EXPECT_TRUE(log.contains("[Keychain]"));
    }

    // The standard store is the keyring unless the file store is chosen; with
    // no keyring it keeps nothing, and nothing beside the data either.
    qunsetenv("TOLVANA_KEYCHAIN");
    EXPECT_NE(dynamic_cast<SecretServiceKeychain*>(&Keychain::standard()), nullptr);
    EXPECT_FALSE(Keychain::standard().set("nimbo_wallet_db_key_v2", QStringLiteral("column-key")));
    EXPECT_EQ(Keychain::standard().lookup("nimbo_wallet_db_key_v2").status, Keychain::Status::Unavailable);
    EXPECT_TRUE(filesHolding(QStringLiteral("column-key")).isEmpty());
    qputenv("TOLVANA_KEYCHAIN", "file");
    EXPECT_NE(dynamic_cast<FileKeychain*>(&Keychain::standard()), nullptr);
    if (session.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", session);
}
