#include "DispatchQueue.h"

#include "Clock.h"
#include "Log.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

std::mutex sleepObserverMutex;
DispatchQueue::SleepObserver sleepObserver;

void notifySleeping(const QString& label)
{
    std::lock_guard lock(sleepObserverMutex);
    if (sleepObserver)
        sleepObserver(label);
}

bool onMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

class MainQueue final : public DispatchQueue {
public:
    MainQueue()
        : DispatchQueue(QStringLiteral("main"))
    {
    }

    void async(Work work) override
    {
        auto* app = QCoreApplication::instance();
        if (!app) {
            Log::error(QStringLiteral("[DispatchQueue] main queue used without an application; work dropped"));
            return;
        }
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    }

    void sync(Work work) override
    {
        if (onMainThread()) {
            Q_ASSERT_X(false, "DispatchQueue::sync", "sync on the main queue from the main thread");
            work();
            return;
        }
        auto* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(app, std::move(work), Qt::BlockingQueuedConnection);
    }

    bool isCurrent() const override { return onMainThread(); }
};

class PoolQueue final : public DispatchQueue {
public:
    // An owned pool of a concurrent queue, or none for the global queue, which
    // asks Qt for its pool at every use: the application deletes that pool when
    // it ends, and a later ask answers none.
    PoolQueue(QString label, QThreadPool* owned)
        : DispatchQueue(std::move(label))
        , owned_(owned)
    {
    }
    ~PoolQueue() override
    {
        if (owned_) {
            owned_->waitForDone();
            delete owned_;
        }
    }

    void async(Work work) override
    {
        QThreadPool* pool = owned_ ? owned_ : QThreadPool::globalInstance();
        if (!pool) {
            Log::error(QStringLiteral("[DispatchQueue] global queue used after the application ended; work dropped"));
            return;
        }
        pool->start(std::move(work));
    }
    // A concurrent queue runs synchronous work on the caller's thread.
    void sync(Work work) override { work(); }
    bool isCurrent() const override { return false; }

private:
    QThreadPool* owned_;
};

class SerialQueue final : public DispatchQueue {
public:
    SerialQueue(QString label, std::chrono::microseconds stayAwake)
        : DispatchQueue(std::move(label))
        , state_(std::make_shared<State>())
    {
        state_->stayAwake = stayAwake;
        state_->label = this->label();
        // The worker shares the state rather than borrowing the queue: a queue
        // released from one of its own work items is gone while its worker
        // still has to finish that item and drain the rest.
        worker_ = std::thread([state = state_] { state->run(); });
    }
    ~SerialQueue() override
    {
        {
            std::lock_guard lock(state_->mutex);
            state_->stopping = true;
        }
        state_->cv.notify_all();
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach(); // released from its own work item
        else
            worker_.join();
    }

    void async(Work work) override
    {
        {
            std::lock_guard lock(state_->mutex);
            state_->queue.push_back(std::move(work));
        }
        state_->cv.notify_one();
    }

    void sync(Work work) override
    {
        if (isCurrent()) {
            Q_ASSERT_X(false, "DispatchQueue::sync", "sync on a serial queue from its own thread");
            work();
            return;
        }
        std::mutex doneMutex;
        std::condition_variable doneCv;
        bool done = false;
        async([&] {
            work();
            std::lock_guard lock(doneMutex);
            done = true;
            doneCv.notify_one();
        });
        std::unique_lock lock(doneMutex);
        doneCv.wait(lock, [&] { return done; });
    }

    bool isCurrent() const override { return std::this_thread::get_id() == worker_.get_id(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<Work> queue;
        bool stopping = false;
        std::chrono::microseconds stayAwake { 0 };
        QString label;

        bool hasWork() const { return stopping || !queue.empty(); }

        void run()
        {
            for (;;) {
                Work work;
                {
                    std::unique_lock lock(mutex);
                    // A short timed wait first, then an open one: with a
                    // timer due soon the processor only dozes, so work queued
                    // in that time wakes the thread sooner than from a deep
                    // sleep; nothing runs meanwhile.
                    if (!hasWork() && stayAwake.count() > 0
                        && !cv.wait_for(lock, stayAwake, [this] { return hasWork(); })) {
                        lock.unlock();
                        notifySleeping(label);
                        lock.lock();
                    }
                    cv.wait(lock, [this] { return hasWork(); });
                    if (queue.empty())
                        return; // stopping and drained
                    work = std::move(queue.front());
                    queue.pop_front();
                }
                work();
            }
        }
    };

    std::shared_ptr<State> state_;
    std::thread worker_;
};

} // namespace

void DispatchQueue::setSleepObserver(SleepObserver observer)
{
    std::lock_guard lock(sleepObserverMutex);
    sleepObserver = std::move(observer);
}

DispatchQueue& DispatchQueue::main()
{
    static MainQueue queue;
    return queue;
}

DispatchQueue& DispatchQueue::global()
{
    static PoolQueue queue(QStringLiteral("global"), nullptr);
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(const QString& label, std::chrono::microseconds stayAwake)
{
    return std::make_shared<SerialQueue>(label, stayAwake);
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(const QString& label, int maxThreads)
{
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(qMax(1, maxThreads));
    return std::make_shared<PoolQueue>(label, pool);
}

void DispatchQueue::after(qint64 delayMs, Work work)
{
    if (this == &main()) {
        Clock::current().schedule(delayMs, std::move(work));
        return;
    }
    if (this == &global()) {
        Clock::current().schedule(delayMs, [work = std::move(work)]() mutable { global().async(std::move(work)); });
        return;
    }
    std::weak_ptr<DispatchQueue> self = weak_from_this();
    Clock::current().schedule(delayMs, [self, work = std::move(work)]() mutable {
        if (auto queue = self.lock())
            queue->async(std::move(work));
    });
}

void DispatchQueue::runOnMain(Work work)
{
    if (onMainThread())
        work();
    else
        main().async(std::move(work));
}
