#pragma once
// The values the map kit stand-in trades in: a point on the earth, a place as
// the geocoder describes it, and the kit's reverse-geocoding result and
// point-of-interest record. Outside values become these only through the
// checks here. The coordinate's checks are inline: a program that opens the
// map kit at its first map (MapKit.h) uses them without the library.
#include <QString>
#include <cmath>
#include <optional>

namespace maps {

struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;

    // Finite, latitude within ±90 and longitude within ±180.
    bool isValid() const
    {
        return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90.0
            && std::abs(longitude) <= 180.0;
    }
    // The coordinate when latitude and longitude are usable, else nothing.
    static std::optional<GeoCoordinate> make(double latitude, double longitude)
    {
        const GeoCoordinate c { latitude, longitude };
        if (!c.isValid())
            return std::nullopt;
        return c;
    }
};

// A fix of the position source.
struct Location {
    GeoCoordinate coordinate;
    double horizontalAccuracy = 0; // metres
    qint64 timestampMs = 0;
};

// What the geocoder makes of a coordinate. Texts are plain, single-line and
// bounded in length (see cleanText).
struct Placemark {
    QString name;
    QString administrativeArea;
    QString locality;
    QString subLocality;
    QString thoroughfare;
    QString subThoroughfare;

    // Control characters removed, surrounding blanks trimmed, at most 200 characters.
    static QString cleanText(const QString& text);
};

// The kit's reverse-geocoding result: an address component and a formatted address.
struct AddressComponent {
    QString building;
    QString neighborhood;
    QString street;
    QString number; // null when there is no street-number part
    QString township;
};

struct ReverseGeocodeResult {
    std::optional<AddressComponent> addressComponent;
    QString formattedAddress;
};

struct ReverseGeocodeResponse {
    std::optional<ReverseGeocodeResult> regeocode;
};

struct PointOfInterest {
    QString name;
    QString address;
    GeoCoordinate location;
};

} // namespace maps
