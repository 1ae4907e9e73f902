#include "screens/GetLocationViewController.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "maps/Geocoder.h"
#include "maps/LocationManager.h"
#include "maps/MapKit.h"
#include "maps/MapView.h"
#include "os/Log.h"
#include "screens/LocationRowDelegate.h"
#include "screens/LocationUtils.h"
#include "screens/MapScreenParts.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
QString loadingHint()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("location_loading"));
}
}

GetLocationViewController::GetLocationViewController(LocationChooseCompleteDelegate* delegate, QObject* parent)
    : CommonViewController(parent)
    , locationChooseCompleteDelegate_(delegate)
{
    setObjectName(QStringLiteral("getLocation"));
}

GetLocationViewController::~GetLocationViewController() = default;

QWidget* GetLocationViewController::loadView()
{
    MapScreen screen = MapScreenParts::makeMapScreen(objectName(), QStringLiteral("backToMyLocation"), 3);
    QWidget* root = screen.root;
    QVBoxLayout* layout = screen.layout;
    const MapArea& area = screen.area;
    mapView_ = area.mapView;
    if (mapView_)
        mapView_->setShowsUserLocation(true);
    MapScreenParts::addCenterPin(area, QStringLiteral("getLocation.centerPin"));
    connect(area.button, &QPushButton::clicked, this, [this] { doBackMyselfLocation(); });

    QWidget* panel = MapScreenParts::makePanel(root, QStringLiteral("getLocation.panel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 16, 0, 0);

    model_ = new QStandardItemModel(this);
    tableView_ = new QListView(panel);
    tableView_->setObjectName(QStringLiteral("getLocation.list"));
    tableView_->setModel(model_);
    tableView_->setItemDelegate(new LocationRowDelegate(tableView_));
    tableView_->setUniformItemSizes(true);
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setFrameShape(QFrame::NoFrame);
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (result_.select(index.row()))
            reloadList();
    });
    panelLayout->addWidget(tableView_);

    progressView4Loading_ = new QWidget(panel);
    progressView4Loading_->setObjectName(QStringLiteral("getLocation.loading"));
    auto* loadingLayout = new QVBoxLayout(progressView4Loading_);
    loadingHint_ = new QLabel(progressView4Loading_);
    loadingHint_->setObjectName(QStringLiteral("getLocation.loadingHint"));
    loadingHint_->setAlignment(Qt::AlignCenter);
    loadingHint_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey40; font-size: 14px;")));
    loadingLayout->addWidget(loadingHint_);
    panelLayout->addWidget(progressView4Loading_);

    noDataUIContainer_ = new QWidget(panel);
    noDataUIContainer_->setObjectName(QStringLiteral("getLocation.empty"));
    auto* emptyLayout = new QVBoxLayout(noDataUIContainer_);
    noDataHintView_ = new QLabel(noDataUIContainer_);
    noDataHintView_->setObjectName(QStringLiteral("getLocation.emptyHint"));
    noDataHintView_->setAlignment(Qt::AlignCenter);
    noDataHintView_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey60; font-size: 14px;")));
    emptyLayout->addWidget(noDataHintView_);
    panelLayout->addWidget(noDataUIContainer_);
    layout->addWidget(panel, 2);
    return root;
}

void GetLocationViewController::viewDidLoad()
{
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("location_pick_title")));
    setRightBarButtonItem(
        { LanguageManager::sharedManager().localizedString(QStringLiteral("general_send")), {}, [this] { doSend(); } });
    setOkButtonEnable(false);
    startLocationFlow();
}

void GetLocationViewController::setOkButtonEnable(bool enable)
{
    BarButtonItem ok = rightBarButtonItem();
    ok.enabled = enable;
    setRightBarButtonItem(ok);
}

void GetLocationViewController::updateResultState(LocationPickResult::State state, const QString& hint)
{
    result_.setState(state, hint);
    progressView4Loading_->setVisible(state == LocationPickResult::Loading);
    noDataUIContainer_->setVisible(state == LocationPickResult::Empty);
    tableView_->setVisible(state == LocationPickResult::List);
    loadingHint_->setText(hint);
    noDataHintView_->setText(hint);
}

void GetLocationViewController::startLocationFlow()
{
    if (locationManager_)
        locationManager_->deleteLater();
    maps::MapKit* kit = maps::kit();
    if (!kit) {
        updateResultState(LocationPickResult::Empty,
            LanguageManager::sharedManager().localizedString(QStringLiteral("map_unavailable")));
        return;
    }
    auto* manager = kit->locationManager(this);
    locationManager_ = manager;
    manager->setDesiredAccuracy(100);
    manager->didUpdateLocations = [this](const QList<maps::Location>& locations) { onLocations(locations); };
    manager->didFailWithError = [this](const QString&) {
        updateResultState(LocationPickResult::Empty,
            LanguageManager::sharedManager().localizedString(QStringLiteral("location_unavailable")));
    };
    manager->didChangeAuthorization = [this](maps::AuthorizationStatus status) {
        if (status == maps::AuthorizationStatus::Denied || status == maps::AuthorizationStatus::Restricted)
            updateResultState(LocationPickResult::Empty,
                LanguageManager::sharedManager().localizedString(QStringLiteral("location_permission_off")));
    };
    manager->requestWhenInUseAuthorization();
    updateResultState(LocationPickResult::Loading, loadingHint());
    manager->requestLocation();
}

