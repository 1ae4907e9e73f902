#pragma once
// A map bubble of the message list: a snapshot of the map around a location
// with a pin on it, cut to the bubble's shape. The snapshot is drawn in a
// later turn of the main queue (the map draws with widgets, which live on the
// main thread) by a map of the map kit (maps/MapKit.h); until then, or without
// the kit, the item has no view. The chat screens show their locations with
// swLocationMediaItem instead.
#include "chat/messages/model/media/CVXMediaViewItem.h"
#include "maps/MapTypes.h"

#include <functional>
#include <memory>
#include <optional>

class CVXLocationMediaItem : public CVXMediaViewItem {
public:
    using Completion = std::function<void()>;
    // The region around the location a snapshot shows, in metres.
    static constexpr double kRegionMeters = 500;

    explicit CVXLocationMediaItem(const std::optional<maps::GeoCoordinate>& location = std::nullopt);
    ~CVXLocationMediaItem() override;

    const std::optional<maps::GeoCoordinate>& location() const { return location_; }
    maps::GeoCoordinate coordinate() const { return location_.value_or(maps::GeoCoordinate {}); }
    void setLocation(const std::optional<maps::GeoCoordinate>& location, Completion completion = {});
    void setLocation(const std::optional<maps::GeoCoordinate>& location, double latitudinalMeters,
        double longitudinalMeters, Completion completion);
    QImage cachedMapSnapshotImage() const { return snapshot_; }

    void setAppliesMediaViewMaskAsOutgoing(bool outgoing) override;
    size_t hash() const override;
    bool isEqual(const CVXMediaViewItem& other) const override;
    QString description() const override;
    // Archiving adds the place under "location" (latitude and longitude);
    // reading it sets the place again, which draws a new snapshot.
    static inline const QString kLocationKey = QStringLiteral("location");
    void encodeWithCoder(QVariantMap& coder) const override;
    void initWithCoder(const QVariantMap& coder) override;
    // Made from the place, then given the side: it draws its own snapshot.
    std::shared_ptr<CVXMediaItem> copy() const override;

protected:
    const char* className() const override { return "CVXLocationMediaItem"; }
    bool hasMediaContent() const override { return location_ && !snapshot_.isNull(); }
    QImage drawMediaView() const override;

private:
    void createMapViewSnapshot(double latitudinalMeters, double longitudinalMeters, Completion completion);

    std::optional<maps::GeoCoordinate> location_;
    QImage snapshot_;
    // Lets a snapshot that finishes after the item is gone (or moved on to
    // another location) be dropped.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};
