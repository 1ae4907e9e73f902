#include "contacts/ContactListCells.h"

#include "app/LanguageManager.h"
#include "contacts/AlarmIcons.h"
#include "contacts/RowPainting.h"
#include "ui/HostPalette.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using rowpaint::drawRoundedImage;
using rowpaint::pixelFont;

namespace {
struct FixedLook {
    QString title;
    QString icon;
};

FixedLook fixedLook(int entry)
{
    switch (entry) {
    case 0:
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_new_friends")),
            QStringLiteral("main_alarms_sns_addfriendrequest_message_icon") };
    case 1:
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("add_friend")),
            QStringLiteral("main_alarms_chat_message_icon") };
    case 2:
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_my_groups")),
            QStringLiteral("groupchat_groups_icon_default") };
    default:
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("create_group")),
            QStringLiteral("main_alarms_floatmenu_addgroup") };
    }
}

} // namespace

QString ContactListCells::fixedEntryTitle(int entry)
{
    return fixedLook(entry).title;
}

QString PhoneContactInviteCell::initialOf(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("?") : name.left(name.at(0).isHighSurrogate() ? 2 : 1).toUpper();
}

QColor PhoneContactInviteCell::badgeColorOf(const QString& name, const QString& phone)
{
    static const QColor colours[] = { hostpalette::actionBlue, hostpalette::green49, hostpalette::orange50,
        hostpalette::red59, hostpalette::indigo59, hostpalette::teal39, hostpalette::orange60B, hostpalette::cyan48 };
    // A fixed seed: the colour must not change between runs.
    const quint32 sum = quint32(qHash(name, 0)) + quint32(qHash(phone, 0));
    return colours[sum & 7];
}

void PhoneContactInviteCell::configWithName(const QString& contactName, const QString& number)
{
    phoneNumber = number;
    name = contactName.isEmpty() ? number : contactName;
    phone = number;
    initial = initialOf(contactName);
    badgeColor = badgeColorOf(contactName, number);
}

void PhoneContactInviteCell::onInviteTapped() const
{
    if (onInvite)
        onInvite(phoneNumber);
}

bool ContactListCells::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const ContactListRow row = index.data(RowRole).value<ContactListRow>();
        if (mouse->button() == Qt::LeftButton && row.kind == ContactListRow::Invite
            && PhoneContactInviteCell::inviteButtonRect(option.rect).contains(mouse->position().toPoint())) {
            PhoneContactInviteCell cell;
            cell.onInvite = onInvite_;
            cell.configWithName(row.contact.name, row.contact.phone);
            inviteTapped_ = true;
            cell.onInviteTapped();
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

ContactListCells::ContactListCells(AvatarSource avatars, BadgeSource requestBadge, QObject* parent)
    : QStyledItemDelegate(parent)
    , avatars_(std::move(avatars))
    , requestBadge_(std::move(requestBadge))
{
}

QSize ContactListCells::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return { option.rect.width(), index.data(RowRole).value<ContactListRow>().height() };
}

