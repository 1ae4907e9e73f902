#include "redpacket/RedPacketClaimDelegate.h"

#include "redpacket/RedPacketAccount.h"
#include "redpacket/RedPacketDetailSheetView.h"
#include "redpacket/RedPacketTexts.h"
#include "ui/HostPalette.h"

#include <QPainter>

RedPacketClaimDelegate::RedPacketClaimDelegate(const Metrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_(metrics)
{
}

QSize RedPacketClaimDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), m_.rowHeight };
}

void RedPacketClaimDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    p->fillRect(r, hostpalette::white);
    const QString name = index.data(RedPacketClaimModel::NameRole).toString();
    const int top = r.top() + (m_.rowHeight - m_.avatar) / 2;
    const QRect avatar(r.left() + 16, top, m_.avatar, m_.avatar);
    const QImage picture = index.data(RedPacketClaimModel::AvatarRole).value<QImage>();
    if (!picture.isNull()) {
        p->drawPixmap(avatar, redpacketaccount::round(picture, m_.avatar));
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(hostpalette::redpacket::chip);
        p->drawEllipse(avatar);
        p->setPen(hostpalette::redpacket::grey);
        p->drawText(avatar, Qt::AlignCenter, name.left(1));
    }
    const int textLeft = avatar.right() + 10;
    const int textWidth = r.width() - textLeft - 140;
    QFont f = option.font;
    f.setPixelSize(m_.name);
    f.setWeight(QFont::Medium);
    p->setFont(f);
    p->setPen(hostpalette::redpacket::text);
    p->drawText(QRect(textLeft, top, textWidth, m_.avatar / 2), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(f).elidedText(name, Qt::ElideRight, textWidth));
    f.setPixelSize(m_.time);
    f.setWeight(QFont::Normal);
    p->setFont(f);
    p->setPen(hostpalette::redpacket::grey);
    p->drawText(QRect(textLeft, top + m_.avatar / 2, textWidth, m_.avatar / 2), Qt::AlignLeft | Qt::AlignVCenter,
        index.data(RedPacketClaimModel::TimeRole).toString());
    f.setPixelSize(m_.amount);
    f.setWeight(QFont::Medium);
    p->setFont(f);
    p->setPen(hostpalette::redpacket::text);
    p->drawText(QRect(r.right() - 16 - 130, top - 2, 130, m_.avatar / 2 + 4), Qt::AlignRight | Qt::AlignVCenter,
        index.data(RedPacketClaimModel::AmountRole).toString());
    if (index.data(RedPacketClaimModel::LuckyRole).toBool()) {
        const QRect badge(QPoint(r.right() - 16 - m_.badge.width(), top + m_.avatar / 2 + 4), m_.badge);
        p->setPen(Qt::NoPen);
        p->setBrush(hostpalette::redpacket::badge);
        p->drawRoundedRect(badge, m_.badge.height() / 2.0, m_.badge.height() / 2.0);
        f.setPixelSize(m_.badgeText);
        p->setFont(f);
        p->setPen(hostpalette::white);
        p->drawText(badge, Qt::AlignCenter, redpackettexts::text("best_luck"));
    }
    if (m_.divider) {
        p->setPen(hostpalette::redpacket::divider);
        p->drawLine(textLeft, r.bottom(), r.right(), r.bottom());
    }
    p->restore();
}
