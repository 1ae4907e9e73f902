#pragma once
// The IM bridge over the IM core alone, for as long as no IM client manager is
// plugged in: it starts and stops the core, keeps the logged-in user (and
// hands it to the shared utilities through IMClientHooks) and has no recent
// chats, so the unread total is 0.
#include "app/IMClientBridge.h"

#include <QMutex>

class CoreIMClientBridge : public IMClientBridge {
public:
    CoreIMClientBridge();
    ~CoreIMClientBridge() override;

    void initQuorvalink() override;
    std::shared_ptr<UserEntity> localUserInfo() const override;
    void setLocalUserInfo(std::shared_ptr<UserEntity> user) override;
    void refreshFriendsDataAsync() override;
    void doLogoutIMServer() override;
    void clearBigFileDownloads() override {}
    int totalUnreadCount() const override { return 0; }
    int addRecentChatsObserver(std::function<void()>) override { return 0; }
    void removeRecentChatsObserver(int) override {}

private:
    mutable QMutex mutex_;
    std::shared_ptr<UserEntity> localUser_;
};
