#pragma once
// Runs a step with an engine current. Asynchronous wallet code keeps the
// engine it started in and re-enters it for each step after an await (a
// coroutine resumes outside the engine's dispatch); the scope never spans an
// await, so no other code runs with this engine current by accident. A task
// made inside starts at once, so its first part runs in the engine too.
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"

#include <memory>

namespace walletengine {

inline std::shared_ptr<veneer::EngineContext> current()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (!engine)
        throw WalletCoreError(QStringLiteral("wallet code ran outside an engine"));
    return engine->shared_from_this();
}

template <class F> decltype(auto) within(const std::weak_ptr<veneer::EngineContext>& weak, F&& step)
{
    const auto engine = weak.lock();
    if (!engine)
        throw WalletCoreError(QStringLiteral("the wallet's engine has ended"));
    veneer::EngineContext::Scope scope(engine.get());
    return step();
}

} // namespace walletengine
