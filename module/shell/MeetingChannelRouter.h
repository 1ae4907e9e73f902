#pragma once
// The owner of "com.oru.chat/meeting" in an engine: the only code that sets
// the channel's handler. Two parties want the host's calls: the entry's back
// handling and the meeting list page (its reload when a meeting was deleted).
// A call goes first to the page handler when one is set; a value it answers
// ends the call. Otherwise "onBackPressed" goes to the back handler (false
// without one) and every other method is answered with null, never
// not-implemented. One router per engine; main thread only.
#include <QCoroTask>
#include <QVariant>
#include <functional>
#include <optional>

namespace veneer {
class EngineContext;
struct MethodCall;
} // namespace veneer

namespace shell {

class MeetingChannelRouter {
public:
    using BackHandler = std::function<bool()>;
    // Answers a value to end the call, none to let the router go on.
    using PageHandler = std::function<QCoro::Task<std::optional<QVariant>>(veneer::MethodCall)>;

    // Keeps the back handler (replacing an earlier one) and, the first time
    // only, installs the channel handler. Runs with the engine current.
    static void ensureInitialized(BackHandler backHandler);

    // The page handler of `engine`, set by a page (its `owner`); clearing
    // with another owner leaves a later page's handler in place.
    static void setPageHandler(veneer::EngineContext& engine, const void* owner, PageHandler handler);
    static void clearPageHandler(veneer::EngineContext& engine, const void* owner);
    static bool hasPageHandler(veneer::EngineContext& engine);

    BackHandler backHandler;
    PageHandler pageHandler;
    const void* pageOwner = nullptr;
    bool installed = false;
};

} // namespace shell
