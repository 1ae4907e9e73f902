#include "chat/swSystemInfoCollectionViewCell.h"

#include "chat/ChatIcons.h"
#include "chat/messages/model/media/MediaViewPainting.h"

#include <QRectF>

QString swSystemInfoCollectionViewCell::cellReuseIdentifier()
{
    return QStringLiteral("swSystemInfoCollectionViewCell");
}

QFont swSystemInfoCollectionViewCell::getSwSystemInfoCollectionViewCell_textViewFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

QMarginsF swSystemInfoCollectionViewCell::textContainerInset()
{
    return QMarginsF(12, 5, 12, 5);
}

QImage swSystemInfoCollectionViewCell::systemInfoBubbleBgImage()
{
    return ChatIcons::image(QStringLiteral("chat_info_bg_normal3"), QSize(25, 25));
}

QMargins swSystemInfoCollectionViewCell::systemInfoBubbleCapInsets()
{
    return QMargins(12, 12, 12, 12);
}

void swSystemInfoCollectionViewCell::paintMessageBubbleImageView(QPainter& painter, const QRectF& bubble)
{
    mediaview::drawStretched(painter, bubble, systemInfoBubbleBgImage(), systemInfoBubbleCapInsets());
}
