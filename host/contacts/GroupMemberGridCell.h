#pragma once
// Paints the member grid's cells: a round avatar (the default picture until
// the member's own arrives) with the owner badge at its top-right corner and
// the name below; the invite cell is a round "+" in the link colour.
#include <QStyledItemDelegate>

class GroupMemberGridCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAvatar = 48;
    static inline const QColor kLinkColour = QColor(0x57, 0x6B, 0x95);

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
