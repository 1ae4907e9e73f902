#include "contacts/AlarmsListModel.h"

#include <QPointer>

AlarmsListModel::AlarmsListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

AlarmsListModel::~AlarmsListModel()
{
    setList(nullptr);
}

void AlarmsListModel::setList(AlarmsProvider::List* list)
{
    if (list_ && observer_)
        list_->removeObserver(observer_);
    observer_.reset();
    list_ = list;
    if (list_) {
        QPointer<AlarmsListModel> weak(this);
        observer_ = std::make_shared<Observer>(
            IndexedObserverCallback([weak](const QVariant& first, const QVariant& extra, qsizetype index) {
                if (weak)
                    weak->onChange(first.toInt(), extra, index);
            }));
        list_->addObserver(observer_);
    }
    resync();
}

int AlarmsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QModelIndex AlarmsListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || row >= rows_.size() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

QVariant AlarmsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const AlarmsProvider::Row& row = rows_.at(index.row());
    switch (role) {
    case EntryRole:
        return QVariant::fromValue(row);
    case Qt::DisplayRole:
        return row ? row->title() : QString();
    default:
        return {};
    }
}

void AlarmsListModel::onChange(int kind, const QVariant& extra, qsizetype index)
{
    if (!list_)
        return;
    const auto row = extra.value<AlarmsProvider::Row>();
    switch (kind) {
    case ChangeKind::Added:
        onAdded(row, index);
        break;
    case ChangeKind::Removed:
        if (index >= 0 && index < rows_.size() && rows_.at(index) == row) {
            beginRemoveRows({}, int(index), int(index));
            rows_.removeAt(index);
            endRemoveRows();
        } else {
            resync();
        }
        break;
    case ChangeKind::Replaced:
        if (index >= 0 && index < rows_.size()) {
            rows_[index] = row;
            emit dataChanged(this->index(int(index)), this->index(int(index)));
        } else {
            resync();
        }
        break;
    case ChangeKind::Refreshed:
        // Counts and marks were changed in place; the rows stay where they are.
        if (rows_ == list_->getDataList())
            redrawAll();
        else
            resync();
        return;
    default:
        resync();
        return;
    }
    // A notice may be delivered late, after further silent changes.
    if (rows_.size() != list_->count())
        resync();
}

void AlarmsListModel::onAdded(const AlarmsProvider::Row& row, qsizetype index)
{
    if (index < 0 || index > rows_.size()) {
        resync();
        return;
    }
    // The store moves an entry by taking it out silently and adding it again.
    const qsizetype from = rows_.indexOf(row);
    if (from < 0) {
        beginInsertRows({}, int(index), int(index));
        rows_.insert(index, row);
        endInsertRows();
        return;
    }
    const qsizetype to = qMin(index, rows_.size() - 1);
    if (from != to) {
        // Qt counts the destination before the move.
        beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
        rows_.move(from, to);
        endMoveRows();
    }
    emit dataChanged(this->index(int(to)), this->index(int(to)));
}

void AlarmsListModel::resync()
{
    beginResetModel();
    rows_ = list_ ? list_->getDataList() : QList<AlarmsProvider::Row>();
    endResetModel();
}

void AlarmsListModel::redrawAll()
{
    if (!rows_.isEmpty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1));
}
