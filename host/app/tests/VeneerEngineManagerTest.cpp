#include "app/VeneerEngineManager.h"

#include "app/LanguageManager.h"
#include "harness/TestSupport.h"
#include "os/Config.h"
#include "os/NotificationCenter.h"
#include "os/UserDefaults.h"
#include "veneer/MethodChannel.h"

#include <gtest/gtest.h>
#include <optional>

using namespace veneer;

namespace {

constexpr int kContacts = 22;
constexpr int kMemberSelect = 12;
constexpr int kFriendInfo = 9;
constexpr int kFinance = 1;

class VeneerEngineManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
        Config::instance().set(QStringLiteral("device.systemVersion"), QStringLiteral("17.5.1"));
        languages = std::make_unique<LanguageManager>();
        manager = std::make_unique<VeneerEngineManager>(languages.get());
    }

    // A call from the module's side of the engine to the host, as a hosted screen makes it.
    static MethodResponse fromModule(
        Engine& engine, const QString& channel, const QString& method, const QVariant& args = {})
    {
        std::optional<MethodResponse> response;
        MethodChannel(engine.context()->messenger(), channel).invokeMethod(method, args, [&](const MethodResponse& r) {
            response = r;
        });
        testsupport::runUntil([&] { return response.has_value(); });
        return response.value_or(MethodResponse::error(QStringLiteral("NO_ANSWER"), {}));
    }
    // What the test module reports about its engine's state.
    static QVariant moduleState(Engine& engine, const QString& method)
    {
        std::optional<MethodResponse> response;
        MethodChannel(engine.messenger(), QStringLiteral("test/module"))
            .invokeMethod(method, {}, [&](const MethodResponse& r) { response = r; });
        testsupport::runUntil([&] { return response.has_value(); });
        return response ? response->value : QVariant();
    }

    std::unique_ptr<LanguageManager> languages;
    std::unique_ptr<VeneerEngineManager> manager;
};

} // namespace

TEST_F(VeneerEngineManagerTest, TypeTableWithFallbacks)
{
    struct Case {
        int type;
        const char* entry;
        const char* channel;
    };
    const QList<Case> cases {
        { 0, "main", "com.oru.chat/mall" },
        { 24, "main", "com.oru.chat/mall" },
        { -1, "main", "com.oru.chat/mall" },
        { 1, "financeMain", "com.oru.chat/finance" },
        { 3, "mineMain", "com.oru.chat/mine" },
        { 8, "profileMain", "com.oru.chat/mine" },
        { 13, "chatSearchMain", "com.oru.chat/chatsearch" },
        { 22, "contactsMain", "com.oru.chat/contacts" },
        { 23, "voiceRoomMain", "com.oru.chat/voiceroom" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VeneerEngineManager::entryPointNameForType(c.type), QString::fromLatin1(c.entry)) << c.type;
        EXPECT_EQ(VeneerEngineManager::channelNameForEntryPoint(c.type), QString::fromLatin1(c.channel)) << c.type;
    }
    // Every row sits at its own type, and no two types start the same entry point.
    QSet<QString> entries;
    for (int type = 0; type < kVeneerEntryTypeCount; ++type) {
        EXPECT_EQ(kVeneerEntryTypes[type].type, type);
        entries.insert(QString::fromLatin1(kVeneerEntryTypes[type].entryPoint));
    }
    EXPECT_EQ(entries.size(), 24);
    EXPECT_EQ(VeneerEngineManager::entryTypeForType(kContacts).kind, VeneerEngineKind::Cached);
    EXPECT_EQ(VeneerEngineManager::entryTypeForType(kFriendInfo).kind, VeneerEngineKind::PerScreen);
    EXPECT_EQ(VeneerEngineManager::entryTypeForType(5).kind, VeneerEngineKind::LaunchTime);
}

