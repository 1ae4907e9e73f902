// The opener of the map kit (the library tolvana_maps_kit), linked by the
// program in place of the map library itself.
#include "maps/MapKit.h"

#include "os/BundleBackend.h"
#include "os/Log.h"

namespace maps {

MapKit* kit()
{
    static MapKit* const opened = []() -> MapKit* {
        QString why;
        MapKit* found = openBundleBackend<MapKit>(QStringLiteral("libtolvana_maps.so"), "tolvana_maps_kit", &why);
        if (!found)
            Log::error(QStringLiteral("[Maps] no map kit, maps and locations are off: ") + why);
        return found;
    }();
    return opened;
}

} // namespace maps
