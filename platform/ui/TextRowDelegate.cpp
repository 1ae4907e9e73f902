#include "ui/TextRowDelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

TextRowDelegate::TextRowDelegate(int keyRole, int detailRole, Style style, QObject* parent)
    : CachedSizeDelegate(keyRole, parent)
    , detailRole_(detailRole)
    , style_(std::move(style))
{
}

QFont TextRowDelegate::titleFont(const QStyleOptionViewItem& option) const
{
    QFont font = option.font;
    font.setPixelSize(style_.titleSize);
    font.setWeight(QFont::Medium);
    return font;
}

QFont TextRowDelegate::detailFont(const QStyleOptionViewItem& option) const
{
    QFont font = option.font;
    font.setPixelSize(style_.detailSize);
    return font;
}

int TextRowDelegate::textWidth(const QStyleOptionViewItem& option) const
{
    const int outer = style_.outer.left() + style_.outer.right();
    const int inner = style_.inner.left() + style_.inner.right();
    return std::max(1, rowWidth(option) - outer - inner);
}

QSize TextRowDelegate::measure(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    int height = QFontMetrics(titleFont(option)).height();
    const QString detail = detailRole_ ? index.data(detailRole_).toString() : QString();
    if (!detail.isEmpty()) {
        const QRect bounds = QFontMetrics(detailFont(option))
                                 .boundingRect(QRect(0, 0, textWidth(option), 100000), Qt::TextWordWrap, detail);
        height += 4 + bounds.height();
    }
    height += style_.inner.top() + style_.inner.bottom();
    height = std::max(height, style_.minimumHeight);
    return { rowWidth(option), height + style_.outer.top() + style_.outer.bottom() };
}

void TextRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect.marginsRemoved(style_.outer));
    const bool selected = option.state & QStyle::State_Selected;
    const qreal half = style_.borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(card.adjusted(half, half, -half, -half), style_.radius, style_.radius);
    painter->fillPath(path, style_.fill);
    painter->setPen(QPen(selected ? style_.selectedBorder : style_.border, style_.borderWidth));
    painter->drawPath(path);

    const QRect text = option.rect.marginsRemoved(style_.outer).marginsRemoved(style_.inner);
    const QFont title = titleFont(option);
    const QFontMetrics titleMetrics(title);
    painter->setFont(title);
    painter->setPen(style_.title);
    const QString detail = detailRole_ ? index.data(detailRole_).toString() : QString();
    const int titleHeight = titleMetrics.height();
    // A row without detail centres its title.
    QRect titleRect = detail.isEmpty() ? text : QRect(text.left(), text.top(), text.width(), titleHeight);
    // A decoration picture sits before the title, centred on its line.
    const QPixmap mark = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!mark.isNull()) {
        const QSize size = mark.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(QPoint(titleRect.left(), titleRect.center().y() - size.height() / 2), size), mark);
        titleRect.setLeft(titleRect.left() + size.width() + 8);
    }
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleRect.width()));
    if (!detail.isEmpty()) {
        painter->setFont(detailFont(option));
        painter->setPen(style_.detail);
        painter->drawText(
            QRect(text.left(), text.top() + titleHeight + 4, text.width(), text.height() - titleHeight - 4),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, detail);
    }
    painter->restore();
}
