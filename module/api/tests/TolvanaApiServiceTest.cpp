#include "ApiRun.h"

using apitest::ApiRun;

TEST(TolvanaApiService, ProactiveRefreshLead)
{
    const QList<std::pair<qint64, std::optional<qint64>>> cases {
        { 60 * 60'000, 55 * 60'000 }, // 60 min left: refresh 5 min ahead
        { 10 * 60'000, 5 * 60'000 }, // exactly 10 min: still 5 min ahead
        { 5 * 60'000, 4 * 60'000 }, // 5 min left: 20 % lead (60 s)
        { 100'000, 70'000 }, // 20 % would be 20 s: at least 30 s
        { 30'000, 0 },
        { 29'999, std::nullopt },
        { -5'000, std::nullopt },
    };
    for (const auto& [remaining, delay] : cases)
        EXPECT_EQ(TolvanaApiService::proactiveDelayFor(remaining), delay) << remaining;
}

TEST(TolvanaApiService, SendsTheHeldTokenAndRefreshesOnceOn401)
{
    ApiRun run;
    run.finance.setRequireBearer(true);
    const QString stale = run.revoked();
    const QString fresh = run.valid();
    run.authTokens = { stale };
    run.refreshed = { fresh };
    testsupport::LogCapture log;

    const auto reply = run.getEmailCode();
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->ok) << reply->error.toStdString();
    EXPECT_EQ(reply->body.value("code").toInt(), 200);
    EXPECT_EQ(run.bearers(), (QList<QByteArray> { stale.toLatin1(), fresh.toLatin1() }));
    EXPECT_EQ(run.hostCalls.count("refreshAuthToken"), 1);
    EXPECT_EQ(run.hostCalls.count("navigateToLogin"), 0);
    EXPECT_EQ(run.api().token(), fresh);
    EXPECT_TRUE(run.api().hasProactiveRefresh());
    const QString all = log.lines().join('\n');
    EXPECT_FALSE(all.contains(stale) || all.contains(fresh) || all.contains("a@b.co"))
        << "no tokens or query values in the log";
}

TEST(TolvanaApiService, RefreshFailuresSendTheUserToLogin)
{
    struct Case {
        const char* what;
        QStringList refreshed;
        bool renewedTokenRefused; // the server refuses even the renewed token
        int refreshCalls;
        int navigateCalls;
    };
    const QList<Case> cases {
        { "the host cannot refresh", { "", "" }, false, 2, 1 },
        { "the retried request is refused again", { "renewed" }, true, 1, 2 },
    };
    for (const Case& c : cases) {
        ApiRun run;
        run.finance.setRequireBearer(true);
        run.authTokens = { run.revoked() };
        run.refreshed = c.refreshed;
        if (c.renewedTokenRefused)
            run.refreshed = { run.revoked() };
        const qint64 start = Clock::current().nowMs();
        const auto reply = run.getEmailCode();
        ASSERT_TRUE(reply.has_value()) << c.what;
        EXPECT_FALSE(reply->ok) << c.what;
        EXPECT_EQ(reply->status, 401) << c.what;
        EXPECT_EQ(run.hostCalls.count("refreshAuthToken"), c.refreshCalls) << c.what;
        EXPECT_EQ(run.hostCalls.count("navigateToLogin"), c.navigateCalls) << c.what;
        EXPECT_TRUE(run.api().token().isEmpty()) << c.what;
        EXPECT_FALSE(run.api().hasProactiveRefresh()) << c.what;
        if (c.refreshCalls == 2) {
            EXPECT_GE(Clock::current().nowMs() - start, 1000) << "the second attempt waits a second";
        }
    }
}

TEST(TolvanaApiService, ARetryThatFailsOtherwiseKeepsTheUserLoggedIn)
{
    ApiRun run;
    run.finance.setRequireBearer(true);
    run.authTokens = { run.revoked() };
    const QString fresh = run.valid();
    run.refreshed = { fresh };
    // The renewed token is fine, but the server is busy when the request is repeated.
    run.onRefresh = [&] { run.finance.failNext(fakefinance::FakeFinance::kEmailCode, 503, "busy"); };
    const auto reply = run.getEmailCode();
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->status, 401) << "the caller sees the first attempt's error";
    EXPECT_EQ(run.server.requestCount(fakefinance::FakeFinance::kEmailCode), 2);
    EXPECT_EQ(run.hostCalls.count("refreshAuthToken"), 1);
    EXPECT_EQ(run.hostCalls.count("navigateToLogin"), 0);
    EXPECT_EQ(run.api().token(), fresh);
    EXPECT_TRUE(run.api().hasProactiveRefresh());
}

TEST(TolvanaApiService, ConcurrentFailuresShareOneRefreshAndAnotherEnginesTokenIsTakenAsIs)
{
    ApiRun run;
    run.finance.setRequireBearer(true);
    const QString stale = run.revoked();
    const QString fresh = run.valid();
    run.authTokens = { stale };
    run.refreshed = { fresh };
    // The host's renewal takes two seconds, so both 401s surely arrive while it runs.
    run.refreshDelayMs = 2000;
    std::optional<ApiReply> first, second;
    testsupport::LogCapture log;
    run.start(QStringLiteral("a@b.co"), &first);
    run.start(QStringLiteral("c@d.co"), &second);
    // Virtual time stands still until both 401s have reached the client, however
    // slowly the loopback answers on a loaded machine.
    ASSERT_TRUE(testsupport::runUntil([&] { return log.lines().filter(QStringLiteral("[401]")).size() >= 2; }));
    run.finish(first);
    run.finish(second);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->ok);
    EXPECT_TRUE(second->ok);
    EXPECT_EQ(run.hostCalls.count("refreshAuthToken"), 1);

    // Another engine renewed the token meanwhile: the host already holds a different one.
    ApiRun other;
    other.finance.setRequireBearer(true);
    const QString old = other.revoked();
    const QString renewed = other.valid();
    other.authTokens = { old, renewed };
    const auto reply = other.getEmailCode();
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->ok);
    EXPECT_EQ(other.hostCalls.count("refreshAuthToken"), 0);
    EXPECT_EQ(other.api().token(), renewed);
}

