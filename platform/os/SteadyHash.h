#pragma once
// A hash table for what can grow by tens of thousands of entries in seconds
// and is used on the main thread (packets in flight, fingerprints received,
// rows awaiting their acknowledgement). A plain table that outgrows its
// buckets moves every entry in the one insert that crossed the line, and one
// that shrinks (SparseTables.h) moves every entry left: at 30,000 entries that
// single call takes ten milliseconds or more, a dropped frame. This one starts
// a table of the new size beside the old and moves a few entries at each
// later insert or removal, so that no call moves more than kMovesPerCall
// entries besides its own. Its memory follows its size as SparseTables.h
// does: it shrinks once it holds less than an eighth of its buckets.
//
// Not safe across threads (lock it as a QHash). Entries have no order.
#include <QHashFunctions>
#include <QList>
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tables {

// Hashes as QHash does.
struct QtHash {
    template <typename Key> std::size_t operator()(const Key& key) const { return qHash(key); }
};

template <typename Key, typename T, typename Hash = QtHash> class SteadyHash {
public:
    static constexpr std::size_t kMovesPerCall = 4;
    // Tables this small grow and shrink as they like: moving them is cheap.
    static constexpr std::size_t kSmall = 64;

    SteadyHash() = default;
    SteadyHash(const SteadyHash&) = delete;
    SteadyHash& operator=(const SteadyHash&) = delete;

    bool contains(const Key& key) const { return find(key) != nullptr; }
    T* find(const Key& key) { return const_cast<T*>(std::as_const(*this).find(key)); }
    const T* find(const Key& key) const
    {
        if (const auto it = current_.find(key); it != current_.end())
            return &it->second;
        if (const auto it = old_.find(key); it != old_.end())
            return &it->second;
        return nullptr;
    }
    T value(const Key& key, const T& fallback = T()) const
    {
        const T* found = find(key);
        return found ? *found : fallback;
    }

    void insert(const Key& key, T value)
    {
        moveSome();
        if (T* found = find(key)) {
            *found = std::move(value);
            return;
        }
        if (current_.size() >= kSmall && double(current_.size() + 1) > double(current_.bucket_count()))
            startTable(2 * (size() + 1));
        current_.emplace(key, std::move(value));
    }

    bool remove(const Key& key) { return take(key).has_value(); }
    std::optional<T> take(const Key& key)
    {
        std::optional<T> taken;
        if (const auto it = current_.find(key); it != current_.end()) {
            taken = std::move(it->second);
            current_.erase(it);
        } else if (const auto old = old_.find(key); old != old_.end()) {
            if (old == next_)
                ++next_;
            taken = std::move(old->second);
            old_.erase(old);
        }
        moveSome();
        if (old_.empty() && current_.bucket_count() > kSmall && current_.size() * 8 < current_.bucket_count())
            startTable(2 * current_.size());
        return taken;
    }

    qsizetype size() const { return qsizetype(current_.size() + old_.size()); }
    bool isEmpty() const { return size() == 0; }
    // Buckets held by both tables.
    qsizetype capacity() const { return qsizetype(current_.bucket_count() + old_.bucket_count()); }
    void clear()
    {
        current_ = Map();
        old_ = Map();
        next_ = old_.end();
    }

    QList<Key> keys() const
    {
        QList<Key> all;
        all.reserve(size());
        forEach([&](const Key& key, const T&) { all.append(key); });
        return all;
    }

    // f(const Key&, T&) for every entry; f must not change the table.
    template <typename F> void forEach(F&& f)
    {
        for (auto& [key, value] : old_)
            f(key, value);
        for (auto& [key, value] : current_)
            f(key, value);
    }
    template <typename F> void forEach(F&& f) const
    {
        for (const auto& [key, value] : old_)
            f(key, value);
        for (const auto& [key, value] : current_)
            f(key, value);
    }

private:
    using Map = std::unordered_map<Key, T, Hash>;

    // The entries of the table in use go on moving from a table left aside:
    // one sized for twice the entries is drained long before it fills.
    void startTable(std::size_t entries)
    {
        while (!old_.empty())
            moveSome();
        old_ = std::move(current_);
        current_ = Map();
        current_.max_load_factor(1.0f);
        current_.reserve(entries);
        next_ = old_.begin();
        moveSome();
    }
    void moveSome()
    {
        for (std::size_t i = 0; i < kMovesPerCall && next_ != old_.end(); ++i)
            current_.insert(old_.extract(next_++));
        if (old_.empty() && old_.bucket_count() > 1) {
            old_ = Map();
            next_ = old_.end();
        }
    }

    Map current_;
    Map old_;
    typename Map::iterator next_ = old_.end();
};

} // namespace tables
