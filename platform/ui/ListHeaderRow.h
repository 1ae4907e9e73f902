#pragma once
// A list's header view: a strip of widgets (a search box, say) that sits
// above the first row and scrolls with the list, as a table header would.
// The view shows the source model behind a proxy that adds one leading row
// for the strip; the strip itself is a child of the viewport kept over that
// row, and the row delegate draws every other row with the source's index.
// Callers keep working in source rows: sourceRow() and viewIndex() convert.
#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QListView;

class ListHeaderRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    ListHeaderRowModel(QAbstractItemModel* source, QObject* parent = nullptr);
    QAbstractItemModel* sourceModel() const { return source_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The source index of a view row; invalid for the header row.
    QModelIndex mapToSource(const QModelIndex& index) const;
    QModelIndex mapFromSource(const QModelIndex& index) const;

private:
    QAbstractItemModel* source_;
};

class ListHeaderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListHeaderRowDelegate(QAbstractItemDelegate* rows, ListHeaderRowModel* model, QWidget* header, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QAbstractItemDelegate* rowDelegate() const { return rows_; }

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    QAbstractItemDelegate* rows_;
    ListHeaderRowModel* model_;
    QPointer<QWidget> header_;
};

namespace ListHeaderRow {
// Shows source in view with header above its rows; rows draws the rows. The
// view takes the strip, the proxy and the delegate.
ListHeaderRowModel* install(QListView* view, QAbstractItemModel* source, QAbstractItemDelegate* rows, QWidget* header);
// The source row of a view index: -1 for the header row or an invalid index.
int sourceRow(const QModelIndex& viewIndex);
// The view's index for a source row.
QModelIndex viewIndex(const QAbstractItemView* view, int sourceRow);
} // namespace ListHeaderRow
