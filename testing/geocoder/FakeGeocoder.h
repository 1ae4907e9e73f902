#pragma once
// The reverse-geocoding endpoint on loopback: GET /geocode?lat=&lng= answers
// the placemarks set for the nearest known place (or none), and records the
// coordinates asked for. Failures come from the HTTP server's failure rules.
#include "httpfake/HttpServer.h"

#include <QJsonObject>
#include <QList>

namespace fakegeo {

struct Place {
    double latitude = 0;
    double longitude = 0;
    QJsonObject placemark; // "name", "administrativeArea", "locality", ...
};

class FakeGeocoder {
public:
    static inline const QString kPath = QStringLiteral("/geocode");

    explicit FakeGeocoder(fakehttp::HttpServer& server);

    // "<base>/geocode", the value of "maps.geocoder.url".
    QString url() const;
    // A place answered for coordinates within about 1 km of it.
    void addPlace(const Place& place) { places_.append(place); }
    // Answers this body to every request from now on (raw, for bad answers).
    void setRawAnswer(const QByteArray& body) { raw_ = body; }
    // The coordinates asked for, in order ("lat,lng" as sent).
    QStringList asked() const { return asked_; }

private:
    fakehttp::Response answer(const fakehttp::Request& request);

    fakehttp::HttpServer& server_;
    QList<Place> places_;
    QByteArray raw_;
    QStringList asked_;
};

} // namespace fakegeo
