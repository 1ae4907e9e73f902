#include "app/GeneratedPluginRegistrant.h"

#include "app/LazyTouchgatePlugin.h"
#include "touchgate/TouchgatePlugin.h"
#include "veneer/Engine.h"

void GeneratedPluginRegistrant::registerWithRegistry(veneer::Engine* engine)
{
    if (!engine || engine->isDestroyed())
        return;
    // The plug-in's library is opened at the first call on its channel: no
    // first screen calls it.
    LazyTouchgatePlugin::registerWithRegistrar(
        engine->registrarForPlugin(QString::fromLatin1(TouchgatePlugin::kPluginKey)));
}
