#pragma once
// The base of the long lists' painting delegates: a row is measured once per
// (key, width) and its size kept until the width changes or the row changes.
// Subclasses measure and paint; views ask sizeHint for every visible row on
// each layout, so the measure must not run again for rows already seen.
// Main thread only.
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

class CachedSizeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // keyRole: the role holding a row's stable key (ListModel::KeyRole).
    explicit CachedSizeDelegate(int keyRole, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const final;

    // Drops the cached size of the rows the model changes, removes or resets
    // (a new model replaces the watched one).
    void watch(QAbstractItemModel* model);
    void forget(const QVariant& key);
    void forgetAll();
    // How often measure ran (for tests of the cache).
    int measureCount() const { return measures_; }

protected:
    // The width a row is laid out in.
    static int rowWidth(const QStyleOptionViewItem& option);
    virtual QSize measure(const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;

private:
    static QString cacheKey(const QVariant& key);
    void forgetRows(const QModelIndex& first, const QModelIndex& last);

    int keyRole_;
    mutable int width_ = -1;
    mutable QHash<QString, QSize> sizes_;
    mutable int measures_ = 0;
    QMetaObject::Connection watched_[4];
};
