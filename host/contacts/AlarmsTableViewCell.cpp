#include "contacts/AlarmsTableViewCell.h"

#include "chat/face/EmojiUtil.h"
#include "contacts/AlarmIcons.h"
#include "contacts/AlarmsListModel.h"
#include "contacts/RowPainting.h"
#include "screens/SWBadgeView.h"
#include "ui/HostPalette.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

using rowpaint::drawPreview;
using rowpaint::drawRoundedImage;
using rowpaint::pixelFont;

namespace {
constexpr int kAvatarX = 12;
constexpr int kAvatarY = 12;
constexpr int kAvatarSize = 50;
constexpr int kTextX = 76;

} // namespace

AlarmsTableViewCell::AlarmsTableViewCell(AlarmRowState::Sources sources, AvatarSource avatars, QObject* parent)
    : QStyledItemDelegate(parent)
    , sources_(std::move(sources))
    , avatars_(std::move(avatars))
{
}

QSize AlarmsTableViewCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), AlarmRowState::kRowHeight };
}

QRect AlarmsTableViewCell::avatarRect(const QRect& rowRect)
{
    return { rowRect.left() + kAvatarX, rowRect.top() + kAvatarY, kAvatarSize, kAvatarSize };
}

QRectF AlarmsTableViewCell::badgeRect(const QString& text, const QRect& rowRect)
{
    const QSizeF size = BadgeGeometry::frameSize(text, pixelFont(12), BadgeGeometry::leftPadding(text), 2, 1);
    const QRect avatar = avatarRect(rowRect);
    return { avatar.left() + 55 - size.width(), qreal(avatar.top() - kAvatarY + 3), size.width(), size.height() };
}

void AlarmsTableViewCell::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto entry = index.data(AlarmsListModel::EntryRole).value<AlarmsProvider::Row>();
    if (!entry)
        return;
    const AlarmRowState row = AlarmRowState::of(*entry, sources_);
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(r, (option.state & QStyle::State_Selected) ? hostpalette::pressedFill : QColor(hostpalette::white));

    const QRect avatar = avatarRect(r);
    QImage picture = avatars_ ? avatars_(*entry, row) : QImage();
    if (picture.isNull())
        picture = AlarmIcons::image(row.placeholderIcon, avatar.size());
    drawRoundedImage(p, avatar, picture, 6);

    // Time at the right of the first line.
    const QFont dateFont = pixelFont(12);
    const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(row.date);
    const QRect dateRect(r.right() - 12 - dateWidth, r.top() + 14, dateWidth, 20);
    p->setFont(dateFont);
    p->setPen(hostpalette::grey70);
    p->drawText(dateRect, Qt::AlignRight | Qt::AlignVCenter, row.date);

    // Title, then its tag.
    const QFont titleFont = pixelFont(17);
    const int flagSpace = row.rightFlag.isEmpty() ? 0 : 48;
    const int titleMax = qMax(0, dateRect.left() - 8 - (r.left() + kTextX) - flagSpace);
    const QString title = QFontMetrics(titleFont).elidedText(row.title, Qt::ElideRight, titleMax);
    p->setFont(titleFont);
    p->setPen(hostpalette::grey7);
    const QRect titleRect(r.left() + kTextX, r.top() + 11, titleMax, 26);
    p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!row.rightFlag.isEmpty()) {
        const int x = titleRect.left() + QFontMetrics(titleFont).horizontalAdvance(title) + 6;
        const QRectF flag(x, titleRect.top() + 4, 36, 18);
        p->setPen(Qt::NoPen);
        p->setBrush(row.rightFlagBackground);
        p->drawRoundedRect(flag, 3, 3);
        p->setFont(pixelFont(11));
        p->setPen(row.rightFlagText);
        p->drawText(flag, Qt::AlignCenter, row.rightFlag);
    }

    // Prefix and preview, 2 points lower than the line.
    const QFont previewFont = pixelFont(13);
    int x = r.left() + kTextX;
    const int previewTop = r.top() + 40 + 2;
    const int marksWidth = row.muted ? 22 : 0;
    if (!row.prefix.isEmpty()) {
        const int w = QFontMetrics(previewFont).horizontalAdvance(row.prefix);
        p->setFont(previewFont);
        p->setPen(row.prefixColor);
        p->drawText(QRect(x, previewTop, w, 20), Qt::AlignLeft | Qt::AlignVCenter, row.prefix);
        x += w + 4;
    }
    drawPreview(p, QRect(x, previewTop, qMax(0, r.right() - 12 - marksWidth - x), 20), row.preview, previewFont,
        hostpalette::grey55);

    // Muted: a small struck bell at the end of the preview line.
    if (row.muted) {
        const QRectF bell(r.right() - 12 - 14, previewTop + 3, 14, 14);
        p->setPen(QPen(hostpalette::coolGrey74, 1.4));
        p->setBrush(Qt::NoBrush);
        p->drawArc(bell.adjusted(2, 1, -2, 3), 0, 180 * 16);
        p->drawLine(QPointF(bell.left() + 2, bell.center().y() + 2), QPointF(bell.right() - 2, bell.center().y() + 2));
        p->drawLine(bell.topLeft(), bell.bottomRight());
    }
    // Pinned: a corner mark.
    if (row.pinned) {
        QPainterPath corner;
        corner.moveTo(r.right() - 10, r.top());
        corner.lineTo(r.right() + 1, r.top());
        corner.lineTo(r.right() + 1, r.top() + 11);
        corner.closeSubpath();
        p->fillPath(corner, hostpalette::grey60);
    }

    if (row.badgeShown) {
        const QRectF badge = badgeRect(row.badgeText, r);
        p->setPen(QPen(hostpalette::white, 1));
        p->setBrush(hostpalette::badgeRed);
        const qreal radius = badge.height() / 2;
        p->drawRoundedRect(badge, radius, radius);
        p->setFont(pixelFont(12));
        p->setPen(hostpalette::white);
        p->drawText(badge, Qt::AlignCenter, row.badgeText);
    } else if (row.dotShown) {
        p->setPen(Qt::NoPen);
        p->setBrush(hostpalette::badgeRed);
        p->drawEllipse(QRectF(avatar.right() - 4, avatar.top() - 4, 10, 10));
    }

    p->fillRect(QRectF(r.left() + kTextX, r.top() + 73.5, r.width() - kTextX, 0.5), hostpalette::grey93B);
    p->restore();
}
