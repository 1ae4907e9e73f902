#pragma once
// The placeholder of a media bubble while its content loads: a light grey
// box with an activity mark, or with the attachment icon, in the middle.
#include <QImage>
#include <QSizeF>

class CVXMessagesMediaPlaceholderView {
public:
    static constexpr double kDefaultWidth = 200;
    static constexpr double kDefaultHeight = 120;

    static QImage viewWithActivityIndicator(const QSizeF& size = QSizeF(kDefaultWidth, kDefaultHeight));
    static QImage viewWithAttachmentIcon(const QSizeF& size = QSizeF(kDefaultWidth, kDefaultHeight));
};
