#include "chat/messages/model/media/CVXMessagesMediaViewBubbleImageMasker.h"

#include <QPainter>

CVXMessagesMediaViewBubbleImageMasker::CVXMessagesMediaViewBubbleImageMasker() = default;

CVXMessagesMediaViewBubbleImageMasker::CVXMessagesMediaViewBubbleImageMasker(const MessagesBubbleImageFactory& factory)
    : factory_(factory)
{
}

void CVXMessagesMediaViewBubbleImageMasker::applyOutgoingBubbleImageMaskToMediaView(QImage& view) const
{
    mask(view, factory_.outgoingMessagesBubbleImage());
}

void CVXMessagesMediaViewBubbleImageMasker::applyIncomingBubbleImageMaskToMediaView(QImage& view) const
{
    mask(view, factory_.incomingMessagesBubbleImage());
}

void CVXMessagesMediaViewBubbleImageMasker::applyBubbleImageMaskToMediaView(QImage& view, bool isOutgoing)
{
    const CVXMessagesMediaViewBubbleImageMasker masker;
    if (isOutgoing)
        masker.applyOutgoingBubbleImageMaskToMediaView(view);
    else
        masker.applyIncomingBubbleImageMaskToMediaView(view);
}

QRectF CVXMessagesMediaViewBubbleImageMasker::maskRect(const QSizeF& viewSize)
{
    return QRectF(QPointF(0, 0), viewSize).adjusted(kMaskInset, kMaskInset, -kMaskInset, -kMaskInset);
}

void CVXMessagesMediaViewBubbleImageMasker::mask(QImage& view, const MessagesBubbleImage& bubble) const
{
    if (view.isNull())
        return;
    const QSizeF size = view.deviceIndependentSize();
    QImage shape(view.size(), QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(view.devicePixelRatio());
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        bubble.paint(p, maskRect(size), false);
    }
    if (view.format() != QImage::Format_ARGB32_Premultiplied)
        view = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&view);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(QPointF(0, 0), shape);
}
