#pragma once
// The screen on which the user sends the current position as a location
// message: the map with the position, one fix turned into a place name and an
// address, that place as the one result, and on confirmation a preview of the
// map saved and uploaded before the record goes to the delegate. Main thread.
//
// Names: "getLocation.map", "getLocation.centerPin", "getLocation.backToMyLocation",
// "getLocation.list", "getLocation.loading", "getLocation.empty", "getLocation.emptyHint";
// confirm is the navigation bar's right button. Without the map kit the map's
// place shows "getLocation.mapUnavailable", the panel says so, and nothing
// can be sent.
#include "screens/CommonViewController.h"
#include "screens/LocationChooseCompleteDelegate.h"
#include "screens/LocationPickResult.h"
#include "screens/WeakDelegate.h"

#include <QImage>
#include <QPointer>

class QLabel;
class QListView;
class QStandardItemModel;

namespace maps {
class Geocoder;
class LocationManager;
class MapView;
struct Location;
} // namespace maps

class GetLocationViewController : public CommonViewController {
    Q_OBJECT
public:
    explicit GetLocationViewController(LocationChooseCompleteDelegate* delegate, QObject* parent = nullptr);
    ~GetLocationViewController() override;

    const LocationPickResult& result() const { return result_; }
    maps::MapView* mapView() const { return mapView_; }
    bool currentLocationPrepared() const { return currentLocationPrepared_; }

    void doSend();
    void doBackMyselfLocation() { startLocationFlow(); }
    // The map as shown, or a card with the place when the map is not on screen.
    QImage captureLocationPreview(const LocationMeta& record) const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void startLocationFlow();
    void onLocations(const QList<maps::Location>& locations);
    void updateWithLocation(const maps::Location& location, const maps::Placemark* placemark);
    void updateResultState(LocationPickResult::State state, const QString& hint);
    void setOkButtonEnable(bool enable);
    void reloadList();
    void finishChooseLocation(const LocationMeta& record);

    WeakDelegate<LocationChooseCompleteDelegate> locationChooseCompleteDelegate_;
    LocationPickResult result_;
    bool currentLocationPrepared_ = false;
    bool sending_ = false;
    maps::GeoCoordinate currentLocationCoordinate_;

    maps::MapView* mapView_ = nullptr;
    QPointer<maps::LocationManager> locationManager_;
    QPointer<maps::Geocoder> geocoder_;
    QListView* tableView_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QWidget* progressView4Loading_ = nullptr;
    QLabel* loadingHint_ = nullptr;
    QWidget* noDataUIContainer_ = nullptr;
    QLabel* noDataHintView_ = nullptr;
};
