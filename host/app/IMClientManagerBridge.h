#pragma once
// The IM bridge over the IM client manager: the start-up's IM calls go to the
// manager on the main thread (the IM start's queue waits for them), and the
// main tabs observe the recent-chats list of its alarms provider.
#include "app/IMClientBridge.h"
#include "im/base/ObserverCallback.h"

#include <QMutex>
#include <map>
#include <memory>

class AlarmsProvider;

class IMClientManagerBridge : public IMClientBridge {
public:
    void initQuorvalink() override;
    std::shared_ptr<UserEntity> localUserInfo() const override;
    void setLocalUserInfo(std::shared_ptr<UserEntity> user) override;
    void refreshFriendsDataAsync() override;
    int sendLogin(const PLoginInfo& info) override;
    void doLogoutIMServer() override;
    void clearBigFileDownloads() override;
    void cancelAllLocalPush() override;
    int totalUnreadCount() const override;
    int addRecentChatsObserver(std::function<void()> observer) override;
    void removeRecentChatsObserver(int handle) override;

private:
    struct Subscription {
        std::weak_ptr<AlarmsProvider> provider;
        ObserverHandle handle;
    };
    std::map<int, Subscription> subscriptions_;
    int nextHandle_ = 1;
};
