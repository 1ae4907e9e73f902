#include "screens/TargetChooseTableViewCell.h"

#include "contacts/RowPainting.h"
#include "screens/TargetEntity.h"
#include "screens/TargetListModel.h"
#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kName(hostpalette::text);
const QColor kGrey(hostpalette::grey60);
const QColor kOrange(hostpalette::orange54);
const QColor kCheck(hostpalette::danger);
const QColor kSeparator(hostpalette::grey93B);

QColor placeholderColour(int chatType)
{
    switch (chatType) {
    case TargetEntity::Friend:
        return hostpalette::blue67;
    case TargetEntity::Stranger:
        return hostpalette::slate63;
    case TargetEntity::Group:
        return hostpalette::emerald47;
    case TargetEntity::MentionAll:
        return kOrange;
    default:
        return QColor();
    }
}
} // namespace

TargetChooseTableViewCell::TargetChooseTableViewCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QRect TargetChooseTableViewCell::avatarRect(const QRect& row)
{
    return QRect(row.left() + 16, row.top() + 6, 44, 44);
}

QSize TargetChooseTableViewCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

void TargetChooseTableViewCell::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    painter->fillRect(row, hostpalette::white);

    const int chatType = index.data(TargetListModel::ChatTypeRole).toInt();
    const QRect avatar = avatarRect(row);
    // Users are circles except on the recent-chats tab; groups are rounded
    // squares; the non-chat rows have square corners and no picture.
    const bool user = chatType == TargetEntity::Friend || chatType == TargetEntity::Stranger;
    const qreal radius = chatType == TargetEntity::None ? 0 : (user && !recentChats_) ? 22 : 8;
    QPainterPath clip;
    clip.addRoundedRect(avatar, radius, radius);
    const QImage picture = index.data(TargetListModel::AvatarRole).value<QImage>();
    if (!picture.isNull()) {
        painter->setClipPath(clip);
        painter->drawImage(avatar, picture);
        painter->setClipping(false);
    } else if (const QColor fill = placeholderColour(chatType); fill.isValid()) {
        painter->fillPath(clip, fill);
        painter->setPen(hostpalette::white);
        QFont f = option.font;
        f.setPixelSize(18);
        painter->setFont(f);
        painter->drawText(avatar, Qt::AlignCenter, index.data(TargetListModel::NameRole).toString().left(1));
    }

    const int textLeft = avatar.right() + 12;
    const int checkSpace = 44;
    const QRect text(textLeft, row.top(), row.right() - textLeft - checkSpace, row.height());
    const QString other = index.data(TargetListModel::OtherInfoRole).toString();
    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    QFont otherFont = option.font;
    otherFont.setPixelSize(12);
    painter->setPen(kName);
    painter->setFont(nameFont);
    const QRect nameRect = other.isEmpty() ? text : QRect(text.left(), row.top() + 8, text.width(), 22);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(nameFont).elidedText(
            index.data(TargetListModel::NameRole).toString(), Qt::ElideRight, nameRect.width()));
    if (!other.isEmpty()) {
        const QColor colour = chatType == TargetEntity::MentionAll ? kOrange : kGrey;
        const QRect otherRect(text.left(), row.top() + 30, text.width(), 18);
        // A recent chat's last message shows its face codes as the faces.
        if (recentChats_) {
            rowpaint::drawPreview(painter, otherRect, other, otherFont, colour);
        } else {
            painter->setPen(colour);
            painter->setFont(otherFont);
            painter->drawText(otherRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetrics(otherFont).elidedText(other, Qt::ElideRight, otherRect.width()));
        }
    }

    if (index.data(TargetListModel::SelectedRole).toBool()) {
        const QRect check(row.right() - 36, row.center().y() - 10, 20, 20);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kCheck);
        painter->drawEllipse(check);
        QPen tick(hostpalette::white, 2);
        painter->setPen(tick);
        painter->drawPolyline(QPolygonF({ QPointF(check.left() + 5, check.center().y()),
            QPointF(check.left() + 9, check.bottom() - 5), QPointF(check.right() - 4, check.top() + 6) }));
    }
    painter->setPen(kSeparator);
    painter->drawLine(textLeft, row.bottom(), row.right(), row.bottom());
    painter->restore();
}
