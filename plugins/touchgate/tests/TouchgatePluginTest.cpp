#include "touchgate/TouchgatePlugin.h"

#include "harness/TestSupport.h"
#include "os/Config.h"
#include "veneer/Engine.h"
#include "veneer/MethodChannel.h"

#include <gtest/gtest.h>
#include <optional>

using namespace veneer;

namespace {

MethodResponse callTouchgate(Engine& engine, const QString& method, const QVariant& args = {})
{
    std::optional<MethodResponse> response;
    MethodChannel(engine.context()->messenger(), QStringLiteral("touchgate"))
        .invokeMethod(method, args, [&](const MethodResponse& r) { response = r; });
    testsupport::runUntil([&] { return response.has_value(); });
    return response.value_or(MethodResponse::error(QStringLiteral("NO_ANSWER"), {}));
}

void registerOn(Engine& engine)
{
    TouchgatePlugin::registerWithRegistrar(engine.registrarForPlugin(QString::fromLatin1(TouchgatePlugin::kPluginKey)));
}

} // namespace

TEST(TouchgatePlugin, AnswersThePlatformVersionUnchanged)
{
    Config::instance().set(QStringLiteral("device.systemVersion"), QStringLiteral("17.5.1"));
    Engine engine(QStringLiteral("screen"));
    registerOn(engine);
    EXPECT_TRUE(engine.hasPlugin(QStringLiteral("TouchgatePlugin")));
    for (const QVariant& args : { QVariant(), QVariant(QVariantMap { { QStringLiteral("x"), 1 } }), QVariant(7) }) {
        const MethodResponse r = callTouchgate(engine, QStringLiteral("getPlatformVersion"), args);
        ASSERT_TRUE(r.isSuccess());
        EXPECT_EQ(r.value, QVariant(QStringLiteral("iOS 17.5.1")));
    }
    Config::instance().set(QStringLiteral("device.systemVersion"), QStringLiteral(" 18.0 "));
    EXPECT_EQ(
        callTouchgate(engine, QStringLiteral("getPlatformVersion")).value, QVariant(QStringLiteral("iOS  18.0 ")));
}

TEST(TouchgatePlugin, OtherMethodNamesAreNotImplemented)
{
    Engine engine(QStringLiteral("screen"));
    registerOn(engine);
    for (const char* name :
        { "getplatformversion", " getPlatformVersion", "getPlatformVersion ", "", "authenticate" }) {
        EXPECT_EQ(callTouchgate(engine, QString::fromLatin1(name)).kind, MethodResponse::Kind::NotImplemented) << name;
    }
}

TEST(TouchgatePlugin, EachEngineHasItsOwnChannel)
{
    Engine first(QStringLiteral("first"));
    Engine second(QStringLiteral("second"));
    Engine unregistered(QStringLiteral("launch_engine"));
    registerOn(first);
    registerOn(second);
    first.destroyContext();
    EXPECT_TRUE(callTouchgate(second, QStringLiteral("getPlatformVersion")).isSuccess());
    EXPECT_EQ(
        callTouchgate(unregistered, QStringLiteral("getPlatformVersion")).kind, MethodResponse::Kind::MissingHandler);
}
