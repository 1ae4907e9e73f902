#pragma once
// The decisions of the location picker, without widgets: the address line of
// a placemark, the record made from a fix, and the result list with its
// selection and the state shown below the map.
#include "im/store/LocationMeta.h"
#include "maps/MapTypes.h"

#include <QList>
#include <QString>
#include <optional>

class LocationPickResult {
public:
    enum State { List = 0, Empty = 1, Loading = 2 };

    // The non-empty parts joined by one blank (the locality only when it
    // differs from the administrative area); null when none is left.
    static QString formattedAddressFromPlacemark(const maps::Placemark* placemark);
    // The record of a fix and its placemark (null when geocoding failed).
    static LocationMeta recordFor(const maps::GeoCoordinate& fix, const maps::Placemark* placemark);

    State state() const { return state_; }
    QString hint() const { return hint_; }
    void setState(State state, const QString& hint);

    // The one record of a new fix, selected; the list shows.
    void showRecord(const LocationMeta& record);
    const QList<LocationMeta>& results() const { return results_; }
    int selectedIndex() const { return selected_; }
    bool select(int index);
    // The record at the selection, or nothing.
    std::optional<LocationMeta> getSelectedItem() const;
    // The confirm button stays enabled once a record is there.
    bool okEnabled() const { return getSelectedItem().has_value(); }

private:
    State state_ = Loading;
    QString hint_;
    QList<LocationMeta> results_;
    int selected_ = -1;
};
