#pragma once
// Draws an order card of OrderCardModel: the header with its status chip, the
// picture (a grey placeholder without one), name, detail lines, the trailing
// count and chevron, and the footer; the closing row as centred grey text.
#include "ui/DrawnRows.h"

#include <QStyledItemDelegate>
#include <functional>

class QListView;

namespace shop {

class OrderCardDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    static constexpr int kFooterHeight = 44;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static int cardHeight();

    // The card's texts, header first; a card has no parts of its own to tap.
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect&, const QModelIndex&) const override { return {}; }
};

class OrderCardModel;

// A list of order cards named `name`: no selection, scrolled per pixel
// without bars. A tap on a card with an order runs onOpen with its id,
// scrolling to within `reach` of the end runs onNearEnd, a pull onPull.
QListView* orderCardList(const QString& name, OrderCardModel* model, int reach,
    std::function<void(const QString&)> onOpen, std::function<void()> onNearEnd, std::function<void()> onPull,
    QWidget* parent);

} // namespace shop
