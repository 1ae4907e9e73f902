#pragma once
// Paints the member grid's cells: a round avatar (the default picture until
// the member's own arrives) with the owner badge at its top-right corner and
// the name below; the invite cell is a round "+" in the link colour.
#include "ui/HostPalette.h"

#include <QStyledItemDelegate>

class GroupMemberGridCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAvatar = 48;
    static inline const QColor kLinkColour = hostpalette::blue46;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
