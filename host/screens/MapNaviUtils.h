#pragma once
// Opens a place in a map application: three applications by their URL
// schemes, each replaced by its provider's web page when it is not installed,
// and the system map application, through the map kit (nothing opens
// without it). Values enter the links percent-encoded. Main thread only.
#include "maps/MapTypes.h"

#include <QString>

class MapNaviUtils {
public:
    static void openTencentNavi(double dlat, double dlon, const QString& dname);
    static void openBaiduNavi(double dlat, double dlon, const QString& dname);
    static void openGaoDeNavi(double dlat, double dlon, const QString& dname);
    // The start coordinate does not enter the request: the route starts where
    // the map application finds the device.
    static void openAppleMap(
        const maps::GeoCoordinate& startCoor, const maps::GeoCoordinate& destCoor, const QString& destName);
    static void openURL(const QString& urlText);

    // The link each one opens (installed: the application's, else the web page's).
    static QString tencentNaviUrl(double dlat, double dlon, const QString& dname, bool installed);
    static QString baiduNaviUrl(double dlat, double dlon, const QString& dname, bool installed);
    static QString gaoDeNaviUrl(double dlat, double dlon, const QString& dname, bool installed);
};
