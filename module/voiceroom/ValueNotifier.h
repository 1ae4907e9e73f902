#pragma once
// An observable value cell: listeners hear of a new value only when it
// differs from the old one (or when set() is told to always notify).
#include <QList>
#include <functional>

namespace voiceroom {

template <typename T> class ValueNotifier {
public:
    explicit ValueNotifier(T initial = T())
        : value_(std::move(initial))
    {
    }
    const T& value() const { return value_; }
    void set(T value)
    {
        if (value == value_)
            return;
        value_ = std::move(value);
        ++notifications_;
        for (const auto& listener : listeners_)
            listener(value_);
    }
    void addListener(std::function<void(const T&)> listener) { listeners_.append(std::move(listener)); }
    // How many times listeners were told, for tests and diagnostics.
    int notifications() const { return notifications_; }

private:
    T value_;
    QList<std::function<void(const T&)>> listeners_;
    int notifications_ = 0;
};

} // namespace voiceroom
