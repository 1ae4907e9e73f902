#include "app/GeneratedPluginRegistrant.h"
#include "app/LazyTouchgatePlugin.h"
#include "harness/TestSupport.h"
#include "os/Config.h"
#include "veneer/Engine.h"
#include "veneer/MethodChannel.h"

#include <gtest/gtest.h>
#include <vector>

using namespace veneer;

namespace {

// Sends the calls one after another from the module's side of the engine, as
// hosted screens do, before any answer can arrive; the answers in the order
// they came, once as many as calls came or the wait ran out.
std::vector<MethodResponse> callTouchgate(Engine& engine, const QStringList& methods)
{
    auto responses = std::make_shared<std::vector<MethodResponse>>();
    const MethodChannel channel(engine.context()->messenger(), QStringLiteral("touchgate"));
    for (const QString& method : methods)
        channel.invokeMethod(method, {}, [responses](const MethodResponse& r) { responses->push_back(r); });
    testsupport::runUntil([&] { return responses->size() >= size_t(methods.size()); });
    testsupport::drainEvents();
    return *responses;
}

// A screen engine with the host's plug-ins registered, the library not yet opened.
class LazyTouchgateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each case runs in a process of its own (as ctest runs them); in one
        // process with the others the library may have been opened already.
        if (testsupport::isMapped("libTouchgate"))
            GTEST_SKIP() << "another case of this process opened the plug-in library";
        Config::instance().set(QStringLiteral("device.systemVersion"), QStringLiteral("17.5.1"));
        GeneratedPluginRegistrant::registerWithRegistry(&engine);
    }

    Engine engine { QStringLiteral("screen") };
};

} // namespace

TEST_F(LazyTouchgateTest, OpensThePluginAtTheFirstCallAndAnswersAsItDoes)
{
    EXPECT_TRUE(engine.hasPlugin(QStringLiteral("TouchgatePlugin")));
    testsupport::drainEvents();
    EXPECT_FALSE(testsupport::isMapped("libTouchgate")) << "registering does not open the library";

    // Calls sent while nothing is loaded yet: one answer each, in order.
    const auto responses = callTouchgate(engine,
        { QStringLiteral("getPlatformVersion"), QStringLiteral("authenticate"), QStringLiteral("getPlatformVersion"),
            QStringLiteral("getplatformversion") });
    ASSERT_EQ(responses.size(), 4u);
    for (const size_t i : { 0u, 2u }) {
        ASSERT_TRUE(responses[i].isSuccess()) << i << " " << responses[i].code.toStdString();
        EXPECT_EQ(responses[i].value, QVariant(QStringLiteral("iOS 17.5.1")));
    }
    for (const size_t i : { 1u, 3u })
        EXPECT_EQ(responses[i].kind, MethodResponse::Kind::NotImplemented) << i;
    EXPECT_TRUE(testsupport::isMapped("libTouchgate"));

    // Another engine gets a plug-in of its own from the opened library.
    Engine other(QStringLiteral("other"));
    GeneratedPluginRegistrant::registerWithRegistry(&other);
    engine.destroyContext();
    const auto later = callTouchgate(other, { QStringLiteral("getPlatformVersion") });
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].value, QVariant(QStringLiteral("iOS 17.5.1")));
}

TEST_F(LazyTouchgateTest, WithoutTheLibraryEachCallGetsAnErrorAndTheFirstFailureIsLogged)
{
    {
        const testsupport::EmptyBundle emptyBundle;
        testsupport::LogCapture log;

        const auto responses = callTouchgate(engine,
            { QStringLiteral("getPlatformVersion"), QStringLiteral("authenticate"),
                QStringLiteral("getPlatformVersion") });
        ASSERT_EQ(responses.size(), 3u);
        for (const MethodResponse& r : responses) {
            EXPECT_TRUE(r.isError());
            EXPECT_EQ(r.code, QString::fromLatin1(LazyTouchgatePlugin::kUnavailable));
        }
        EXPECT_EQ(log.lines().filter(QStringLiteral("[Touchgate] the plug-in library cannot be opened: ")).size(), 1)
            << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(testsupport::isMapped("libTouchgate"));
    }

    // Once the library is there, the next call opens it.
    const auto after = callTouchgate(engine, { QStringLiteral("getPlatformVersion") });
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].value, QVariant(QStringLiteral("iOS 17.5.1")));
}
