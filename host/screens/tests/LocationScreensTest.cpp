// The location helpers, the picker against the loopback geocoder and file
// servlets, and the viewer with its hand-off to map applications.
#include "ScreenTestSupport.h"
#include "app/LanguageManager.h"
#include "geocoder/FakeGeocoder.h"
#include "im/files/tests/FilesTestSupport.h"
#include "maps/Geocoder.h"
#include "maps/LocationManager.h"
#include "maps/MapApps.h"
#include "maps/MapView.h"
#include "screens/GetLocationViewController.h"
#include "screens/LocationPickResult.h"
#include "screens/LocationUtils.h"
#include "screens/MapNaviUtils.h"
#include "screens/ViewLocationViewController.h"
#include "ui/HostPalette.h"

#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace screentest;

namespace {

struct RecordingLocationDelegate : QObject, LocationChooseCompleteDelegate {
    void processLocationChooseComplete(const LocationMeta& location) override { received.append(location); }
    QList<LocationMeta> received;
};

// A delegate that leaves the method alone.
struct SilentLocationDelegate : QObject, LocationChooseCompleteDelegate { };

constexpr double kLat = 39.908823;
constexpr double kLng = 116.397470;

} // namespace

TEST(LocationUtils, DisplayRulesAndAddresses)
{
    const QList<std::pair<QVariant, QString>> names {
        { QVariant(), "位置" },
        { QVariant::fromValue(nullptr), "位置" },
        { QVariant(QString("")), "位置" },
        { QVariant(QString("   ")), "位置" },
        { QVariant(QString(" Square ")), " Square " },
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(LocationUtils::getPOIItemName(in), out) << in.toString().toStdString();
    EXPECT_EQ(LocationUtils::getPOIItemAddr("", 116.5, 39.9), "经度：116.500000 纬度：39.900000");
    EXPECT_EQ(LocationUtils::getPOIItemAddr("Main St 1", 116.5, 39.9), "Main St 1");

    const QString a = LocationUtils::generateLocationPreviewFileName();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}\\.jpg$").match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, LocationUtils::generateLocationPreviewFileName());

    Config::instance().set(QStringLiteral("maps.staticMapBase"), QStringLiteral("https://restmap.tolvana.app"));
    EXPECT_EQ(LocationUtils::getPreviewImageDownloadURL2(116.5, 39.9),
        "https://restmap.tolvana.app/v3/staticmap?location=116.500000,39.900000&zoom=14&scale=2&size=240*100&key="
        "############################")
        << "longitude first";
    filestest::logOut();
    EXPECT_TRUE(LocationUtils::getPreviewImageDownloadURL("a.jpg", false).isNull()) << "nobody logged in";
    filestest::logIn("400001", "tok");
    const QString base = QStringLiteral("https://im.tolvana.app/sparrowtalk-pro/BinaryDownloader?action=location_d&");
    Config::instance().set(QStringLiteral("imrest.baseUrl"), QStringLiteral("https://im.tolvana.app"));
    EXPECT_EQ(LocationUtils::getPreviewImageDownloadURL("a.jpg", false),
        base + "user_uid=400001&file_name=a.jpg&need_dump=0");
    EXPECT_EQ(
        LocationUtils::getPreviewImageDownloadURL("a.jpg", true), base + "user_uid=400001&file_name=a.jpg&need_dump=1");
    EXPECT_EQ(LocationUtils::getPreviewImageDownloadURL("a&user_uid=9.jpg", true),
        base + "user_uid=400001&file_name=a%26user_uid%3D9.jpg&need_dump=1")
        << "a peer's file name cannot add query keys";
    filestest::logOut();

    EXPECT_EQ(
        LocationUtils::getLocationPreviewFileSavedDirHasSlash(), LocationUtils::getLocationPreviewFileSavedDir() + "/");
    EXPECT_TRUE(LocationUtils::getLocationPreviewFileSavedDir().endsWith("/sparrowtalk_pro/location"));
    EXPECT_TRUE(LocationUtils::getLocationPreviewFilePath("../../etc/x.jpg").isNull());
    EXPECT_EQ(LocationUtils::getLocationPreviewFilePath("A.jpg"),
        LocationUtils::getLocationPreviewFileSavedDirHasSlash() + "A.jpg");
}

