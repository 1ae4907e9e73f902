#include "touchgate/TouchgatePlugin.h"

#include "os/Config.h"
#include "veneer/MethodChannel.h"

#include <QSysInfo>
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
    const QString configured = Config::instance().string(QStringLiteral("device.systemVersion"));
    return configured.isEmpty() ? QSysInfo::productVersion() : configured;
}
