// A parked coroutine resumes once: woken by what it waits on, or ended when
// that goes first; either way its frame unwinds and is freed.
#include "os/Wakeup.h"

#include "os/ClockWait.h"
#include "os/VirtualClock.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Runs eagerly and frees its own frame when it finishes.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { std::terminate(); }
    };
};

// Lives in the frame: its end says that the frame was freed.
struct FrameMark {
    bool* freed;
    ~FrameMark() { *freed = true; }
};

struct Outcome {
    std::optional<bool> woken; // the await's answer, once it resumed
    bool freed = false;
};

Detached parkOn(std::shared_ptr<Wakeup> holder, Outcome* out)
{
    FrameMark mark { &out->freed };
    out->woken = co_await Parked { [holder](Wakeup w) { *holder = std::move(w); } };
}

Detached waitOnClock(qint64 ms, Outcome* out)
{
    FrameMark mark { &out->freed };
    out->woken = co_await ClockWait { ms };
}

Detached waitForSignal(QObject* sender, Outcome* out)
{
    FrameMark mark { &out->freed };
    out->woken = co_await untilSignal(sender, &QObject::objectNameChanged);
}

} // namespace

TEST(Wakeup, ResumesOnceWokenOrEndedWhenTheLastCopyGoes)
{
    enum class Then { Wake, End, DropLastCopy, WakeThenEnd };
    const struct {
        const char* what;
        Then then;
        bool woken;
    } cases[] = {
        { "woken", Then::Wake, true },
        { "ended", Then::End, false },
        { "every copy dropped unused", Then::DropLastCopy, false },
        { "a later end is no second resumption", Then::WakeThenEnd, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = std::make_shared<Wakeup>();
        Outcome out;
        parkOn(holder, &out);
        ASSERT_FALSE(out.woken.has_value());
        ASSERT_TRUE(holder->parked());
        switch (c.then) {
        case Then::Wake:
            holder->wake();
            break;
        case Then::End:
            holder->end();
            break;
        case Then::DropLastCopy:
            *holder = Wakeup();
            break;
        case Then::WakeThenEnd: {
            const Wakeup copy = *holder;
            copy.wake();
            holder->end();
            EXPECT_FALSE(copy.parked());
            break;
        }
        }
        EXPECT_EQ(out.woken, std::optional<bool>(c.woken));
        EXPECT_TRUE(out.freed);
    }
}

TEST(Wakeup, AClockWaitEndsWithItsClock)
{
    Outcome due, pending;
    {
        VirtualClock clock;
        Clock::setCurrent(&clock);
        waitOnClock(100, &due);
        waitOnClock(5000, &pending);
        clock.advance(100);
        EXPECT_EQ(due.woken, std::optional<bool>(true));
        EXPECT_FALSE(pending.woken.has_value());
        Clock::setCurrent(nullptr);
    }
    EXPECT_EQ(pending.woken, std::optional<bool>(false)) << "its clock went before the time was up";
    EXPECT_TRUE(pending.freed);
}

TEST(Wakeup, ASignalWaitEndsWithItsSender)
{
    Outcome emitted, destroyed;
    auto sender = std::make_unique<QObject>();
    waitForSignal(sender.get(), &emitted);
    sender->setObjectName(QStringLiteral("first"));
    EXPECT_EQ(emitted.woken, std::optional<bool>(true));
    sender->setObjectName(QStringLiteral("second")); // no second resumption of a freed frame

    waitForSignal(sender.get(), &destroyed);
    sender.reset();
    EXPECT_EQ(destroyed.woken, std::optional<bool>(false));
    EXPECT_TRUE(destroyed.freed);
}
