#include "chat/messages/model/media/CVXVideoMediaItem.h"

#include "chat/ChatIcons.h"
#include "chat/messages/model/media/MediaViewPainting.h"
#include "im/base/TimeTool.h"
#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>

CVXVideoMediaItem::CVXVideoMediaItem(
    const std::optional<FileMeta>& fileMeta, const QImage& previewImage, bool maskAsOutgoing)
    : CVXImageMediaItem(previewImage, maskAsOutgoing)
    , fileMeta_(fileMeta)
{
}

QRectF CVXVideoMediaItem::previewImageViewFrame() const
{
    const QSizeF s = mediaViewDisplaySize();
    return QRectF(inset(), 0, s.width() - inset() - tailGap(), s.height());
}

QRectF CVXVideoMediaItem::playIconFrame() const
{
    const QSizeF s = mediaViewDisplaySize();
    return QRectF(inset() + (s.width() - 40) / 2, (s.height() - 40) / 2, 40, 40);
}

QRectF CVXVideoMediaItem::progressLabelFrame() const
{
    const QSizeF s = mediaViewDisplaySize();
    return QRectF(s.width() - 30 - tailGap() - 12, s.height() - 18 - 8, 30, 18);
}

QString CVXVideoMediaItem::durationText() const
{
    return TimeTool::getMMSSFromSS(TimeTool::getDurationFromVoiceFileName(fileMeta_ ? fileMeta_->fileName : QString()));
}

void CVXVideoMediaItem::refreshUploadProgress(int state, int percent)
{
    // Incoming videos have no progress cover: only the play icon follows.
    const bool hasProgress = appliesMediaViewMaskAsOutgoing();
    const bool wasHidden = progressHidden_;
    const double was = progress_;
    const bool playWasHidden = playIconHidden_;
    switch (state) {
    case 0:
        progressHidden_ = true;
        progress_ = 0;
        playIconHidden_ = false;
        break;
    case 1:
        progressHidden_ = false;
        playIconHidden_ = true;
        break;
    case 2:
        progressHidden_ = false;
        progress_ = percent * 0.01;
        playIconHidden_ = true;
        break;
    case 3:
        progress_ = 1.0;
        playIconHidden_ = false;
        break;
    case 4:
        progressHidden_ = true;
        playIconHidden_ = false;
        break;
    default:
        return;
    }
    if (!hasProgress)
        progressHidden_ = true;
    if (wasHidden != progressHidden_ || was != progress_ || playWasHidden != playIconHidden_)
        dropCachedMediaView();
}

void CVXVideoMediaItem::setPlayIconImageViewVisible(bool visible)
{
    playIconHidden_ = !visible;
    dropCachedMediaView();
}

QImage CVXVideoMediaItem::drawMediaView() const
{
    QImage view = canvas(mediaViewDisplaySize());
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF preview = previewImageViewFrame();
    if (image().isNull()) {
        QPainterPath box;
        box.addRoundedRect(preview, mediaview::kPictureRadius, mediaview::kPictureRadius);
        p.fillPath(box, hostpalette::coolGrey26);
    }
    mediaview::drawRoundedPicture(p, preview, image(), mediaview::kPictureRadius);
    if (!progressHidden_ && appliesMediaViewMaskAsOutgoing()) {
        // The part still to upload is darkened, from the top down.
        QPainterPath box;
        box.addRoundedRect(preview, mediaview::kPictureRadius, mediaview::kPictureRadius);
        p.save();
        p.setClipPath(box);
        const double left = preview.height() * (1.0 - std::clamp(progress_, 0.0, 1.0));
        p.fillRect(QRectF(preview.left(), preview.top(), preview.width(), left), hostpalette::blackAlpha43);
        p.restore();
    }
    if (!playIconHidden_)
        p.drawImage(
            playIconFrame(), ChatIcons::image(QStringLiteral("chat_short_video_preview_play_icon"), QSize(40, 40)));
    QFont font = mediaview::systemFont(11);
    const QRectF label = progressLabelFrame();
    const QString text = durationText();
    // The font shrinks until the text fits the label's width.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > label.width())
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(hostpalette::white);
    p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, text);
    p.end();
    return view;
}
