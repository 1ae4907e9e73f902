#include "app/GeneratedPluginRegistrant.h"

#include "touchgate/TouchgatePlugin.h"
#include "veneer/Engine.h"

void GeneratedPluginRegistrant::registerWithRegistry(veneer::Engine* engine)
{
    if (!engine || engine->isDestroyed())
        return;
    TouchgatePlugin::registerWithRegistrar(
        engine->registrarForPlugin(QString::fromLatin1(TouchgatePlugin::kPluginKey)));
}
