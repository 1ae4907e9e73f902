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
#include <utility>

// An address-book row: what it shows of one contact, and its invite button,
// which reports the number it shows now (a reused row: the latest contact).
struct PhoneContactInviteCell {
    QString initial;
    QColor badgeColor;
    QString name; // the name, or the number when there is none
    QString phone;
    QString phoneNumber;
    std::function<void(const QString& phone)> onInvite;

    void configWithName(const QString& contactName, const QString& number);
    // The button's tap: onInvite with the number shown; nothing when unset.
    void onInviteTapped() const;

    // The name's first character in capitals; "?" for no name.
    static QString initialOf(const QString& name);
    // One of eight colours, the same for the same name and number on every run.
    static QColor badgeColorOf(const QString& name, const QString& phone);
    // The invite button in a row of this width.
    static QRect inviteButtonRect(const QRect& rowRect)
    {
        return { rowRect.right() + 1 - 76, rowRect.top() + 15, 60, 30 };
    }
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
    // What an address-book row's invite button does with its number.
    void setOnInvite(std::function<void(const QString& phone)> onInvite) { onInvite_ = std::move(onInvite); }
    // Whether the click just ended on an invite button (then it is no row tap).
    bool takeInviteTap() { return std::exchange(inviteTapped_, false); }
    // The title of a fixed entry (0 friend requests, 1 add friend, 2 my groups, 3 create group).
    static QString fixedEntryTitle(int entry);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    std::function<void(const QString& phone)> onInvite_;
    bool inviteTapped_ = false;
    AvatarSource avatars_;
    BadgeSource requestBadge_;
};
Q_DECLARE_METATYPE(ContactListRow)
