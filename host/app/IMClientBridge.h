#pragma once
// What the start-up and the main tabs need of the IM client manager: setting
// up the IM core, the logged-in IM user, the roster reload, the IM logout, the
// big-file downloads and the recent chats' unread total with its change
// observers. IMClientManagerBridge is the real one; tests put in their own.
// localUserInfo is safe from any thread; the rest runs where the start-up
// calls it (the IM start queue, the main queue).
#include "im/core/PLoginInfo.h"

#include <QString>
#include <functional>
#include <memory>

class UserEntity;

class IMClientBridge {
public:
    virtual ~IMClientBridge() = default;

    // Sets up the IM core, its event handlers and providers.
    virtual void initQuorvalink() = 0;
    virtual std::shared_ptr<UserEntity> localUserInfo() const = 0;
    virtual void setLocalUserInfo(std::shared_ptr<UserEntity> user) = 0;
    // Reloads the roster; the outcome is only logged.
    virtual void refreshFriendsDataAsync() = 0;
    // Sends the IM login packet; 0 when it was sent, else the IM core's code.
    virtual int sendLogin(const PLoginInfo& info) = 0;
    // Logout packet, daemons stopped, socket closed, providers released.
    virtual void doLogoutIMServer() = 0;
    virtual void clearBigFileDownloads() = 0;
    virtual void cancelAllLocalPush() = 0;

    // The recent chats' unread total (muted chats count 0).
    virtual int totalUnreadCount() const = 0;
    // Calls observer on the main thread whenever the recent-chat list changes.
    virtual int addRecentChatsObserver(std::function<void()> observer) = 0;
    virtual void removeRecentChatsObserver(int handle) = 0;
};
