#pragma once
// Shared set-up of the start-up tests: engines load the test module, the
// product tokens and language start empty, and helpers call a host channel
// from the module's side or record what the host sends to the module.
#include "app/LanguageManager.h"
#include "app/ScreenHostServices.h"
#include "app/VeneerEngineManager.h"
#include "harness/ChannelCall.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Config.h"
#include "veneer/Engine.h"
#include "veneer/MethodChannel.h"

#include <gtest/gtest.h>
#include <optional>

class HostAppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
        ScreenHostServices::reset();
        ScreenHostServices::setUrlOpener([this](const QUrl& url) {
            openedUrls.append(url.toString());
            return true;
        });
        EmailLoginAPIManager::sharedInstance().clearTokens();
        LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
        AppHooks::setExitAndGotoLogin([this](bool forget) { exitCalls.append(forget); });
    }
    void TearDown() override
    {
        VeneerEngineManager::sharedInstance().destroyAllEngines();
        AppHooks::setExitAndGotoLogin({});
        ScreenHostServices::reset();
        testsupport::drainEvents();
    }

    // A call from the module's side of the engine, as the hosted screen makes it.
    static veneer::MethodResponse call(
        veneer::Engine* engine, const QString& channel, const QString& method, const QVariant& args = {})
    {
        return testsupport::callChannel(engine->context()->messenger(), channel, method, args)
            .value_or(veneer::MethodResponse::error(QStringLiteral("NO_ANSWER"), {}));
    }

    // Records the calls the host makes to the module on a channel.
    struct ModuleListener {
        QList<veneer::MethodCall> calls;
        void listen(veneer::Engine* engine, const QString& channel)
        {
            veneer::MethodChannel(engine->context()->messenger(), channel)
                .setMethodCallHandler([this](const veneer::MethodCall& c, veneer::MethodReply reply) {
                    calls.append(c);
                    reply.success();
                });
        }
    };

    QStringList openedUrls;
    QList<bool> exitCalls;
};
