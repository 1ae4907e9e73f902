#include "chat/messages/model/media/CVXMessagesAvatarImageFactory.h"

#include "chat/messages/model/media/CVXMediaViewItem.h"

#include <QPainter>
#include <QPainterPath>

QImage CVXMessagesAvatarImageFactory::avatarImageWithImage(const QImage& image, unsigned diameter)
{
    return circularAvatarImage(image, diameter);
}

QImage CVXMessagesAvatarImageFactory::circularAvatarImage(const QImage& image, unsigned diameter)
{
    if (image.isNull() || diameter == 0)
        return {};
    QImage round = CVXMediaViewItem::canvas(QSizeF(diameter, diameter));
    QPainter p(&round);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, diameter, diameter));
    p.setClipPath(circle);
    p.drawImage(QRectF(0, 0, diameter, diameter), image);
    return round;
}
