#include "touchgate/TouchgatePlugin.h"

#include "os/Device.h"
#include "veneer/MethodChannel.h"

#include <memory>

void TouchgatePlugin::registerWithRegistrar(veneer::PluginRegistrar* registrar)
{
    if (!registrar)
        return;
    veneer::MethodChannel channel(registrar->messenger(), QString::fromLatin1(kChannelName));
    registrar->addMethodCallDelegate(std::make_shared<TouchgatePlugin>(), channel);
}

void TouchgatePlugin::handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply result)
{
    if (call.method == QLatin1String("getPlatformVersion"))
        result.success(QStringLiteral("iOS ") + systemVersion());
    else
        result.notImplemented();
}

QString TouchgatePlugin::systemVersion()
{
    return Device::current().systemVersion();
}

veneer::MethodCallDelegate* tolvana_touchgate_delegate()
{
    return new TouchgatePlugin;
}
