#pragma once
// Draws one transaction of a list as a card: the title over the other party
// (grey, cut with an ellipsis) on the left; the signed amount and the symbol
// (at most 60 wide) over the time on the right. Main thread.
#include "ui/DrawnRows.h"

#include <QStyledItemDelegate>

class TranRowDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    static constexpr int kRowHeight = 78;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect&, const QModelIndex&) const override { return {}; }
};