void GetLocationViewController::onLocations(const QList<maps::Location>& locations)
{
    if (locations.isEmpty() || !locations.last().coordinate.isValid()) {
        updateResultState(LocationPickResult::Empty,
            LanguageManager::sharedManager().localizedString(QStringLiteral("location_not_found")));
        return;
    }
    const maps::Location location = locations.last();
    if (locationManager_)
        locationManager_->stopUpdatingLocation();
    if (geocoder_)
        geocoder_->deleteLater();
    // The fix came through the kit, which is there.
    geocoder_ = maps::kit()->geocoder(this);
    QPointer<GetLocationViewController> weak(this);
    geocoder_->reverseGeocodeLocation(
        location.coordinate, [weak, location](const QList<maps::Placemark>& placemarks, const QString&) {
            if (!weak)
                return;
            weak->updateWithLocation(location, placemarks.isEmpty() ? nullptr : &placemarks.first());
        });
}

void GetLocationViewController::updateWithLocation(const maps::Location& location, const maps::Placemark* placemark)
{
    currentLocationPrepared_ = true;
    currentLocationCoordinate_ = location.coordinate;
    const LocationMeta record = LocationPickResult::recordFor(location.coordinate, placemark);
    result_.showRecord(record);
    setOkButtonEnable(true);
    updateResultState(LocationPickResult::List, {});
    reloadList();
    if (!mapView_)
        return;
    mapView_->setUserLocation(location.coordinate);
    mapView_->setRegion(location.coordinate, 500, 500, true);
    mapView_->removeAnnotations();
    mapView_->addAnnotation({ location.coordinate, record.locationTitle, record.locationContent });
}

void GetLocationViewController::reloadList()
{
    model_->clear();
    for (int i = 0; i < result_.results().size(); ++i) {
        const LocationMeta& meta = result_.results().at(i);
        auto* item = new QStandardItem(LocationUtils::getPOIItemName(meta.locationTitle));
        item->setData(LocationUtils::getPOIItemAddr(meta.locationContent, meta.longitude, meta.latitude),
            LocationRowDelegate::AddressRole);
        item->setData(i == result_.selectedIndex() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        item->setEditable(false);
        model_->appendRow(item);
    }
}

QImage GetLocationViewController::captureLocationPreview(const LocationMeta& record) const
{
    if (mapView_ && mapView_->isVisible()) {
        // The map without its pins: the bubble draws the one pin over the
        // preview's centre. The sender's own position stays on the picture.
        const QList<maps::PointAnnotation> marks = mapView_->annotations();
        mapView_->removeAnnotations();
        const QImage ground = mapView_->grab().toImage();
        for (const maps::PointAnnotation& mark : marks)
            mapView_->addAnnotation(mark);
        return ground;
    }
    QImage card(480, 240, QImage::Format_RGB32);
    card.fill(hostpalette::white);
    QPainter p(&card);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont title;
    title.setPixelSize(20);
    title.setBold(true);
    p.setFont(title);
    p.setPen(hostpalette::black);
    p.drawText(QRect(20, 24, 440, 28), Qt::AlignLeft | Qt::AlignVCenter,
        LanguageManager::sharedManager().localizedString(QStringLiteral("location_message")));
    QFont body;
    body.setPixelSize(15);
    p.setFont(body);
    p.setPen(hostpalette::grey50);
    p.drawText(
        QRect(20, 72, 440, 28), Qt::AlignLeft | Qt::AlignVCenter, LocationUtils::getPOIItemName(record.locationTitle));
    p.drawText(QRect(20, 108, 440, 80), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        LocationUtils::getPOIItemAddr(record.locationContent, record.longitude, record.latitude));
    return card;
}

void GetLocationViewController::doSend()
{
    std::optional<LocationMeta> selected = result_.getSelectedItem();
    if (!selected) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("location_invalid_confirm")), this);
        return;
    }
    // One confirmation at a time: a second tap while the preview uploads would
    // send the place twice.
    if (sending_)
        return;
    sending_ = true;
    LocationMeta record = *selected;
    record.prewviewImgFileName = LocationUtils::generateLocationPreviewFileName();
    const QImage preview = captureLocationPreview(record);
    if (preview.isNull()) {
        record.prewviewImgFileName.clear();
        finishChooseLocation(record);
        return;
    }
    QPointer<GetLocationViewController> weak(this);
    bool saved = false;
    LocationUtils::saveMapScreenShot(preview, 1, record.locationTitle, record.prewviewImgFileName,
        [&saved](bool success, const QString& path, const QString&) { saved = success && !path.isEmpty(); });
    if (!saved) {
        record.prewviewImgFileName.clear();
        finishChooseLocation(record);
        return;
    }
    LocationUtils::uploadLocationPreviewFile(
        record.prewviewImgFileName,
        [weak, record](const QString&) mutable {
            if (!weak)
                return;
            record.prewviewImgFileName.clear();
            weak->finishChooseLocation(record);
        },
        [weak, record](const QVariant&) {
            if (weak)
                weak->finishChooseLocation(record);
        });
}

void GetLocationViewController::finishChooseLocation(const LocationMeta& record)
{
    sending_ = false;
    if (LocationChooseCompleteDelegate* receiver = locationChooseCompleteDelegate_.get())
        receiver->processLocationChooseComplete(record);
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}