void ContactListCells::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ContactListRow row = index.data(RowRole).value<ContactListRow>();
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    switch (row.kind) {
    case ContactListRow::LetterHeader:
    case ContactListRow::InviteHeader: {
        p->fillRect(r, hostpalette::coolGrey97);
        p->setFont(pixelFont(13));
        const bool letter = row.kind == ContactListRow::LetterHeader;
        p->setPen(letter ? hostpalette::captionGrey : hostpalette::coolGrey57);
        p->drawText(r.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            letter ? row.letter
                   : LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_invite_to_join")));
        break;
    }
    case ContactListRow::FixedEntry:
    case ContactListRow::Friend: {
        p->fillRect(r, (option.state & QStyle::State_Selected) ? hostpalette::pressedFill : QColor(hostpalette::white));
        const QRect avatar(r.left() + 16, r.top() + 10, 40, 40);
        QString name;
        if (row.kind == ContactListRow::FixedEntry) {
            const FixedLook look = fixedLook(row.fixedEntry);
            drawRoundedImage(p, avatar, AlarmIcons::image(look.icon, avatar.size()), 8);
            name = look.title;
        } else {
            QImage image = avatars_ ? avatars_(row.cell) : QImage();
            if (image.isNull())
                image = AlarmIcons::image(QStringLiteral("default_avatar_for_chattingui_40"), avatar.size());
            drawRoundedImage(p, avatar, image, 8);
            name = row.cell.user ? row.cell.user->getNickNameWithRemark() : QString();
        }
        p->setFont(pixelFont(16));
        p->setPen(hostpalette::grey11);
        const QRect nameRect(r.left() + 67, r.top(), r.width() - 67 - 80, r.height());
        p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(p->font()).elidedText(name, Qt::ElideRight, nameRect.width()));
        if (row.kind == ContactListRow::Friend && row.cell.user) {
            const bool online = row.cell.user->liveStatus() == 1;
            const QRectF mark(r.right() - 16 - 40, r.top() + 20, 40, 20);
            const QColor colour = online ? hostpalette::green52 : hostpalette::grey70;
            p->setPen(QPen(colour, 1));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(mark, 4, 4);
            p->setFont(pixelFont(12));
            p->drawText(mark, Qt::AlignCenter,
                online ? LanguageManager::sharedManager().localizedString(QStringLiteral("general_online"))
                       : LanguageManager::sharedManager().localizedString(QStringLiteral("general_offline")));
        }
        if (row.kind == ContactListRow::FixedEntry && row.fixedEntry == 0 && requestBadge_) {
            const QString badge = requestBadge_();
            if (!badge.isEmpty()) {
                const QFont font = pixelFont(12);
                const qreal w = qMax(20, QFontMetrics(font).horizontalAdvance(badge) + 12);
                const QRectF rect(r.right() - 16 - w, r.top() + 20, w, 20);
                p->setPen(Qt::NoPen);
                p->setBrush(hostpalette::badgeRed);
                p->drawRoundedRect(rect, 10, 10);
                p->setFont(font);
                p->setPen(hostpalette::white);
                p->drawText(rect, Qt::AlignCenter, badge);
            }
        }
        p->fillRect(QRectF(r.left() + 67, r.bottom() + 0.5, r.width() - 67, 0.5), hostpalette::coolGrey92);
        break;
    }
    case ContactListRow::Invite: {
        PhoneContactInviteCell cell;
        cell.configWithName(row.contact.name, row.contact.phone);
        p->fillRect(r, hostpalette::white);
        const QRect badge(r.left() + 16, r.top() + 10, 40, 40);
        p->setPen(Qt::NoPen);
        p->setBrush(cell.badgeColor);
        p->drawEllipse(badge);
        p->setFont(pixelFont(18, QFont::Medium));
        p->setPen(hostpalette::white);
        p->drawText(badge, Qt::AlignCenter, cell.initial);
        const QRect button = PhoneContactInviteCell::inviteButtonRect(r);
        const int textWidth = button.left() - 82;
        p->setFont(pixelFont(16));
        p->setPen(hostpalette::grey11);
        p->drawText(QRect(r.left() + 70, r.top() + 11, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(p->font()).elidedText(cell.name, Qt::ElideRight, textWidth));
        p->setFont(pixelFont(12));
        p->setPen(hostpalette::coolGrey57);
        p->drawText(QRect(r.left() + 70, r.top() + 33, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, cell.phone);
        p->setPen(QPen(hostpalette::actionBlue, 1.5));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(button).adjusted(0.75, 0.75, -0.75, -0.75), 15, 15);
        p->setFont(pixelFont(13, QFont::Medium));
        p->setPen(hostpalette::actionBlue);
        p->drawText(button, Qt::AlignCenter,
            LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_invite")));
        break;
    }
    }
    p->restore();
}
