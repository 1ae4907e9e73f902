#include "chat/messages/model/media/CVXLocationMediaItem.h"

#include "chat/ChatIcons.h"
#include "chat/messages/model/media/CVXMessagesMediaViewBubbleImageMasker.h"
#include "chat/messages/model/media/MediaViewPainting.h"
#include "maps/MapKit.h"
#include "maps/MapView.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QHash>
#include <QPainter>

namespace {
const QSize kPin(17, 33);
} // namespace

CVXLocationMediaItem::CVXLocationMediaItem(const std::optional<maps::GeoCoordinate>& location)
{
    setLocation(location);
}

CVXLocationMediaItem::~CVXLocationMediaItem() = default;

void CVXLocationMediaItem::setLocation(const std::optional<maps::GeoCoordinate>& location, Completion completion)
{
    setLocation(location, kRegionMeters, kRegionMeters, std::move(completion));
}

void CVXLocationMediaItem::setLocation(const std::optional<maps::GeoCoordinate>& location, double latitudinalMeters,
    double longitudinalMeters, Completion completion)
{
    location_ = location;
    snapshot_ = QImage();
    dropCachedMediaView();
    ++*generation_;
    if (location_)
        createMapViewSnapshot(latitudinalMeters, longitudinalMeters, std::move(completion));
}

void CVXLocationMediaItem::encodeWithCoder(QVariantMap& coder) const
{
    CVXMediaViewItem::encodeWithCoder(coder);
    if (location_)
        coder.insert(kLocationKey,
            QVariantMap { { QStringLiteral("latitude"), location_->latitude },
                { QStringLiteral("longitude"), location_->longitude } });
}

void CVXLocationMediaItem::initWithCoder(const QVariantMap& coder)
{
    CVXMediaViewItem::initWithCoder(coder);
    if (!coder.contains(kLocationKey))
        return;
    const QVariantMap place = coder.value(kLocationKey).toMap();
    bool latOk = false;
    bool lngOk = false;
    const double latitude = place.value(QStringLiteral("latitude")).toDouble(&latOk);
    const double longitude = place.value(QStringLiteral("longitude")).toDouble(&lngOk);
    setLocation(latOk && lngOk ? maps::GeoCoordinate::make(latitude, longitude) : std::nullopt);
}

std::shared_ptr<CVXMediaItem> CVXLocationMediaItem::copy() const
{
    auto item = std::make_shared<CVXLocationMediaItem>(location_);
    item->setAppliesMediaViewMaskAsOutgoing(appliesMediaViewMaskAsOutgoing());
    return item;
}

void CVXLocationMediaItem::setAppliesMediaViewMaskAsOutgoing(bool outgoing)
{
    CVXMediaViewItem::setAppliesMediaViewMaskAsOutgoing(outgoing);
    snapshot_ = QImage();
}

void CVXLocationMediaItem::createMapViewSnapshot(
    double latitudinalMeters, double longitudinalMeters, Completion completion)
{
    const std::weak_ptr<int> alive = generation_;
    const int generation = *generation_;
    const maps::GeoCoordinate centre = *location_;
    const QSizeF size = mediaViewDisplaySize();
    DispatchQueue::main().async(
        [this, alive, generation, centre, size, latitudinalMeters, longitudinalMeters, completion] {
            const auto current = alive.lock();
            if (!current || *current != generation)
                return;
            if (!centre.isValid()) {
                Log::warn(QStringLiteral("%1 Error creating map snapshot: %2")
                        .arg(QLatin1String(Q_FUNC_INFO), QStringLiteral("invalid coordinate")));
                return;
            }
            // Without the map kit the item keeps no view (the kit says why).
            maps::MapKit* kit = maps::kit();
            if (!kit)
                return;
            const std::unique_ptr<maps::MapView> map(kit->mapView(nullptr));
            map->resize(size.toSize());
            map->setShowsCompass(false);
            map->setRegion(centre, latitudinalMeters, longitudinalMeters, false);
            QImage image = canvas(size);
            map->render(&image);
            // The pin's tip on the location.
            QPainter p(&image);
            const QPointF at = map->pointForCoordinate(centre);
            p.drawImage(QRectF(QPointF(at.x() - kPin.width() / 2.0, at.y() - kPin.height()), QSizeF(kPin)),
                ChatIcons::image(QStringLiteral("chatting_location_current_pin_medium_icon"), kPin));
            p.end();
            snapshot_ = image;
            dropCachedMediaView();
            if (completion)
                completion();
        });
}

QImage CVXLocationMediaItem::drawMediaView() const
{
    QImage view = canvas(mediaViewDisplaySize());
    QPainter p(&view);
    mediaview::drawAspectFill(p, QRectF(QPointF(0, 0), mediaViewDisplaySize()), snapshot_);
    p.end();
    CVXMessagesMediaViewBubbleImageMasker::applyBubbleImageMaskToMediaView(view, appliesMediaViewMaskAsOutgoing());
    return view;
}

size_t CVXLocationMediaItem::hash() const
{
    const maps::GeoCoordinate c = coordinate();
    return CVXMediaViewItem::hash() ^ (location_ ? qHashMulti(0, c.latitude, c.longitude) : 0);
}

bool CVXLocationMediaItem::isEqual(const CVXMediaViewItem& other) const
{
    const auto* place = dynamic_cast<const CVXLocationMediaItem*>(&other);
    if (!place || !CVXMediaViewItem::isEqual(other))
        return false;
    if (place->location_.has_value() != location_.has_value())
        return false;
    return !location_
        || (place->location_->latitude == location_->latitude && place->location_->longitude == location_->longitude);
}

QString CVXLocationMediaItem::description() const
{
    const QString where = location_ ? QStringLiteral("<%1, %2>").arg(location_->latitude).arg(location_->longitude)
                                    : QStringLiteral("(null)");
    return QStringLiteral("<%1: location=%2, appliesMediaViewMaskAsOutgoing=%3>")
        .arg(QLatin1String(className()), where, QString::number(appliesMediaViewMaskAsOutgoing() ? 1 : 0));
}
