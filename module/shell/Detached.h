#pragma once
// Work started from a tap or a callback that nobody awaits: the task runs on
// to its end by itself. An exception it throws would otherwise stay in its
// frame and go with it, without a word; here it is logged, with what the work
// was. Main thread, like the task.
#include "os/Log.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <utility>

namespace shell {

namespace detail {

template <typename T> QCoro::Task<void> runDetached(QCoro::Task<T> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(e.what())));
    } catch (...) {
        Log::error(QStringLiteral("%1 failed").arg(what));
    }
}

} // namespace detail

template <typename T> void detach(QCoro::Task<T> task, const QString& what)
{
    [[maybe_unused]] QCoro::Task<void> running = detail::runDetached(std::move(task), what);
}

} // namespace shell
