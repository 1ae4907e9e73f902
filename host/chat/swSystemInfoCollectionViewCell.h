#pragma once
// The system-notice row of the message list, by the names of its parts: the
// time line above (cellTopLabel), the stretched background
// (messageBubbleImageView) and the notice text (textView) with its insets.
// The list paints its rows, so these are the measures and pictures the row
// painter and the bubble size calculator use. Main thread only.
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QMarginsF>
#include <QString>

class QPainter;
class QRectF;

class swSystemInfoCollectionViewCell {
public:
    // The class name, which the list's rows of this kind go by.
    static QString cellReuseIdentifier();
    // The system font of size 13: the notice is measured and drawn with it.
    static QFont getSwSystemInfoCollectionViewCell_textViewFont();
    // Top 5, left 12, bottom 5, right 12.
    static QMarginsF textContainerInset();
    // The background picture ("chat_info_bg_normal3") and its cap insets (12
    // on every side); it is stretched to the bubble.
    static QImage systemInfoBubbleBgImage();
    static QMargins systemInfoBubbleCapInsets();
    // Paints the background stretched over bubble.
    static void paintMessageBubbleImageView(QPainter& painter, const QRectF& bubble);
};
