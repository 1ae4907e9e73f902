#pragma once
// Small painting helpers shared by the painted rows of the native lists.
#include "chat/face/EmojiUtil.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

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
// One line of preview text, elided; face codes become their pictures (which
// needs a document, so plain lines are drawn directly).
inline void drawPreview(QPainter* p, const QRect& rect, const QString& text, const QFont& font, const QColor& colour)
{
    p->setFont(font);
    p->setPen(colour);
    if (!EmojiUtil::codePattern().match(text).hasMatch()) {
        const QString line
            = QFontMetrics(font).elidedText(QString(text).replace(u'\n', u' '), Qt::ElideRight, rect.width());
        p->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, line);
        return;
    }
    std::unique_ptr<QTextDocument> doc(EmojiUtil::documentFor(QString(text).replace(u'\n', u' '), font, nullptr));
    doc->setDocumentMargin(0);
    p->save();
    p->setClipRect(rect);
    p->translate(rect.left(), rect.top() + (rect.height() - doc->size().height()) / 2);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, colour);
    doc->documentLayout()->draw(p, ctx);
    p->restore();
}
} // namespace rowpaint
