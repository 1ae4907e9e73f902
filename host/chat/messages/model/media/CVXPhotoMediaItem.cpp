#include "chat/messages/model/media/CVXPhotoMediaItem.h"

#include "chat/ChatIcons.h"
#include "chat/messages/model/media/MediaViewPainting.h"

#include <QPainter>

CVXPhotoMediaItem::CVXPhotoMediaItem(const QImage& image, bool maskAsOutgoing)
    : CVXMediaViewItem(maskAsOutgoing)
    , image_(image)
{
}

void CVXPhotoMediaItem::setImage(const QImage& image)
{
    image_ = image;
    cachedMediaView_ = QImage();
}

void CVXPhotoMediaItem::setAppliesMediaViewMaskAsOutgoing(bool outgoing)
{
    CVXMediaViewItem::setAppliesMediaViewMaskAsOutgoing(outgoing);
    cachedMediaView_ = QImage();
}

void CVXPhotoMediaItem::clearCachedMediaViews()
{
    CVXMediaViewItem::clearCachedMediaViews();
    cachedMediaView_ = QImage();
}

QRectF CVXPhotoMediaItem::imageViewFrame() const
{
    // The 4 points on the tail's side stay free.
    const QSizeF size = mediaViewDisplaySize();
    return QRectF(appliesMediaViewMaskAsOutgoing() ? 0.5 : 4, 0, size.width() - 4, size.height());
}

QImage CVXPhotoMediaItem::mediaView() const
{
    if (!cachedMediaView_.isNull())
        return cachedMediaView_;
    QImage view = canvas(mediaViewDisplaySize());
    QPainter p(&view);
    const QImage picture = image_.isNull()
        ? mediaview::tinted(ChatIcons::image(QStringLiteral("common_default_img_no_border_120dp"), QSize(120, 120)),
                            mediaview::kBorderGrey)
        : image_;
    mediaview::drawRoundedPicture(p, imageViewFrame(), picture, mediaview::kPictureRadius);
    p.end();
    cachedMediaView_ = view;
    return cachedMediaView_;
}

size_t CVXPhotoMediaItem::hash() const
{
    return CVXMediaViewItem::hash() ^ size_t(image_.cacheKey());
}

bool CVXPhotoMediaItem::isEqual(const CVXMediaViewItem& other) const
{
    return dynamic_cast<const CVXPhotoMediaItem*>(&other) && CVXMediaViewItem::isEqual(other);
}