TEST(LocationUtils, SavingThePreviewReportsWhatWasWritten)
{
    struct Case {
        const char* name;
        QImage image;
        QString fileName;
        bool saved;
    };
    QImage small(240, 120, QImage::Format_RGB32);
    small.fill(Qt::blue);
    const QList<Case> cases {
        { "no image", QImage(), "A.jpg", false },
        { "no file name", small, "", false },
        { "a name that leaves the folder", small, "../A.jpg", false },
        { "saved, scaled up to 480", small, "B.jpg", true },
    };
    for (const Case& c : cases) {
        int calls = 0;
        bool success = false;
        QString path;
        LocationUtils::saveMapScreenShot(
            c.image, 1, "Square", c.fileName, [&](bool ok, const QString& saved, const QString& title) {
                ++calls;
                success = ok;
                path = saved;
                EXPECT_EQ(title, "Square");
            });
        EXPECT_EQ(calls, 1) << c.name << ": the completion runs before the call returns";
        EXPECT_EQ(success, c.saved) << c.name;
        if (c.saved) {
            EXPECT_EQ(path, LocationUtils::getLocationPreviewFileSavedDirHasSlash() + c.fileName);
            QImageReader reader(path);
            EXPECT_EQ(reader.format(), "jpeg");
            EXPECT_EQ(reader.size(), QSize(480, 240));
        } else {
            EXPECT_TRUE(path.isEmpty()) << c.name;
        }
    }
    EXPECT_FALSE(QFile::exists(LocationUtils::getLocationPreviewFileSavedDirHasSlash() + "A.jpg"));
}

TEST(LocationUtils, PointOfInterestAndErrorTexts)
{
    using namespace maps;
    const GeoCoordinate at { kLat, kLng };
    const auto name = [&](std::optional<AddressComponent> c) {
        return LocationUtils::changeToPoiItem({ ReverseGeocodeResult { c, "Formatted" } }, at)->name;
    };
    EXPECT_FALSE(LocationUtils::changeToPoiItem({}, at).has_value());
    EXPECT_EQ(name(AddressComponent { "Tower", "Hood", "Main", "1", "Town" }), "Tower");
    EXPECT_EQ(name(AddressComponent { "", "Hood", "Main", "1", "Town" }), "Hood");
    EXPECT_EQ(name(AddressComponent { "", "", "Main", "1", "Town" }), "Main1");
    EXPECT_EQ(name(AddressComponent { "", "", "Main", QString(), "Town" }), "Town") << "no street-number part";
    EXPECT_EQ(name(AddressComponent {}), "Formatted");
    EXPECT_EQ(name(std::nullopt), "Formatted");
    EXPECT_EQ(LocationUtils::changeToPoiItem({ ReverseGeocodeResult { {}, "F" } }, at)->address, "F");

    EXPECT_EQ(LocationUtils::errorInfoMapping().size(), 42);
    EXPECT_EQ(LocationUtils::errorInfoMapping().value(1807), "连接取消");
    EXPECT_EQ(LocationUtils::errorInfoMapping().value(4001), "短串请求失败");
    Config::instance().set(QStringLiteral("maps.errorCodePage"), QStringLiteral("https://maps.tolvana.app/errorcode"));
    EXPECT_EQ(LocationUtils::errorDescriptionWithCode(1001),
        "错误信息：无效签名。请在MapSearchErrorCode.h头文件中查看错误信息或者访问【https://maps.tolvana.app/"
        "errorcode】了解详细信息。");
    EXPECT_TRUE(LocationUtils::errorDescriptionWithCode(5).startsWith("错误信息：(null)。"));
    LanguageManager::sharedManager().setLanguage(LanguageManager::English);
    const QString english = LocationUtils::errorDescriptionWithCode(1001);
    const QString cancelled = LocationUtils::errorInfoMapping().value(1807);
    LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
    EXPECT_TRUE(
        english.startsWith("Error: Invalid signature. See the error details in the MapSearchErrorCode.h header"))
        << english.toStdString();
    EXPECT_EQ(cancelled, "Connection cancelled");
}

