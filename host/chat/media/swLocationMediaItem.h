#pragma once
// The bubble of a location message: the place's name and address above a
// map preview with a pin on its middle (a default map until the preview
// arrives).
#include "chat/messages/model/media/CVXMediaViewItem.h"
#include "im/store/LocationMeta.h"

#include <QRectF>
#include <optional>

class swLocationMediaItem : public CVXImageMediaItem {
public:
    explicit swLocationMediaItem(const std::optional<LocationMeta>& locationMeta);

    const std::optional<LocationMeta>& locationMeta() const { return locationMeta_; }
    // The image is the map preview; none shows a default map.
    QSizeF mediaViewDisplaySize() const override { return QSizeF(252.5, 158); }
    bool isEqual(const CVXMediaViewItem& other) const override { return isEqualAs<swLocationMediaItem>(other); }
    std::shared_ptr<CVXMediaItem> copy() const override { return copyAs<swLocationMediaItem>(); }

    QString titleText() const;
    QString addrText() const;
    QRectF previewImgFrame() const;
    QRectF pinImgFrame() const;
    // The strip over the preview's bottom edge that rounds its corners.
    QRectF roundImgFrame() const;
    QRectF titleFrame() const;
    QRectF addrFrame() const;

protected:
    const char* className() const override { return "swLocationMediaItem"; }
    bool hasMediaContent() const override { return locationMeta_.has_value(); }
    QImage drawMediaView() const override;

private:
    std::optional<LocationMeta> locationMeta_;
};
