#include "harness/TestSupport.h"
#include "os/DispatchQueue.h"
#include "veneer/Engine.h"
#include "veneer/EventChannel.h"
#include "veneer/MethodChannel.h"
#include "veneer/StandardMessageCodec.h"
#include "veneer/StandardMethodCodec.h"

#include <QPoint>
#include <gtest/gtest.h>
#include <optional>

using namespace veneer;

namespace {

// An engine that never runs a module: the test plays the module's side
// through the context's messenger.
struct Sides {
    Engine engine { QStringLiteral("channels"), QStringLiteral("no-such-module") };
    BinaryMessenger* host() { return engine.messenger(); }
    BinaryMessenger* module() { return engine.context()->messenger(); }
};

std::optional<MethodResponse> call(const MethodChannel& channel, const QString& method, const QVariant& args = {})
{
    std::optional<MethodResponse> response;
    channel.invokeMethod(method, args, [&](const MethodResponse& r) { response = r; });
    EXPECT_FALSE(response.has_value()) << "answered synchronously";
    testsupport::runUntil([&] { return response.has_value(); });
    return response;
}

} // namespace

TEST(MethodChannel, CallWithoutHandlerFailsAsMissingHandler)
{
    Sides sides;
    for (BinaryMessenger* from : { sides.host(), sides.module() }) {
        const auto r = call(MethodChannel(from, QStringLiteral("com.oru.chat/nobody")), QStringLiteral("anything"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->kind, MethodResponse::Kind::MissingHandler);
        EXPECT_TRUE(r->isMissing());
    }
}

TEST(MethodChannel, RepliesReachTheCallerWithTheirKind)
{
    Sides sides;
    MethodChannel(sides.module(), QStringLiteral("c")).setMethodCallHandler([](const MethodCall& c, MethodReply reply) {
        if (c.method == QLatin1String("value"))
            reply.success(QVariantMap { { QStringLiteral("echo"), c.arguments } });
        else if (c.method == QLatin1String("error"))
            reply.error(QStringLiteral("PICK_FAILED"), QStringLiteral("选择失败"), 42);
        else
            reply.notImplemented();
    });
    const MethodChannel host(sides.host(), QStringLiteral("c"));

    auto r = call(host, QStringLiteral("value"), qlonglong(3));
    ASSERT_TRUE(r && r->isSuccess());
    EXPECT_EQ(r->value.toMap().value(QStringLiteral("echo")).metaType().id(), QMetaType::LongLong);

    r = call(host, QStringLiteral("error"));
    ASSERT_TRUE(r && r->isError());
    EXPECT_EQ(r->code, QStringLiteral("PICK_FAILED"));
    EXPECT_EQ(r->message, QStringLiteral("选择失败"));
    EXPECT_EQ(r->details, QVariant(42));

    r = call(host, QStringLiteral("other"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, MethodResponse::Kind::NotImplemented);
}

TEST(MethodChannel, LaterHandlerReplacesEarlierAndAnswersCountOnce)
{
    Sides sides;
    const MethodChannel moduleSide(sides.module(), QStringLiteral("c"));
    moduleSide.setMethodCallHandler([](const MethodCall&, MethodReply reply) { reply.success(1); });
    moduleSide.setMethodCallHandler([](const MethodCall&, MethodReply reply) {
        reply.success(2);
        reply.success(3);
        reply.error(QStringLiteral("LATE"));
    });
    int answers = 0;
    QVariant value;
    MethodChannel(sides.host(), QStringLiteral("c"))
        .invokeMethod(QStringLiteral("m"), {}, [&](const MethodResponse& r) {
            ++answers;
            value = r.value;
        });
    testsupport::drainEvents(20);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(value, QVariant(2));

    moduleSide.setMethodCallHandler({});
    const auto r = call(MethodChannel(sides.host(), QStringLiteral("c")), QStringLiteral("m"));
    EXPECT_EQ(r->kind, MethodResponse::Kind::MissingHandler);
}

TEST(MethodChannel, HandlerMayAnswerLaterFromAnotherThread)
{
    Sides sides;
    MethodChannel(sides.host(), QStringLiteral("c")).setMethodCallHandler([](const MethodCall&, MethodReply reply) {
        DispatchQueue::global().async([reply] { reply.success(QStringLiteral("later")); });
    });
    const auto r = call(MethodChannel(sides.module(), QStringLiteral("c")), QStringLiteral("m"));
    ASSERT_TRUE(r && r->isSuccess());
    EXPECT_EQ(r->value, QVariant(QStringLiteral("later")));
}

TEST(MethodChannel, BadBytesGiveACodecErrorToTheCaller)
{
    Sides sides;
    bool handlerRan = false;
    MethodChannel(sides.module(), QStringLiteral("c")).setMethodCallHandler([&](const MethodCall&, MethodReply reply) {
        handlerRan = true;
        reply.success();
    });
    // A raw call that is not a method call: answered with a codec error, the handler never sees it.
    std::optional<QByteArray> raw;
    sides.host()->send(QStringLiteral("c"), QByteArray::fromHex("07ff"),
        [&](BinaryMessenger::Outcome outcome, const QByteArray& reply) {
            EXPECT_EQ(outcome, BinaryMessenger::Outcome::Answered);
            raw = reply;
        });
    testsupport::runUntil([&] { return raw.has_value(); });
    ASSERT_TRUE(raw);
    const MethodResponse decoded = StandardMethodCodec::decodeEnvelope(*raw);
    EXPECT_EQ(decoded.code, QString::fromLatin1(MethodResponse::kCodecError));
    EXPECT_FALSE(handlerRan);

    // A reply that is not an envelope reaches a method caller as a codec error.
    sides.module()->setMessageHandler(QStringLiteral("junk"),
        [](const QByteArray&, BinaryMessenger::Reply reply) { reply(QByteArray("\x07\x09", 2)); });
    const auto r = call(MethodChannel(sides.host(), QStringLiteral("junk")), QStringLiteral("m"));
    ASSERT_TRUE(r && r->isError());
    EXPECT_EQ(r->code, QString::fromLatin1(MethodResponse::kCodecError));

    // Arguments the codec cannot carry never leave.
    const auto refused
        = call(MethodChannel(sides.host(), QStringLiteral("c")), QStringLiteral("m"), QVariant::fromValue(QPoint()));
    ASSERT_TRUE(refused && refused->isError());
    EXPECT_EQ(refused->code, QString::fromLatin1(MethodResponse::kCodecError));
    EXPECT_FALSE(handlerRan);
}

TEST(MethodChannel, ModuleSideRunsWithItsEngineContextCurrent)
{
    Sides sides;
    EngineContext* seenByModule = nullptr;
    EngineContext* seenByHost = sides.engine.context();
    MethodChannel(sides.module(), QStringLiteral("c")).setMethodCallHandler([&](const MethodCall&, MethodReply reply) {
        seenByModule = EngineContext::current();
        reply.success();
    });
    MethodChannel(sides.host(), QStringLiteral("h")).setMethodCallHandler([&](const MethodCall&, MethodReply reply) {
        seenByHost = EngineContext::current();
        reply.success();
    });
    call(MethodChannel(sides.host(), QStringLiteral("c")), QStringLiteral("m"));
    call(MethodChannel(sides.module(), QStringLiteral("h")), QStringLiteral("m"));
    EXPECT_EQ(seenByModule, sides.engine.context());
    EXPECT_EQ(seenByHost, nullptr);
    EXPECT_EQ(EngineContext::current(), nullptr);
}

TEST(MethodChannel, DestroyedEngineEndsItsChannels)
{
    Sides sides;
    const MethodChannel hostSide(sides.host(), QStringLiteral("c"));
    int handled = 0;
    MethodChannel(sides.module(), QStringLiteral("c")).setMethodCallHandler([&](const MethodCall&, MethodReply reply) {
        ++handled;
        reply.success();
    });
    // Calls in flight when the engine ends complete with an error, however far they got.
    std::optional<MethodReply> kept;
    MethodChannel(sides.module(), QStringLiteral("held"))
        .setMethodCallHandler([&](const MethodCall&, MethodReply reply) {
            kept = reply; // never answered
        });
    std::optional<MethodResponse> queued, held;
    hostSide.invokeMethod(QStringLiteral("queued"), {}, [&](const MethodResponse& r) { queued = r; });
    MethodChannel(sides.host(), QStringLiteral("held"))
        .invokeMethod(QStringLiteral("m"), {}, [&](const MethodResponse& r) { held = r; });
    testsupport::drainEvents();
    ASSERT_FALSE(held) << "still waiting while the engine lives";
    ASSERT_TRUE(queued);
    queued.reset();
    hostSide.invokeMethod(QStringLiteral("queued"), {}, [&](const MethodResponse& r) { queued = r; });
    sides.engine.destroyContext();
    ASSERT_TRUE(testsupport::runUntil([&] { return queued && held; }));
    for (const MethodResponse& r : { *queued, *held }) {
        EXPECT_TRUE(r.isError());
        EXPECT_EQ(r.code, QString::fromLatin1(MethodResponse::kNoReply));
    }
    EXPECT_EQ(handled, 1) << "the call sent before the end never reaches the module";
    const auto r = call(hostSide, QStringLiteral("after"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, MethodResponse::Kind::MissingHandler);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(sides.engine.view(), nullptr);
}

TEST(MethodChannel, HandlerThatDropsTheCallLeavesNoCallerWaiting)
{
    Sides sides;
    std::optional<MethodReply> kept;
    MethodChannel(sides.host(), QStringLiteral("c"))
        .setMethodCallHandler([&](const MethodCall& call, MethodReply reply) {
            if (call.method == QLatin1String("keep"))
                kept = reply;
        });
    const auto dropped = call(MethodChannel(sides.module(), QStringLiteral("c")), QStringLiteral("drop"));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->code, QString::fromLatin1(MethodResponse::kNoReply));

    // A reply kept for later counts as an answer to come, until its last copy goes.
    std::optional<MethodResponse> later;
    MethodChannel(sides.module(), QStringLiteral("c"))
        .invokeMethod(QStringLiteral("keep"), {}, [&](const MethodResponse& r) { later = r; });
    ASSERT_TRUE(testsupport::runUntil([&] { return kept.has_value(); }));
    const MethodReply copy = *kept;
    kept.reset();
    testsupport::drainEvents();
    EXPECT_FALSE(later);
    copy.success(7);
    ASSERT_TRUE(testsupport::runUntil([&] { return later.has_value(); }));
    EXPECT_TRUE(later->isSuccess());
    EXPECT_EQ(later->value, QVariant(7));
}

TEST(EventChannel, StreamsUntilCancelOrEnd)
{
    Sides sides;
    EventSink sink;
    QVariant listenArgs;
    int cancels = 0;
    EventChannel(sides.host(), QStringLiteral("com.oru.chat/live_stream_events"))
        .setStreamHandler(
            [&](const QVariant& args, EventSink s) {
                listenArgs = args;
                sink = s;
                return std::optional<MethodResponse>();
            },
            [&](const QVariant&) {
                ++cancels;
                return std::optional<MethodResponse>();
            });

    const EventChannel listener(sides.module(), QStringLiteral("com.oru.chat/live_stream_events"));
    QVariantList events;
    QStringList errors;
    bool done = false;
    listener.listen(
        QStringLiteral("args"), [&](const QVariant& e) { events << e; },
        [&](const MethodResponse& e) { errors << e.code; }, [&] { done = true; });
    ASSERT_TRUE(testsupport::runUntil([&] { return sink.isActive(); }));
    EXPECT_EQ(listenArgs, QVariant(QStringLiteral("args")));

    sink.success(QVariantMap { { QStringLiteral("event"), QStringLiteral("connected") } });
    sink.error(QStringLiteral("failed"), QStringLiteral("no camera"));
    sink.success(QVariantMap { { QStringLiteral("kbps"), 2000.0 } });
    ASSERT_TRUE(testsupport::runUntil([&] { return events.size() == 2 && errors.size() == 1; }));
    EXPECT_EQ(events[1].toMap().value(QStringLiteral("kbps")).metaType().id(), QMetaType::Double);
    EXPECT_EQ(errors, QStringList { QStringLiteral("failed") });

    listener.cancel();
    ASSERT_TRUE(testsupport::runUntil([&] { return cancels == 1; }));
    EXPECT_FALSE(sink.isActive());
    sink.success(QStringLiteral("dropped"));
    testsupport::drainEvents();
    EXPECT_EQ(events.size(), 2);

    listener.listen({}, [&](const QVariant& e) { events << e; }, {}, [&] { done = true; });
    ASSERT_TRUE(testsupport::runUntil([&] { return sink.isActive(); }));
    sink.success(3);
    sink.endOfStream();
    ASSERT_TRUE(testsupport::runUntil([&] { return done; }));
    EXPECT_EQ(events.last(), QVariant(3));
}

TEST(EventChannel, ListenWithoutStreamHandlerReportsMissingHandler)
{
    Sides sides;
    std::optional<MethodResponse> failure;
    EventChannel(sides.module(), QStringLiteral("nobody")).listen({}, {}, [&](const MethodResponse& r) {
        failure = r;
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->kind, MethodResponse::Kind::MissingHandler);
}

TEST(EventChannel, RefusedListenReachesTheListenerAndANewListenReplacesTheOld)
{
    Sides sides;
    QList<EventSink> sinks;
    int cancels = 0;
    EventChannel(sides.host(), QStringLiteral("events"))
        .setStreamHandler(
            [&](const QVariant& args, EventSink s) -> std::optional<MethodResponse> {
                if (args == QVariant(QStringLiteral("refuse")))
                    return MethodResponse::error(QStringLiteral("NO_CAMERA"), QStringLiteral("camera busy"));
                sinks << s;
                return std::nullopt;
            },
            [&](const QVariant&) {
                ++cancels;
                return std::optional<MethodResponse>();
            });
    const EventChannel listener(sides.module(), QStringLiteral("events"));

    std::optional<MethodResponse> refusal;
    listener.listen(QStringLiteral("refuse"), {}, [&](const MethodResponse& r) { refusal = r; });
    ASSERT_TRUE(testsupport::runUntil([&] { return refusal.has_value(); }));
    EXPECT_EQ(refusal->code, QStringLiteral("NO_CAMERA"));
    EXPECT_EQ(refusal->message, QStringLiteral("camera busy"));

    QVariantList events;
    listener.listen({}, [&](const QVariant& e) { events << e; });
    ASSERT_TRUE(testsupport::runUntil([&] { return sinks.size() == 1; }));
    listener.listen({}, [&](const QVariant& e) { events << e; });
    ASSERT_TRUE(testsupport::runUntil([&] { return sinks.size() == 2; }));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(sinks[0].isActive());
    sinks[0].success(1);
    sinks[1].success(2);
    ASSERT_TRUE(testsupport::runUntil([&] { return !events.isEmpty(); }));
    testsupport::drainEvents();
    EXPECT_EQ(events, QVariantList { 2 });
}