TEST(LocationPickResult, AddressLinesFromPlacemarks)
{
    using maps::Placemark;
    const QList<std::pair<Placemark, QString>> cases {
        { Placemark { "Square", "Beijing", "Beijing", "Dongcheng", "Chang'an Ave", "1" },
            "Beijing Dongcheng Chang'an Ave 1" },
        { Placemark { "", "Hebei", "Shijiazhuang", "", "", "" }, "Hebei Shijiazhuang" },
        { Placemark {}, QString() },
    };
    for (const auto& [placemark, line] : cases)
        EXPECT_EQ(LocationPickResult::formattedAddressFromPlacemark(&placemark), line);
    EXPECT_TRUE(LocationPickResult::formattedAddressFromPlacemark(nullptr).isNull());

    const LocationMeta failed = LocationPickResult::recordFor({ 39.9, 116.5 }, nullptr);
    EXPECT_EQ(failed.locationTitle, "当前位置");
    EXPECT_EQ(failed.locationContent, "经度：116.500000 纬度：39.900000");
}

namespace {

class LocationScreens : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(server.listen());
        Config::instance().set(QStringLiteral("imrest.baseUrl"), server.baseUrl());
        rest.addUser(QJsonObject { { "user_uid", filestest::kUid }, { "nickname", "Me" } }, filestest::kToken);
        files.acceptToken(filestest::kToken, filestest::kUid);
        ImTokenSource::setProvider([] { return ImCredentials { true, filestest::kUid, filestest::kToken }; });
        filestest::logIn(filestest::kUid, filestest::kToken);
        geocoder.addPlace({ kLat, kLng,
            QJsonObject { { "name", "Tolvana Square" }, { "administrativeArea", "Beijing" }, { "locality", "Beijing" },
                { "subLocality", "Dongcheng" }, { "thoroughfare", "Chang'an Ave" }, { "subThoroughfare", "1" } } });
        Config::instance().set(QStringLiteral("maps.geocoder.url"), geocoder.url());
        setPosition(kLat, kLng);
        maps::MapApps::setOpener([this](const QUrl& url) {
            opened << QString::fromUtf8(url.toEncoded());
            return true;
        });
    }
    void TearDown() override
    {
        maps::MapApps::reset();
        maps::LocationManager::setProviderFactory(nullptr);
        ImTokenSource::setProvider(nullptr);
        filestest::logOut();
        ScreenFixture::TearDown();
    }
    static void setPosition(double lat, double lng)
    {
        Config::instance().set(QStringLiteral("maps.position.latitude"), lat);
        Config::instance().set(QStringLiteral("maps.position.longitude"), lng);
    }
    GetLocationViewController* openPicker(LocationChooseCompleteDelegate* delegate)
    {
        auto* picker = new GetLocationViewController(delegate);
        nav->pushViewController(picker, false);
        return picker;
    }
    static bool listed(GetLocationViewController* picker)
    {
        return picker->result().state() == LocationPickResult::List;
    }
    QString hint(GetLocationViewController* picker, const char* name)
    {
        auto* label = picker->view()->findChild<QLabel*>(name);
        return label && label->isVisibleTo(picker->view()) ? label->text() : QString();
    }

    fakehttp::HttpServer server;
    fakehttp::FakeImRest rest { server };
    fakehttp::FakeFileServlets files { server, &rest };
    fakegeo::FakeGeocoder geocoder { server };
    filestest::SilentRestUi restUi;
    RecordingLocationDelegate delegate;
    QStringList opened;
};

