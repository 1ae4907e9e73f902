#pragma once
// The base of the long lists' painting delegates: a row is measured once per
// (key, width) and its size kept until the width changes or the row changes.
// Subclasses measure and paint; views ask sizeHint for every row on each
// layout, so the measure must not run again for rows already seen.
//
// A subclass whose measure is dear may also answer a cheap estimate: rows
// then keep their estimate until the view asks for their real size
// (measureNow, for the rows it is about to show). A reset or a layout change
// keeps the sizes known so far as estimates, so the rows' places hold until
// they are measured again. Main thread only.
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <string_view>

// A text hashed for the layout's per-row tables: the standard library's quick
// hash of the text, mixed with the table's seed. Every row of every layout is
// looked up, and Qt's own hash of a text costs many times the rest of a
// look-up; the keys (row keys, fingerprints) are short and not secret.
inline size_t quickTextHash(const QString& text, size_t seed)
{
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
    return qHash(quint64(std::hash<std::u16string_view> {}(view)), seed);
}

// A row's key as the model holds it (a text or a number), hashed in place
// rather than turned into a text for every row asked.
struct CachedRowKey {
    QVariant value;

    friend bool operator==(const CachedRowKey& a, const CachedRowKey& b)
    {
        // Text keys (the usual kind) compared as texts, past the variant's
        // type dispatch.
        if (a.value.typeId() == QMetaType::QString && b.value.typeId() == QMetaType::QString)
            return *static_cast<const QString*>(a.value.constData())
                == *static_cast<const QString*>(b.value.constData());
        return a.value == b.value;
    }
};
size_t qHash(const CachedRowKey& key, size_t seed = 0);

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

    // Whether the row's size is only an estimate so far.
    bool isEstimated(const QModelIndex& index) const;
    // Measures a row that has only an estimate; true when its size changed
    // (the view must lay the rows out again).
    bool measureNow(const QStyleOptionViewItem& option, const QModelIndex& index);

protected:
    // The width a row is laid out in.
    static int rowWidth(const QStyleOptionViewItem& option);
    virtual QSize measure(const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;
    // A cheap size for a row not measured yet, asked only once a subclass
    // turned estimates on; none measures the row.
    virtual std::optional<QSize> estimate(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void setEstimating(bool on) { estimating_ = on; }

private:
    static CachedRowKey cacheKey(const QVariant& key) { return CachedRowKey { key }; }
    void forgetRows(const QModelIndex& first, const QModelIndex& last);
    // A reset keeps what is known of the rows as estimates.
    void demoteAll();
    void checkWidth(const QStyleOptionViewItem& option) const;

    // A row's size and whether it was measured or only estimated; one table,
    // so a row asked for is looked up once.
    struct Known {
        QSize size;
        bool measured = false;
    };

    int keyRole_;
    mutable int width_ = -1;
    mutable QHash<CachedRowKey, Known> known_;
    mutable int measures_ = 0;
    bool estimating_ = false;
    QMetaObject::Connection watched_[5];
};
