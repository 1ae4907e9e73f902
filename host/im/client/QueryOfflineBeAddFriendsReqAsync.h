#pragma once
// Pulls the friend requests received while offline: updates the merged
// request row of the recent chats and the unread request count. Main thread.
#include "im/base/UserEntity.h"

#include <QList>
#include <memory>

class QWidget;

class QueryOfflineBeAddFriendsReqAsync {
public:
    static void doIt(QWidget* hudParentView);
    // Newest first: the requests newer than the last read time.
    static int calculateUnreadFriendReqCount(const QList<std::shared_ptr<UserEntity>>& requests);
};
