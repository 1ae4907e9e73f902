#include "ManageRowDelegate.h"

#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "wallet/lists/ListParts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kSide = 15;
constexpr int kIcon = 36;
} // namespace

ManageRowDelegate::ManageRowDelegate(int rowHeight, std::function<QPixmap(const QString&)> iconOf, QObject* parent)
    : QStyledItemDelegate(parent)
    , rowHeight_(rowHeight)
    , iconOf_(std::move(iconOf))
{
}

QSize ManageRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight_);
}

QRect ManageRowDelegate::contentRect(const QRect& row, const QModelIndex& index) const
{
    const bool card = index.data(CardRole).toBool();
    return card ? row.adjusted(kSide, 6, -kSide, -6) : row.adjusted(0, 0, 0, 0);
}

QRect ManageRowDelegate::actionRect(const QRect& row, const QModelIndex& index) const
{
    const QString action = index.data(ActionRole).toString();
    if (action.isEmpty())
        return QRect();
    const QRect content = contentRect(row, index);
    QFont f;
    f.setPixelSize(12);
    const int width = QFontMetrics(f).horizontalAdvance(action) + 16;
    const int right = content.right() - kSide - (index.data(ArrowRole).toBool() ? 18 : 0)
        - (index.data(MarkedRole).toBool() ? 24 : 0);
    return QRect(right - width, content.center().y() - 14, width, 28);
}

QRect ManageRowDelegate::markRect(const QRect& row, const QModelIndex& index) const
{
    if (!index.data(MarkedRole).toBool())
        return QRect();
    const QRect content = contentRect(row, index);
    const int right = content.right() - kSide - (index.data(ArrowRole).toBool() ? 18 : 0);
    return QRect(right - kit::SelectedPoint::kSize, content.center().y() - kit::SelectedPoint::kSize / 2,
        kit::SelectedPoint::kSize, kit::SelectedPoint::kSize);
}

int ManageRowDelegate::textLeft(const QRect& row, const QModelIndex& index) const
{
    return contentRect(row, index).left() + kSide + (index.data(IconRole).isValid() ? kIcon + 12 : 0);
}

int ManageRowDelegate::textRight(const QRect& row, const QModelIndex& index) const
{
    if (const QRect action = actionRect(row, index); !action.isNull())
        return action.left() - 8;
    return contentRect(row, index).right() - kSide - (index.data(ArrowRole).toBool() ? 18 : 0)
        - (index.data(MarkedRole).toBool() ? 24 : 0);
}

int ManageRowDelegate::lineHeight(const QString& line, const QFont& font, int width)
{
    if (line.isEmpty())
        return 0;
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(line) <= width)
        return 18;
    // Wrapped at its words, at most three lines: the row's room beside the title and the address.
    const int wrapped = metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, line).height();
    return std::min(wrapped, 3 * metrics.lineSpacing()) + 2;
}

QRect ManageRowDelegate::titleRect(const QRect& row, const QModelIndex& index) const
{
    const QRect content = contentRect(row, index);
    const int left = textLeft(row, index);
    QFont lineFont;
    lineFont.setPixelSize(12);
    const bool second = !index.data(SecondLineRole).toString().isEmpty();
    const int textHeight
        = 22 + lineHeight(index.data(LineRole).toString(), lineFont, textRight(row, index) - left) + (second ? 18 : 0);
    const int top = content.center().y() - textHeight / 2;
    QFont f;
    f.setPixelSize(15);
    const int width = QFontMetrics(f).horizontalAdvance(index.data(TitleRole).toString()) + 4;
    return QRect(left, top, width, 22);
}

void ManageRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect content = contentRect(option.rect, index);
    const bool marked = index.data(MarkedRole).toBool();
    if (index.data(CardRole).toBool()) {
        painter->setBrush(palette::white);
        painter->setPen(QPen(marked ? theme.mainText() : theme.hairline(), marked ? 1.5 : 1));
        painter->drawRoundedRect(QRectF(content).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    } else {
        painter->setPen(QPen(theme.hairline(), 0.5));
        painter->drawLine(content.bottomLeft() + QPoint(kSide, 0), content.bottomRight());
    }
    int left = content.left() + kSide;
    if (index.data(IconRole).isValid()) {
        const QRect icon(left, content.center().y() - kIcon / 2, kIcon, kIcon);
        const QString address = index.data(IconRole).toString();
        listparts::paintRound(*painter, icon, iconOf_ ? iconOf_(address) : QPixmap(), index.data(TitleRole).toString());
        left += kIcon + 12;
    }
    int right = content.right() - kSide;
    if (index.data(ArrowRole).toBool()) {
        painter->setPen(theme.secondaryText());
        QFont f = listparts::font(option.font, 18);
        painter->setFont(f);
        painter->drawText(QRect(right - 12, content.top(), 12, content.height()), Qt::AlignCenter, QStringLiteral("›"));
        right -= 18;
    }
    if (marked) {
        kit::SelectedPoint::paint(*painter, QRectF(markRect(option.rect, index)), palette::white, theme.accent());
        right -= 24;
    }
    const QRect action = actionRect(option.rect, index);
    if (!action.isNull()) {
        painter->setPen(QPen(theme.accent(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(action).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->setFont(listparts::font(option.font, 12));
        painter->setPen(theme.accent());
        painter->drawText(action, Qt::AlignCenter, index.data(ActionRole).toString());
        right = action.left() - 8;
    }
    const QRect title = titleRect(option.rect, index);
    painter->setPen(theme.mainText());
    painter->setFont(listparts::font(option.font, 15, 500));
    const QFontMetrics titleMetrics(painter->font());
    painter->drawText(QRect(left, title.top(), right - left, 22), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(index.data(TitleRole).toString(), Qt::ElideRight, right - left));
    painter->setFont(listparts::font(option.font, 12));
    painter->setPen(theme.secondaryText());
    const QFontMetrics lineMetrics(painter->font());
    int y = title.bottom() + 1;
    // The sentence wraps at its words rather than lose its middle; the
    // address keeps its two ends.
    if (const QString line = index.data(LineRole).toString(); !line.isEmpty()) {
        const int height = lineHeight(line, painter->font(), right - left);
        painter->drawText(
            QRect(left, y, right - left, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, line);
        y += height;
    }
    if (const QString line = index.data(SecondLineRole).toString(); !line.isEmpty())
        painter->drawText(QRect(left, y, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
            lineMetrics.elidedText(line, Qt::ElideMiddle, right - left));
    painter->restore();
}

QString ManageRowDelegate::rowText(const QModelIndex& index) const
{
    QStringList lines { index.data(TitleRole).toString() };
    for (Role role : { LineRole, SecondLineRole, ActionRole })
        if (const QString line = index.data(role).toString(); !line.isEmpty())
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

QList<DrawnRows::Part> ManageRowDelegate::rowParts(const QRect& rowRect, const QModelIndex& index) const
{
    QList<Part> parts;
    if (const QRect action = actionRect(rowRect, index); !action.isNull())
        parts << Part { QStringLiteral("action"), action };
    if (index.data(TitleTapRole).toBool())
        parts << Part { QStringLiteral("title"), titleRect(rowRect, index) };
    if (const QRect mark = markRect(rowRect, index); !mark.isNull())
        parts << Part { QStringLiteral("mark"), mark };
    return parts;
}

bool ManageRowDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    QString part;
    for (const Part& p : rowParts(option.rect, index))
        if (p.second.contains(at))
            part = p.first;
    emit tapped(index.row(), part);
    return true;
}
