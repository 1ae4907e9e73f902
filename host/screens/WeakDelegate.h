#pragma once
// A delegate the screen must not keep alive: held weakly when it is a QObject
// (screens are), so a result never reaches an opener that has gone.
#include <QObject>
#include <QPointer>

template <typename T> class WeakDelegate {
public:
    WeakDelegate() = default;
    explicit WeakDelegate(T* delegate)
        : delegate_(delegate)
        , object_(dynamic_cast<QObject*>(delegate))
        , isObject_(object_ != nullptr)
    {
    }

    // Null once a QObject delegate was destroyed.
    T* get() const { return isObject_ && !object_ ? nullptr : delegate_; }

private:
    T* delegate_ = nullptr;
    QPointer<QObject> object_;
    bool isObject_ = false;
};
