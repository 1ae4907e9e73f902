#include "chat/media/swLocationMediaItem.h"

#include "chat/ChatIcons.h"
#include "chat/media/swMediaItemFrame.h"
#include "chat/messages/model/media/MediaViewPainting.h"
#include "screens/LocationUtils.h"
#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kWidth = 252.5;
constexpr double kHeight = 158;
constexpr double kPreviewWidth = 240;
constexpr double kRoundImageHeight = 8;
// The bottom edge's picture: the two round corners and a middle to stretch.
const QSize kRoundImageSize(11, 8);
const QMargins kRoundImageCapInsets(5, 0, 5, 5);
constexpr double kPreviewHeight = 100;
} // namespace

swLocationMediaItem::swLocationMediaItem(const std::optional<LocationMeta>& locationMeta)
    : locationMeta_(locationMeta)
{
}

QString swLocationMediaItem::titleText() const
{
    return locationMeta_ ? LocationUtils::getPOIItemName(locationMeta_->locationTitle) : QString();
}

QString swLocationMediaItem::addrText() const
{
    if (!locationMeta_)
        return {};
    return LocationUtils::getPOIItemAddr(
        locationMeta_->locationContent, locationMeta_->longitude, locationMeta_->latitude);
}

QRectF swLocationMediaItem::previewImgFrame() const
{
    return QRectF(
        appliesMediaViewMaskAsOutgoing() ? 4 : 8.5, kHeight - kPreviewHeight - 4, kPreviewWidth, kPreviewHeight);
}

QRectF swLocationMediaItem::pinImgFrame() const
{
    const QRectF preview = previewImgFrame();
    return QRectF(preview.x() + kPreviewWidth / 2 - 8.5, preview.top() + kPreviewHeight / 2 - 33, 17, 33);
}

QRectF swLocationMediaItem::roundImgFrame() const
{
    const QRectF preview = previewImgFrame();
    return QRectF(preview.x(), preview.bottom() - kRoundImageHeight, kPreviewWidth, kRoundImageHeight);
}

QRectF swLocationMediaItem::titleFrame() const
{
    return QRectF(appliesMediaViewMaskAsOutgoing() ? 9 : 17, 14, kWidth - 26, 16);
}

QRectF swLocationMediaItem::addrFrame() const
{
    const QRectF title = titleFrame();
    return QRectF(title.x(), title.bottom() + 4, title.width(), 12);
}

QImage swLocationMediaItem::drawMediaView() const
{
    QImage view = swmedia::bubbleFrame(mediaViewDisplaySize(), appliesMediaViewMaskAsOutgoing());
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF preview = previewImgFrame();
    // Only the two bottom corners are round.
    QPainterPath shape;
    shape.moveTo(preview.topLeft());
    shape.lineTo(preview.topRight());
    shape.arcTo(QRectF(preview.right() - 22, preview.bottom() - 22, 22, 22), 0, -90);
    shape.arcTo(QRectF(preview.left(), preview.bottom() - 22, 22, 22), 270, -90);
    shape.closeSubpath();
    const QImage map = image().isNull()
        ? ChatIcons::image(QStringLiteral("chatting_location_preview_default"), preview.size().toSize())
        : image();
    p.save();
    p.setClipPath(shape);
    mediaview::drawAspectFill(p, preview, map);
    p.restore();
    p.fillRect(QRectF(preview.x(), preview.top(), kPreviewWidth, 0.5), hostpalette::coolGrey92);
    mediaview::drawStretched(p, roundImgFrame(),
        ChatIcons::image(QStringLiteral("chatting_location_msg_ballon_bottom_round"), kRoundImageSize),
        kRoundImageCapInsets);
    p.drawImage(
        pinImgFrame(), ChatIcons::image(QStringLiteral("chatting_location_current_pin_medium_icon"), QSize(17, 33)));
    mediaview::drawLabel(p, titleFrame(), titleText(), hostpalette::coolGrey19, 15);
    mediaview::drawLabel(p, addrFrame(), addrText(), hostpalette::captionGrey, 12);
    p.end();
    return view;
}
