#include "ui/ListModel.h"

#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>

using Direction = ListPageRequest::Direction;

// Reads of one model take turns, so a source needs no locking of its own. A
// read outlives its model when the model goes first: the model never waits.
struct ListModel::Reader {
    std::mutex turn;
    std::shared_ptr<ListSource> source;
};

ListModel::ListModel(std::shared_ptr<ListSource> source, QObject* parent)
    : ListModel(std::move(source), Options {}, parent)
{
}

ListModel::ListModel(std::shared_ptr<ListSource> source, Options options, QObject* parent)
    : QAbstractListModel(parent)
    , source_(std::move(source))
    , options_(options)
    , reader_(std::make_shared<Reader>())
{
    options_.pageSize = std::max(1, options_.pageSize);
    options_.maxRows = std::max(options_.pageSize, options_.maxRows);
    reader_->source = source_;
    if (source_)
        roleNames_ = source_->roleNames();
    roleNames_.insert(KeyRole, QByteArrayLiteral("key"));
}

// A page still being read is dropped when it comes back and finds no model.
ListModel::~ListModel() = default;

void ListModel::start(Start from)
{
    ++generation_;
    beginResetModel();
    rows_.clear();
    endResetModel();
    started_ = true;
    loadingAfter_ = loadingBefore_ = false;
    hasAfter_ = from == Start::Head;
    hasBefore_ = from == Start::Tail;
    request(from == Start::Head ? Direction::After : Direction::Before);
}

void ListModel::setSource(std::shared_ptr<ListSource> source)
{
    // Pages of the old source still being read are dropped when they come back.
    ++generation_;
    loadingAfter_ = loadingBefore_ = false;
    source_ = std::move(source);
    reader_ = std::make_shared<Reader>();
    reader_->source = source_;
}

void ListModel::setHasOlder(bool hasOlder)
{
    hasBefore_ = hasOlder;
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // What checkIndex(IndexIsValid | ParentIsInvalid) asks, without its calls
    // back into the model: views ask this for every row of every layout.
    if (!index.isValid() || index.model() != this || index.column() != 0 || index.row() >= rows_.size())
        return {};
    const ListRow& row = rows_.at(index.row());
    return role == KeyRole ? row.key : row.value(role);
}

QHash<int, QByteArray> ListModel::roleNames() const
{
    return roleNames_;
}

bool ListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && started_ && hasAfter_ && !loadingAfter_;
}

void ListModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        request(Direction::After);
}

void ListModel::fetchOlder()
{
    if (started_ && hasBefore_ && !loadingBefore_)
        request(Direction::Before);
}

const ListRow* ListModel::rowAt(int row) const
{
    return row >= 0 && row < rows_.size() ? &rows_.at(row) : nullptr;
}

int ListModel::rowOfKey(const QVariant& key) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).key == key)
            return i;
    return -1;
}

void ListModel::request(Direction direction)
{
    if (!source_)
        return;
    const bool after = direction == Direction::After;
    ListPageRequest page;
    page.direction = direction;
    page.limit = options_.pageSize;
    if (!rows_.isEmpty())
        page.anchor = source_->anchorOf(after ? rows_.constLast() : rows_.constFirst(), direction);
    (after ? loadingAfter_ : loadingBefore_) = true;

    QPointer<ListModel> weak(this);
    const quint64 generation = generation_;
    const quint64 inserts = ownerInserts_;
    const bool queued = source_->queuePage(page, [weak, generation, inserts, page](QList<ListRow> rows) {
        if (weak && weak->generation_ == generation)
            weak->applyPage(page, std::move(rows), weak->ownerInserts_ != inserts);
    });
    if (queued)
        return;
    DispatchQueue::global().async([weak, generation, inserts, page, reader = reader_] {
        std::optional<QList<ListRow>> rows;
        try {
            std::lock_guard turn(reader->turn);
            rows = reader->source->readPage(page);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("[ListModel] reading a page failed: %1").arg(QString::fromUtf8(e.what())));
        }
        DispatchQueue::main().async([weak, generation, inserts, page, rows = std::move(rows)]() mutable {
            if (!weak || weak->generation_ != generation)
                return;
            if (!rows) {
                // Nothing changes; the same end can be asked for again.
                (page.direction == Direction::After ? weak->loadingAfter_ : weak->loadingBefore_) = false;
                return;
            }
            weak->applyPage(page, std::move(*rows), weak->ownerInserts_ != inserts);
        });
    });
}

