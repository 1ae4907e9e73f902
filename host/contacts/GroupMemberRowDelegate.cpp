#include "contacts/GroupMemberRowDelegate.h"

#include "contacts/GroupMemberListModel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
GroupMemberTableViewCell rowOf(const QModelIndex& index)
{
    return index.data(GroupMemberListModel::RowRole).value<GroupMemberTableViewCell>();
}
} // namespace

void GroupMemberRowDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    rowOf(index).paint(painter, option.rect, option.state & QStyle::State_Selected);
}

QSize GroupMemberRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), GroupMemberTableViewCell::kHeight };
}

bool GroupMemberRowDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const GroupMemberTableViewCell row = rowOf(index);
        // Avatars take taps only where ids show (the group allows adding friends, or I own it).
        if (!row.idText.isEmpty() && row.avatarRect(option.rect).contains(mouse->position().toPoint()))
            emit avatarTapped(index);
        else
            emit rowTapped(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QString GroupMemberRowDelegate::rowText(const QModelIndex& index) const
{
    const GroupMemberTableViewCell row = rowOf(index);
    return row.idText.isEmpty() ? row.name : row.name + u'\n' + row.idText;
}

QList<DrawnRows::Part> GroupMemberRowDelegate::rowParts(const QRect& rowRect, const QModelIndex& index) const
{
    const GroupMemberTableViewCell row = rowOf(index);
    if (row.idText.isEmpty())
        return {};
    return { { QStringLiteral("avatar"), row.avatarRect(rowRect) } };
}
