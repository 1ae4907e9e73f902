#pragma once
// Small parts the message list shares: the bubble colours and their painting
// (the list draws its bubbles, it keeps no bubble pictures), the named colours
// of the list and the text rectangle of a label with insets.
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>

class QPainter;

namespace cvx {
// Hue in degrees, saturation and brightness 0..1.
QColor messageBubbleGreenColor();
QColor messageBubbleBlueColor();
QColor messageBubbleRedColor();
QColor messageBubbleLightGrayColor();
// Each RGB component less value, stopping at 0; alpha kept.
QColor colorByDarkening(const QColor& color, double value);

// The default accessory picture (a paper clip, "clip"), drawn.
QImage defaultAccessoryImage(const QSize& size = QSize(32, 32));

// The narrowest bubble the list draws (its compact bubble): short texts are
// widened to it.
constexpr unsigned kCompactBubbleWidth = 34;

// Where a label with insets draws its text: only the right and bottom insets
// shrink the box, so the text reaches the label's right and bottom edges.
QRectF insetTextRect(const QRectF& rect, const QMarginsF& insets);
} // namespace cvx

// A bubble: its normal and pressed colours and the side of its tail.
struct MessagesBubbleImage {
    QColor messageBubbleImage;
    QColor messageBubbleHighlightedImage;
    bool incoming = false;

    // Paints the bubble into rect, its tail on the sender's side.
    void paint(QPainter& painter, const QRectF& rect, bool highlighted) const;
};

class MessagesBubbleImageFactory {
public:
    MessagesBubbleImage outgoingMessagesBubbleImage() const { return messagesBubbleImage(false, false); }
    MessagesBubbleImage outgoingMessagesBubbleImage_light() const { return messagesBubbleImage(false, true); }
    MessagesBubbleImage incomingMessagesBubbleImage() const { return messagesBubbleImage(true, false); }
    // The incoming flag wins over the light flag.
    MessagesBubbleImage messagesBubbleImage(bool incoming, bool lightBg) const;
};
