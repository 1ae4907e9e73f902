#pragma once
// The picture bubble of an image message: the picture in a box with rounded
// corners and a thin grey border, the tail's side left free; the grey default
// picture until the real one arrives.
#include "chat/messages/model/media/CVXMediaViewItem.h"

#include <QRectF>

class CVXPhotoMediaItem : public CVXImageMediaItem {
public:
    explicit CVXPhotoMediaItem(const QImage& image = {}, bool maskAsOutgoing = true);

    // Where the picture lies in the view.
    QRectF imageViewFrame() const;

    size_t hash() const override;
    std::shared_ptr<CVXMediaItem> copy() const override { return copyAs<CVXPhotoMediaItem>(); }
    bool isEqual(const CVXMediaViewItem& other) const override { return isEqualAs<CVXPhotoMediaItem>(other); }

protected:
    const char* className() const override { return "CVXPhotoMediaItem"; }
    bool hasMediaContent() const override { return true; }
    QImage drawMediaView() const override;
};
