#include "chat/media/swFileMediaItem.h"

#include "chat/ChatIcons.h"
#include "chat/chat_root/sendfile/BigFileViewerController.h"
#include "chat/media/swMediaItemFrame.h"
#include "chat/messages/model/media/MediaViewPainting.h"
#include "im/base/FileTool.h"
#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kIcon = 45;
constexpr double kBarHeight = 4;
} // namespace

swFileMediaItem::swFileMediaItem(const std::optional<FileMeta>& fileMeta)
    : fileMeta_(fileMeta)
{
}

void swFileMediaItem::clearCachedMediaViews()
{
    // A rebuilt bar starts hidden at 0 until the next report.
    progressHidden_ = true;
    progress_ = 0;
    CVXMediaViewItem::clearCachedMediaViews();
}

QRectF swFileMediaItem::fileIconFrame() const
{
    const double b = appliesMediaViewMaskAsOutgoing() ? 17 : 13;
    return QRectF(256 - kIcon - b, (84 - kIcon) / 2, kIcon, kIcon);
}

QRectF swFileMediaItem::fileNameFrame() const
{
    const double a = appliesMediaViewMaskAsOutgoing() ? 13 : 17;
    return QRectF(a, 25, fileIconFrame().x() - a - 5, 15);
}

QRectF swFileMediaItem::fileSizeFrame() const
{
    const QRectF name = fileNameFrame();
    return QRectF(name.x(), name.bottom() + 10, name.width(), 13);
}

QRectF swFileMediaItem::progressFrame() const
{
    return QRectF(appliesMediaViewMaskAsOutgoing() ? 13 : 17, 84 - 12, 256 - 13 - 17, kBarHeight);
}

QString swFileMediaItem::fileSizeText() const
{
    return fileMeta_ ? FileTool::getConvenientFileSize(fileMeta_->fileLength) : QString();
}

void swFileMediaItem::refreshUploadProgress(int state, int percent)
{
    if (!hasProgressView())
        return;
    const bool wasHidden = progressHidden_;
    const double was = progress_;
    switch (state) {
    case 0:
    case 3:
        progressHidden_ = true;
        progress_ = 0;
        break;
    case 1:
        progressHidden_ = false;
        break;
    case 2:
        progressHidden_ = false;
        progress_ = std::clamp(percent / 100.0, 0.0, 1.0);
        break;
    case 4:
        progressHidden_ = true;
        break;
    default:
        return;
    }
    if (wasHidden != progressHidden_ || was != progress_)
        dropCachedMediaView();
}

QImage swFileMediaItem::drawMediaView() const
{
    QImage view = swmedia::bubbleFrame(mediaViewDisplaySize(), appliesMediaViewMaskAsOutgoing());
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF icon = fileIconFrame();
    QPainterPath corner;
    corner.addRoundedRect(icon, 8, 8);
    p.save();
    p.setClipPath(corner);
    p.drawImage(icon,
        ChatIcons::image(
            BigFileViewerController::getFileIconByExtention(fileMeta_->fileName, false), icon.size().toSize()));
    p.restore();
    mediaview::drawLabel(p, fileNameFrame(), fileMeta_->fileName, hostpalette::coolGrey14, 15);
    mediaview::drawLabel(p, fileSizeFrame(), fileSizeText(), hostpalette::coolGrey61, 13);
    if (hasProgressView() && !progressHidden_) {
        const QRectF bar = progressFrame();
        p.setPen(Qt::NoPen);
        p.setBrush(hostpalette::coolGrey88);
        p.drawRoundedRect(bar, kBarHeight / 2, kBarHeight / 2);
        p.setBrush(hostpalette::green48);
        p.drawRoundedRect(
            QRectF(bar.topLeft(), QSizeF(bar.width() * progress_, bar.height())), kBarHeight / 2, kBarHeight / 2);
    }
    p.end();
    return view;
}
