#pragma once
// Hand-off to map applications by URL: whether one is installed (its scheme
// answers), opening a URL, and the system map application opened on one place
// with launch options. Installed schemes come from "maps.installedSchemes"
// (tests may set their own); URLs go to the opener, the desktop's by default.
// Main thread only.
#include "maps/MapTypes.h"

#include <QStringList>
#include <QUrl>
#include <functional>

namespace maps {

struct MapItem {
    GeoCoordinate coordinate;
    QString name;
};

struct MapLaunchOptions {
    QString mapType = QStringLiteral("standard");
    bool showsTraffic = true;
    QString directionsMode = QStringLiteral("driving");
};

class MapApps {
public:
    using Opener = std::function<bool(const QUrl& url)>;

    // True when an application that handles the URL's scheme is installed.
    static bool canOpenURL(const QUrl& url);
    // Opens the URL; the completion gets whether it was handed over.
    static void openURL(const QUrl& url, const std::function<void(bool success)>& completion = {});
    // The system map application on one place; the route starts where the
    // application finds the device.
    static bool openInMaps(const MapItem& item, const MapLaunchOptions& options);
    // The "geo:" address the system map application is opened with.
    static QUrl mapItemUrl(const MapItem& item, const MapLaunchOptions& options);

    static void setOpener(Opener opener);
    static void setInstalledSchemes(const QStringList& schemes);
    // Back to the desktop opener and the configured schemes.
    static void reset();
};

} // namespace maps
