#include "contacts/GroupMemberGridCell.h"

#include "app/LanguageManager.h"
#include "contacts/AlarmIcons.h"
#include "contacts/GroupInfoRules.h"
#include "contacts/GroupMemberGridModel.h"
#include "contacts/RowPainting.h"
#include "ui/HostPalette.h"

#include <QListView>
#include <QPainter>

using rowpaint::drawRoundedImage;
using rowpaint::pixelFont;

void GroupMemberGridCell::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const QRect avatar(r.left() + (r.width() - kAvatar) / 2, r.top() + 6, kAvatar, kAvatar);
    if (index.data(GroupMemberGridModel::IsInviteRole).toBool()) {
        p->setPen(QPen(hostpalette::coolGrey85, 1));
        p->setBrush(hostpalette::white);
        p->drawEllipse(avatar.adjusted(1, 1, -1, -1));
        p->setFont(pixelFont(26, QFont::Light));
        p->setPen(kLinkColour);
        p->drawText(avatar, Qt::AlignCenter, QStringLiteral("+"));
        p->restore();
        return;
    }
    const QImage image = index.data(GroupMemberGridModel::AvatarRole).value<QImage>();
    drawRoundedImage(p, avatar,
        image.isNull() ? AlarmIcons::image(QStringLiteral("default_avatar_yuan_50_3x"), avatar.size()) : image,
        kAvatar / 2.0);
    if (index.data(GroupMemberGridModel::IsOwnerRole).toBool()) {
        // "group_owner_badge"
        const QRect badge(avatar.right() - 12, avatar.top() - 2, 16, 16);
        p->setPen(QPen(hostpalette::white, 1.5));
        p->setBrush(hostpalette::orange58);
        p->drawEllipse(badge);
        p->setPen(hostpalette::white);
        p->setFont(pixelFont(9, QFont::Bold));
        p->drawText(badge, Qt::AlignCenter,
            LanguageManager::sharedManager().localizedString(QStringLiteral("group_owner_badge_short")));
    }
    const QFont font = pixelFont(12);
    p->setFont(font);
    p->setPen(hostpalette::coolGrey39);
    const QRect nameRect(r.left() + 2, avatar.bottom() + 4, r.width() - 4, 16);
    p->drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameRect.width()));
    p->restore();
}

QSize GroupMemberGridCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (const auto* list = qobject_cast<const QListView*>(option.widget); list && list->gridSize().isValid())
        return list->gridSize();
    // The grid sits 16 points in from its card: five cells of
    // (card width - 32) / 5 fill a row.
    const int card = view ? view->viewport()->width() + 32 : 390 - 24;
    return { GroupInfoRules::cellWidth(card), GroupInfoRules::kCellHeight };
}
