// The map kit stand-in: coordinates and geocoder answers checked before use,
// the map's projection and scale, the position sources and the map-app hand-off.
#include "geocoder/FakeGeocoder.h"
#include "harness/TestSupport.h"
#include "maps/Geocoder.h"
#include "maps/LocationManager.h"
#include "maps/MapApps.h"
#include "maps/MapView.h"
#include "os/Config.h"

#include <QJsonObject>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>

TEST(Geocoder, AnswersAreCheckedBeforeUse)
{
    EXPECT_FALSE(maps::Geocoder::parse("not json").has_value());
    EXPECT_FALSE(maps::Geocoder::parse(R"({"placemarks":"x"})").has_value());
    const auto placemarks = maps::Geocoder::parse(
        R"({"placemarks":[3,{"name":"  Square\n<b>x</b>  ","locality":")" + QByteArray(300, 'a') + R"("}]})");
    ASSERT_TRUE(placemarks.has_value());
    ASSERT_EQ(placemarks->size(), 1);
    EXPECT_EQ(placemarks->first().name, "Square <b>x</b>");
    EXPECT_EQ(placemarks->first().locality.size(), 200);

    const QList<std::pair<double, double>> bad { { 91, 0 }, { 0, 181 }, { std::nan(""), 0 }, { 0, INFINITY } };
    for (const auto& [lat, lng] : bad)
        EXPECT_FALSE(maps::GeoCoordinate::make(lat, lng).has_value()) << lat << "," << lng;
    maps::Geocoder geocoder;
    QString error = "none yet";
    geocoder.reverseGeocodeLocation({ 100, 0 }, [&](const QList<maps::Placemark>&, const QString& e) { error = e; });
    ASSERT_TRUE(testsupport::runUntil([&] { return error != "none yet"; }));
    EXPECT_EQ(error, "invalid coordinate");
}

TEST(MapView, ProjectionScaleAndRegion)
{
    maps::MapView map;
    map.resize(400, 600);
    const maps::GeoCoordinate centre { 39.9, 116.4 };
    map.setRegion(centre, 500, 500);
    EXPECT_EQ(map.pointForCoordinate(centre), QPointF(200, 300));
    // 500 m over the 400 px of the shorter side.
    const QPointF north = map.pointForCoordinate({ 39.9 + 250.0 / 110574.0, 116.4 });
    EXPECT_NEAR(north.y(), 100, 0.5);
    const maps::GeoCoordinate back = map.coordinateForPoint(QPointF(321, 87));
    EXPECT_NEAR(map.pointForCoordinate(back).x(), 321, 1e-6);
    EXPECT_NEAR(map.pointForCoordinate(back).y(), 87, 1e-6);
    EXPECT_EQ(map.scaleBarMeters(), 100);

    map.setRegion({ 95, 0 }, 100, 100);
    EXPECT_EQ(map.centerCoordinate().latitude, 39.9) << "a region around no place is ignored";
    map.addAnnotation({ { 0, 200 }, "nowhere", {} });
    EXPECT_TRUE(map.annotations().isEmpty());
}

TEST(LocationManager, ConfiguredPositionAndRefusals)
{
    struct Case {
        const char* name;
        QVariantMap config;
        QString expected;
    };
    const QList<Case> cases {
        { "a position", { { "maps.position.latitude", 10.5 }, { "maps.position.longitude", 20.25 } },
            "fix 10.500000,20.250000" },
        { "no position", {}, "error position unknown" },
        { "outside the earth", { { "maps.position.latitude", 100 }, { "maps.position.longitude", 0 } },
            "error position unknown" },
        { "refused",
            { { "maps.position.latitude", 1 }, { "maps.position.longitude", 2 },
                { "maps.position.authorization", "denied" } },
            "error denied" },
    };
    for (const Case& c : cases) {
        Config::instance().reload();
        for (auto it = c.config.begin(); it != c.config.end(); ++it)
            Config::instance().set(it.key(), it.value());
        maps::LocationManager manager;
        QString got;
        manager.didUpdateLocations = [&](const QList<maps::Location>& l) {
            got = QStringLiteral("fix %1,%2")
                      .arg(l.last().coordinate.latitude, 0, 'f', 6)
                      .arg(l.last().coordinate.longitude, 0, 'f', 6);
        };
        manager.didFailWithError = [&](const QString& e) { got = "error " + e; };
        manager.requestLocation();
        EXPECT_TRUE(got.isEmpty()) << c.name << ": answers come after the call";
        ASSERT_TRUE(testsupport::runUntil([&] { return !got.isEmpty(); })) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
    }

    Config::instance().set("maps.position.latitude", 1);
    Config::instance().set("maps.position.longitude", 2);
    maps::LocationManager stopped;
    bool answered = false;
    stopped.didUpdateLocations = [&](const QList<maps::Location>&) { answered = true; };
    stopped.requestLocation();
    stopped.stopUpdatingLocation();
    testsupport::drainEvents();
    EXPECT_FALSE(answered) << "a stop drops the answer still on its way";
}

TEST(MapApps, InstalledSchemesAndOpener)
{
    QStringList opened;
    maps::MapApps::setOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    maps::MapApps::setInstalledSchemes({ "qqmap" });
    EXPECT_TRUE(maps::MapApps::canOpenURL(QUrl("qqmap://")));
    EXPECT_FALSE(maps::MapApps::canOpenURL(QUrl("baidumap://map")));
    bool success = false;
    maps::MapApps::openURL(QUrl("https://example.org/x"), [&](bool ok) { success = ok; });
    EXPECT_TRUE(success);
    EXPECT_FALSE(maps::MapApps::openInMaps({ { 100, 0 }, "x" }, {})) << "no place, nothing opened";
    EXPECT_EQ(opened, QStringList({ "https://example.org/x" }));
    maps::MapApps::reset();
}

TEST(Geocoder, AsksTheConfiguredEndpointAndReportsBadAnswers)
{
    fakehttp::HttpServer server;
    ASSERT_TRUE(server.listen());
    fakegeo::FakeGeocoder fake(server);
    fake.addPlace({ 39.9, 116.4, QJsonObject { { "name", "Square" }, { "locality", "Town" } } });
    Config::instance().set("maps.geocoder.url", fake.url());

    struct Case {
        const char* name;
        std::function<void()> arrange;
        maps::GeoCoordinate at;
        QString expected;
    };
    const QList<Case> cases {
        { "a known place", [] {}, { 39.9, 116.4 }, "Square/Town" },
        { "an unknown place", [] {}, { 10, 10 }, "none" },
        { "a server error", [&] { server.setFailure(fakegeo::FakeGeocoder::kPath, fakehttp::Failure::Http500, 1); },
            { 39.9, 116.4 }, "error" },
        { "an unreadable answer", [&] { fake.setRawAnswer("<html>"); }, { 39.9, 116.4 }, "error" },
    };
    for (const Case& c : cases) {
        c.arrange();
        maps::Geocoder geocoder;
        QString got;
        geocoder.reverseGeocodeLocation(c.at, [&](const QList<maps::Placemark>& placemarks, const QString& error) {
            got = !error.isEmpty()     ? QStringLiteral("error")
                : placemarks.isEmpty() ? QStringLiteral("none")
                                       : placemarks.first().name + '/' + placemarks.first().locality;
        });
        ASSERT_TRUE(testsupport::runUntil([&] { return !got.isEmpty(); })) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
    }
    EXPECT_EQ(fake.asked().first(), "39.900000,116.400000");
}
