#include "shell/ChannelRetry.h"

#include "api/HostCall.h"
#include "harness/TestSupport.h"
#include "os/Clock.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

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

namespace {

// Lives in a coroutine's frame: its end says that the frame was freed.
struct FrameMark {
    bool* freed;
    ~FrameMark() { *freed = true; }
};

struct Ending {
    std::optional<MethodResponse> response;
    std::optional<bool> waited;
    bool freed = false;
};

QCoro::Task<void> callOn(MethodChannel channel, bool retry, Ending* out)
{
    FrameMark mark { &out->freed };
    out->response = co_await (retry ? shell::invokeMethodWithRetry(channel, QStringLiteral("getPreference"))
                                    : shellapi::callHost(channel, QStringLiteral("getPreference")));
}

QCoro::Task<void> waitOn(veneer::EngineContext* engine, Ending* out)
{
    FrameMark mark { &out->freed };
    out->waited = co_await shellapi::waitMs(60'000, engine);
}

} // namespace

// Each await parked on the engine resumes when the engine ends, before the
// main queue turns again, and its coroutine runs to its end.
TEST(ChannelRetry, AnEngineThatEndsEndsTheCallsAndWaitsParkedOnIt)
{
    enum class Kind { Call, CallWithRetry, Wait };
    const struct {
        const char* what;
        Kind kind;
    } cases[] = {
        { "a call the host holds unanswered", Kind::Call },
        { "a retried call between two attempts", Kind::CallWithRetry },
        { "a wait on the engine's clock", Kind::Wait },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::VirtualTime time;
        auto engine = std::make_unique<veneer::Engine>(QStringLiteral("ending"));
        std::vector<MethodReply> held; // outlives the engine: the host never answers
        if (c.kind == Kind::Call)
            MethodChannel(engine->messenger(), kChannel).setMethodCallHandler([&](const MethodCall&, MethodReply r) {
                held.push_back(std::move(r));
            });
        Ending out;
        {
            veneer::EngineContext::Scope scope(engine->context());
            const MethodChannel channel(engine->context()->messenger(), kChannel);
            if (c.kind == Kind::Wait)
                waitOn(engine->context(), &out);
            else
                callOn(channel, c.kind == Kind::CallWithRetry, &out);
        }
        // The call reaches the host (or finds no handler) and then parks.
        ASSERT_TRUE(testsupport::runUntil(
            [&] { return c.kind == Kind::Wait || !held.empty() || time.clock().pendingTimers() > 0; }));
        ASSERT_FALSE(out.freed);

        engine.reset();
        if (c.kind == Kind::Wait) {
            EXPECT_EQ(out.waited, std::optional<bool>(false));
        } else {
            ASSERT_TRUE(out.response.has_value());
            EXPECT_FALSE(out.response->isSuccess());
            if (c.kind == Kind::Call)
                EXPECT_EQ(out.response->code, QString::fromLatin1(MethodResponse::kNoReply));
        }
        EXPECT_TRUE(out.freed);
    }
}
