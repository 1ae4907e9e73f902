#pragma once
// The "touchgate" plug-in as the host registers it on every screen engine,
// without linking its library: a stand-in on the plug-in's channel, under the
// plug-in's key, that opens libTouchgate.so from the bundle folder at the first
// method call on it and hands that call, and every later one, to a delegate of
// the plug-in's own. While the library cannot be opened, each call is answered
// with the error kUnavailable (the first failure is logged) and the next call
// tries again. Main thread only, as every channel's handler.
#include "veneer/MethodCallDelegate.h"
#include "veneer/PluginRegistrar.h"

#include <memory>

class LazyTouchgatePlugin : public veneer::MethodCallDelegate {
public:
    static constexpr const char* kUnavailable = "UNAVAILABLE";

    static void registerWithRegistrar(veneer::PluginRegistrar* registrar);
    void handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply result) override;

private:
    std::unique_ptr<veneer::MethodCallDelegate> plugin_;
};
