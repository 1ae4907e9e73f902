// The opener of the map kit (the library tolvana_maps_kit), linked by the
// program in place of the map library itself.
#include "maps/MapKit.h"

#include "os/BundleBackend.h"

namespace maps {

MapKit* kit()
{
    return openBundleBackendOnce<MapKit>(QStringLiteral("libtolvana_maps.so"), "tolvana_maps_kit",
        QStringLiteral("[Maps] no map kit, maps and locations are off: "), nullptr);
}

} // namespace maps
