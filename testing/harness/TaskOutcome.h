#pragma once
// A task started in the background: the test drives the event loop and the
// fakes (holds an answer, closes the service) while the task waits, then reads
// how it ended.
#include <QString>
#include <exception>
#include <memory>
#include <qcoro/qcorotask.h>

namespace testsupport {

struct TaskOutcome {
    bool done = false;
    QString failure; // what the task threw; empty when it succeeded
};

template <class T> std::shared_ptr<TaskOutcome> startTask(QCoro::Task<T>&& task)
{
    auto outcome = std::make_shared<TaskOutcome>();
    [](QCoro::Task<T> t, std::shared_ptr<TaskOutcome> outcome) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            outcome->failure = QString::fromUtf8(e.what());
        }
        outcome->done = true;
    }(std::move(task), outcome);
    return outcome;
}

} // namespace testsupport
