#pragma once
// Paints the rows of the native contact list: the fixed entries (friend
// requests with its badge, add friend, groups, create group), the letter and
// invitation headers, friend rows with avatar, name and online mark, and the
// address-book rows with their initial badge and invite button.
#include "contacts/ContactListData.h"

#include <QColor>
#include <QImage>
#include <QStyledItemDelegate>
#include <functional>

// The decisions of an address-book row.
struct PhoneContactInviteCell {
    // The name's first character in capitals; "?" for no name.
    static QString initialOf(const QString& name);
    // One of eight colours, the same for the same name and number on every run.
    static QColor badgeColorOf(const QString& name, const QString& phone);
    // The invite button in a row of this width.
    static QRect inviteButtonRect(const QRect& rowRect) { return { rowRect.right() + 1 - 76, rowRect.top() + 15, 60, 30 }; }
};

class ContactListCells : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1 };
    using AvatarSource = std::function<QImage(const FriendCellDTO&)>;
    using BadgeSource = std::function<QString()>;

    ContactListCells(AvatarSource avatars, BadgeSource requestBadge, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    AvatarSource avatars_;
    BadgeSource requestBadge_;
};
Q_DECLARE_METATYPE(ContactListRow)