// Fixes handed in by the test, one request at a time.
struct ManualPositions : maps::PositionProvider {
    maps::AuthorizationStatus authorizationStatus() const override
    {
        return maps::AuthorizationStatus::AuthorizedWhenInUse;
    }
    void requestAuthorization(std::function<void(maps::AuthorizationStatus)> a) override { a(authorizationStatus()); }
    void requestLocation(Answer answer) override { *pending = std::move(answer); }
    void stop() override { }
    std::shared_ptr<Answer> pending = std::make_shared<Answer>();
};

} // namespace

TEST_F(LocationScreens, PicksThePositionWithItsAddressAndSendsItWithAnUploadedPreview)
{
    auto* picker = openPicker(&delegate);
    EXPECT_EQ(picker->title(), "选择位置");
    EXPECT_EQ(picker->result().state(), LocationPickResult::Loading);
    EXPECT_EQ(hint(picker, "getLocation.loadingHint"), "正在获取当前位置...");
    EXPECT_FALSE(rightButton()->isEnabled());

    ASSERT_TRUE(testsupport::runUntil([&] { return listed(picker); }));
    ASSERT_EQ(picker->result().results().size(), 1);
    const LocationMeta shown = picker->result().results().first();
    EXPECT_EQ(shown.locationTitle, "Tolvana Square");
    EXPECT_EQ(shown.locationContent, "Beijing Dongcheng Chang'an Ave 1") << "the locality equal to the area once";
    EXPECT_TRUE(rightButton()->isEnabled());
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, kLat, 1e-9);
    EXPECT_EQ(picker->mapView()->annotations().size(), 1);
    EXPECT_EQ(geocoder.asked(), QStringList({ "39.908823,116.397470" }));
    testsupport::screenshot(window.contentView(), "location-picker");

    rightButton()->click();
    rightButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !delegate.received.isEmpty(); }));
    testsupport::drainEvents();
    ASSERT_EQ(delegate.received.size(), 1) << "a second tap while uploading sends nothing more";
    const LocationMeta sent = delegate.received.first();
    EXPECT_EQ(sent.locationTitle, "Tolvana Square");
    EXPECT_DOUBLE_EQ(sent.longitude, kLng);
    const auto uploads = files.uploads("LocationPreviewUploader");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().fields.value("file_name"), sent.prewviewImgFileName);
    EXPECT_EQ(uploads.first().fields.value("user_uid"), filestest::kUid);
    EXPECT_EQ(uploads.first().fields.value("token"), "100000000000001_token");
    EXPECT_EQ(uploads.first().fileName, sent.prewviewImgFileName);
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().first()) << "the picker closed";
}

TEST_F(LocationScreens, APreviewThatCannotBeUploadedLeavesTheNameOut)
{
    server.setFailure(fakehttp::FakeFileServlets::kBase + "LocationPreviewUploader", fakehttp::Failure::Http500);
    auto* picker = openPicker(&delegate);
    ASSERT_TRUE(testsupport::runUntil([&] { return listed(picker); }));
    picker->doSend();
    ASSERT_TRUE(testsupport::runUntil([&] { return !delegate.received.isEmpty(); }));
    EXPECT_TRUE(delegate.received.first().prewviewImgFileName.isNull());

    SilentLocationDelegate silent;
    auto* second = openPicker(&silent);
    ASSERT_TRUE(testsupport::runUntil([&] { return listed(second); }));
    second->doSend();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() != second; }))
        << "a delegate without the method gets nothing, and the screen still closes";
}

