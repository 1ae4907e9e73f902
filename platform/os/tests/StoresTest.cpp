#include "harness/TestSupport.h"
#include "os/Config.h"
#include "os/Keychain.h"
#include "os/LocalNotifications.h"
#include "os/NotificationCenter.h"
#include "os/Paths.h"
#include "os/Reachability.h"
#include "os/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

TEST(UserDefaults, KeepsKindsAcrossReopenAndAbsentDiffersFromFalse)
{
    const QString path = testsupport::home() + QStringLiteral("/defaults.test");
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'123'000, Qt::UTC);
    {
        UserDefaults d(path);
        d.setBool("flag", false);
        d.setInteger("big", 9'007'199'254'740'993LL);
        d.setDouble("ratio", 0.25);
        d.setString("name", QStringLiteral("小明"));
        d.setDate("when", when);
        d.setData("bytes", QByteArray("\x00\x01\xff", 3));
        d.setObject("map", QVariantMap { { "a", QVariantList { 1, "x" } } });
        d.setString("gone", "x");
        d.removeObjectForKey("gone");
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults d(path);
    EXPECT_TRUE(d.contains("flag"));
    EXPECT_FALSE(d.boolForKey("flag"));
    EXPECT_FALSE(d.contains("missing"));
    EXPECT_FALSE(d.objectForKey("missing").isValid());
    EXPECT_EQ(d.integerForKey("big"), 9'007'199'254'740'993LL);
    EXPECT_DOUBLE_EQ(d.doubleForKey("ratio"), 0.25);
    EXPECT_EQ(d.stringForKey("name"), QStringLiteral("小明"));
    EXPECT_TRUE(d.stringForKey("missing").isNull());
    EXPECT_EQ(d.dateForKey("when"), when);
    EXPECT_EQ(d.dataForKey("bytes"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(d.objectForKey("map").toMap().value("a").toList().value(1).toString(), "x");
    EXPECT_FALSE(d.contains("gone"));
}

// A write made from the writer's queue loses nothing and never puts older
// values over newer ones: a store released before its queued write was made
// writes itself, and a later synchronize wins over an earlier queued write.
TEST(UserDefaults, AQueuedWriteKeepsTheNewestValues)
{
    const QString path = testsupport::home() + QStringLiteral("/soon.test");
    {
        UserDefaults d(path);
        d.setString("uid", QStringLiteral("910001"));
        d.synchronizeSoon();
    }
    EXPECT_EQ(UserDefaults(path).stringForKey("uid"), QStringLiteral("910001"));
    {
        UserDefaults d(path);
        d.setString("uid", QStringLiteral("older"));
        d.synchronizeSoon();
        d.setString("uid", QStringLiteral("newer"));
        d.setBool("flag", true);
        EXPECT_TRUE(d.synchronize());
        EXPECT_EQ(UserDefaults(path).stringForKey("uid"), QStringLiteral("newer"));
        d.synchronizeSoon(); // nothing changed: nothing to queue
    }
    const UserDefaults reopened(path);
    EXPECT_EQ(reopened.stringForKey("uid"), QStringLiteral("newer"));
    EXPECT_TRUE(reopened.boolForKey("flag"));
}

TEST(UserDefaults, StandardStoreFollowsTheHomeAndSurvivesACorruptFile)
{
    UserDefaults::standard().setString("k", "v");
    EXPECT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_TRUE(QFileInfo(UserDefaults::standard().filePath()).filePath().startsWith(testsupport::home()));

    const QString path = testsupport::home() + QStringLiteral("/corrupt.defaults");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a store");
    f.close();
    testsupport::LogCapture log;
    {
        UserDefaults d(path);
        EXPECT_TRUE(d.keys().isEmpty());
        EXPECT_TRUE(log.contains("[UserDefaults]"));
        // The damaged file is kept aside, as it was, and the store says where.
        ASSERT_FALSE(d.damagedCopyPath().isEmpty());
        EXPECT_TRUE(d.damagedCopyPath().startsWith(path + QStringLiteral(".damaged-")));
        EXPECT_EQ(testsupport::readFile(d.damagedCopyPath()), "not a store");
        d.setString("fresh", "x");
        ASSERT_TRUE(d.synchronize());
        EXPECT_EQ(testsupport::readFile(d.damagedCopyPath()), "not a store") << "the new store never overwrites it";
    }
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.stringForKey("fresh"), "x");
    EXPECT_TRUE(reopened.damagedCopyPath().isEmpty()) << "a readable store is not reported";
}

TEST(Keychain, OwnerOnlyFileAndNothingInDefaults)
{
    const QString secret = QStringLiteral("s3cr3t-token-value");
    auto& kc = Keychain::standard();
    ASSERT_TRUE(kc.set("im_user_token", secret));
    EXPECT_EQ(kc.get("im_user_token").value_or(QString()), secret);
    EXPECT_FALSE(kc.get("other").has_value());
    EXPECT_EQ(kc.get("other-service", "im_user_token"), std::nullopt);

    const QString file = Paths::keychain() + QStringLiteral("/login.keychain");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(Paths::keychain()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    UserDefaults::standard().setString("unrelated", "x");
    UserDefaults::standard().synchronize();
    QFile defaults(UserDefaults::standard().filePath());
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    const QByteArray bytes = defaults.readAll();
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    EXPECT_FALSE(bytes.contains(secret.toUtf8().toHex()));

    EXPECT_TRUE(kc.remove("im_user_token"));
    EXPECT_FALSE(kc.get("im_user_token").has_value());
}

TEST(Keychain, DamagedStoreIsNeverTreatedAsEmptyNorOverwritten)
{
    const QString path = testsupport::home() + QStringLiteral("/damaged.keychain");
    FileKeychain kc(path);
    ASSERT_TRUE(kc.set("im_user_token", "tok"));
    ASSERT_TRUE(kc.set("other", "value"));
    const QByteArray whole = testsupport::readFile(path);
    QByteArray damaged = whole;
    damaged[damaged.indexOf(':')] = ';';
    for (const QByteArray& bytes : { damaged, QByteArray(), QByteArray("[]") }) {
        ASSERT_TRUE(testsupport::writeFile(path, bytes));
        testsupport::LogCapture log;
        EXPECT_EQ(kc.lookup("im_user_token").status, Keychain::Status::Unreadable);
        EXPECT_EQ(kc.lookup("absent").status, Keychain::Status::Unreadable);
        EXPECT_FALSE(kc.get("im_user_token").has_value());
        EXPECT_FALSE(kc.set("new", "x"));
        EXPECT_FALSE(kc.remove("other"));
        EXPECT_TRUE(log.contains("[Keychain]"));
        EXPECT_EQ(testsupport::readFile(path), bytes) << "the store is left as it was";
    }

    // Repaired by hand, every entry is there again.
    ASSERT_TRUE(testsupport::writeFile(path, whole));
    EXPECT_EQ(kc.lookup("other").status, Keychain::Status::Found);
    EXPECT_EQ(kc.lookup("absent").status, Keychain::Status::Missing);
    EXPECT_EQ(kc.get("im_user_token"), QStringLiteral("tok"));

    // A write that cannot finish leaves the old store whole.
    ASSERT_TRUE(QDir().mkdir(path + QStringLiteral(".tmp")));
    EXPECT_FALSE(kc.set("im_user_token", "replaced"));
    EXPECT_EQ(kc.get("im_user_token"), QStringLiteral("tok"));
}

TEST(Paths, FoldersAndDataFilesAreTheUsersAlone)
{
    const QString parent = testsupport::home() + QStringLiteral("/new");
    const QString fresh = parent + QStringLiteral("/Tolvana");
    qputenv("TOLVANA_HOME", fresh.toUtf8());
    for (const QString& folder : { Paths::documents(), Paths::preferences(), parent })
        EXPECT_EQ(testsupport::fileMode(folder), 0700u) << folder.toStdString();
    EXPECT_EQ(testsupport::fileMode(fresh), 0700u);

    UserDefaults::standard().setString("k", "v");
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_EQ(testsupport::fileMode(UserDefaults::standard().filePath()), 0600u);

    // Files an older version left readable by others are narrowed when next written.
    const QFileDevice::Permissions everyone
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString oldDefaults = Paths::preferences() + QStringLiteral("/old.defaults");
    {
        UserDefaults d(oldDefaults);
        d.setString("k", "v");
        ASSERT_TRUE(d.synchronize());
    }
    ASSERT_TRUE(QFile::setPermissions(oldDefaults, everyone));
    {
        UserDefaults d(oldDefaults);
        d.setString("k", "w");
        ASSERT_TRUE(d.synchronize());
    }
    EXPECT_EQ(testsupport::fileMode(oldDefaults), 0600u);

    const QString made = Paths::documents() + QStringLiteral("/made.db");
    EXPECT_TRUE(Paths::restrictToOwner(made));
    EXPECT_EQ(testsupport::fileMode(made), 0600u);
    EXPECT_EQ(QFileInfo(made).size(), 0);
    const QString kept = Paths::documents() + QStringLiteral("/kept.db");
    ASSERT_TRUE(testsupport::writeFile(kept, "data"));
    ASSERT_TRUE(QFile::setPermissions(kept, everyone));
    EXPECT_TRUE(Paths::restrictToOwner(kept));
    EXPECT_EQ(testsupport::fileMode(kept), 0600u);
    EXPECT_EQ(QFileInfo(kept).size(), 4);
    EXPECT_FALSE(Paths::restrictToOwner(fresh + QStringLiteral("/no/such/folder/x.db")));
}

TEST(Paths, AHomeThatExistsOpenToOthersIsNarrowedToItsOwner)
{
    const QString existing = testsupport::home() + QStringLiteral("/shared-home");
    ASSERT_TRUE(QDir().mkdir(existing));
    ASSERT_TRUE(QFile::setPermissions(existing,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    ASSERT_EQ(testsupport::fileMode(existing), 0755u);
    ASSERT_TRUE(testsupport::writeFile(existing + QStringLiteral("/kept"), "data"));
    qputenv("TOLVANA_HOME", existing.toUtf8());
    testsupport::LogCapture log;
    EXPECT_EQ(Paths::home(), existing);
    EXPECT_EQ(testsupport::fileMode(existing), 0700u);
    EXPECT_TRUE(log.contains("[Paths]"));
    EXPECT_EQ(testsupport::readFile(existing + QStringLiteral("/kept")), "data") << "only the mode changes";
}

TEST(Config, FileOverridesDefaultsKeyByKey)
{
    EXPECT_EQ(Config::instance().integer("im.port"), 9903);
    const QString path = testsupport::home() + QStringLiteral("/config.json");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"im": {"host": "127.0.0.1"}, "extra.switch": true})");
    f.close();
    qputenv("TOLVANA_CONFIG", path.toUtf8());
    Config::instance().reload();
    EXPECT_EQ(Config::instance().string("im.host"), "127.0.0.1");
    EXPECT_EQ(Config::instance().integer("im.port"), 9903) << "keys not in the file keep their defaults";
    EXPECT_TRUE(Config::instance().boolean("extra.switch"));
    EXPECT_EQ(Config::instance().string("no.such", "fallback"), "fallback");
}

TEST(Reachability, TestHookPostsChangesOnly)
{
    auto& r = Reachability::instance();
    QList<int> seen;
    const auto token = NotificationCenter::defaultCenter().addObserver(Reachability::kChangedNotification, nullptr,
        [&](const Notification& n) { seen << n.userInfo.value("status").toInt(); });
    r.setStatusForTesting(Reachability::NotReachable);
    r.setStatusForTesting(Reachability::NotReachable);
    r.setStatusForTesting(Reachability::ReachableViaWWAN);
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(seen, (QList<int> { 0, 2 }));
    EXPECT_EQ(r.currentStatus(), 2);
}

TEST(LocalNotifications, SameIdentifierReplacesAndRemoveAllEmpties)
{
    auto& ln = LocalNotifications::instance();
    bool granted = false;
    ln.requestAuthorization(
        LocalNotifications::Badge | LocalNotifications::Sound, [&](bool g, QString) { granted = g; });
    ASSERT_TRUE(testsupport::runUntil([&] { return granted; }));
    ln.add({ "__LOCAL_PUSH__4", "a", "first", true, {}, {} });
    ln.add({ "__LOCAL_PUSH__8", "b", "other", true, {}, {} });
    ln.add({ "__LOCAL_PUSH__4", "a", "second", true, {}, {} });
    const auto shown = ln.delivered();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].body, "second");
    ln.removeAllDelivered();
    EXPECT_TRUE(ln.delivered().isEmpty());
}

TEST(Log, RedactShowsOnlyTheLength)
{
    testsupport::LogCapture log;
    Log::info(QStringLiteral("【EmailLogin】token=") + Log::redact(QStringLiteral("abcdef")));
    EXPECT_TRUE(log.contains("<6 chars>"));
    EXPECT_FALSE(log.contains("abcdef"));
}

TEST(Log, IdsStayAndAddressesInTheirPlaceShowOnlyTheLength)
{
    const struct {
        const char* given;
        const char* logged;
    } cases[] = {
        { "400001", "400001" },
        { "", "" },
        { "me@example.org", "<14 chars>" },
        { "a+tag@mail.example.museum", "<25 chars>" },
        { "@example.org", "@example.org" },
        { "me@", "me@" },
        { "a@b@c", "a@b@c" },
        { "not an@address", "not an@address" },
        { "me@localhost", "me@localhost" },
        { R"({"loginName":"me@example.org"})", R"({"loginName":"me@example.org"})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Log::id(QString::fromUtf8(c.given)), QString::fromUtf8(c.logged)) << c.given;
}

TEST(Log, ASinkIsNotRemovedWhileAnotherThreadIsInsideIt)
{
    // What a sink writes to may be freed as soon as removeSink returns (a
    // capture that ends while a worker thread logs): the removal must wait for
    // a call already under way.
    QSemaphore inside;
    std::atomic<bool> removing { false };
    std::atomic<bool> removed { false };
    std::atomic<bool> removedWhileInside { false };
    const int handle = Log::addSink([&](Log::Level, const QString& line) {
        if (line != QStringLiteral("from the worker"))
            return;
        inside.release();
        while (!removing.load())
            QThread::yieldCurrentThread();
        // Give a removal that does not wait every chance to finish first.
        for (int i = 0; i < 2000 && !removed.load(); ++i)
            QThread::yieldCurrentThread();
        removedWhileInside = removed.load();
    });
    std::thread worker([] { Log::info(QStringLiteral("from the worker")); });
    inside.acquire();
    removing = true;
    Log::removeSink(handle);
    removed = true;
    worker.join();
    EXPECT_FALSE(removedWhileInside.load());

    // A sink may remove itself without waiting for itself.
    int own = 0;
    int self = 0;
    self = Log::addSink([&](Log::Level, const QString&) {
        ++own;
        Log::removeSink(self);
    });
    Log::info(QStringLiteral("once"));
    Log::info(QStringLiteral("twice"));
    EXPECT_EQ(own, 1);
}
