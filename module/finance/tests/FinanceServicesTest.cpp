#include "FinanceScreen.h"
#include "finance/BalanceVisibilityService.h"
#include "finance/ExchangeRateService.h"
#include "finance/TolvanaStatus.h"

using namespace finance;
using financetest::FinanceScreen;
using financetest::kFinance;

namespace {

template <typename T> std::optional<T> await(FinanceScreen& screen, std::function<QCoro::Task<T>()> start)
{
    std::optional<T> out;
    screen.inEngine([&] {
        [](std::function<QCoro::Task<T>()> start, std::optional<T>* out) -> QCoro::Task<void> {
            *out = co_await start();
        }(start, &out);
    });
    screen.until([&] { return out.has_value(); });
    return out;
}

void awaitVoid(FinanceScreen& screen, std::function<QCoro::Task<void>()> start)
{
    bool done = false;
    screen.inEngine([&] {
        [](std::function<QCoro::Task<void>()> start, bool* done) -> QCoro::Task<void> {
            co_await start();
            *done = true;
        }(start, &done);
    });
    screen.until([&] { return done; });
}

} // namespace

TEST(ExchangeRateService, FixedRatesToUsd)
{
    FinanceScreen screen;
    testsupport::LogCapture log;
    ExchangeRateService& rates = screen.inEngine([] { return std::ref(ExchangeRateService::instance()); });
    EXPECT_DOUBLE_EQ(rates.getRateToUsd(QStringLiteral("hkd")), 0.128);
    EXPECT_DOUBLE_EQ(rates.getRateToUsd(QStringLiteral("USDT")), 1.0);
    EXPECT_DOUBLE_EQ(rates.getRateToUsd(QStringLiteral("JPY")), 0.0067);
    EXPECT_DOUBLE_EQ(rates.getRateToUsd(QStringLiteral("XYZ")), 1.0);
    EXPECT_TRUE(log.contains(QStringLiteral("【ExchangeRate】未知币种: XYZ，使用默认汇率 1.0")));
    EXPECT_DOUBLE_EQ(rates.convertToUsd(QStringLiteral("KWO"), 100), 68.0);
    EXPECT_EQ(toString(TolvanaStatus::failed), QStringLiteral("TolvanaStatus.failed"));
}

TEST(BalanceVisibilityService, ReadsOnceCachesAndStores)
{
    FinanceScreen screen;
    const auto settings = [&] {
        return await<AccountVisibilitySettings>(
            screen, [] { return BalanceVisibilityService::instance().getAllSettings(); });
    };
    const auto prefReads = [&] { return screen.host.methods(kFinance).count(QStringLiteral("getPreference")); };

    // A fresh install: everything visible, four reads in the table's order, then none.
    auto first = settings();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, AccountVisibilitySettings {});
    EXPECT_EQ(first->visibleAccounts(), (QStringList { "卡片", "法币", "USDT", "KWO" }));
    QStringList keys;
    for (const auto& call : screen.host.calls(kFinance))
        if (call.method == QLatin1String("getPreference")) {
            keys << call.arguments.toMap().value("key").toString();
            EXPECT_EQ(call.arguments.toMap().value("type").toString(), "bool");
            EXPECT_EQ(call.arguments.toMap().value("defaultValue").toBool(), true);
        }
    EXPECT_EQ(keys,
        (QStringList {
            "card_account_visible", "fiat_account_visible", "usdt_account_visible", "kwo_account_visible" }));
    settings();
    EXPECT_EQ(prefReads(), 4);
    EXPECT_EQ(await<bool>(screen, [] { return BalanceVisibilityService::instance().isBalanceVisible(); }), true);

    // Storing an account flag drops the cache; an unknown kind stores nothing but drops it too.
    awaitVoid(screen, [] { return BalanceVisibilityService::instance().setAccountVisible("fiat", false); });
    EXPECT_EQ(screen.preferences.value("fiat_account_visible"), QVariant(false));
    auto second = settings();
    EXPECT_FALSE(second->fiatVisible);
    EXPECT_EQ(second->toString(), QStringLiteral("卡片:true, 法币:false, USDT:true, KWO:true"));
    EXPECT_EQ(prefReads(), 9);
    const int stored = screen.preferences.size();
    awaitVoid(screen, [] { return BalanceVisibilityService::instance().setAccountVisible("other", false); });
    EXPECT_EQ(screen.preferences.size(), stored);
    EXPECT_FALSE(screen.inEngine([] { return BalanceVisibilityService::instance().hasCache(); }));

    // The balance switch is stored and read anew each time, the cache untouched.
    settings();
    awaitVoid(screen, [] { return BalanceVisibilityService::instance().setBalanceVisible(false); });
    EXPECT_EQ(await<bool>(screen, [] { return BalanceVisibilityService::instance().isBalanceVisible(); }), false);
    EXPECT_TRUE(screen.inEngine([] { return BalanceVisibilityService::instance().hasCache(); }));
}

TEST(BalanceVisibilityService, AHostThatFailsEveryReadShowsEverything)
{
    FinanceScreen screen;
    screen.host.serve(kFinance, QStringLiteral("getPreference"),
        [](const QVariant&, veneer::MethodReply reply) { reply.error("UNAVAILABLE", "no store"); });
    screen.host.serve(kFinance, QStringLiteral("savePreference"),
        [](const QVariant&, veneer::MethodReply reply) { reply.error("UNAVAILABLE", "no store"); });
    testsupport::LogCapture log;
    const auto settings = await<AccountVisibilitySettings>(
        screen, [] { return BalanceVisibilityService::instance().getAllSettings(); });
    EXPECT_EQ(settings, AccountVisibilitySettings {});
    EXPECT_EQ(await<bool>(screen, [] { return BalanceVisibilityService::instance().isBalanceVisible(); }), true);
    EXPECT_TRUE(log.contains(QStringLiteral("【VisibilityService】读取 card_account_visible 失败: ")));
    awaitVoid(screen, [] { return BalanceVisibilityService::instance().setBalanceVisible(false); });
    EXPECT_TRUE(log.contains(QStringLiteral("【VisibilityService】保存 balance_visible 失败: ")));
}
