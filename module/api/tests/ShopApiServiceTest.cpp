// The shop client's token rules: what it asks the host before a request,
// which token the request carries, and the one refresh after a refusal.
#include "ApiRun.h"
#include "FakeShop.h"

using apitest::ApiRun;
using shellapi::ApiService;

namespace {

// A JWT-shaped token that expires secondsLeft from the virtual now.
QString tokenWith(qint64 secondsLeft, const QString& tag = QStringLiteral("a"))
{
    return fakefinance::FakeFinance::makeToken(
        { { "exp", Clock::current().nowMs() / 1000 + secondsLeft }, { "tag", tag } });
}

} // namespace

TEST(ShopApiServiceTokens, FreshnessBeforeEachRequest)
{
    const struct {
        const char* what;
        qint64 held; // seconds left on the held token; 0 for no JWT at all
        bool hostHasNewer; // the host's token differs from the held one
        bool expectRefresh; // "refreshAuthToken" goes out before the request
        bool expectNewer; // the request carries the host's newer token
    } cases[] = {
        { "six minutes left", 360, true, false, false },
        { "four minutes, newer in the host", 240, true, false, true },
        { "four minutes, same in the host", 240, false, false, false },
        { "ninety seconds, same in the host", 90, false, true, false },
        { "expired, same in the host", -30, false, true, false },
        { "not a JWT", 0, true, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ApiRun run;
        fakeshop::FakeShop shop(run.server, run.finance);
        const QString held = c.held ? tokenWith(c.held) : QStringLiteral("opaque-token");
        const QString newer = tokenWith(3600, QStringLiteral("newer"));
        const QString renewed = tokenWith(3600, QStringLiteral("renewed"));
        run.shopApi().setToken(held);
        run.authTokens = { c.hostHasNewer ? newer : held };
        run.refreshed = { renewed };
        ASSERT_TRUE(run.shop([](ApiService& api) { return api.getAddressList(); }).value().ok);
        const QByteArray sent = run.server.requests().last().header("Authorization");
        EXPECT_EQ(run.hostCalls.contains("refreshAuthToken"), c.expectRefresh);
        if (c.expectRefresh)
            EXPECT_EQ(sent, renewed.toLatin1());
        else
            EXPECT_EQ(sent, (c.expectNewer ? newer : held).toLatin1());
        if (c.held == 360 || c.held == 0) {
            EXPECT_TRUE(run.hostCalls.isEmpty()) << run.hostCalls.join(',').toStdString();
        }
    }
}

TEST(ShopApiServiceTokens, RefusalsRefreshOnceAndRepeatOnce)
{
    ApiRun run;
    run.finance.setRequireBearer(true);
    run.finance.addShopOrder(
        QStringLiteral("O-1"), QStringLiteral("3"), QStringLiteral("USDT"), QStringLiteral("a@b.co"));
    const QString stale = run.revoked();
    const QString fresh = run.valid();
    run.shopApi().setToken(stale);
    run.authTokens = { stale };
    run.refreshed = { fresh };
    run.refreshDelayMs = 300;

    // Two requests refused together: one refresh, both repeated with the new token.
    std::optional<ApiReply> first, second;
    const auto query = [](ApiService& api) { return api.queryTolvanaPayment(QStringLiteral("O-1"), std::nullopt); };
    run.shopStart(query, &first);
    run.shopStart(query, &second);
    run.finish(first);
    run.finish(second);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->ok);
    EXPECT_TRUE(second->ok);
    EXPECT_EQ(run.hostCalls.count("refreshAuthToken"), 1);
    EXPECT_EQ(run.server.requestCount(fakefinance::FakeFinance::kShopQuery), 4);
    EXPECT_EQ(run.server.requests().last().header("Authorization"), fresh.toLatin1());

    // A repeat refused again is not refreshed again; the caller gets the first refusal.
    run.finance.revoke(fresh);
    const QString alsoRevoked = run.revoked();
    run.refreshed = { alsoRevoked };
    run.finance.failNext(fakefinance::FakeFinance::kShopQuery, 403, "{}", 2);
    const int before = run.server.requestCount(fakefinance::FakeFinance::kShopQuery);
    const auto refused = run.shop(query);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(run.server.requestCount(fakefinance::FakeFinance::kShopQuery), before + 2);
    EXPECT_EQ(run.hostCalls.count("refreshAuthToken"), 2);
}

TEST(ShopApiServiceTokens, ARefreshThatYieldsTheSameTokenDoesNotRepeat)
{
    ApiRun run;
    run.finance.setRequireBearer(true);
    run.finance.addShopOrder(
        QStringLiteral("O-1"), QStringLiteral("3"), QStringLiteral("USDT"), QStringLiteral("a@b.co"));
    const QString stale = run.revoked();
    run.shopApi().setToken(stale);
    run.authTokens = { stale };
    run.refreshed = { stale };
    const auto refused
        = run.shop([](ApiService& api) { return api.queryTolvanaPayment(QStringLiteral("O-1"), std::nullopt); });
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(run.hostCalls.count("refreshAuthToken"), 1);
    EXPECT_EQ(run.server.requestCount(fakefinance::FakeFinance::kShopQuery), 1) << "the same token is not sent again";
}

TEST(ShopApiServiceTokens, NoTokenInAnyChannelSendsNoAuthorization)
{
    ApiRun run;
    fakeshop::FakeShop shop(run.server, run.finance);
    run.authTokens = { QString() };
    {
        veneer::EngineContext::Scope scope(run.engine.context());
        ApiService::instance().initTokenFromNative();
    }
    ASSERT_TRUE(run.shop([](ApiService& api) { return api.getProductCategories(); }).value().ok);
    EXPECT_FALSE(run.shopApi().hasToken());
    EXPECT_FALSE(run.server.requests().last().headers.contains("authorization"));
    EXPECT_EQ(run.server.requests().last().header("Referer"), "website");
    EXPECT_TRUE(run.server.requests().last().headers.contains("x-appid"));
}
