#pragma once
// The map kit as a program reaches it without linking this library: kit()
// opens libtolvana_maps.so from the bundle folder at the first map, position,
// geocoder or map-application call, so that the program starts without it.
// The library exports one function, tolvana_maps_kit, returning the MapKit
// below; what it makes is then used through its virtual functions and the
// inline ones of the headers (the value types of MapTypes.h need no library).
// Tests and code that link the library may use its classes directly. Main
// thread only.
#include "maps/MapApps.h"

#include <QUrl>
#include <functional>

class QObject;
class QWidget;

namespace maps {

class Geocoder;
class LocationManager;
class MapView;

class MapKit {
public:
    // The version both sides are built with; a library of another one is not
    // used. version() stays the first entry of the table, so that a library
    // of any version answers it.
    static constexpr int kVersion = 1;
    virtual int version() const = 0;

    virtual MapView* mapView(QWidget* parent) = 0;
    virtual LocationManager* locationManager(QObject* parent) = 0;
    virtual Geocoder* geocoder(QObject* parent) = 0;
    // MapApps' functions.
    virtual bool canOpenURL(const QUrl& url) = 0;
    virtual void openURL(const QUrl& url, const std::function<void(bool success)>& completion) = 0;
    virtual bool openInMaps(const MapItem& item, const MapLaunchOptions& options) = 0;

protected:
    ~MapKit() = default;
};

// The kit, opened at the first call; null when the library cannot be opened
// (said once in the log, with why).
MapKit* kit();

} // namespace maps
