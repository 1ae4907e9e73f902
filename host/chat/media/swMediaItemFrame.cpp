#include "chat/media/swMediaItemFrame.h"

#include "chat/ChatViewUtilities.h"
#include "chat/messages/model/media/CVXMediaViewItem.h"

#include <QPainter>

namespace swmedia {
QImage bubbleFrame(const QSizeF& size, bool outgoing)
{
    QImage view = CVXMediaViewItem::canvas(size);
    QPainter p(&view);
    const MessagesBubbleImageFactory factory;
    const MessagesBubbleImage bubble
        = outgoing ? factory.outgoingMessagesBubbleImage_light() : factory.incomingMessagesBubbleImage();
    bubble.paint(p, QRectF(QPointF(0, 0), size), false);
    p.end();
    return view;
}
} // namespace swmedia
