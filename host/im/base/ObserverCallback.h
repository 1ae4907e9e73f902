#pragma once
// An observer of the host's in-memory stores: (first value, data value). For an
// observable list the first value is the change kind as an int and the data the
// extra object; rows travel as QVariant::fromValue(std::shared_ptr<Record>).
#include <QVariant>
#include <functional>
#include <memory>

using ObserverCallback = std::function<void(const QVariant& first, const QVariant& data)>;
// Observers are compared by identity, so a set holds them through this handle.
using ObserverHandle = std::shared_ptr<ObserverCallback>;

inline ObserverHandle makeObserver(ObserverCallback fn)
{
    return fn ? std::make_shared<ObserverCallback>(std::move(fn)) : nullptr;
}
