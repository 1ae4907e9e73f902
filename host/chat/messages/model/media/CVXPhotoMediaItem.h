#pragma once
// The picture bubble of an image message: the picture in a box with rounded
// corners and a thin grey border, the tail's side left free; the grey default
// picture until the real one arrives.
#include "chat/messages/model/media/CVXMediaViewItem.h"

#include <QRectF>

class CVXPhotoMediaItem : public CVXMediaViewItem {
public:
    explicit CVXPhotoMediaItem(const QImage& image = {}, bool maskAsOutgoing = true);

    QImage image() const { return image_; }
    void setImage(const QImage& image);
    void setAppliesMediaViewMaskAsOutgoing(bool outgoing) override;
    void clearCachedMediaViews() override;

    QImage mediaView() const override;
    // Where the picture lies in the view.
    QRectF imageViewFrame() const;
    bool hasCachedMediaView() const { return !cachedMediaView_.isNull(); }

    size_t hash() const override;
    bool isEqual(const CVXMediaViewItem& other) const override;

protected:
    const char* className() const override { return "CVXPhotoMediaItem"; }

private:
    QImage image_;
    mutable QImage cachedMediaView_;
};
