#pragma once
// An ordered list that tells its observers of every add, remove, replace and
// clear (see ChangeKind). Rows are usually std::shared_ptr records, shared with
// whoever else holds them; the extra object reaches observers as
// QVariant::fromValue(row). The list does no locking: its owner mutates it from
// one queue at a time. Observers are called on the main thread.
#include "im/base/Observers.h"
#include "os/Log.h"

#include <QList>
#include <optional>

template <typename T> class NSMutableArrayObservableEx {
public:
    void add(const T& row, bool needNotify = true)
    {
        dataList_.append(row);
        if (needNotify)
            notifyObservers(ChangeKind::Added, QVariant::fromValue(row), dataList_.size() - 1);
    }
    // Inserts at 0..count; an index beyond the count is logged and ignored.
    void add(qsizetype index, const T& row, bool needNotify = true)
    {
        if (index < 0 || index > dataList_.size()) {
            logInvalidIndex(index);
            return;
        }
        dataList_.insert(index, row);
        if (needNotify)
            notifyObservers(ChangeKind::Added, QVariant::fromValue(row), index);
    }
    // Replaces the row at the index; an invalid index is logged and ignored.
    void set(qsizetype index, const T& row, bool needNotify = true)
    {
        if (index < 0 || index >= dataList_.size()) {
            logInvalidIndex(index);
            return;
        }
        dataList_[index] = row;
        if (needNotify)
            notifyObservers(ChangeKind::Replaced, QVariant::fromValue(row), index);
    }
    // The removed row, or a null row (logged) for an invalid index.
    T remove(qsizetype index, bool needNotify)
    {
        if (index < 0 || index >= dataList_.size()) {
            logInvalidIndex(index);
            return T {};
        }
        T row = dataList_.takeAt(index);
        if (needNotify)
            notifyObservers(ChangeKind::Removed, QVariant::fromValue(row), index);
        return row;
    }
    // A null row for an invalid index.
    T get(qsizetype index) const { return index >= 0 && index < dataList_.size() ? dataList_.at(index) : T {}; }
    qsizetype indexOf(const T& row) const { return dataList_.indexOf(row); }
    qsizetype count() const { return dataList_.size(); }
    // The live list, not a copy.
    QList<T>& getDataList() { return dataList_; }
    const QList<T>& getDataList() const { return dataList_; }

    // Empties the list silently, then appends each row (one kind-1 call per row
    // when asked). No list (std::nullopt) is logged and changes nothing.
    void putDataList(const std::optional<QList<T>>& newDatas, bool needNotify)
    {
        if (!newDatas) {
            Log::warn(QStringLiteral("[NSMutableArrayObservable] 参数newDatas的数组是nil!!!"));
            return;
        }
        const QList<T> rows = *newDatas; // the argument may be this very list
        dataList_.clear();
        for (const T& row : rows)
            add(row, needNotify);
    }
    void clear(bool needNotify)
    {
        dataList_.clear();
        if (needNotify)
            notifyObservers(ChangeKind::Cleared, QVariant());
    }

    void addObserver(const ObserverHandle& observer) { observers_.add(observer); }
    void removeObserver(const ObserverHandle& observer) { observers_.remove(observer); }
    void removeAllObservers() { observers_.clear(); }
    // Owners raise ChangeKind::Refreshed (or any kind) themselves through
    // this, with the row's index when the notice has one.
    void notifyObservers(int kind, const QVariant& extra, qsizetype index = -1)
    {
        observers_.notifyAll(kind, extra, index);
    }
    Observers& observers() { return observers_; }

private:
    static void logInvalidIndex(qsizetype index)
    {
        Log::warn(QStringLiteral("[NSMutableArrayObservable] 无效的index=%1").arg(index));
    }

    QList<T> dataList_;
    Observers observers_;
};