void ListModel::applyPage(const ListPageRequest& request, QList<ListRow> rows, bool ownerInserted)
{
    const Direction direction = request.direction;
    const int limit = request.limit;
    const bool reachedEnd = rows.size() < limit;
    // Rows an owner added while the page was read are not shown twice.
    if (ownerInserted)
        rows.removeIf([this](const ListRow& row) { return rowOfKey(row.key) >= 0; });
    if (!source_->finishPage(request, rows)) {
        (direction == Direction::After ? loadingAfter_ : loadingBefore_) = false;
        return;
    }
    const int count = int(rows.size());
    if (direction == Direction::After) {
        loadingAfter_ = false;
        hasAfter_ = !reachedEnd;
        if (count > 0) {
            const int first = int(rows_.size());
            beginInsertRows(QModelIndex(), first, first + count - 1);
            rows_.append(std::move(rows));
            endInsertRows();
            if (rows_.size() > options_.maxRows)
                trimFront(int(rows_.size()) - options_.maxRows);
        }
    } else {
        loadingBefore_ = false;
        hasBefore_ = !reachedEnd;
        if (count > 0) {
            beginInsertRows(QModelIndex(), 0, count - 1);
            rows.append(std::move(rows_));
            rows_ = std::move(rows);
            endInsertRows();
            if (rows_.size() > options_.maxRows)
                trimBack(int(rows_.size()) - options_.maxRows);
            emit olderRowsInserted(count);
        }
    }
    emit pageLoaded(direction, count);
}

void ListModel::trimFront(int count)
{
    beginRemoveRows(QModelIndex(), 0, count - 1);
    rows_.remove(0, count);
    endRemoveRows();
    hasBefore_ = true;
}

void ListModel::trimBack(int count)
{
    const int first = int(rows_.size()) - count;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    rows_.remove(first, count);
    endRemoveRows();
    hasAfter_ = true;
}

bool ListModel::insertRowAt(int row, const ListRow& value)
{
    if (row < 0 || row > rows_.size())
        return false;
    beginInsertRows(QModelIndex(), row, row);
    rows_.insert(row, value);
    endInsertRows();
    ++ownerInserts_;
    return true;
}

bool ListModel::insertRowsAt(int row, const QList<ListRow>& values)
{
    return insertRowsAt(row, QList<ListRow>(values));
}

bool ListModel::insertRowsAt(int row, QList<ListRow>&& values)
{
    if (row < 0 || row > rows_.size())
        return false;
    if (values.isEmpty())
        return true;
    beginInsertRows(QModelIndex(), row, row + int(values.size()) - 1);
    rows_.insert(row, values.size(), ListRow());
    if (values.isDetached())
        std::move(values.begin(), values.end(), rows_.begin() + row);
    else
        std::copy(values.cbegin(), values.cend(), rows_.begin() + row);
    endInsertRows();
    ++ownerInserts_;
    return true;
}

bool ListModel::replaceRowAt(int row, const ListRow& value)
{
    if (row < 0 || row >= rows_.size())
        return false;
    rows_[row] = value;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
    return true;
}

bool ListModel::removeRowAt(int row)
{
    if (row < 0 || row >= rows_.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    endRemoveRows();
    return true;
}

bool ListModel::appendIfAtEnd(const ListRow& value)
{
    if (const int existing = rowOfKey(value.key); existing >= 0)
        return replaceRowAt(existing, value);
    if (hasAfter_)
        return false;
    insertRowAt(int(rows_.size()), value);
    if (rows_.size() > options_.maxRows)
        trimFront(int(rows_.size()) - options_.maxRows);
    return true;
}

void ListModel::resetRows(const QList<ListRow>& rows)
{
    ++generation_;
    beginResetModel();
    rows_ = rows;
    loadingAfter_ = loadingBefore_ = false;
    hasAfter_ = hasBefore_ = false;
    started_ = true;
    endResetModel();
}
