#pragma once
// An IM bridge that records what the start-up asks of the IM side.
#include "app/IMClientBridge.h"

#include "im/base/UserEntity.h"

#include <functional>
#include <memory>

class RecordingIMBridge : public IMClientBridge {
public:
    void initQuorvalink() override { ++inits; }
    std::shared_ptr<UserEntity> localUserInfo() const override { return user; }
    void setLocalUserInfo(std::shared_ptr<UserEntity> u) override { user = std::move(u); }
    void refreshFriendsDataAsync() override { ++friendRefreshes; }
    void doLogoutIMServer() override
    {
        ++logouts;
        if (onLogout)
            onLogout();
    }
    void clearBigFileDownloads() override { ++bigFileClears; }
    void cancelAllLocalPush() override { ++pushCancels; }
    int sendLogin(const PLoginInfo& info) override
    {
        logins.append(info.loginUserId);
        return 0;
    }
    int totalUnreadCount() const override { return unread; }
    int addRecentChatsObserver(std::function<void()> o) override
    {
        observer = std::move(o);
        return 7;
    }
    void removeRecentChatsObserver(int) override { observer = {}; }

    std::shared_ptr<UserEntity> user;
    int inits = 0;
    int friendRefreshes = 0;
    int logouts = 0;
    int bigFileClears = 0;
    int pushCancels = 0;
    QStringList logins;
    int unread = 0;
    std::function<void()> observer;
    std::function<void()> onLogout;
};

