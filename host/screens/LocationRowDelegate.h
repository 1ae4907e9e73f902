#pragma once
// A picked place as a list row, 60 high: the name on one line, the address on
// at most two lines below it, and a check mark on the chosen row. The model
// gives the name as DisplayRole, the address as AddressRole and the choice
// as Qt::CheckStateRole.
#include <QStyledItemDelegate>

class LocationRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int AddressRole = Qt::UserRole + 1;
    static constexpr int kRowHeight = 60;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
