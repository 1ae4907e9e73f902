#pragma once
// Draws one product card of the mall grid: the square picture (or its grey
// placeholder), the name on at most two lines, the price with the struck
// list price, and the sold count.
#include <QStyledItemDelegate>

namespace shop {

class MallCardDelegate : public QStyledItemDelegate {
public:
    static constexpr int kGap = 6;
    using QStyledItemDelegate::QStyledItemDelegate;

    // Cards are as wide as half the grid less the gap; the picture is square.
    static QSize cardSize(int gridWidth);
    void setCardSize(QSize size) { size_ = size; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize size_ = cardSize(378);
};

} // namespace shop
