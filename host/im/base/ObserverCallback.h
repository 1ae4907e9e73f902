#pragma once
// An observer of the host's in-memory stores: (first value, data value). For an
// observable list the first value is the change kind as an int and the data the
// extra object; rows travel as QVariant::fromValue(std::shared_ptr<Record>).
// A list observer may also take the row's index (see ChangeKind).
#include <QVariant>
#include <functional>
#include <memory>

using ObserverCallback = std::function<void(const QVariant& first, const QVariant& data)>;
using IndexedObserverCallback = std::function<void(const QVariant& first, const QVariant& data, qsizetype index)>;

// What an observer set holds: an observer of either form. One that takes no
// index is called without it.
class Observer {
public:
    explicit Observer(ObserverCallback fn)
        : plain_(std::move(fn))
    {
    }
    explicit Observer(IndexedObserverCallback fn)
        : indexed_(std::move(fn))
    {
    }

    void operator()(const QVariant& first, const QVariant& data, qsizetype index = -1) const
    {
        if (indexed_)
            indexed_(first, data, index);
        else if (plain_)
            plain_(first, data);
    }
    explicit operator bool() const { return plain_ || indexed_; }

private:
    ObserverCallback plain_;
    IndexedObserverCallback indexed_;
};

// Observers are compared by identity, so a set holds them through this handle.
using ObserverHandle = std::shared_ptr<Observer>;

inline ObserverHandle makeObserver(ObserverCallback fn)
{
    return fn ? std::make_shared<Observer>(std::move(fn)) : nullptr;
}

inline ObserverHandle makeObserver(IndexedObserverCallback fn)
{
    return fn ? std::make_shared<Observer>(std::move(fn)) : nullptr;
}
