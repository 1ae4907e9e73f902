#include "screens/LocationRowDelegate.h"

#include "ui/HostPalette.h"

#include <QPainter>
#include <QTextLayout>

QSize LocationRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

void LocationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    painter->fillRect(row, hostpalette::white);
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QRect text = row.adjusted(16, 6, checked ? -48 : -16, -6);

    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    painter->setFont(nameFont);
    painter->setPen(hostpalette::text);
    const QFontMetrics nameMetrics(nameFont);
    painter->drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));

    QFont addressFont = option.font;
    addressFont.setPixelSize(12);
    painter->setFont(addressFont);
    painter->setPen(hostpalette::grey60);
    const QFontMetrics addressMetrics(addressFont);
    // Two lines at most, the second elided.
    const QString address = index.data(AddressRole).toString();
    QTextLayout layout(address, addressFont);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(text.width());
        lines << address.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (lines.size() == 2)
        lines[1] = addressMetrics.elidedText(address.mid(address.indexOf(lines[1])), Qt::ElideRight, text.width());
    int y = text.top() + nameMetrics.height() + 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(text.left(), y, text.width(), addressMetrics.height()), Qt::AlignLeft, line.trimmed());
        y += addressMetrics.height();
    }

    if (checked) {
        QPen tick(hostpalette::danger, 2.2);
        painter->setPen(tick);
        const QPoint c(row.right() - 28, row.center().y());
        painter->drawPolyline(QPolygon({ c + QPoint(-7, 0), c + QPoint(-2, 5), c + QPoint(8, -6) }));
    }
    painter->setPen(hostpalette::grey93B);
    painter->drawLine(row.left() + 16, row.bottom(), row.right(), row.bottom());
    painter->restore();
}