TEST_F(LocationScreens, FailuresShowTheirHintsAndAFixWithoutAnAddressUsesTheCoordinates)
{
    auto manual = std::make_shared<ManualPositions>();
    maps::LocationManager::setProviderFactory([manual] {
        auto p = std::make_unique<ManualPositions>();
        p->pending = manual->pending;
        return p;
    });
    auto* picker = openPicker(&delegate);
    struct Step {
        QList<maps::Location> locations;
        QString error;
        QString emptyHint;
    };
    const QList<Step> steps {
        { {}, {}, "未获取到位置信息" },
        { {}, "no fix", "无法获取当前位置，请检查定位权限" },
    };
    for (const Step& s : steps) {
        picker->doBackMyselfLocation();
        EXPECT_EQ(picker->result().state(), LocationPickResult::Loading);
        (*manual->pending)(s.locations, s.error);
        ASSERT_TRUE(testsupport::runUntil([&] { return picker->result().state() == LocationPickResult::Empty; }));
        EXPECT_EQ(hint(picker, "getLocation.emptyHint"), s.emptyHint);
    }
    picker->doSend();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), "无效的位置，请确认！");
    topAlert()->triggerAction(0);

    // A place the geocoder does not know.
    picker->doBackMyselfLocation();
    (*manual->pending)({ maps::Location { { 10.5, 20.25 }, 100, 0 } }, {});
    ASSERT_TRUE(testsupport::runUntil([&] { return listed(picker); }));
    EXPECT_EQ(picker->result().results().first().locationTitle, "当前位置");
    EXPECT_EQ(picker->result().results().first().locationContent, "经度：20.250000 纬度：10.500000");

    // Back to my position: loading again, then the new fix replaces the result.
    picker->doBackMyselfLocation();
    EXPECT_EQ(hint(picker, "getLocation.loadingHint"), "正在获取当前位置...");
    EXPECT_TRUE(rightButton()->isEnabled()) << "the earlier record can still be sent";
    (*manual->pending)({ maps::Location { { kLat, kLng }, 100, 0 } }, {});
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return listed(picker) && picker->result().results().first().locationTitle == "Tolvana Square"; }));

    // The preview is the ground alone: the message's bubble draws the one pin
    // over it. The map on screen keeps its pin.
    const auto pinPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y).rgb() == hostpalette::danger.rgb();
        return n;
    };
    ASSERT_FALSE(picker->mapView()->annotations().isEmpty());
    EXPECT_GT(pinPixels(picker->mapView()->grab().toImage()), 50) << "the map shows where the place is";
    const QImage preview = picker->captureLocationPreview(picker->result().results().first());
    EXPECT_EQ(pinPixels(preview), 0);
    EXPECT_EQ(picker->mapView()->annotations().size(), 1);
    EXPECT_TRUE(picker->mapView()->showsUserLocation());
    // Off screen the preview is a card with the place instead of the map.
    EXPECT_EQ(preview.size(), picker->mapView()->size());
    window.hide();
    EXPECT_EQ(picker->captureLocationPreview(picker->result().results().first()).size(), QSize(480, 240));
}

TEST_F(LocationScreens, PositionPermissionRefused)
{
    Config::instance().set(QStringLiteral("maps.position.authorization"), QStringLiteral("denied"));
    auto* picker = openPicker(&delegate);
    ASSERT_TRUE(testsupport::runUntil([&] { return picker->result().state() == LocationPickResult::Empty; }));
    EXPECT_FALSE(rightButton()->isEnabled());
}