TEST(TolvanaApiService, LoginBodyAndTokensWithoutExpiry)
{
    ApiRun run;
    run.authTokens = { QString() };
    run.finance.setNextCode(QStringLiteral("1234"));
    ASSERT_TRUE(run.getEmailCode(QStringLiteral("n@b.co"))->ok);
    EXPECT_TRUE(run.finance.authorizationsSeen().last().isEmpty()) << "no token: no Authorization header";

    // Query values arrive as they were given, whatever reserved characters they hold.
    for (const QString& email :
        { QStringLiteral("user+tag@b.co"), QStringLiteral("a&event=export@b.co"), QStringLiteral("x#y %41@b.co") }) {
        ASSERT_TRUE(run.getEmailCode(email)->ok);
        const QUrlQuery sent = run.server.requests().last().query;
        EXPECT_EQ(sent.queryItems(QUrl::FullyDecoded).size(), 2) << email.toStdString();
        EXPECT_EQ(sent.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded), email);
        EXPECT_EQ(sent.queryItemValue(QStringLiteral("event"), QUrl::FullyDecoded), QStringLiteral("register-login"));
        // A bare "+" would read as a blank on a form-decoding server.
        EXPECT_FALSE(sent.query(QUrl::FullyEncoded).contains(QLatin1Char('+'))) << email.toStdString();
    }

    for (const std::optional<QString>& invite : { std::optional<QString>(), std::optional<QString>(QString()),
             std::optional<QString>(QStringLiteral("INV")) }) {
        std::optional<ApiReply> reply;
        {
            veneer::EngineContext::Scope scope(run.engine.context());
            [](TolvanaApiService& api, std::optional<QString> invite,
                std::optional<ApiReply>* out) -> QCoro::Task<void> {
                *out = co_await api.loginWithEmailCode(QStringLiteral("0000"), QStringLiteral("n@b.co"), invite);
            }(TolvanaApiService::instance(), invite, &reply);
        }
        run.finish(reply);
        ASSERT_TRUE(reply && reply->ok);
        const QJsonObject body = run.finance.lastLoginBody();
        EXPECT_EQ(body.value("device").toString(), "iOS");
        EXPECT_EQ(body.contains("invite_code"), invite && !invite->isEmpty());
    }

    // A token without "exp" is sent but arms no proactive refresh.
    ApiRun plain;
    plain.authTokens = { fakefinance::FakeFinance::makeToken({ { "sub", "x" } }) };
    ASSERT_TRUE(plain.getEmailCode()->ok);
    EXPECT_EQ(plain.bearers().last(), plain.authTokens.value(0).toLatin1());
    EXPECT_FALSE(plain.api().hasProactiveRefresh());
}

TEST(TolvanaApiService, EachEngineHasItsOwnClientAndToken)
{
    ApiRun first;
    ApiRun second;
    first.authTokens = { first.finance.issueTokens(QStringLiteral("one@b.co")).value("token").toString() };
    second.authTokens = { second.finance.issueTokens(QStringLiteral("two@b.co")).value("token").toString() };
    ASSERT_TRUE(first.getEmailCode()->ok);
    ASSERT_TRUE(second.getEmailCode()->ok);
    EXPECT_NE(&first.api(), &second.api());
    EXPECT_EQ(first.api().token(), first.authTokens.value(0));
    EXPECT_EQ(second.api().token(), second.authTokens.value(0));
    EXPECT_NE(first.api().token(), second.api().token());
}