TEST_F(VeneerEngineManagerTest, CachedEnginesAreReusedUntilDestroyAll)
{
    testsupport::LogCapture log;
    const auto first = manager->engineForEntryPoint(kContacts);
    ASSERT_TRUE(first->hasStarted());
    EXPECT_EQ(moduleState(*first, QStringLiteral("entryPoint")), QVariant(QStringLiteral("contactsMain")));
    EXPECT_EQ(moduleState(*first, QStringLiteral("increment")), QVariant(1));

    const auto again = manager->engineForEntryPoint(kContacts);
    EXPECT_EQ(again, first);
    EXPECT_EQ(moduleState(*again, QStringLiteral("increment")), QVariant(2));
    EXPECT_TRUE(log.contains(QStringLiteral("复用缓存引擎: contactsMain")));
    EXPECT_EQ(manager->engines().size(), 1u);

    const auto other = manager->engineForEntryPoint(kMemberSelect);
    EXPECT_NE(other, first);
    EXPECT_EQ(manager->engines().size(), 2u);

    manager->destroyAllEngines();
    EXPECT_TRUE(manager->engines().empty());
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_TRUE(other->isDestroyed());

    const auto fresh = manager->engineForEntryPoint(kContacts);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(moduleState(*fresh, QStringLiteral("entryPoint")), QVariant(QStringLiteral("contactsMain")));
    EXPECT_EQ(moduleState(*fresh, QStringLiteral("increment")), QVariant(1));

    manager->destroyEngineForEntryPoint(kContacts);
    manager->destroyEngineForEntryPoint(kContacts);
    EXPECT_TRUE(fresh->isDestroyed());
    EXPECT_TRUE(manager->engines().empty());
}

TEST_F(VeneerEngineManagerTest, PerScreenEnginesAreNewEachTimeAndNotKept)
{
    const auto a = manager->createScopedEngineForEntryPoint(kFriendInfo);
    const auto b = manager->createScopedEngineForEntryPoint(kFriendInfo);
    EXPECT_NE(a, b);
    EXPECT_TRUE(manager->engines().empty());
    EXPECT_EQ(moduleState(*a, QStringLiteral("entryPoint")), QVariant(QStringLiteral("friendInfoMain")));
    EXPECT_EQ(moduleState(*a, QStringLiteral("increment")), QVariant(1));
    EXPECT_EQ(moduleState(*b, QStringLiteral("increment")), QVariant(1));

    manager->destroyAllEngines();
    EXPECT_FALSE(a->isDestroyed());

    // An entry point the module lacks still gives an engine, which did not start.
    const auto missing = manager->createScopedEngineForEntryPoint(13);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->hasStarted());
}

TEST_F(VeneerEngineManagerTest, PreferenceHandler)
{
    const auto engine = manager->engineForEntryPoint(kContacts);
    const QString channel = QStringLiteral("com.oru.chat/finance");
    auto map = [](std::initializer_list<std::pair<QString, QVariant>> items) {
        QVariantMap m;
        for (const auto& [k, v] : items)
            m.insert(k, v);
        return QVariant(m);
    };

    auto r = fromModule(*engine, channel, QStringLiteral("getPreference"),
        map({ { QStringLiteral("key"), QStringLiteral("theme") }, { QStringLiteral("defaultValue"), 5 } }));
    EXPECT_EQ(r.value, QVariant(5));

    r = fromModule(*engine, channel, QStringLiteral("savePreference"),
        map({ { QStringLiteral("key"), QStringLiteral("app_language") },
            { QStringLiteral("value"), QStringLiteral("en") } }));
    EXPECT_EQ(r.value, QVariant(true));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("veneer_prefs_app_language")), QStringLiteral("en"));
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("app_language")));
    EXPECT_TRUE(languages->isChinese());

    r = fromModule(*engine, channel, QStringLiteral("getPreference"),
        map({ { QStringLiteral("key"), QStringLiteral("app_language") },
            { QStringLiteral("defaultValue"), QStringLiteral("zh") } }));
    EXPECT_EQ(r.value, QVariant(QStringLiteral("en")));

    // Absent key counts as the empty text.
    fromModule(*engine, channel, QStringLiteral("savePreference"), map({ { QStringLiteral("value"), qlonglong(9) } }));
    EXPECT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("veneer_prefs_")), QVariant(qlonglong(9)));

    QStringList posted;
    const auto token = NotificationCenter::defaultCenter().addObserver(QStringLiteral("LanguageDidChangeNotification"),
        nullptr, [&](const Notification& n) { posted << n.userInfo.value(QStringLiteral("language")).toString(); });
    r = fromModule(*engine, channel, QStringLiteral("updateNavLanguage"));
    EXPECT_EQ(r.value, QVariant(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted, QStringList { QStringLiteral("en") });
    EXPECT_TRUE(languages->isChinese());

    // Nothing stored: still true, nothing posted.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("veneer_prefs_app_language"));
    r = fromModule(*engine, channel, QStringLiteral("updateNavLanguage"));
    EXPECT_EQ(r.value, QVariant(true));
    testsupport::drainEvents();
    EXPECT_EQ(posted.size(), 1);
    NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_EQ(fromModule(*engine, channel, QStringLiteral("getToken")).kind, MethodResponse::Kind::NotImplemented);

    // Per-screen engines get the handler too; the finance engine serves that channel itself.
    const auto scoped = manager->createScopedEngineForEntryPoint(kFriendInfo);
    EXPECT_TRUE(fromModule(*scoped, channel, QStringLiteral("updateNavLanguage")).isSuccess());
    const auto finance = manager->engineForEntryPoint(kFinance);
    EXPECT_EQ(
        fromModule(*finance, channel, QStringLiteral("getPreference")).kind, MethodResponse::Kind::MissingHandler);
}

