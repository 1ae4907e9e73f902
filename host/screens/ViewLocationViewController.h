#pragma once
// Shows the place of a location message: the map centred on it with a pin,
// its name and address, a button that brings the map back to it, and
// navigation to it in a map application chosen from an action sheet. Main
// thread only.
//
// Names: "viewLocation.map", "viewLocation.backToDest", "viewLocation.title",
// "viewLocation.content", "viewLocation.gotoNavi"; the navigation bar's right
// button also opens the sheet, whose entries are "alertAction0" (cancel) to
// "alertAction4". Without the map kit the map's place shows
// "viewLocation.mapUnavailable" and a map application chosen says so.
#include "im/store/LocationMeta.h"
#include "maps/MapTypes.h"
#include "screens/CommonViewController.h"

#include <QPointer>
#include <optional>

class QLabel;

namespace maps {
class LocationManager;
class MapView;
} // namespace maps

class ViewLocationViewController : public CommonViewController {
    Q_OBJECT
public:
    // A destination whose coordinate is not a place on the earth is shown as none.
    explicit ViewLocationViewController(const std::optional<LocationMeta>& dest, QObject* parent = nullptr);
    ~ViewLocationViewController() override;

    maps::MapView* mapView() const { return mapView_; }
    bool currentLocationPrepared() const { return currentLocationPrepared_; }

    void toDest();
    void gotoNavi();
    // What a choice of the sheet does (0 cancel, 1 to 4 the map applications).
    void naviChosen(int index);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void initDatas();
    void startLocationFlow();

    std::optional<LocationMeta> destLocationMeta_;
    maps::MapView* mapView_ = nullptr;
    QPointer<maps::LocationManager> locationManager_;
    maps::GeoCoordinate currentLocationCoordinate_;
    bool currentLocationPrepared_ = false;
    QLabel* viewDestLocationTitle_ = nullptr;
    QLabel* viewDestLocationContent_ = nullptr;
};
