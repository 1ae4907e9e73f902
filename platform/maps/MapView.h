#pragma once
// A map view that draws everything itself, with no tiles from the network: a
// plain ground with a street grid fixed to the earth, point annotations as
// pins, the device's position as a dot when shown, and a scale bar. It shows a
// region (a centre and a span in metres); dragging moves the centre. Main
// thread only.
#include "maps/MapTypes.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace maps {

struct PointAnnotation {
    GeoCoordinate coordinate;
    QString title;
    QString subtitle;
};

class MapView : public QWidget {
    Q_OBJECT
public:
    enum class MapType { Standard };

    explicit MapView(QWidget* parent = nullptr);

    void setMapType(MapType type) { mapType_ = type; }
    void setShowsCompass(bool on) { showsCompass_ = on; }
    bool showsCompass() const { return showsCompass_; }
    // The functions below that are not inline are virtual: a program that
    // opens this library at its first map (MapKit.h) calls them without
    // linking it.
    virtual void setShowsUserLocation(bool on);
    bool showsUserLocation() const { return showsUserLocation_; }
    // The device's position to draw when shown (an invalid one hides the dot).
    virtual void setUserLocation(const GeoCoordinate& coordinate);

    // Shows the square region of spanMeters around center (ignored when the
    // centre is not a valid coordinate). Transitions are instant.
    virtual void setRegion(
        const GeoCoordinate& center, double latitudinalMeters, double longitudinalMeters, bool animated = true);
    GeoCoordinate centerCoordinate() const { return center_; }
    double spanMeters() const { return span_; }

    virtual void addAnnotation(const PointAnnotation& annotation);
    void removeAnnotations()
    {
        annotations_.clear();
        update();
    }
    const QList<PointAnnotation>& annotations() const { return annotations_; }

    // Where a coordinate falls in the view, in pixels.
    virtual QPointF pointForCoordinate(const GeoCoordinate& coordinate) const;
    virtual GeoCoordinate coordinateForPoint(const QPointF& point) const;
    // The metres that the scale bar stands for at the current span.
    virtual double scaleBarMeters() const;

    // Runs after a drag moved the centre.
    std::function<void()> regionDidChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double metersPerPixel() const;

    MapType mapType_ = MapType::Standard;
    bool showsCompass_ = true;
    bool showsUserLocation_ = false;
    GeoCoordinate userLocation_ { 1000, 1000 };
    GeoCoordinate center_;
    double span_ = 1000;
    QList<PointAnnotation> annotations_;
    QPointF dragFrom_;
    bool dragging_ = false;
};

} // namespace maps
