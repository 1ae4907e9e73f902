// The location screens open the map library at their first map, not before,
// and without it say so instead of failing. This program does not link the
// map library; each case runs in a process of its own (as ctest runs them).
#include "ScreenTestSupport.h"
#include "app/LanguageManager.h"
#include "maps/MapView.h"
#include "screens/GetLocationViewController.h"
#include "screens/LocationPickResult.h"
#include "screens/MapNaviUtils.h"
#include "screens/ViewLocationViewController.h"

#include <QLabel>

using namespace screentest;

namespace {

class LocationMapKit : public ScreenFixture {
protected:
    static LocationMeta tiananmen()
    {
        LocationMeta place;
        place.locationTitle = QStringLiteral("天安门");
        place.latitude = 39.908823;
        place.longitude = 116.397470;
        return place;
    }
    static QString mapUnavailable()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("map_unavailable"));
    }
};

} // namespace

TEST_F(LocationMapKit, IsOpenedByTheFirstMapAndNotBefore)
{
    if (testsupport::isMapped("libtolvana_maps"))
        GTEST_SKIP() << "another case of this process opened the map library";

    // The place's values, the record of a fix, the links and a screen not yet
    // shown need no map library.
    const auto fix = maps::GeoCoordinate::make(39.9, 116.4);
    ASSERT_TRUE(fix);
    EXPECT_FALSE(maps::GeoCoordinate::make(91, 0));
    EXPECT_EQ(LocationPickResult::recordFor(*fix, nullptr).locationContent, "经度：116.400000 纬度：39.900000");
    EXPECT_TRUE(MapNaviUtils::baiduNaviUrl(1, 2, "x", true).startsWith("baidumap://map/navi?location="));
    auto* viewer = new ViewLocationViewController(tiananmen());
    EXPECT_FALSE(testsupport::isMapped("libtolvana_maps"));

    // Its map opens the library, and shows the place.
    nav->pushViewController(viewer, false);
    EXPECT_TRUE(testsupport::isMapped("libtolvana_maps"));
    maps::MapView* map = viewer->mapView();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->objectName(), "viewLocation.map");
    EXPECT_NEAR(map->centerCoordinate().latitude, 39.908823, 1e-9);
    ASSERT_EQ(map->annotations().size(), 1);
    EXPECT_EQ(map->annotations().first().title, "天安门");
    EXPECT_FALSE(viewer->view()->findChild<QLabel*>("viewLocation.mapUnavailable"));
}

TEST_F(LocationMapKit, WithoutTheLibraryTheScreensSaySoAndTheLogSaysWhyOnce)
{
    if (testsupport::isMapped("libtolvana_maps"))
        GTEST_SKIP() << "another case of this process opened the map library";
    const testsupport::EmptyBundle emptyBundle;
    testsupport::LogCapture log;

    // The picker: a notice in the map's place, the panel says so, nothing to send.
    auto* picker = new GetLocationViewController(nullptr);
    nav->pushViewController(picker, false);
    EXPECT_EQ(picker->mapView(), nullptr);
    auto* notice = picker->view()->findChild<QLabel*>("getLocation.mapUnavailable");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), mapUnavailable());
    EXPECT_EQ(picker->result().state(), LocationPickResult::Empty);
    EXPECT_EQ(picker->view()->findChild<QLabel*>("getLocation.emptyHint")->text(), mapUnavailable());
    EXPECT_FALSE(rightButton()->isEnabled());
    picker->doBackMyselfLocation();
    EXPECT_EQ(picker->result().state(), LocationPickResult::Empty);
    const QImage card = picker->captureLocationPreview(tiananmen());
    EXPECT_EQ(card.size(), QSize(480, 240)) << "a preview is the card with the place";
    testsupport::screenshot(window.contentView(), "location-picker-without-maps");
    nav->popViewController(false);

    // The viewer: the place's texts, a notice for the map, and a map
    // application chosen says that it cannot be reached.
    auto* viewer = new ViewLocationViewController(tiananmen());
    nav->pushViewController(viewer, false);
    EXPECT_EQ(viewer->mapView(), nullptr);
    EXPECT_EQ(viewer->view()->findChild<QLabel*>("viewLocation.title")->text(), "天安门");
    ASSERT_TRUE(viewer->view()->findChild<QLabel*>("viewLocation.mapUnavailable"));
    viewer->toDest();
    testsupport::screenshot(window.contentView(), "location-viewer-without-maps");
    for (int choice : { 1, 4 }) {
        viewer->naviChosen(choice);
        ASSERT_TRUE(topAlert()) << choice;
        EXPECT_EQ(topAlert()->message(), mapUnavailable());
        topAlert()->triggerAction(0);
    }
    testsupport::drainEvents();

    const QStringList said = log.lines().filter(QStringLiteral("[Maps] no map kit"));
    ASSERT_EQ(said.size(), 1) << "said once";
    EXPECT_TRUE(said.first().contains(QStringLiteral("libtolvana_maps.so"))) << said.first().toStdString();
    EXPECT_FALSE(testsupport::isMapped("libtolvana_maps"));
}
