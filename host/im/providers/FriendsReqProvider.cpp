#include "im/providers/FriendsReqProvider.h"

int FriendsReqProvider::getUnreadCount() const
{
    return qMax(0, unreadCount_.load());
}

void FriendsReqProvider::setUnreadCount(int count, bool needNotify)
{
    unreadCount_.store(count);
    if (needNotify)
        notify(count);
}

int FriendsReqProvider::addUnreadCount(int delta, bool needNotify)
{
    const int next = unreadCount_.load() + delta;
    unreadCount_.store(next);
    if (needNotify)
        notify(next);
    return next;
}

void FriendsReqProvider::notify(int count)
{
    unreadChangedObservers_.notifyAll(ChangeKind::CountChanged, count);
}
