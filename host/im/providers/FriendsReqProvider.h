#pragma once
// The count of unread friend requests, with its own observers (change kind -1
// with the new count). The count is read and written atomically.
#include "im/base/Observers.h"

#include <atomic>

class FriendsReqProvider {
public:
    // Never below 0.
    int getUnreadCount() const;
    void setUnreadCount(int count, bool needNotify);
    void clearUnreadCount(bool needNotify) { setUnreadCount(0, needNotify); }
    int addUnreadCount(int delta, bool needNotify);
    int incrementUnreadCount(bool needNotify) { return addUnreadCount(1, needNotify); }
    void addUnreadChangedObserver(const ObserverHandle& observer) { unreadChangedObservers_.add(observer); }
    void removeUnreadChangedObserver(const ObserverHandle& observer) { unreadChangedObservers_.remove(observer); }

private:
    void notify(int count);
    std::atomic<int> unreadCount_ { 0 };
    Observers unreadChangedObservers_;
};
