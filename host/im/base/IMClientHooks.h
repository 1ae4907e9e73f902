#pragma once
// What the shared utilities and records need of the IM client manager, which
// fills these hooks when it starts and clears them when it is released: the
// logged-in user and the live-status observer. Safe from any thread.
#include "im/base/ObserverCallback.h"

#include <functional>
#include <memory>

class UserEntity;

class IMClientHooks {
public:
    using LocalUserProvider = std::function<std::shared_ptr<UserEntity>()>;

    static void setLocalUserProvider(LocalUserProvider provider);
    // The logged-in IM user, or nullptr when nobody is logged in.
    static std::shared_ptr<UserEntity> localUser();

    // Called by UserEntity::updateLiveStatus with (null, [nickname, state, uid]).
    static void setLiveStatusObserver(ObserverCallback observer);
    static ObserverCallback liveStatusObserver();
};
