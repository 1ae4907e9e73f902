#pragma once
// A feature's reducer store over the feature's own reducer(state, action).
#include "wallet/service/feature/BrindleStore.h"

#include <memory>

template <class State, class Action>
std::shared_ptr<brindle::Store<State, Action>> makeFeatureStore(
    Action init, brindle::RebuildScheduler* scheduler = nullptr, State initial = State())
{
    return std::make_shared<brindle::ReducerStore<State, Action>>(
        [](const State& state, const Action& action) { return reducer(state, action); }, std::move(initial),
        std::move(init), scheduler);
}
