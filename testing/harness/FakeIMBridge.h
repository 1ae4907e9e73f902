#pragma once
// The IM side of the host for tests of the start-up and the screens: records
// what is asked of it (set-up, roster reloads, logins, logouts, clean-ups),
// holds the logged-in IM user, and reports the unread total it is given to
// the one recent-chats observer.
#include "app/IMClientBridge.h"
#include "im/base/UserEntity.h"

#include <QStringList>
#include <functional>
#include <memory>

class FakeIMBridge : public IMClientBridge {
public:
    static constexpr int kObserverHandle = 7;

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
        return loginCode;
    }
    int totalUnreadCount() const override { return unread; }
    int addRecentChatsObserver(std::function<void()> o) override
    {
        observer = std::move(o);
        return kObserverHandle;
    }
    void removeRecentChatsObserver(int) override { observer = {}; }

    std::shared_ptr<UserEntity> user;
    int inits = 0;
    int friendRefreshes = 0;
    int logouts = 0;
    int bigFileClears = 0;
    int pushCancels = 0;
    QStringList logins;
    // What sendLogin answers (0: sent).
    int loginCode = 0;
    int unread = 0;
    std::function<void()> observer;
    std::function<void()> onLogout;
};
