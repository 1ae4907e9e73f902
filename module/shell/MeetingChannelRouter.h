#pragma once
// The owner of "com.oru.chat/meeting" in an engine. The meetings pages add
// their handling later; until then the router answers "onBackPressed" through
// the back handler the entry gave it and every other call with null.
#include <functional>

namespace shell {

class MeetingChannelRouter {
public:
    using BackHandler = std::function<bool()>;
    // Installs the channel handler once per engine and keeps the back handler.
    static void ensureInitialized(BackHandler backHandler);

    BackHandler backHandler;
    bool installed = false;
};

} // namespace shell
