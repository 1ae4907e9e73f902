#pragma once
// A bare hand-off to another thread, as the system hands its reads and
// writes to a worker (the database queue, a list's reader) and sleeps until
// they are done: one job at a time, the caller waiting for it on a condition
// variable; a plain thread, none of the project's queues. Timed beside the
// same work done in place, it shows what the two wakes alone cost on this
// machine: on an idle virtual machine a sleeping thread takes tens of
// microseconds to wake, more than a page read.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace benchbase {

class BareWorker {
public:
    BareWorker()
        : thread_([this] { run(); })
    {
    }
    ~BareWorker()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    BareWorker(const BareWorker&) = delete;
    BareWorker& operator=(const BareWorker&) = delete;

    // Runs job on the worker; returns once it ran, the caller asleep meanwhile.
    void runAndWait(const std::function<void()>& job)
    {
        std::unique_lock lock(mutex_);
        job_ = job;
        done_ = false;
        changed_.notify_all();
        changed_.wait(lock, [this] { return done_; });
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || job_; });
            if (stop_)
                return;
            const std::function<void()> job = std::exchange(job_, nullptr);
            lock.unlock();
            job();
            lock.lock();
            done_ = true;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool done_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace benchbase
