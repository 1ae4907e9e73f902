#include "Wakeup.h"

#include <utility>

struct Wakeup::State {
    State(std::coroutine_handle<> h, bool* e)
        : handle(h)
        , ended(e)
    {
    }
    State(const State&) = delete;
    std::coroutine_handle<> handle;
    bool* ended;

    // The last copy went unused: nothing will wake the coroutine any more.
    ~State() { resume(true); }

    void resume(bool asEnded)
    {
        // Cleared first: the coroutine may drop further copies while it runs.
        const std::coroutine_handle<> parked = std::exchange(handle, {});
        if (!parked)
            return;
        *ended = asEnded;
        parked.resume();
    }
};

Wakeup::Wakeup(std::coroutine_handle<> handle, bool* ended)
    : state_(std::make_shared<State>(handle, ended))
{
}

bool Wakeup::parked() const
{
    return state_ && state_->handle;
}

void Wakeup::take(bool ended) const
{
    if (state_)
        state_->resume(ended);
}