TEST_F(LocationScreens, ViewerShowsThePlaceRecentresAndHandsOffToMapApplications)
{
    LocationMeta dest;
    dest.locationTitle = QStringLiteral("天安门");
    dest.latitude = kLat;
    dest.longitude = kLng;
    auto* viewer = new ViewLocationViewController(dest);
    nav->pushViewController(viewer, false);
    EXPECT_EQ(viewer->title(), "位置信息");
    EXPECT_EQ(viewer->view()->findChild<QLabel*>("viewLocation.title")->text(), "天安门");
    EXPECT_EQ(viewer->view()->findChild<QLabel*>("viewLocation.content")->text(), "经度：116.397470 纬度：39.908823");
    EXPECT_NEAR(viewer->mapView()->centerCoordinate().longitude, kLng, 1e-9);
    EXPECT_EQ(viewer->mapView()->spanMeters(), 600);
    testsupport::screenshot(window.contentView(), "location-viewer");

    maps::MapView* map = viewer->mapView();
    const QPoint middle = map->rect().center();
    QTest::mousePress(map, Qt::LeftButton, {}, middle);
    QTest::mouseMove(map, middle + QPoint(120, 80));
    QTest::mouseRelease(map, Qt::LeftButton, {}, middle + QPoint(120, 80));
    EXPECT_GT(std::abs(map->centerCoordinate().longitude - kLng), 1e-4) << "the drag moved the map";
    viewer->view()->findChild<QPushButton*>("viewLocation.backToDest")->click();
    EXPECT_NEAR(map->centerCoordinate().latitude, kLat, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().longitude, kLng, 1e-9);

    EXPECT_TRUE(MapNaviUtils::gaoDeNaviUrl(1, 2, "x", true).startsWith("iosamap://viewMap?sourceApplication="));
    const QString name = QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("天安门")));
    struct Choice {
        int index;
        QStringList installed;
        QString url;
    };
    const QList<Choice> choices {
        { 3, { "qqmap" },
            "qqmap://map/marker?marker=coord:39.908823,116.397470;title:" + name + ";addr:" + name
                + "&referer=WQ7KE-HDL2V-PFR8N-XM3TC-YBG5A-UZ9DS" },
        { 3, {},
            "https://marker-a.tolvana.app/uri/v1/marker?marker=coord:39.908823,116.397470;title:" + name
                + ";addr:" + name + "&referer=WQ7KE-HDL2V-PFR8N-XM3TC-YBG5A-UZ9DS" },
        { 1, { "baidumap" },
            "baidumap://map/navi?location=39.908823,116.397470&coord_type=gcj02&type=BLK@&src=com.oru.chat" },
        { 1, {},
            "https://marker-b.tolvana.app/marker?location=39.908823,116.397470&title=" + name + "&content=" + name
                + "&output=html" },
        // The link is written "viewMap"; as a URL its host reads in lower case.
        { 2, { "iosamap" },
            "iosamap://viewmap?sourceApplication=Sparrowtalk4i&poiname=" + name
                + "&lat=39.908823&lon=116.397470&dev=1" },
        { 2, {},
            "https://marker-c.tolvana.app/marker?position=39.908823,116.397470&name=" + name
                + "&coordinate=gaode&src=Sparrowtalk4i&callnative=0" },
        { 4, {},
            "geo:39.908823,116.397470?q=39.908823,116.397470(" + name + ")&maptype=standard&traffic=1&dirflg=driving" },
        { 0, {}, QString() },
    };
    // The map applications' pages, as the compiled-in configuration names them.
    Config::instance().set(QStringLiteral("maps.navi.tencentWebBase"), QStringLiteral("https://marker-a.tolvana.app"));
    Config::instance().set(QStringLiteral("maps.navi.baiduWebBase"), QStringLiteral("https://marker-b.tolvana.app"));
    Config::instance().set(QStringLiteral("maps.navi.gaodeWebBase"), QStringLiteral("https://marker-c.tolvana.app"));
    for (const Choice& c : choices) {
        maps::MapApps::setInstalledSchemes(c.installed);
        opened.clear();
        rightButton()->click();
        auto* sheet = topAlert();
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->actions().size(), 5);
        sheet->view()->findChild<QPushButton*>(QStringLiteral("alertAction%1").arg(c.index))->click();
        EXPECT_EQ(opened.join(' ').toStdString(), c.url.toStdString()) << c.index;
    }
}

TEST_F(LocationScreens, ViewerWithoutAPlace)
{
    LocationMeta outside;
    outside.latitude = 120; // not a place on the earth
    auto* viewer = new ViewLocationViewController(outside);
    nav->pushViewController(viewer, false);
    EXPECT_EQ(viewer->view()->findChild<QLabel*>("viewLocation.title")->text(), "无位置信息");
    EXPECT_TRUE(viewer->view()->findChild<QLabel*>("viewLocation.content")->text().isEmpty());
    for (int choice : { 0, 3 }) {
        viewer->naviChosen(choice);
        ASSERT_TRUE(topAlert());
        EXPECT_EQ(topAlert()->message(), "无效的位置信息！");
        topAlert()->triggerAction(0);
    }
    EXPECT_TRUE(opened.isEmpty());
}
