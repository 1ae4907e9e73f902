#include "contacts/NativeListRows.h"

#include "app/LanguageManager.h"
#include "contacts/AlarmIcons.h"
#include "contacts/RowPainting.h"
#include "ui/HostPalette.h"

#include <QPainter>
#include <QPainterPath>

using rowpaint::drawRoundedImage;
using rowpaint::pixelFont;

namespace {
void background(QPainter* p, const QRect& rect, bool selected)
{
    p->fillRect(rect, selected ? hostpalette::pressedFill : QColor(hostpalette::white));
    p->fillRect(QRectF(rect.left() + 16, rect.bottom() + 0.5, rect.width() - 16, 0.5), hostpalette::coolGrey92);
}

void picture(QPainter* p, const QRect& rect, const QImage& image, const QString& placeholder, qreal radius)
{
    drawRoundedImage(p, rect, image.isNull() ? AlarmIcons::image(placeholder, rect.size()) : image, radius);
}

void badge(QPainter* p, const QRect& rect, const QString& text, const QColor& fill)
{
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(rect, 3, 3);
    p->setFont(pixelFont(10));
    p->setPen(hostpalette::white);
    p->drawText(rect, Qt::AlignCenter, text);
}

void line(QPainter* p, const QRect& rect, const QString& text, const QFont& font, const QColor& colour)
{
    p->setFont(font);
    p->setPen(colour);
    p->drawText(
        rect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}
} // namespace

void GroupsTableViewCell::paint(QPainter* p, const QRect& r, bool selected) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    background(p, r, selected);
    picture(
        p, QRect(r.left() + 16, r.top() + 11, 48, 48), groupIcon, QStringLiteral("groupchat_groups_icon_default"), 8);
    const QFont nameFont = pixelFont(16);
    // A point of room beyond the measured width keeps a short name from being elided.
    const int nameWidth = qMin(QFontMetrics(nameFont).horizontalAdvance(groupName) + 2, r.width() - 180);
    line(p, QRect(r.left() + 76, r.top() + 12, nameWidth, 24), groupName, nameFont, hostpalette::grey11);
    line(
        p, QRect(r.left() + 80 + nameWidth, r.top() + 12, 60, 24), memberCount, pixelFont(13), hostpalette::coolGrey57);
    line(p, QRect(r.left() + 76, r.top() + 38, r.width() - 120, 20), createTime, pixelFont(12), hostpalette::grey70);
    int x = r.right() - 16;
    if (silentIconShown) {
        x -= 16;
        p->setPen(QPen(hostpalette::coolGrey74, 1.4));
        p->drawLine(QPointF(x, r.top() + 14), QPointF(x + 14, r.top() + 28));
        p->drawEllipse(QRectF(x + 2, r.top() + 15, 10, 12));
        x -= 6;
    }
    if (ownerIconShown)
        badge(p, QRect(x - 29, r.top() + 14, 29, 16),
            LanguageManager::sharedManager().localizedString(QStringLiteral("group_owner")),
            GroupMemberTableViewCell::kOwnerBadge);
    p->restore();
}

QRect GroupMemberTableViewCell::avatarRect(const QRect& r) const
{
    return { r.left() + (check == NoCheck ? 16 : 48), r.top() + 10, 44, 44 };
}

QRect GroupMemberTableViewCell::ownerBadgeRect(const QRect& r) const
{
    const int left = r.left() + (check == NoCheck ? 16 : 48) + 54;
    return { left, r.top() + 11, owner ? 29 : 0, 16 };
}

QRect GroupMemberTableViewCell::myselfBadgeRect(const QRect& r) const
{
    const QRect owner = ownerBadgeRect(r);
    return { owner.left() + owner.width() + (owner.width() > 0 ? 5 : 0), owner.top(), myself ? 24 : 0, 16 };
}

void GroupMemberTableViewCell::paint(QPainter* p, const QRect& r, bool selected) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    background(p, r, selected);
    const int x = r.left() + 16;
    if (check != NoCheck) {
        const QRectF box(x, r.top() + 22, 20, 20);
        const QColor colour = check == CheckOn ? hostpalette::emerald39 : hostpalette::coolGrey79;
        p->setPen(QPen(colour, 1.5));
        p->setBrush(check == CheckOn     ? colour
                : check == CheckDisabled ? hostpalette::grey91
                                         : QColor(hostpalette::white));
        p->drawEllipse(box);
    }
    const QRect avatarAt = avatarRect(r);
    picture(p, avatarAt, avatar, QStringLiteral("default_avatar_for_chattingui_40"), 22);
    // Badges keep their own colours on a highlighted or selected row.
    if (owner)
        badge(p, ownerBadgeRect(r), LanguageManager::sharedManager().localizedString(QStringLiteral("group_owner")),
            kOwnerBadge);
    if (myself)
        badge(p, myselfBadgeRect(r), LanguageManager::sharedManager().localizedString(QStringLiteral("general_me")),
            kMyselfBadge);
    const QRect me = myselfBadgeRect(r);
    const int nameLeft = (me.width() > 0 ? me.right() : ownerBadgeRect(r).right()) + 6;
    line(p, QRect(nameLeft, r.top() + 8, r.right() - 16 - nameLeft, 22), name, pixelFont(16), hostpalette::grey11);
    if (!idText.isEmpty())
        line(p, QRect(avatarAt.left() + 54, r.top() + 34, r.right() - 16 - avatarAt.left() - 54, 20), idText,
            pixelFont(12), hostpalette::coolGrey57);
    p->restore();
}

void FindFriendResultTableViewCell::paint(QPainter* p, const QRect& r, bool selected) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    background(p, r, selected);
    picture(
        p, QRect(r.left() + 16, r.top() + 10, 50, 50), avatar, QStringLiteral("default_avatar_for_chattingui_40"), 25);
    line(p, QRect(r.left() + 78, r.top() + 12, r.width() - 180, 24), nickName, pixelFont(16), hostpalette::grey11);
    line(p, QRect(r.left() + 78, r.top() + 38, r.width() - 100, 20), content, pixelFont(12), hostpalette::coolGrey57);
    badge(p, QRect(r.right() - 16 - 70, r.top() + 14, 30, 16),
        male ? LanguageManager::sharedManager().localizedString(QStringLiteral("general_male"))
             : LanguageManager::sharedManager().localizedString(QStringLiteral("general_female")),
        male ? hostpalette::blue64 : hostpalette::pink69);
    badge(p, QRect(r.right() - 16 - 34, r.top() + 14, 34, 16),
        online ? LanguageManager::sharedManager().localizedString(QStringLiteral("general_online"))
               : LanguageManager::sharedManager().localizedString(QStringLiteral("general_offline")),
        online ? hostpalette::green52 : hostpalette::grey70);
    p->restore();
}
