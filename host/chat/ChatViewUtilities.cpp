#include "chat/ChatViewUtilities.h"

#include "chat/ChatIcons.h"
#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace cvx {
QImage defaultAccessoryImage(const QSize& size)
{
    return ChatIcons::image(QStringLiteral("clip"), size);
}

QColor messageBubbleGreenColor()
{
    return hostpalette::chat::bubbleGreen;
}
QColor messageBubbleBlueColor()
{
    return hostpalette::chat::bubbleBlue;
}
QColor messageBubbleRedColor()
{
    return hostpalette::chat::bubbleRed;
}
QColor messageBubbleLightGrayColor()
{
    return hostpalette::chat::bubbleLightGrey;
}

QColor colorByDarkening(const QColor& color, double value)
{
    const QColor rgb = color.toRgb();
    auto less = [value](float c) { return std::max(0.0f, float(c - value)); };
    return QColor::fromRgbF(less(rgb.redF()), less(rgb.greenF()), less(rgb.blueF()), rgb.alphaF());
}

QRectF insetTextRect(const QRectF& rect, const QMarginsF& insets)
{
    return QRectF(rect.x() + insets.left(), rect.y() + insets.top(), rect.width() - insets.right(),
        rect.height() - insets.bottom());
}
} // namespace cvx

MessagesBubbleImage MessagesBubbleImageFactory::messagesBubbleImage(bool incoming, bool lightBg) const
{
    if (incoming)
        return { hostpalette::white, cvx::messageBubbleLightGrayColor(), true };
    const QColor normal = lightBg ? hostpalette::green86 : hostpalette::green67;
    return { normal, cvx::colorByDarkening(normal, 0.12), false };
}

void MessagesBubbleImage::paint(QPainter& painter, const QRectF& rect, bool highlighted) const
{
    // The tail is a small triangle at the top of the sender's side, outside
    // the body, pointing at the avatar.
    constexpr double kTail = 6;
    constexpr double kRadius = 6;
    const QRectF body = incoming ? rect.adjusted(kTail, 0, 0, 0) : rect.adjusted(0, 0, -kTail, 0);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath tail;
    const double y = rect.top() + 14;
    if (incoming) {
        tail.moveTo(body.left(), y - 5);
        tail.lineTo(rect.left(), y);
        tail.lineTo(body.left(), y + 5);
    } else {
        tail.moveTo(body.right(), y - 5);
        tail.lineTo(rect.right(), y);
        tail.lineTo(body.right(), y + 5);
    }
    tail.closeSubpath();
    path = path.united(tail);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlighted ? messageBubbleHighlightedImage : messageBubbleImage);
    painter.drawPath(path);
    painter.restore();
}
