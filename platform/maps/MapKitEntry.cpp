// The map kit's table, the one entry of this library that a program which
// does not link it calls (MapKit.h).
#include "maps/Geocoder.h"
#include "maps/LocationManager.h"
#include "maps/MapKit.h"
#include "maps/MapView.h"

namespace {

using namespace maps;

class Kit final : public MapKit {
public:
    int version() const override { return kVersion; }
    MapView* mapView(QWidget* parent) override { return new MapView(parent); }
    LocationManager* locationManager(QObject* parent) override { return new LocationManager(parent); }
    Geocoder* geocoder(QObject* parent) override { return new Geocoder(parent); }
    bool canOpenURL(const QUrl& url) override { return MapApps::canOpenURL(url); }
    void openURL(const QUrl& url, const std::function<void(bool)>& completion) override
    {
        MapApps::openURL(url, completion);
    }
    bool openInMaps(const MapItem& item, const MapLaunchOptions& options) override
    {
        return MapApps::openInMaps(item, options);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT maps::MapKit* tolvana_maps_kit()
{
    static Kit kit;
    return &kit;
}
