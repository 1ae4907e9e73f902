#pragma once
// A feature's store: the current state, made on first read as the reducer's
// answer to the init action, and dispatch, which keeps the reducer's next
// state when it differs by value and then tells the feature's page to
// rebuild (once per event-loop turn, however many dispatches came). UI thread.
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class StoreSignals : public QObject {
    Q_OBJECT
signals:
    // Coalesced: one per event-loop turn with changes.
    void rebuild();
};

template <class State, class Action>
class ReducerStore : public StoreSignals {
public:
    using Reducer = std::function<State(const State&, const Action&)>;

    ReducerStore(Reducer reducer, State initial, Action init)
        : reducer_(std::move(reducer))
        , initial_(std::move(initial))
        , init_(std::move(init))
    {
    }

    const State& state()
    {
        if (!state_)
            state_ = reducer_(initial_, init_);
        return *state_;
    }
    void dispatch(const Action& action)
    {
        State next = reducer_(state(), action);
        if (next == *state_)
            return;
        state_ = std::move(next);
        ++changes_;
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                emit rebuild();
            });
        }
    }
    // How many dispatches changed the state.
    int changes() const { return changes_; }

private:
    Reducer reducer_;
    State initial_;
    Action init_;
    std::optional<State> state_;
    bool pending_ = false;
    int changes_ = 0;
};
