#include "chat/messages/model/media/CVXPhotoMediaItem.h"

#include "chat/ChatIcons.h"
#include "chat/messages/model/media/MediaViewPainting.h"

#include <QPainter>

CVXPhotoMediaItem::CVXPhotoMediaItem(const QImage& image, bool maskAsOutgoing)
    : CVXImageMediaItem(image, maskAsOutgoing)
{
}

QRectF CVXPhotoMediaItem::imageViewFrame() const
{
    // The 4 points on the tail's side stay free.
    const QSizeF size = mediaViewDisplaySize();
    return QRectF(appliesMediaViewMaskAsOutgoing() ? 0.5 : 4, 0, size.width() - 4, size.height());
}

QImage CVXPhotoMediaItem::drawMediaView() const
{
    QImage view = canvas(mediaViewDisplaySize());
    QPainter p(&view);
    const QImage picture = image().isNull()
        ? mediaview::tinted(ChatIcons::image(QStringLiteral("common_default_img_no_border_120dp"), QSize(120, 120)),
              mediaview::kBorderGrey)
        : image();
    mediaview::drawRoundedPicture(p, imageViewFrame(), picture, mediaview::kPictureRadius);
    p.end();
    return view;
}

size_t CVXPhotoMediaItem::hash() const
{
    return CVXMediaViewItem::hash() ^ size_t(image().cacheKey());
}
