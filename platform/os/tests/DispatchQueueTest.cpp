#include "os/DispatchQueue.h"

#include "harness/TestSupport.h"
#include "os/Timer.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <ctime>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>
#include <vector>

using testsupport::runUntil;

TEST(DispatchQueue, MainQueueRunsWorkFromAWorkerOnTheMainThreadLater)
{
    std::atomic<bool> ran { false };
    QThread* ranOn = nullptr;
    DispatchQueue::global().async([&] {
        DispatchQueue::main().async([&] {
            ranOn = QThread::currentThread();
            ran = true;
        });
    });
    ASSERT_TRUE(runUntil([&] { return ran.load(); }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());

    bool inline_ = false;
    DispatchQueue::main().async([&] { inline_ = true; });
    EXPECT_FALSE(inline_) << "async never runs inside the call";
    ASSERT_TRUE(runUntil([&] { return inline_; }));
}

TEST(DispatchQueue, SerialQueueKeepsOrderAndSyncWaits)
{
    auto queue = DispatchQueue::serial(QStringLiteral("test.serial"));
    std::vector<int> order;
    std::mutex m;
    for (int i = 0; i < 200; ++i)
        queue->async([&, i] {
            std::lock_guard lock(m);
            order.push_back(i);
        });
    bool onQueue = false;
    queue->sync([&] { onQueue = queue->isCurrent(); });
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(queue->isCurrent());
    std::lock_guard lock(m);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

TEST(DispatchQueue, SerialQueueThatStaysAwakeTakesUpLaterWorkAndStopsAtOnce)
{
    // Awake for far longer than the test: later work is taken up while the
    // worker waits awake, and the queue's end does not wait the time out.
    auto queue = DispatchQueue::serial(QStringLiteral("test.awake"), std::chrono::minutes(1));
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        queue->sync([&, i] { order.push_back(i); });
        queue->async([&, i] { order.push_back(10 + i); });
    }
    queue->sync([] { });
    EXPECT_EQ(order, (std::vector<int> { 0, 10, 1, 11, 2, 12 }));
    const auto start = std::chrono::steady_clock::now();
    queue.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the end waited the minute out";
}

TEST(DispatchQueue, SerialQueueStayingAwakeUsesNoProcessorWhileIdle)
{
    // The thread's own processor time across one whole stay without work: a
    // worker that spins (or yields in a loop) uses most of the stay, one that
    // waits on its timer almost none.
    constexpr auto stay = std::chrono::milliseconds(100);
    auto queue = DispatchQueue::serial(QStringLiteral("test.idle"), stay);
    const auto threadCpu = [] {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    bool armed = false; // the worker's own: set and read on its thread only
    std::promise<void> slept;
    DispatchQueue::setSleepObserver([&](const QString& label) {
        if (label == QStringLiteral("test.idle") && std::exchange(armed, false))
            slept.set_value();
    });
    std::chrono::nanoseconds before {};
    std::chrono::steady_clock::time_point idleFrom;
    queue->sync([&] {
        armed = true;
        before = threadCpu();
        idleFrom = std::chrono::steady_clock::now();
    });
    ASSERT_EQ(slept.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::chrono::nanoseconds after {};
    queue->sync([&] { after = threadCpu(); });
    DispatchQueue::setSleepObserver({});
    EXPECT_GE(std::chrono::steady_clock::now() - idleFrom, stay) << "woke before its stay was over";
    EXPECT_LT(after - before, stay / 10) << "the idle worker used the processor";
}

TEST(DispatchQueue, SerialQueueReleasedFromItsOwnWorkFinishesWhatItHolds)
{
    // The work item holds the last reference: the queue is destroyed on its
    // own worker, which must still finish that item and drain the next one.
    auto queue = DispatchQueue::serial(QStringLiteral("test.release"));
    const std::weak_ptr<DispatchQueue> weak = queue;
    std::promise<void> released;
    std::shared_future<void> ownerGone = released.get_future().share();
    std::atomic<int> ran { 0 };
    queue->async([ownerGone, &ran, self = queue]() mutable {
        ownerGone.wait();
        self.reset();
        ++ran;
    });
    queue->async([&ran] { ++ran; });
    queue.reset();
    released.set_value();
    ASSERT_TRUE(runUntil([&] { return ran.load() == 2; }));
    EXPECT_TRUE(weak.expired());
}

TEST(DispatchQueue, SyncOnMainFromWorkerBlocksUntilDone)
{
    std::atomic<int> value { 0 };
    std::atomic<bool> finished { false };
    DispatchQueue::global().async([&] {
        DispatchQueue::main().sync([&] { value = 42; });
        finished = value.load() == 42;
    });
    ASSERT_TRUE(runUntil([&] { return finished.load(); }));
}

TEST(DispatchQueue, AfterFiresInVirtualTime)
{
    testsupport::VirtualTime time;
    std::vector<QString> fired;
    DispatchQueue::main().after(3000, [&] { fired.push_back(QStringLiteral("3s")); });
    DispatchQueue::main().after(1000, [&] { fired.push_back(QStringLiteral("1s")); });
    auto serial = DispatchQueue::serial(QStringLiteral("test.after"));
    std::atomic<bool> serialRan { false };
    serial->after(2000, [&] { serialRan = serial->isCurrent(); });

    time.advance(999);
    EXPECT_TRUE(fired.empty());
    time.advance(1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], "1s");
    time.advance(1000);
    EXPECT_TRUE(runUntil([&] { return serialRan.load(); }));
    time.advance(1000);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], "3s");
}

TEST(Timer, RepeatsUntilStoppedAndDestroyedTimersNeverFire)
{
    testsupport::VirtualTime time;
    int ticks = 0;
    Timer timer([&] { ++ticks; });
    timer.start(5000);
    time.advance(15000);
    EXPECT_EQ(ticks, 3);
    timer.stop();
    time.advance(10000);
    EXPECT_EQ(ticks, 3);

    int late = 0;
    {
        Timer once([&] { ++late; });
        once.start(100, false);
    }
    time.advance(1000);
    EXPECT_EQ(late, 0);

    int single = 0;
    Timer shot([&] { ++single; });
    shot.start(100, false);
    time.advance(1000);
    EXPECT_EQ(single, 1);
    EXPECT_FALSE(shot.isActive());
}

TEST(Timer, RunsOnTheSystemClock)
{
    int ticks = 0;
    Timer timer([&] { ++ticks; });
    timer.start(5, true);
    EXPECT_TRUE(runUntil([&] { return ticks >= 2; }));
    timer.stop();
}

TEST(DispatchQueueDeathTest, TheGlobalQueueDropsWorkOnceTheApplicationHasEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The application deletes Qt's global pool when it ends; work handed to the
    // global queue after that (a late reply, a static's destructor) must not
    // reach the deleted pool.
    EXPECT_EXIT(
        {
            std::atomic<bool> before { false };
            DispatchQueue::global().async([&] { before = true; });
            QThreadPool::globalInstance()->waitForDone();
            testsupport::LogCapture log;
            QCoreApplication::instance()->~QCoreApplication();
            std::atomic<bool> after { false };
            DispatchQueue::global().async([&] { after = true; });
            const bool dropped = log.contains(QStringLiteral("global queue used after the application ended"));
            _exit(before && !after && dropped ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
