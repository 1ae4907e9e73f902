#pragma once
// Cuts a media picture to the shape of a message bubble: the bubble of the
// item's side, drawn over the picture's whole size, inset by 2 points on
// every side, keeps what lies inside it.
#include "chat/ChatViewUtilities.h"

#include <QImage>

class CVXMessagesMediaViewBubbleImageMasker {
public:
    static constexpr double kMaskInset = 2;

    CVXMessagesMediaViewBubbleImageMasker();
    explicit CVXMessagesMediaViewBubbleImageMasker(const MessagesBubbleImageFactory& factory);

    const MessagesBubbleImageFactory& bubbleImageFactory() const { return factory_; }
    void applyOutgoingBubbleImageMaskToMediaView(QImage& view) const;
    void applyIncomingBubbleImageMaskToMediaView(QImage& view) const;
    static void applyBubbleImageMaskToMediaView(QImage& view, bool isOutgoing);
    // Where the mask lies in a view of that size.
    static QRectF maskRect(const QSizeF& viewSize);

private:
    void mask(QImage& view, const MessagesBubbleImage& bubble) const;

    MessagesBubbleImageFactory factory_;
};
