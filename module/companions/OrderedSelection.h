#pragma once
// A set of ids that remembers the order they were chosen in: a chosen id
// tapped again leaves the set, and chosen again goes to the end.
#include <QStringList>

namespace companions {

class OrderedSelection {
public:
    void toggle(const QString& id)
    {
        if (!ids_.removeOne(id))
            ids_.append(id);
    }
    void add(const QString& id)
    {
        if (!ids_.contains(id))
            ids_.append(id);
    }
    bool contains(const QString& id) const { return ids_.contains(id); }
    void clear() { ids_.clear(); }
    bool isEmpty() const { return ids_.isEmpty(); }
    int size() const { return int(ids_.size()); }
    const QStringList& ids() const { return ids_; }

private:
    QStringList ids_;
};

} // namespace companions
