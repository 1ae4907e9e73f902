#pragma once
// Paints a row of the native meeting list: a white card with the meeting's
// name and badge, the host line, the time line and a "加入" button in the
// table's colour. The screen tells a tap on the button from one elsewhere on
// the card by joinButtonRect.
#include <QStyledItemDelegate>

class MeetingRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the join button sits inside a row's rectangle.
    static QRect joinButtonRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
