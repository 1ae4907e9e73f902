#pragma once
// The "touchgate" plug-in: one method channel per engine, answering
// "getPlatformVersion" with the system's name and version; every other method
// is not implemented. Stateless; each registration makes its own channel and
// instance, kept by the engine's registrar.
#include "veneer/MethodCallDelegate.h"
#include "veneer/PluginRegistrar.h"

#include <QString>

#define TOUCHGATE_EXPORT __attribute__((visibility("default")))

class TOUCHGATE_EXPORT TouchgatePlugin : public veneer::MethodCallDelegate {
public:
    static constexpr const char* kPluginKey = "TouchgatePlugin";
    static constexpr const char* kChannelName = "touchgate";

    static void registerWithRegistrar(veneer::PluginRegistrar* registrar);
    void handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply result) override;

    // The device's system version, as the platform reports it (Device).
    static QString systemVersion();
};

// The library's one C entry point, for a host that opens it when the channel is
// first used instead of linking it: a new delegate of the "touchgate" channel,
// owned by the caller.
extern "C" TOUCHGATE_EXPORT veneer::MethodCallDelegate* tolvana_touchgate_delegate();
