#include "shell/LanguageService.h"

#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "shell/ShellContext.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <gtest/gtest.h>

using shell::LanguageService;

namespace {

const QString kFinance = QStringLiteral("com.oru.chat/finance");

struct Fixture {
    testsupport::VirtualTime time;
    veneer::Engine engine { QStringLiteral("language") };
    shelltest::FakeHost host { engine };
    QStringList events; // "notify:<code>" and host calls, in order

    LanguageService& service()
    {
        veneer::EngineContext::Scope scope(engine.context());
        return shell::ShellContext::languageService();
    }
    void listen()
    {
        LanguageService& s = service();
        s.addListener([this, &s] { events << QStringLiteral("notify:") + s.currentLanguage(); });
    }
    template <typename F> void inEngine(F f)
    {
        veneer::EngineContext::Scope scope(engine.context());
        f();
    }
};

} // namespace

TEST(LanguageService, NormalisesCodes)
{
    const QList<std::pair<std::optional<QString>, QString>> cases {
        { std::nullopt, "zh" },
        { QString(), "zh" },
        { QStringLiteral("  "), "zh" },
        { QStringLiteral("zh_CN"), "zh" },
        { QStringLiteral("zh-Hant"), "zh" },
        { QStringLiteral(" EN-us "), "en" },
        { QStringLiteral("ja"), "ja" },
        { QStringLiteral("ko-KR"), "ko" },
        { QStringLiteral("fr"), "zh" },
        { QStringLiteral("-en"), "zh" },
        { QStringLiteral("KO_kr"), "ko" },
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(LanguageService::normalizeLanguageCode(code), expected) << (code ? code->toStdString() : "absent");
}

TEST(LanguageService, PicksTextsWithFallbacks)
{
    Fixture f;
    LanguageService& s = f.service();
    f.inEngine([&] { s.syncLanguage(QStringLiteral("ko")); });
    struct Case {
        const char* what;
        LanguageService::TextTable table;
        QString expected;
    };
    const QList<Case> cases {
        { "empty table gives the fallback", {}, QStringLiteral("fb") },
        { "current language", { { "zh", "中" }, { "en", "E" }, { "ko", "K" } }, QStringLiteral("K") },
        { "empty Korean gives English", { { "zh", "中" }, { "en", "E" }, { "ko", "" } }, QStringLiteral("E") },
        { "then Chinese", { { "zh", "中" }, { "en", "" }, { "ko", "" } }, QStringLiteral("中") },
        { "then the first non-empty", { { "zh", "" }, { "en", "" }, { "ja", "J" }, { "ko", "" } },
            QStringLiteral("J") },
        { "all empty gives the fallback", { { "zh", "" }, { "en", "" } }, QStringLiteral("fb") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.pickText(c.table, QStringLiteral("fb")), c.expected) << c.what;
    EXPECT_EQ(s.pickText({}), QString());

    EXPECT_EQ(shell::pickLangText(std::nullopt, "中", "E", QStringLiteral("J")), "中");
    EXPECT_EQ(shell::pickLangText(QStringLiteral("ja"), "中", "E"), "E");
    EXPECT_EQ(shell::pickLangText(QStringLiteral("ja"), "中", "E", QStringLiteral("J")), "J");
    EXPECT_EQ(shell::pickLangText(QStringLiteral("fr"), "中", "E", QStringLiteral("J"), QStringLiteral("K")), "中");
    EXPECT_EQ(shell::pickLangText(QStringLiteral("ko"), "", "", QStringLiteral(""), QStringLiteral("")), "");
}

TEST(LanguageService, LoadsTheStoredLanguageAtStart)
{
    struct Case {
        const char* what;
        bool served;
        QVariant answer;
        QString expected;
        QStringList events;
    };
    const QList<Case> cases {
        { "a code with a region", true, QStringLiteral("ko-KR"), "ko", { "notify:ko" } },
        { "nothing stored", true, QVariant(), "zh", { "notify:zh" } },
        { "not a text", true, 42, "zh", {} },
        { "no handler on the finance channel", false, QVariant(), "zh", {} },
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.served)
            f.host.serveValue(kFinance, QStringLiteral("getPreference"), c.answer);
        f.inEngine([&] { f.service().syncLanguage(QStringLiteral("en")); });
        f.listen();
        bool done = false;
        f.inEngine([&] {
            [](LanguageService& s, bool* done) -> QCoro::Task<void> {
                co_await s.init();
                *done = true;
            }(f.service(), &done);
        });
        for (int i = 0; i < 500 && !done; ++i)
            f.time.advance(10);
        ASSERT_TRUE(done) << c.what;
        EXPECT_EQ(f.service().currentLanguage(), c.expected) << c.what;
        EXPECT_EQ(f.events, c.events) << c.what;
        if (c.served) {
            EXPECT_EQ(f.host.calls(kFinance).value(0).arguments.toMap(),
                (QVariantMap { { "key", "app_language" }, { "defaultValue", "zh" }, { "type", "string" } }));
        }
    }
}

TEST(LanguageService, SetLanguageNotifiesFirstThenSavesThenRefreshesTheHost)
{
    Fixture f;
    veneer::MethodReply pendingSave;
    f.host.serve(kFinance, QStringLiteral("savePreference"), [&](const QVariant&, veneer::MethodReply reply) {
        f.events << QStringLiteral("savePreference");
        pendingSave = reply;
    });
    f.host.serve(kFinance, QStringLiteral("updateNavLanguage"), [&](const QVariant&, veneer::MethodReply reply) {
        f.events << QStringLiteral("updateNavLanguage");
        reply.success(true);
    });
    f.listen();

    f.inEngine([&] { f.service().setLanguage(QStringLiteral("ZH")); });
    f.time.advance(50);
    EXPECT_TRUE(f.events.isEmpty()) << "the same language changes nothing";

    // A settings screen changes it from a tap, with no engine current.
    LanguageService& service = f.service();
    ASSERT_EQ(veneer::EngineContext::current(), nullptr);
    service.setLanguage(QStringLiteral("ja_JP"));
    EXPECT_EQ(f.events, QStringList { "notify:ja" });
    f.time.advance(50);
    EXPECT_EQ(f.events, (QStringList { "notify:ja", "savePreference" })) << "the refresh waits for the save's reply";
    EXPECT_EQ(f.host.calls(kFinance).value(0).arguments.toMap().value("value"), QVariant("ja"));
    pendingSave.success(true);
    f.time.advance(50);
    EXPECT_EQ(f.events, (QStringList { "notify:ja", "savePreference", "updateNavLanguage" }));

    // A failed save keeps the change here and skips the refresh.
    f.events.clear();
    f.host.serve(kFinance, QStringLiteral("savePreference"), [&](const QVariant&, veneer::MethodReply reply) {
        f.events << QStringLiteral("savePreference");
        reply.error(QStringLiteral("FAILED"), QStringLiteral("disk full"));
    });
    testsupport::LogCapture log;
    f.inEngine([&] { f.service().setLanguage(QStringLiteral("en")); });
    f.time.advance(50);
    EXPECT_EQ(f.events, (QStringList { "notify:en", "savePreference" }));
    EXPECT_EQ(f.service().currentLanguage(), "en");
    EXPECT_TRUE(log.contains(QStringLiteral("【LanguageService】保存语言设置失败: ")));
}

TEST(LanguageService, SyncNotifiesOnlyOnRealChanges)
{
    Fixture f;
    f.listen();
    f.inEngine([&] {
        f.service().syncLanguage(QStringLiteral("zh_TW"));
        f.service().syncLanguage(QStringLiteral("en_US"));
        f.service().syncLanguage(QStringLiteral("EN"));
        f.service().syncLanguage(QStringLiteral("xx"));
    });
    EXPECT_EQ(f.events, (QStringList { "notify:en", "notify:zh" }));
    EXPECT_TRUE(f.host.calls().isEmpty()) << "following the host sends nothing back";
}
