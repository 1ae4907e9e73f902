#pragma once
// Draws one product card of the mall grid: the square picture (or its grey
// placeholder), the name on at most two lines, the price with the struck
// list price, and the sold count. A card is as tall as what it shows, so a
// one-line name or a missing sold count makes it shorter.
#include <QStyledItemDelegate>

namespace shop {

class MallCardDelegate : public QStyledItemDelegate {
public:
    static constexpr int kGap = 6;
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width comes from option.rect; the picture is square.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace shop
