#pragma once
// The bubble of a location message: the place's name and address above a
// map preview with a pin on its middle (a default map until the preview
// arrives).
#include "chat/messages/model/media/CVXMediaViewItem.h"
#include "im/store/LocationMeta.h"

#include <QRectF>
#include <optional>

class swLocationMediaItem : public CVXMediaViewItem {
public:
    explicit swLocationMediaItem(const std::optional<LocationMeta>& locationMeta);

    const std::optional<LocationMeta>& locationMeta() const { return locationMeta_; }
    // The map preview.
    QImage image() const { return image_; }
    void setImage(const QImage& image);

    QSizeF mediaViewDisplaySize() const override { return QSizeF(252.5, 158); }
    QImage mediaView() const override;
    void setAppliesMediaViewMaskAsOutgoing(bool outgoing) override;
    void clearCachedMediaViews() override;
    bool isEqual(const CVXMediaViewItem& other) const override;

    QString titleText() const;
    QString addrText() const;
    QRectF previewImgFrame() const;
    QRectF pinImgFrame() const;
    QRectF titleFrame() const;
    QRectF addrFrame() const;

protected:
    const char* className() const override { return "swLocationMediaItem"; }

private:
    std::optional<LocationMeta> locationMeta_;
    QImage image_;
    mutable QImage cachedMediaView_;
};
