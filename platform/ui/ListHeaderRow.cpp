#include "ui/ListHeaderRow.h"

#include <QEvent>
#include <QListView>

ListHeaderRowModel::ListHeaderRowModel(QAbstractItemModel* source, QObject* parent)
    : QAbstractListModel(parent)
    , source_(source)
{
    // Each change of the flat source is the same change one row further down.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first + 1, last + 1); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first + 1, last + 1); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
        [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
            beginMoveRows({}, first + 1, last + 1, {}, to + 1);
        });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { emit layoutAboutToBeChanged(); });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
    connect(source, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            emit dataChanged(mapFromSource(from), mapFromSource(to), roles);
        });
}

int ListHeaderRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : source_->rowCount() + 1;
}

QVariant ListHeaderRowModel::data(const QModelIndex& index, int role) const
{
    const QModelIndex at = mapToSource(index);
    return at.isValid() ? at.data(role) : QVariant();
}

Qt::ItemFlags ListHeaderRowModel::flags(const QModelIndex& index) const
{
    const QModelIndex at = mapToSource(index);
    // The strip takes its own taps; its row is never selected.
    return at.isValid() ? source_->flags(at) : Qt::ItemIsEnabled;
}

QModelIndex ListHeaderRowModel::mapToSource(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() < 1)
        return {};
    return source_->index(index.row() - 1, 0);
}

QModelIndex ListHeaderRowModel::mapFromSource(const QModelIndex& index) const
{
    return index.isValid() ? this->index(index.row() + 1, 0) : QModelIndex();
}

ListHeaderRowDelegate::ListHeaderRowDelegate(
    QAbstractItemDelegate* rows, ListHeaderRowModel* model, QWidget* header, QObject* parent)
    : QStyledItemDelegate(parent)
    , rows_(rows)
    , model_(model)
    , header_(header)
{
    rows_->setParent(this);
    connect(rows_, &QAbstractItemDelegate::sizeHintChanged, this,
        [this](const QModelIndex& index) { emit sizeHintChanged(model_->mapFromSource(index)); });
}

void ListHeaderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QModelIndex at = model_->mapToSource(index);
    if (at.isValid())
        rows_->paint(painter, option, at);
}

QSize ListHeaderRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QModelIndex at = model_->mapToSource(index);
    if (at.isValid())
        return rows_->sizeHint(option, at);
    // No width of its own: the strip takes the viewport's.
    return QSize(0, header_ ? header_->height() : 0);
}

bool ListHeaderRowDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QModelIndex at = model_->mapToSource(index);
    return at.isValid() && rows_->editorEvent(event, model_->sourceModel(), option, at);
}

namespace {
// Keeps the strip over the header row whatever moved the rows.
class HeaderFollower : public QObject {
public:
    HeaderFollower(QListView* view, QWidget* header)
        : QObject(view)
        , view_(view)
        , header_(header)
    {
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::Paint || event->type() == QEvent::Resize) && header_) {
            QRect rect = view_->visualRect(view_->model()->index(0, 0));
            rect.setWidth(view_->viewport()->width());
            if (rect.height() > 0 && header_->geometry() != rect)
                header_->setGeometry(rect);
        }
        return false;
    }

private:
    QListView* view_;
    QPointer<QWidget> header_;
};
} // namespace

namespace ListHeaderRow {

ListHeaderRowModel* install(QListView* view, QAbstractItemModel* source, QAbstractItemDelegate* rows, QWidget* header)
{
    auto* model = new ListHeaderRowModel(source, view);
    header->setParent(view->viewport());
    view->setUniformItemSizes(false);
    view->setModel(model);
    view->setItemDelegate(new ListHeaderRowDelegate(rows, model, header, view));
    new HeaderFollower(view, header);
    header->show();
    return model;
}

int sourceRow(const QModelIndex& viewIndex)
{
    const auto* model = qobject_cast<const ListHeaderRowModel*>(viewIndex.model());
    if (!model)
        return viewIndex.isValid() ? viewIndex.row() : -1;
    const QModelIndex at = model->mapToSource(viewIndex);
    return at.isValid() ? at.row() : -1;
}

QModelIndex viewIndex(const QAbstractItemView* view, int sourceRow)
{
    const auto* model = qobject_cast<const ListHeaderRowModel*>(view->model());
    if (!model)
        return view->model()->index(sourceRow, 0);
    return model->mapFromSource(model->sourceModel()->index(sourceRow, 0));
}

} // namespace ListHeaderRow
