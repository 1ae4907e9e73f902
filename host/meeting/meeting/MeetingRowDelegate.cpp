#include "meeting/meeting/MeetingRowDelegate.h"

#include "meeting/meeting/MeetingListLogic.h"
#include "meeting/meeting/MeetingListModel.h"
#include "meeting/meeting/MeetingListTexts.h"
#include "ui/HostPalette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kCardMarginX = 16;
constexpr int kCardMarginY = 6;
constexpr int kPadding = 14;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 32;

QRect cardRect(const QRect& row)
{
    return row.adjusted(kCardMarginX, kCardMarginY, -kCardMarginX, -kCardMarginY);
}

QFont sized(QFont font, int pixels, bool bold = false)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
} // namespace

QRect MeetingRowDelegate::joinButtonRect(const QRect& row)
{
    const QRect card = cardRect(row);
    return QRect(
        card.right() - kPadding - kButtonWidth + 1, card.center().y() - kButtonHeight / 2, kButtonWidth, kButtonHeight);
}

QSize MeetingRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), MeetingListLogic::kRowHeight);
}

void MeetingRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor accent = index.data(MeetingListModel::AccentRole).value<QColor>();
    const QRect card = cardRect(option.rect);

    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 12, 12);
    painter->fillPath(cardPath, hostpalette::white);

    const QRect button = joinButtonRect(option.rect);
    const int textLeft = card.left() + kPadding;
    const int textRight = button.left() - 10;

    // Name, then the badge right after it.
    const QFont nameFont = sized(option.font, 16, true);
    const QFont badgeFont = sized(option.font, 11);
    const QString badge = index.data(MeetingListModel::BadgeRole).toString();
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badge) + 8;
    const int nameRoom = qMax(0, textRight - textLeft - badgeWidth - 6);
    const QFontMetrics nameMetrics(nameFont);
    const QString name = nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameRoom);
    const int nameTop = card.top() + 8;
    painter->setFont(nameFont);
    painter->setPen(hostpalette::text);
    painter->drawText(QRect(textLeft, nameTop, nameRoom, 22), Qt::AlignLeft | Qt::AlignVCenter, name);

    const QRect badgeRect(textLeft + nameMetrics.horizontalAdvance(name) + 6, nameTop + 2, badgeWidth, 18);
    QPainterPath badgePath;
    badgePath.addRoundedRect(badgeRect, 4, 4);
    QColor tint = accent;
    tint.setAlphaF(0.1);
    painter->fillPath(badgePath, tint);
    painter->setFont(badgeFont);
    painter->setPen(accent);
    painter->drawText(badgeRect, Qt::AlignCenter, badge);

    const QFont lineFont = sized(option.font, 13);
    const QFontMetrics lineMetrics(lineFont);
    painter->setFont(lineFont);
    painter->setPen(hostpalette::coolGrey51);
    const int lineWidth = qMax(0, textRight - textLeft);
    painter->drawText(QRect(textLeft, nameTop + 25, lineWidth, 17), Qt::AlignLeft | Qt::AlignVCenter,
        lineMetrics.elidedText(index.data(MeetingListModel::HostLineRole).toString(), Qt::ElideRight, lineWidth));
    painter->drawText(QRect(textLeft, nameTop + 43, lineWidth, 17), Qt::AlignLeft | Qt::AlignVCenter,
        lineMetrics.elidedText(index.data(MeetingListModel::TimeLineRole).toString(), Qt::ElideRight, lineWidth));

    QPainterPath buttonPath;
    buttonPath.addRoundedRect(button, kButtonHeight / 2.0, kButtonHeight / 2.0);
    painter->fillPath(buttonPath, accent);
    painter->setFont(sized(option.font, 14, true));
    painter->setPen(hostpalette::white);
    painter->drawText(button, Qt::AlignCenter, MeetingListTexts::text("joinButton"));
    painter->restore();
}
