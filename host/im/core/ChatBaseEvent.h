#pragma once
// Link and login events of the IM core, called on the main thread.
#include "PKickoutInfo.h"

class ChatBaseEvent {
public:
    virtual ~ChatBaseEvent() = default;
    // 0: logged in; anything else: the server's refusal code.
    virtual void onLoginResponse(int code) = 0;
    // The link is down (the core always passes -1).
    virtual void onLinkClose(int code) = 0;
    virtual void onKickout(const PKickoutInfo& info) = 0;
};
