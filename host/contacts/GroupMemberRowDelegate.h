#pragma once
// Paints the rows of the group member screen from the model's row role, and
// reports a tap on a row's avatar apart from a tap on the rest of the row
// (the view's own clicked signal cannot tell them apart). Main thread only.
#include "ui/DrawnRows.h"

#include <QStyledItemDelegate>

class GroupMemberRowDelegate : public QStyledItemDelegate, public DrawnRows {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override;

signals:
    void avatarTapped(const QModelIndex& index);
    void rowTapped(const QModelIndex& index);
};
