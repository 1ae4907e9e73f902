#include "contacts/FriendsReqTableViewCell.h"

#include "app/LanguageManager.h"
#include "contacts/AlarmIcons.h"
#include "contacts/RowPainting.h"
#include "im/base/TimeTool.h"
#include "ui/HostPalette.h"

#include <QPainter>

using rowpaint::drawRoundedImage;
using rowpaint::pixelFont;

namespace {
FriendsReqCellValue valueAt(const QModelIndex& index)
{
    return index.data(FriendsReqCellValue::kRole).value<FriendsReqCellValue>();
}

QString acceptTitle()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("friend_req_agree"));
}

void line(QPainter* p, const QRect& rect, const QString& text, const QFont& font, const QColor& colour,
    Qt::Alignment align = Qt::AlignLeft)
{
    p->setFont(font);
    p->setPen(colour);
    p->drawText(rect, align | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}
} // namespace

QRect FriendsReqTableViewCell::avatarRect(const QRect& r)
{
    return { r.left() + 16, r.top() + (r.height() - 50) / 2, 50, 50 };
}

QRect FriendsReqTableViewCell::acceptRect(const QRect& r, const FriendsReqCellValue& value)
{
    if (!value.unread)
        return {};
    return { r.right() - 16 - 60, r.top() + (r.height() - 28) / 2, 60, 28 };
}

QString FriendsReqTableViewCell::titleOf(const FriendsReqCellValue& value)
{
    return value.userInfo ? value.userInfo->nickname() : QString();
}

QString FriendsReqTableViewCell::dateTextOf(const FriendsReqCellValue& value)
{
    return value.date.isValid() ? TimeTool::getTimeStringAutoShort2(value.date, false, false) : QString();
}

void FriendsReqTableViewCell::paintRow(
    QPainter* p, const QRect& r, const FriendsReqCellValue& value, const QImage& avatar, bool selected)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(r, selected ? hostpalette::coolGrey92D : QColor(hostpalette::white));
    p->fillRect(QRectF(r.left() + 76, r.bottom() + 0.5, r.width() - 76, 0.5), hostpalette::coolGrey92);
    const QRect face = avatarRect(r);
    drawRoundedImage(p, face,
        avatar.isNull() ? AlarmIcons::image(QStringLiteral("default_avatar_yuan_50"), face.size()) : avatar, 25);

    // The right side: the accept button while unread, else the date over an arrow.
    int right = r.right() - 16;
    if (value.unread) {
        const QRect button = acceptRect(r, value);
        p->setPen(Qt::NoPen);
        p->setBrush(hostpalette::blue58B);
        p->drawRoundedRect(button, 14, 14);
        line(p, button, acceptTitle(), pixelFont(13), hostpalette::white, Qt::AlignHCenter);
        right = button.left() - 8;
    } else {
        const QString date = dateTextOf(value);
        const QFont dateFont = pixelFont(12);
        const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(date);
        line(p, QRect(right - dateWidth, r.top() + 12, dateWidth, 20), date, dateFont, hostpalette::coolGrey57);
        const QPointF tip(right - 4, r.top() + r.height() / 2.0 + 8);
        p->setPen(QPen(hostpalette::coolGrey74, 1.5));
        p->drawLine(tip + QPointF(-5, -5), tip);
        p->drawLine(tip + QPointF(-5, 5), tip);
        right -= qMax(dateWidth, 12) + 8;
    }
    const int left = face.right() + 11;
    line(p, QRect(left, r.top() + 12, right - left, 24), titleOf(value), pixelFont(16), hostpalette::grey11);
    line(p, QRect(left, r.top() + 38, right - left, 20), value.content, pixelFont(13), hostpalette::coolGrey57);
    p->restore();
}

void FriendsReqTableViewCell::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_Sunken);
    paintRow(p, option.rect, valueAt(index), index.data(kAvatarRole).value<QImage>(), selected);
}

QSize FriendsReqTableViewCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), kHeight };
}

QString FriendsReqTableViewCell::rowText(const QModelIndex& index) const
{
    const FriendsReqCellValue value = valueAt(index);
    QStringList lines { titleOf(value), value.content };
    if (value.unread)
        lines << acceptTitle();
    else
        lines << dateTextOf(value);
    return lines.join(u'\n');
}

QList<DrawnRows::Part> FriendsReqTableViewCell::rowParts(const QRect& rowRect, const QModelIndex& index) const
{
    const QRect accept = acceptRect(rowRect, valueAt(index));
    if (accept.isEmpty())
        return {};
    return { { QStringLiteral("accept"), accept } };
}
