#include "maps/MapView.h"

#include "ui/HostPalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace maps {
namespace {
constexpr double kMetersPerDegreeLatitude = 110574.0;
constexpr double kMetersPerDegreeLongitudeAtEquator = 111320.0;
constexpr double kPi = 3.14159265358979323846;

double metersPerDegreeLongitude(double latitude)
{
    return std::max(1.0, kMetersPerDegreeLongitudeAtEquator * std::cos(latitude * kPi / 180.0));
}
} // namespace

MapView::MapView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mapView"));
    setMinimumSize(100, 100);
    setCursor(Qt::OpenHandCursor);
}

void MapView::setShowsUserLocation(bool on)
{
    showsUserLocation_ = on;
    update();
}

void MapView::setUserLocation(const GeoCoordinate& coordinate)
{
    userLocation_ = coordinate;
    update();
}

void MapView::setRegion(const GeoCoordinate& center, double latitudinalMeters, double longitudinalMeters, bool)
{
    if (!center.isValid())
        return;
    center_ = center;
    const double span = std::max(latitudinalMeters, longitudinalMeters);
    if (std::isfinite(span) && span > 0)
        span_ = span;
    update();
}

void MapView::addAnnotation(const PointAnnotation& annotation)
{
    if (!annotation.coordinate.isValid())
        return;
    annotations_.append(annotation);
    update();
}

double MapView::metersPerPixel() const
{
    return span_ / std::max(1, std::min(width(), height()));
}

QPointF MapView::pointForCoordinate(const GeoCoordinate& c) const
{
    const double mpp = metersPerPixel();
    const double dx = (c.longitude - center_.longitude) * metersPerDegreeLongitude(center_.latitude) / mpp;
    const double dy = -(c.latitude - center_.latitude) * kMetersPerDegreeLatitude / mpp;
    return QPointF(width() / 2.0 + dx, height() / 2.0 + dy);
}

GeoCoordinate MapView::coordinateForPoint(const QPointF& p) const
{
    const double mpp = metersPerPixel();
    const double lng = center_.longitude + (p.x() - width() / 2.0) * mpp / metersPerDegreeLongitude(center_.latitude);
    const double lat = center_.latitude - (p.y() - height() / 2.0) * mpp / kMetersPerDegreeLatitude;
    return { std::clamp(lat, -85.0, 85.0), std::remainder(lng, 360.0) };
}

double MapView::scaleBarMeters() const
{
    // The largest round length that fits in about a fifth of the width.
    const double target = metersPerPixel() * width() / 5.0;
    static const double steps[] = { 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000 };
    double best = steps[0];
    for (double s : steps)
        if (s <= target)
            best = s;
    return best;
}

void MapView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), hostpalette::warmGrey93);

    // Streets every 100 m (major every 500 m), fixed to the ground so that
    // they move with the map.
    const double mpp = metersPerPixel();
    const double mPerLng = metersPerDegreeLongitude(center_.latitude);
    for (double step : { 100.0, 500.0 }) {
        if (step / mpp < 12)
            continue;
        p.setPen(QPen(hostpalette::white, step >= 500 ? 6 : 2));
        const GeoCoordinate topLeft = coordinateForPoint(QPointF(0, 0));
        const double startX = std::floor(topLeft.longitude * mPerLng / step) * step;
        for (double m = startX;; m += step) {
            const double x = pointForCoordinate({ center_.latitude, m / mPerLng }).x();
            if (x > width())
                break;
            p.drawLine(QPointF(x, 0), QPointF(x, height()));
        }
        const double startY = std::floor(topLeft.latitude * kMetersPerDegreeLatitude / step) * step;
        for (double m = startY;; m -= step) {
            const double y = pointForCoordinate({ m / kMetersPerDegreeLatitude, center_.longitude }).y();
            if (y > height())
                break;
            p.drawLine(QPointF(0, y), QPointF(width(), y));
        }
    }

    for (const PointAnnotation& a : annotations_) {
        const QPointF at = pointForCoordinate(a.coordinate);
        QPainterPath pin;
        pin.moveTo(at);
        pin.cubicTo(at + QPointF(-4, -10), at + QPointF(-12, -16), at + QPointF(-12, -26));
        pin.arcTo(QRectF(at.x() - 12, at.y() - 38, 24, 24), 180, -180);
        pin.cubicTo(at + QPointF(12, -16), at + QPointF(4, -10), at);
        p.setPen(Qt::NoPen);
        p.setBrush(hostpalette::danger);
        p.drawPath(pin);
        p.setBrush(hostpalette::white);
        p.drawEllipse(at + QPointF(0, -26), 4.5, 4.5);
    }

    if (showsUserLocation_ && userLocation_.isValid()) {
        const QPointF at = pointForCoordinate(userLocation_);
        p.setBrush(hostpalette::blue56Alpha20);
        p.setPen(Qt::NoPen);
        p.drawEllipse(at, 22, 22);
        p.setBrush(hostpalette::white);
        p.drawEllipse(at, 9, 9);
        p.setBrush(hostpalette::blue56);
        p.drawEllipse(at, 6.5, 6.5);
    }

    // Scale bar, bottom left.
    const double meters = scaleBarMeters();
    const double length = meters / mpp;
    const QPointF origin(12, height() - 16);
    p.setPen(QPen(hostpalette::grey20, 2));
    p.drawLine(origin, origin + QPointF(length, 0));
    p.drawLine(origin, origin + QPointF(0, -5));
    p.drawLine(origin + QPointF(length, 0), origin + QPointF(length, -5));
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(origin + QPointF(2, -7),
        meters >= 1000 ? QStringLiteral("%1 km").arg(meters / 1000) : QStringLiteral("%1 m").arg(meters));
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    dragging_ = true;
    dragFrom_ = event->position();
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPointF delta = event->position() - dragFrom_;
    dragFrom_ = event->position();
    center_ = coordinateForPoint(QPointF(width() / 2.0, height() / 2.0) - delta);
    update();
    if (regionDidChange)
        regionDidChange();
}

void MapView::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

} // namespace maps