TEST_F(VeneerEngineManagerTest, LanguagePushReachesCachedEnginesOnly)
{
    const auto cached = manager->engineForEntryPoint(kContacts);
    const auto cachedToo = manager->engineForEntryPoint(kMemberSelect);
    const auto scoped = manager->createScopedEngineForEntryPoint(kFriendInfo);
    auto& center = NotificationCenter::defaultCenter();

    center.post(QStringLiteral("LanguageDidChangeNotification"), nullptr,
        { { QStringLiteral("language"), QStringLiteral("en") } });
    ASSERT_TRUE(testsupport::runUntil([&] {
        return moduleState(*cached, QStringLiteral("lastLanguage")) == QVariant(QStringLiteral("en"))
            && moduleState(*cachedToo, QStringLiteral("lastLanguage")) == QVariant(QStringLiteral("en"));
    }));

    // Without a code (or with an empty one) the native language's current code goes out.
    languages->setLanguage(LanguageManager::Korean); // posts without user info
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return moduleState(*cached, QStringLiteral("lastLanguage")) == QVariant(QStringLiteral("ko")); }));
    center.post(
        QStringLiteral("LanguageDidChangeNotification"), nullptr, { { QStringLiteral("language"), QString() } });
    ASSERT_TRUE(
        testsupport::runUntil([&] { return moduleState(*cached, QStringLiteral("languagePushes")) == QVariant(3); }));
    EXPECT_EQ(moduleState(*cached, QStringLiteral("lastLanguage")), QVariant(QStringLiteral("ko")));

    testsupport::drainEvents();
    EXPECT_EQ(moduleState(*scoped, QStringLiteral("languagePushes")), QVariant(0));
}

TEST_F(VeneerEngineManagerTest, TouchgateOnScreenEnginesNotOnLaunchEngine)
{
    const auto cached = manager->engineForEntryPoint(kContacts);
    const auto scoped = manager->createScopedEngineForEntryPoint(kFriendInfo);
    for (const auto& engine : { cached, scoped }) {
        const MethodResponse r = fromModule(*engine, QStringLiteral("touchgate"), QStringLiteral("getPlatformVersion"));
        ASSERT_TRUE(r.isSuccess());
        EXPECT_EQ(r.value, QVariant(QStringLiteral("iOS 17.5.1")));
    }
    // The launch host's own engine is made outside the group and gets no plug-ins.
    Engine launch(QStringLiteral("launch_engine"), QStringLiteral("tolvana_testmodule"));
    ASSERT_TRUE(launch.run(QStringLiteral("launchMain")));
    EXPECT_EQ(fromModule(launch, QStringLiteral("touchgate"), QStringLiteral("getPlatformVersion")).kind,
        MethodResponse::Kind::MissingHandler);
}
