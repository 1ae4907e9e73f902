#pragma once
// The ordered observer set behind every observable list of the host. Observers
// are compared by identity (their handle) and called in the order they were
// added, always on the main thread: at once when notifyAll is called there,
// else later through the main queue. The set may be destroyed while such a
// delivery is queued; the delivery then does nothing.
#include "im/base/ObserverCallback.h"

#include <QList>
#include <QMutex>
#include <memory>

// The change kinds an observable list reports (the observer's first value),
// each with the index of its row in the list: where a row was added, removed
// or replaced (before the removal for Removed); -1 for the others.
struct ChangeKind {
    enum : int {
        CountChanged = -1, // extra: the new count
        Cleared = 0, // extra: null
        Added = 1, // extra: the added row
        Removed = 2, // extra: the removed row
        Replaced = 3, // extra: the new row
        Refreshed = 4, // extra: null, or the last row of a refilled list
    };
};

class Observers {
public:
    Observers();

    // A null or already present observer is not added again.
    void add(const ObserverHandle& observer);
    void remove(const ObserverHandle& observer);
    void clear();
    void notifyAll(int kind, const QVariant& extra, qsizetype index = -1);
    QList<ObserverHandle> getObservers() const;

private:
    struct State {
        mutable QMutex mutex;
        QList<ObserverHandle> observers;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
