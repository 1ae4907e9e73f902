#include "geocoder/FakeGeocoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace fakegeo {

FakeGeocoder::FakeGeocoder(fakehttp::HttpServer& server)
    : server_(server)
{
    server_.route("GET", kPath, [this](const fakehttp::Request& request) { return answer(request); });
}

QString FakeGeocoder::url() const
{
    return server_.baseUrl() + kPath;
}

fakehttp::Response FakeGeocoder::answer(const fakehttp::Request& request)
{
    const QString lat = request.query.queryItemValue(QStringLiteral("lat"));
    const QString lng = request.query.queryItemValue(QStringLiteral("lng"));
    asked_.append(lat + QLatin1Char(',') + lng);
    if (!raw_.isNull())
        return fakehttp::Response::json(raw_);
    bool okLat = false;
    bool okLng = false;
    const double la = lat.toDouble(&okLat);
    const double lo = lng.toDouble(&okLng);
    if (!okLat || !okLng)
        return fakehttp::Response::json(R"({"error":"bad coordinate"})", 400);
    QJsonArray found;
    for (const Place& place : places_)
        if (std::abs(place.latitude - la) < 0.01 && std::abs(place.longitude - lo) < 0.01)
            found.append(place.placemark);
    return fakehttp::Response::json(
        QJsonDocument(QJsonObject { { "placemarks", found } }).toJson(QJsonDocument::Compact));
}

} // namespace fakegeo
