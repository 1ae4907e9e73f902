// Keep-alive, link-loss detection and automatic re-login in virtual time.
#include "ImCoreFixture.h"
#include "im/core/AutoReLoginDaemon.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/KeepAliveDaemon.h"
#include "os/Clock.h"

using testsupport::runUntil;

namespace {
ClientCoreSDK& core()
{
    return ClientCoreSDK::sharedInstance();
}
}

using KeepAliveTest = ImCoreFixture;

TEST_F(KeepAliveTest, AnsweredKeepAlivesKeepTheLinkUp)
{
    ASSERT_EQ(login(), 0);
    advance(60000);
    EXPECT_EQ(server->countOfType(1), 12) << "one every 5 s";
    EXPECT_EQ(events->linkCloses, 0);
    EXPECT_TRUE(core().isConnectedToServer());
}

TEST_F(KeepAliveTest, SilenceEndsTheLinkOnceThenReLoginRepeatsUntilAnswered)
{
    server->setKeepAliveSilent(true);
    ASSERT_EQ(login(), 0);
    // First keep-alive at +5 s; the check every 2 s finds 8 s of silence at +14 s.
    advance(13000);
    EXPECT_EQ(events->linkCloses, 0);
    advance(1000);
    EXPECT_EQ(events->linkCloses, 1);
    EXPECT_FALSE(KeepAliveDaemon::sharedInstance().isKeepAliveRunning());
    EXPECT_TRUE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());

    server->setLoginSilent(true);
    for (int attempt = 2; attempt <= 4; ++attempt) {
        advanceRaw(1000);
        testsupport::drainEvents(10);
        EXPECT_EQ(server->countOfType(0), attempt - 1) << "not before the interval";
        advanceRaw(1000);
        ASSERT_TRUE(runUntil([&] { return server->countOfType(0) == attempt; })) << attempt;
    }
    server->setLoginSilent(false);
    server->setKeepAliveSilent(false);
    advanceRaw(2000);
    ASSERT_TRUE(runUntil([&] { return events->loginCodes.size() == 2; }));
    EXPECT_EQ(events->calls, (QStringList { "login:0", "linkClose:-1", "login:0" }));
    EXPECT_FALSE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
    advance(10000);
    EXPECT_EQ(server->countOfType(0), 5) << "no attempts once logged in";
    EXPECT_EQ(events->linkCloses, 1);
}

TEST_F(KeepAliveTest, ReLoginGoesOnThroughRefusalsAndStopsAtTheFirstAcceptance)
{
    ASSERT_EQ(login(), 0);
    server->setForcedLoginCode(500);
    server->dropConnection(uid);
    ASSERT_TRUE(runUntil([&] { return events->linkCloses == 1; })) << "a disconnect is noticed at once";
    EXPECT_FALSE(KeepAliveDaemon::sharedInstance().isKeepAliveRunning());
    for (int i = 1; i <= 3; ++i) {
        advanceRaw(2000);
        ASSERT_TRUE(runUntil([&] { return events->loginCodes.size() == 1 + i; }));
        EXPECT_EQ(events->loginCodes.last(), 500);
    }
    EXPECT_TRUE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
    server->setForcedLoginCode(std::nullopt);
    advanceRaw(2000);
    ASSERT_TRUE(runUntil([&] { return events->loginCodes.size() == 5; }));
    EXPECT_EQ(events->loginCodes.last(), 0);
    EXPECT_FALSE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
    EXPECT_EQ(events->linkCloses, 1);
}

TEST_F(KeepAliveTest, TimeOutCheckWaitsForTheFirstKeepAliveAfterAStart)
{
    KeepAliveDaemon& daemon = KeepAliveDaemon::sharedInstance();
    int losses = 0;
    daemon.setNetworkConnectionLostObserver([&] { ++losses; });
    daemon.start(false);
    EXPECT_TRUE(daemon.isInitialedForKeepAlive());
    advanceRaw(4000);
    EXPECT_TRUE(daemon.isInitialedForKeepAlive());
    advanceRaw(1000);
    EXPECT_FALSE(daemon.isInitialedForKeepAlive()) << "armed by the first keep-alive";
    advanceRaw(8000);
    EXPECT_EQ(losses, 0);
    advanceRaw(1000);
    EXPECT_EQ(losses, 1) << "at the first check 8 s after it";
    EXPECT_FALSE(daemon.isKeepAliveRunning());
    daemon.setNetworkConnectionLostObserver({});
}

TEST_F(KeepAliveTest, LinkIsDeclaredLostAtTheFirstCheckAtLeastTheTimeOutAfterTheLastSign)
{
    // Checks run every 2 s from the start; the first keep-alive (one interval in) arms them.
    const struct {
        int intervalMs;
        qint64 lostAtMs;
    } cases[] = { { 5000, 14000 }, { 6000, 14000 }, { 4000, 12000 } };
    KeepAliveDaemon& daemon = KeepAliveDaemon::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intervalMs);
        KeepAliveDaemon::setKEEP_ALIVE_INTERVAL(c.intervalMs);
        auto lostAt = std::make_shared<qint64>(-1);
        const qint64 start = Clock::current().nowMs();
        daemon.setNetworkConnectionLostObserver([lostAt, start] { *lostAt = Clock::current().nowMs() - start; });
        daemon.start(false);
        for (int s = 0; s < 20 && *lostAt < 0; ++s)
            advanceRaw(1000);
        EXPECT_EQ(*lostAt, c.lostAtMs);
    }
    daemon.setNetworkConnectionLostObserver({});
    KeepAliveDaemon::setKEEP_ALIVE_INTERVAL(5000);
}
