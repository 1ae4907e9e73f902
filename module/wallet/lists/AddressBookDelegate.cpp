#include "AddressBookDelegate.h"

#include "AddressBookModel.h"
#include "ListParts.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kSide = 15;
constexpr int kPadding = 15;
constexpr int kRadius = 10;

} // namespace

AddressBookDelegate::AddressBookDelegate(std::function<QPixmap(const QString&)> iconOf, QObject* parent)
    : QStyledItemDelegate(parent)
    , iconOf_(std::move(iconOf))
{
}

void AddressBookDelegate::setLabels(const QString& remove, const QString& copy)
{
    remove_ = remove;
    copy_ = copy;
}

QRect AddressBookDelegate::cardRect(const QRect& row)
{
    return row.adjusted(kSide, 5, -kSide, -5);
}

QRect AddressBookDelegate::removeRect(const QRect& row)
{
    const QRect card = cardRect(row);
    return QRect(card.right() - kPadding - 60, card.top() + 8, 60, 30);
}

QRect AddressBookDelegate::copyRect(const QRect& row)
{
    const QRect card = cardRect(row);
    return QRect(card.right() - kPadding - 45, card.bottom() - kPadding - 25, 45, 25);
}

AddressBookDelegate::Area AddressBookDelegate::areaAt(const QRect& row, const QPoint& point)
{
    if (removeRect(row).contains(point))
        return Area::Remove;
    if (copyRect(row).contains(point))
        return Area::Copy;
    if (cardRect(row).contains(point))
        return Area::Card;
    return Area::None;
}

QSize AddressBookDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

void AddressBookDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    QColor faint = theme.mainText();
    faint.setAlphaF(0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect);
    // A soft shadow on every side, then the white card.
    for (int spread = 4; spread >= 1; --spread) {
        QColor shadow(palette::blackAlpha2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(shadow);
        painter->drawRoundedRect(
            QRectF(card).adjusted(-spread, -spread + 1, spread, spread + 1), kRadius + spread, kRadius + spread);
    }
    painter->setBrush(palette::white);
    painter->drawRoundedRect(card, kRadius, kRadius);

    const QRect remove = removeRect(option.rect);
    const QRect copy = copyRect(option.rect);
    const int left = card.left() + kPadding;

    // First line: the name, 3 points, the chain's icon; "删除" at the right.
    const QFont nameFont = listparts::font(option.font, 15, 500);
    painter->setFont(nameFont);
    painter->setPen(theme.mainText());
    const int iconSize = 14;
    const int nameRoom = remove.left() - left - 3 - iconSize - 8;
    const QString name = QFontMetrics(nameFont).elidedText(
        index.data(AddressBookModel::NameRole).toString(), Qt::ElideRight, nameRoom);
    const QRect nameRect(left, card.top() + kPadding - 2, QFontMetrics(nameFont).horizontalAdvance(name), 22);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    const QString icon = index.data(AddressBookModel::ChainIconRole).toString();
    const QRect iconRect(nameRect.right() + 4, nameRect.center().y() - iconSize / 2, iconSize, iconSize);
    if (!icon.isEmpty())
        listparts::paintRound(*painter, iconRect, iconOf_ ? iconOf_(icon) : QPixmap(),
            index.data(AddressBookModel::ChainNameRole).toString());
    painter->setFont(listparts::font(option.font, 14));
    painter->setPen(faint);
    painter->drawText(remove, Qt::AlignRight | Qt::AlignVCenter, remove_);

    // Second line: the address; the small "复制" button at the right.
    const QFont addressFont = listparts::font(option.font, 12);
    painter->setFont(addressFont);
    const QString address = QFontMetrics(addressFont)
                                .elidedText(index.data(AddressBookModel::AddressRole).toString(), Qt::ElideRight,
                                    copy.left() - left - 10);
    painter->drawText(
        QRect(left, copy.top(), copy.left() - left - 10, copy.height()), Qt::AlignLeft | Qt::AlignVCenter, address);
    painter->setPen(QPen(theme.hairline(), 1));
    painter->setBrush(palette::white);
    painter->drawRoundedRect(QRectF(copy).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->setPen(theme.mainText());
    painter->drawText(copy, Qt::AlignCenter, copy_);
    painter->restore();
}

bool AddressBookDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Area area = areaAt(option.rect, mouse->position().toPoint());
    if (area == Area::None)
        return false;
    emit tapped(index.row(), area);
    return true;
}
