#pragma once
// Draws an order card of OrderCardModel: the header with its status chip, the
// picture (a grey placeholder without one), name, detail lines, the trailing
// count and chevron, and the footer; the closing row as centred grey text.
#include <QStyledItemDelegate>

namespace shop {

class OrderCardDelegate : public QStyledItemDelegate {
public:
    static constexpr int kFooterHeight = 44;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static int cardHeight();
};

} // namespace shop
