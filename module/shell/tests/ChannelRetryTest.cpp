#include "shell/ChannelRetry.h"

#include "harness/TestSupport.h"
#include "os/Clock.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <gtest/gtest.h>
#include <optional>

using veneer::MethodCall;
using veneer::MethodChannel;
using veneer::MethodReply;
using veneer::MethodResponse;

namespace {

const QString kChannel = QStringLiteral("com.oru.chat/finance");

struct Outcome {
    std::optional<MethodResponse> response;
    qint64 doneAtMs = -1;
    QList<qint64> callTimes;
};

QCoro::Task<void> callWithRetry(veneer::Engine* engine, Outcome* outcome, qint64 start)
{
    outcome->response = co_await shell::invokeMethodWithRetry(
        MethodChannel(engine->context()->messenger(), kChannel), QStringLiteral("getPreference"));
    outcome->doneAtMs = Clock::current().nowMs() - start;
}

} // namespace

// Each case: how the host answers the n-th call (0-based) at relative time t,
// and what the caller finally gets.
TEST(ChannelRetry, RetriesOnlyWhileTheOtherSideIsMissing)
{
    struct Case {
        const char* what;
        qint64 handlerFromMs; // before this the host has no handler at all
        std::function<void(MethodReply)> answer;
        int expectedCalls;
        qint64 expectedDoneMs;
        MethodResponse::Kind expectedKind;
        QString expectedCode;
    };
    const QList<Case> cases {
        { "handler installed 300 ms late", 300, [](MethodReply r) { r.success(QStringLiteral("ko")); }, 3, 360,
            MethodResponse::Kind::Success, {} },
        { "channel-error six times", 0,
            [](MethodReply r) { r.error(QStringLiteral("channel-error"), QStringLiteral("not ready")); }, 6, 3720,
            MethodResponse::Kind::Error, QStringLiteral("channel-error") },
        { "not implemented is like no handler", 0, [](MethodReply r) { r.notImplemented(); }, 6, 3720,
            MethodResponse::Kind::NotImplemented, {} },
        { "other platform error is not retried", 0,
            [](MethodReply r) { r.error(QStringLiteral("FAILED"), QStringLiteral("no")); }, 1, 0,
            MethodResponse::Kind::Error, QStringLiteral("FAILED") },
        { "null success is an answer", 0, [](MethodReply r) { r.success(); }, 1, 0, MethodResponse::Kind::Success, {} },
    };
    for (const Case& c : cases) {
        testsupport::VirtualTime time;
        veneer::Engine engine(QStringLiteral("retry"));
        Outcome outcome;
        const qint64 start = Clock::current().nowMs();
        bool installed = false;
        const auto install = [&] {
            MethodChannel(engine.messenger(), kChannel).setMethodCallHandler([&](const MethodCall&, MethodReply reply) {
                outcome.callTimes.append(Clock::current().nowMs() - start);
                c.answer(reply);
            });
            installed = true;
        };
        if (c.handlerFromMs == 0)
            install();
        {
            veneer::EngineContext::Scope scope(engine.context());
            callWithRetry(&engine, &outcome, start);
        }
        for (qint64 t = 0; !outcome.response && t < 6000; t += 10) {
            time.advance(10);
            if (!installed && Clock::current().nowMs() - start >= c.handlerFromMs)
                install();
        }
        ASSERT_TRUE(outcome.response.has_value()) << c.what;
        EXPECT_EQ(outcome.response->kind, c.expectedKind) << c.what;
        EXPECT_EQ(outcome.response->code, c.expectedCode) << c.what;
        EXPECT_EQ(outcome.callTimes.size() + (c.handlerFromMs > 0 ? 2 : 0), c.expectedCalls) << c.what;
        // Within one slice of the virtual clock's stepping.
        EXPECT_NEAR(double(outcome.doneAtMs), double(c.expectedDoneMs), 10.0) << c.what;
    }
}

TEST(ChannelRetry, ClassifiesFailures)
{
    EXPECT_TRUE(shell::ChannelRetry::isRetryable(MethodResponse::missingHandler(kChannel)));
    EXPECT_TRUE(shell::ChannelRetry::isRetryable(MethodResponse::notImplemented()));
    EXPECT_TRUE(shell::ChannelRetry::isRetryable(MethodResponse::error(QStringLiteral("channel-error"), {})));
    EXPECT_FALSE(shell::ChannelRetry::isRetryable(MethodResponse::error(QStringLiteral("Channel-Error"), {})));
    EXPECT_FALSE(
        shell::ChannelRetry::isRetryable(MethodResponse::error(QString::fromLatin1(MethodResponse::kCodecError), {})));
}
