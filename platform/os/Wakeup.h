#pragma once
// The way back to one parked coroutine, taken exactly once. Whatever may wake
// it holds a copy: a timer's callback, a reply's completion, a connection to a
// signal, the list of waits an owner ends when it goes. The first copy to call
// wake() or end() resumes it; when the last copy goes without either (its
// clock, queue, reply or owner went away first), it resumes then, as ended.
// So a wait whose cause is gone unwinds its coroutine, and the frames above
// it, instead of keeping them parked for ever. Main thread only.
//
// An awaiter hands the wakeup its own `ended` flag, which lives in the parked
// frame; after the resumption it says how the wait ended. Code after such an
// await checks that what it uses still exists, as after any await.
#include <QObject>
#include <coroutine>
#include <memory>

class Wakeup {
public:
    Wakeup() = default;
    Wakeup(std::coroutine_handle<> handle, bool* ended);

    // Resumes the coroutine, unless a copy already did.
    void wake() const { take(false); }
    // Resumes it as ended, unless a copy already resumed it.
    void end() const { take(true); }
    // True until one of the copies resumed it.
    bool parked() const;

private:
    struct State;
    void take(bool ended) const;
    std::shared_ptr<State> state_;
};

// `co_await Parked { [](Wakeup w) { ...hand w to what will wake it... } }`
// parks the coroutine and yields true when it was woken, false when it ended.
template <typename Arm> struct Parked {
    Arm arm;
    bool ended = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { arm(Wakeup(handle, &ended)); }
    bool await_resume() const noexcept { return !ended; }
};
template <typename Arm> Parked(Arm) -> Parked<Arm>;

// Parks until `sender` emits `signal` (true) or is destroyed first (false).
template <typename Sender, typename Signal> auto untilSignal(Sender* sender, Signal signal)
{
    return Parked { [sender, signal](Wakeup wakeup) {
        // The connection holds the wakeup: destroying the sender drops it,
        // which ends the wait.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(sender, signal, sender, [wakeup, connection] {
            QObject::disconnect(*connection);
            wakeup.wake();
        });
    } };
}
