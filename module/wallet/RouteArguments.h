#pragma once
// The arguments a wallet route is pushed with: nothing, one value, or a list
// of values of mixed kinds (records, texts, integers, lists). Readers ask for
// a kind and get none when the value is of another kind or missing.
#include <any>
#include <optional>
#include <vector>

class RouteArguments {
public:
    RouteArguments() = default;
    template <class T> static RouteArguments of(T value)
    {
        RouteArguments args;
        args.single_ = std::any(std::move(value));
        return args;
    }
    static RouteArguments list(std::vector<std::any> items)
    {
        RouteArguments args;
        args.list_ = std::move(items);
        args.isList_ = true;
        return args;
    }

    bool isNone() const { return !isList_ && !single_.has_value(); }
    bool isList() const { return isList_; }
    int size() const { return int(list_.size()); }

    // The single value, when it is a T.
    template <class T> std::optional<T> value() const
    {
        if (const T* v = std::any_cast<T>(&single_))
            return *v;
        return std::nullopt;
    }
    // List item i, when there is one and it is a T.
    template <class T> std::optional<T> at(int i) const
    {
        if (i < 0 || i >= size())
            return std::nullopt;
        if (const T* v = std::any_cast<T>(&list_[size_t(i)]))
            return *v;
        return std::nullopt;
    }

private:
    std::any single_;
    std::vector<std::any> list_;
    bool isList_ = false;
};
