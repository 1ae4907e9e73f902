#pragma once
// Small painting helpers shared by the painted rows of the native lists.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace rowpaint {
inline QFont pixelFont(int px, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(px);
    font.setWeight(weight);
    return font;
}

inline void drawRoundedImage(QPainter* p, const QRect& rect, const QImage& image, qreal radius)
{
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    p->save();
    p->setClipPath(clip);
    p->drawImage(rect, image);
    p->restore();
}
} // namespace rowpaint
