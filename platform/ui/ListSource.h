#pragma once
// What a long list reads its rows from: pages of rows by key, read on the
// list model's worker thread (never the main thread), so a source may block on
// its database. A provider or store implements it; the model keeps only a
// window of the rows.
#include <QHash>
#include <QList>
#include <QVariant>
#include <array>
#include <functional>
#include <utility>

// One row of a long list: its key (unique, in the source's order; the anchor
// of the next page and the id of the row's cached size) and its values by role.
// A row has a handful of roles: the first few are kept in the row itself, any
// further ones in a flat list. A hash per row would cost many times the row's
// own data, and a block of its own per row as much as the rest of the row:
// pages are made a hundred rows at a time.
struct ListRow {
    static constexpr int kValuesInRow = 3;

    QVariant key;

    QVariant value(int role) const
    {
        for (int i = 0; i < inRow_; ++i)
            if (values_[i].first == role)
                return values_[i].second;
        for (const auto& [r, v] : more_)
            if (r == role)
                return v;
        return {};
    }
    void set(int role, QVariant value)
    {
        for (int i = 0; i < inRow_; ++i) {
            if (values_[i].first == role) {
                values_[i].second = std::move(value);
                return;
            }
        }
        // By index: a non-const loop would detach the list at every call,
        // even while it is empty.
        for (qsizetype i = 0; i < more_.size(); ++i) {
            if (more_.at(i).first == role) {
                more_[i].second = std::move(value);
                return;
            }
        }
        if (inRow_ < kValuesInRow)
            values_[inRow_++] = { role, std::move(value) };
        else
            more_.append({ role, std::move(value) });
    }
    // The number of roles the row holds a value for.
    int valueCount() const { return inRow_ + int(more_.size()); }

private:
    std::array<std::pair<int, QVariant>, kValuesInRow> values_ {};
    int inRow_ = 0;
    QList<std::pair<int, QVariant>> more_;
};

// A row is variants and a list, all of which Qt moves as plain bytes: so may
// a window of rows when a page goes in front of it or is dropped.
Q_DECLARE_TYPEINFO(ListRow, Q_RELOCATABLE_TYPE);

struct ListPageRequest {
    enum class Direction {
        After, // the rows that follow the anchor (from the first row without one)
        Before, // the rows that precede the anchor (up to the last row without one)
    };
    Direction direction = Direction::After;
    // The key of the row the page continues from; null for either end.
    QVariant anchor;
    int limit = 100;
};

class ListSource {
public:
    virtual ~ListSource() = default;
    // The names of the roles the rows carry (for views and tests).
    virtual QHash<int, QByteArray> roleNames() const = 0;
    // Runs on a worker thread. At most request.limit rows, always in list
    // order; fewer than the limit means that end of the list was reached.
    virtual QList<ListRow> readPage(const ListPageRequest& request) = 0;
    // Main thread: a source whose reads run on a queue of their own (a
    // database's) may queue the page's read there instead, with no thread
    // waiting for it, and return true; done then runs once, on the main
    // thread, with the rows as readPage would give them. False (the default):
    // the model calls readPage on its worker.
    virtual bool queuePage(const ListPageRequest& request, std::function<void(QList<ListRow>)> done)
    {
        Q_UNUSED(request);
        Q_UNUSED(done);
        return false;
    }

    // Main thread, as a page is asked for: the anchor readPage gets, taken
    // from the row at that end of the window. The row's key by default; a
    // source that needs more of the row to find its place takes it here,
    // where the row's values may be read.
    virtual QVariant anchorOf(const ListRow& edge, ListPageRequest::Direction) const { return edge.key; }
    // Main thread, just before the model shows a page read for it: a source
    // whose rows an owner keeps as well (an observable list the rest of the
    // program changes) puts them there and finishes them with what only the
    // main thread may touch. False drops the page, as when that end of the
    // list changed meanwhile; that end can then be asked for again.
    virtual bool finishPage(const ListPageRequest&, QList<ListRow>&) { return true; }
};
