#pragma once
// Runs several coroutines at once and waits for all of them. Tasks start when
// they are made, so every one is made before the first is awaited; each is
// awaited to its end even when an earlier one failed, and the first failure
// (in list order) is rethrown after all have ended.
#include <QCoroTask>
#include <QList>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace walletasync {

template <class T> QCoro::Task<QList<T>> whenAll(std::vector<QCoro::Task<T>> tasks)
{
    QList<T> results;
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            results.append(co_await std::move(task));
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
    co_return results;
}

inline QCoro::Task<void> whenAllVoid(std::vector<QCoro::Task<void>> tasks)
{
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace walletasync
