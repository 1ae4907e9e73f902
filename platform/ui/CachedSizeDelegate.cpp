#include "ui/CachedSizeDelegate.h"

#include <QAbstractItemView>

CachedSizeDelegate::CachedSizeDelegate(int keyRole, QObject* parent)
    : QStyledItemDelegate(parent)
    , keyRole_(keyRole)
{
}

size_t qHash(const CachedRowKey& key, size_t seed)
{
    // Numbers of any width that compare equal hash alike.
    if (key.value.typeId() == QMetaType::QString)
        return quickTextHash(*static_cast<const QString*>(key.value.constData()), seed);
    if (key.value.typeId() == QMetaType::QByteArray)
        return qHash(*static_cast<const QByteArray*>(key.value.constData()), seed);
    return qHash(key.value.toULongLong(), seed);
}

int CachedSizeDelegate::rowWidth(const QStyleOptionViewItem& option)
{
    // A list row spans the view; views do not always say so in the option.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

std::optional<QSize> CachedSizeDelegate::estimate(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return std::nullopt;
}

void CachedSizeDelegate::checkWidth(const QStyleOptionViewItem& option) const
{
    const int width = rowWidth(option);
    if (width != width_) {
        known_.clear();
        width_ = width;
    }
}

QSize CachedSizeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    checkWidth(option);
    // Views ask this for every row of every layout: the key is taken over
    // from the model's answer, not copied again.
    const CachedRowKey id { index.data(keyRole_) };
    if (!id.value.isValid()) {
        ++measures_;
        return measure(option, index);
    }
    const auto found = known_.constFind(id);
    if (found != known_.constEnd())
        return found->size;
    if (estimating_) {
        if (const std::optional<QSize> guess = estimate(option, index)) {
            known_.insert(id, Known { *guess, false });
            return *guess;
        }
    }
    ++measures_;
    const QSize size = measure(option, index);
    known_.insert(id, Known { size, true });
    return size;
}

bool CachedSizeDelegate::isEstimated(const QModelIndex& index) const
{
    const QVariant key = index.data(keyRole_);
    if (!key.isValid())
        return false;
    const auto found = known_.constFind(cacheKey(key));
    return found == known_.constEnd() || !found->measured;
}

bool CachedSizeDelegate::measureNow(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    checkWidth(option);
    const CachedRowKey id { index.data(keyRole_) };
    if (!id.value.isValid())
        return false;
    std::optional<QSize> guessed;
    if (const auto found = known_.constFind(id); found != known_.constEnd()) {
        if (found->measured)
            return false;
        guessed = found->size;
    }
    ++measures_;
    const QSize size = measure(option, index);
    known_.insert(id, Known { size, true });
    return !guessed || *guessed != size;
}

void CachedSizeDelegate::watch(QAbstractItemModel* model)
{
    for (QMetaObject::Connection& c : watched_)
        disconnect(c);
    forgetAll();
    if (!model)
        return;
    watched_[0] = connect(model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& first, const QModelIndex& last) { forgetRows(first, last); });
    watched_[1] = connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this, model](const QModelIndex& parent, int first, int last) {
            forgetRows(model->index(first, 0, parent), model->index(last, 0, parent));
        });
    watched_[2] = connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        demoteAll();
        // The rows are sized one by one in the layout that follows.
        if (estimating_)
            known_.reserve(std::max<qsizetype>(known_.size(), model->rowCount()));
    });
    watched_[3] = connect(model, &QAbstractItemModel::layoutChanged, this, [this] { demoteAll(); });
    // A page of rows is sized row by row in the layout that follows: room for
    // all of them at once rather than a growing table.
    watched_[4]
        = connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
              if (estimating_)
                  known_.reserve(known_.size() + (last - first + 1));
          });
}

void CachedSizeDelegate::forget(const QVariant& key)
{
    known_.remove(cacheKey(key));
}

void CachedSizeDelegate::forgetAll()
{
    known_.clear();
}

void CachedSizeDelegate::demoteAll()
{
    if (!estimating_) {
        forgetAll();
        return;
    }
    for (Known& row : known_)
        row.measured = false;
}

void CachedSizeDelegate::forgetRows(const QModelIndex& first, const QModelIndex& last)
{
    if (!first.isValid() || !last.isValid())
        return;
    for (int row = first.row(); row <= last.row(); ++row)
        forget(first.sibling(row, 0).data(keyRole_));
}
