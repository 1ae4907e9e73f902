#pragma once
// The store every wallet feature's handler dispatches to: the state is
// reducer(default record, init action) on first read; a dispatch keeps the
// reducer's result only when it differs by value from the current state and
// then asks its provider for one rebuild at the next turn of the event loop
// (several dispatches before it give one rebuild). Synchronous: the new state
// is readable as soon as dispatch returns. Main thread only.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace brindle {

// Coalesces rebuild requests of one provider into one call at the next turn
// of the event loop. The provider owns it; a request after the provider is
// gone does nothing.
class RebuildScheduler : public QObject {
public:
    explicit RebuildScheduler(std::function<void()> rebuild, QObject* parent = nullptr)
        : QObject(parent)
        , rebuild_(std::move(rebuild))
    {
    }
    void markNeedsBuild()
    {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            ++builds_;
            if (rebuild_)
                rebuild_();
        });
    }
    int builds() const { return builds_; }

private:
    std::function<void()> rebuild_;
    bool pending_ = false;
    int builds_ = 0;
};

template <class State, class Action> class Store {
public:
    virtual ~Store() = default;
    virtual const State& state() = 0;
    virtual void dispatch(const Action& action) = 0;
};

template <class State, class Action> class ReducerStore : public Store<State, Action> {
public:
    using Reducer = std::function<State(const State&, const Action&)>;

    ReducerStore(Reducer reducer, State initial, Action init, RebuildScheduler* scheduler = nullptr)
        : reducer_(std::move(reducer))
        , initial_(std::move(initial))
        , init_(std::move(init))
        , scheduler_(scheduler)
    {
    }

    const State& state() override
    {
        if (!state_)
            state_ = reducer_(initial_, init_);
        return *state_;
    }

    void dispatch(const Action& action) override
    {
        State next = reducer_(state(), action);
        if (next == *state_)
            return;
        state_ = std::move(next);
        if (scheduler_)
            scheduler_->markNeedsBuild();
    }

private:
    Reducer reducer_;
    State initial_;
    Action init_;
    std::optional<State> state_;
    QPointer<RebuildScheduler> scheduler_;
};

} // namespace brindle
