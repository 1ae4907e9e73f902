#include "screens/ViewLocationViewController.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "maps/LocationManager.h"
#include "maps/MapKit.h"
#include "maps/MapView.h"
#include "screens/LocationUtils.h"
#include "screens/MapNaviUtils.h"
#include "screens/MapScreenParts.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ViewLocationViewController::ViewLocationViewController(const std::optional<LocationMeta>& dest, QObject* parent)
    : CommonViewController(parent)
{
    setObjectName(QStringLiteral("viewLocation"));
    // A message from a peer may carry any numbers; only a real place is shown.
    if (dest && maps::GeoCoordinate::make(dest->latitude, dest->longitude))
        destLocationMeta_ = dest;
}

ViewLocationViewController::~ViewLocationViewController() = default;

QWidget* ViewLocationViewController::loadView()
{
    MapScreen screen = MapScreenParts::makeMapScreen(objectName(), QStringLiteral("backToDest"), 1);
    QWidget* root = screen.root;
    QVBoxLayout* layout = screen.layout;
    mapView_ = screen.area.mapView;
    if (mapView_)
        mapView_->setShowsUserLocation(false);
    connect(screen.area.button, &QPushButton::clicked, this, [this] { toDest(); });

    QWidget* panel = MapScreenParts::makePanel(root, QStringLiteral("viewLocation.panel"));
    panel->setFixedHeight(150);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(20, 24, 20, 24);
    auto* texts = new QVBoxLayout;
    viewDestLocationTitle_ = new QLabel(panel);
    viewDestLocationTitle_->setObjectName(QStringLiteral("viewLocation.title"));
    viewDestLocationTitle_->setTextFormat(Qt::PlainText);
    viewDestLocationTitle_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("color: @text; font-size: 18px; font-weight: 600;")));
    viewDestLocationContent_ = new QLabel(panel);
    viewDestLocationContent_->setObjectName(QStringLiteral("viewLocation.content"));
    viewDestLocationContent_->setTextFormat(Qt::PlainText);
    viewDestLocationContent_->setWordWrap(true);
    viewDestLocationContent_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey53; font-size: 13px;")));
    texts->addWidget(viewDestLocationTitle_);
    texts->addWidget(viewDestLocationContent_);
    texts->addStretch(1);
    panelLayout->addLayout(texts, 1);
    auto* navi = new QPushButton(QStringLiteral("➤"), panel);
    navi->setObjectName(QStringLiteral("viewLocation.gotoNavi"));
    navi->setFixedSize(48, 48);
    navi->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { background: @blue56; color: @white; border-radius: 24px;"
                                          " font-size: 20px; }")));
    connect(navi, &QPushButton::clicked, this, [this] { gotoNavi(); });
    panelLayout->addWidget(navi, 0, Qt::AlignTop);
    layout->addWidget(panel);
    return root;
}

void ViewLocationViewController::viewDidLoad()
{
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("location_view_title")));
    setRightBarButtonItem({ QStringLiteral("···"), {}, [this] { gotoNavi(); } });
    initDatas();
    startLocationFlow();
}

void ViewLocationViewController::initDatas()
{
    if (!destLocationMeta_) {
        viewDestLocationTitle_->setText(
            LanguageManager::sharedManager().localizedString(QStringLiteral("location_none")));
        viewDestLocationContent_->clear();
        return;
    }
    const LocationMeta& d = *destLocationMeta_;
    const QString title = LocationUtils::getPOIItemName(d.locationTitle);
    const QString content = LocationUtils::getPOIItemAddr(d.locationContent, d.longitude, d.latitude);
    viewDestLocationTitle_->setText(title);
    viewDestLocationContent_->setText(content);
    if (mapView_)
        mapView_->addAnnotation({ { d.latitude, d.longitude }, title, content });
    toDest();
}

void ViewLocationViewController::startLocationFlow()
{
    maps::MapKit* kit = maps::kit();
    if (!kit)
        return;
    auto* manager = kit->locationManager(this);
    locationManager_ = manager;
    manager->setDesiredAccuracy(100);
    manager->didUpdateLocations = [this](const QList<maps::Location>& locations) {
        if (locationManager_)
            locationManager_->stopUpdatingLocation();
        if (locations.isEmpty() || !locations.last().coordinate.isValid())
            return;
        currentLocationCoordinate_ = locations.last().coordinate;
        currentLocationPrepared_ = true;
    };
    // Errors of the own position change nothing on screen.
    manager->requestWhenInUseAuthorization();
    manager->requestLocation();
}

void ViewLocationViewController::toDest()
{
    if (destLocationMeta_ && mapView_)
        mapView_->setRegion({ destLocationMeta_->latitude, destLocationMeta_->longitude }, 600, 600, true);
}

void ViewLocationViewController::gotoNavi()
{
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("viewLocation.naviSheet"));
    QPointer<ViewLocationViewController> weak(this);
    const QStringList entries { LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("map_baidu")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("map_amap")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("map_tencent")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("map_apple")) };
    for (int i = 0; i < entries.size(); ++i)
        sheet->addAction({ entries.at(i), i == 0 ? AlertAction::Style::Cancel : AlertAction::Style::Default, [weak, i] {
                              if (weak)
                                  weak->naviChosen(i);
                          } });
    presentViewController(sheet, true);
}

void ViewLocationViewController::naviChosen(int index)
{
    if (!destLocationMeta_) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("location_invalid_info")), this);
        return;
    }
    // The map applications are reached through the map kit.
    if (index > 0 && !maps::kit()) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("map_unavailable")), this);
        return;
    }
    const LocationMeta& d = *destLocationMeta_;
    switch (index) {
    case 1:
        MapNaviUtils::openBaiduNavi(d.latitude, d.longitude, d.locationTitle);
        break;
    case 2:
        MapNaviUtils::openGaoDeNavi(d.latitude, d.longitude, d.locationTitle);
        break;
    case 3:
        MapNaviUtils::openTencentNavi(d.latitude, d.longitude, d.locationTitle);
        break;
    case 4: {
        const maps::GeoCoordinate dest { d.latitude, d.longitude };
        MapNaviUtils::openAppleMap(currentLocationPrepared_ ? currentLocationCoordinate_ : dest, dest, d.locationTitle);
        break;
    }
    default:
        break;
    }
}
