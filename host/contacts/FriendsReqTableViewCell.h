#pragma once
// Paints a row of the friend-request list from the FriendsReqCellValue its
// model gives under FriendsReqCellValue::kRole, and the requester's avatar
// under kAvatarRole (a null image shows the round default avatar). An unread
// request shows the accept button drawn in the row ("accept" for the
// UI-testing service); a seen one shows its date and an arrow. No widget per
// row; the list decides what a tap on the button does (acceptRect).
#include "contacts/FriendsReqCellValue.h"
#include "ui/DrawnRows.h"

#include <QStyledItemDelegate>

class FriendsReqTableViewCell : public QStyledItemDelegate, public DrawnRows {
    Q_OBJECT
public:
    static constexpr int kAvatarRole = FriendsReqCellValue::kRole + 1;
    static constexpr int kHeight = 70;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override;

    // Paints the row for the value; selected rows take the pressed colour.
    static void paintRow(
        QPainter* painter, const QRect& rect, const FriendsReqCellValue& value, const QImage& avatar, bool selected);
    // Where the accept button is drawn in a row; empty for a seen request.
    static QRect acceptRect(const QRect& rowRect, const FriendsReqCellValue& value);
    static QRect avatarRect(const QRect& rowRect);
    // The title of the row: the requester's nickname.
    static QString titleOf(const FriendsReqCellValue& value);
    // The short time text of the request's date.
    static QString dateTextOf(const FriendsReqCellValue& value);
};
