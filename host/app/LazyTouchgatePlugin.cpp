#include "app/LazyTouchgatePlugin.h"

#include "os/Log.h"
#include "touchgate/TouchgatePlugin.h"
#include "veneer/MethodChannel.h"
#include "veneer/ModuleLibrary.h"

#include <utility>

namespace {

using MakeDelegate = decltype(&tolvana_touchgate_delegate);

// Null, and why, when the library cannot be opened. It stays loaded once
// opened; a failure is tried again at the next call.
MakeDelegate delegateMaker(QString& reason)
{
    static veneer::ModuleLibrary library(QStringLiteral("Touchgate"));
    const auto make = reinterpret_cast<MakeDelegate>(library.resolve(QStringLiteral("tolvana_touchgate_delegate")));
    if (!make)
        reason = library.errorString().isEmpty() ? QStringLiteral("the library has no plug-in entry point")
                                                 : library.errorString();
    return make;
}

} // namespace

void LazyTouchgatePlugin::registerWithRegistrar(veneer::PluginRegistrar* registrar)
{
    if (!registrar)
        return;
    veneer::MethodChannel channel(registrar->messenger(), QString::fromLatin1(TouchgatePlugin::kChannelName));
    registrar->addMethodCallDelegate(std::make_shared<LazyTouchgatePlugin>(), channel);
}

void LazyTouchgatePlugin::handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply result)
{
    if (!plugin_) {
        QString reason;
        if (const MakeDelegate make = delegateMaker(reason)) {
            plugin_.reset(make());
            if (!plugin_)
                reason = QStringLiteral("the library made no plug-in");
        }
        if (!plugin_) {
            static bool told = false;
            if (!std::exchange(told, true))
                Log::error(QStringLiteral("[Touchgate] the plug-in library cannot be opened: %1").arg(reason));
            result.error(QString::fromLatin1(kUnavailable), QStringLiteral("the touchgate plug-in is not available"));
            return;
        }
    }
    plugin_->handleMethodCall(call, result);
}
