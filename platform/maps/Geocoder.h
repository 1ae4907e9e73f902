#pragma once
// Reverse geocoding through a configurable HTTP endpoint ("maps.geocoder.url"):
// GET <url>?lat=<latitude>&lng=<longitude> answers JSON
// {"placemarks": [{"name", "administrativeArea", "locality", "subLocality",
// "thoroughfare", "subThoroughfare"}]}. Each geocoder makes one request at a
// time; the completion runs once, on the main thread, unless the geocoder is
// destroyed first. Main thread only.
#include "maps/MapTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace maps {

class Geocoder : public QObject {
    Q_OBJECT
public:
    // The placemarks (empty on failure) and an error text (empty on success).
    using Completion = std::function<void(const QList<Placemark>& placemarks, const QString& error)>;

    explicit Geocoder(QObject* parent = nullptr);
    ~Geocoder() override;

    // Virtual, as a program that opens this library at its first use
    // (MapKit.h) calls them without linking it.
    virtual void reverseGeocodeLocation(const GeoCoordinate& coordinate, Completion completion);
    virtual void cancelGeocode();

    // The placemarks of an answer body; texts cleaned, entries that are not
    // objects skipped. Nothing when the body is not the expected JSON.
    static std::optional<QList<Placemark>> parse(const QByteArray& body);

private:
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
};

} // namespace maps
