#pragma once
// Queues in the manner the rest of the code expects: the main queue (the Qt GUI
// thread's event loop), the global background pool, named serial queues with
// one worker thread each, and named concurrent queues.
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Work = std::function<void()>;
    virtual ~DispatchQueue() = default;

    static DispatchQueue& main();
    static DispatchQueue& global();
    // A new serial queue: work runs in submission order on the queue's own
    // thread. With stayAwake, the thread that has run out of work first waits
    // that long on a timer before it waits without one: a processor with a
    // timer due soon sleeps lightly, so work queued soon after the last is
    // taken up sooner. The thread never spins.
    static std::shared_ptr<DispatchQueue> serial(
        const QString& label, std::chrono::microseconds stayAwake = std::chrono::microseconds(0));
    // A new concurrent queue with its own thread pool.
    static std::shared_ptr<DispatchQueue> concurrent(const QString& label, int maxThreads = 4);

    virtual void async(Work work) = 0;
    // Runs work and waits for it. Calling sync on a serial queue (or the main
    // queue) from that queue's own thread would deadlock: a programming error,
    // asserted in debug builds and run inline otherwise.
    virtual void sync(Work work) = 0;
    // Runs work on this queue after delayMs of Clock::current() time.
    void after(qint64 delayMs, Work work);
    // Whether the calling thread is this queue's thread (always false for pools).
    virtual bool isCurrent() const = 0;

    QString label() const { return label_; }

    // Runs work now when called on the main thread, else posts it to the main queue.
    static void runOnMain(Work work);

    // For tests: told, on the queue's thread, when a serial queue has waited
    // its whole stayAwake without work and goes to sleep without a timer.
    using SleepObserver = std::function<void(const QString& label)>;
    static void setSleepObserver(SleepObserver observer);

protected:
    explicit DispatchQueue(QString label)
        : label_(std::move(label))
    {
    }

private:
    QString label_;
};
