#pragma once
// A test's own engine: module calls start inside it; their continuations run
// outside it, as in the app.
#include "veneer/EngineContext.h"

#include <memory>

namespace wallettest {

class InEngine {
protected:
    template <class F> decltype(auto) in(F&& f)
    {
        veneer::EngineContext::Scope scope(engine.get());
        return f();
    }

    std::shared_ptr<veneer::EngineContext> engine
        = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
};

} // namespace wallettest
