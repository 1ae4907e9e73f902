#include "im/client/QueryOfflineBeAddFriendsReqAsync.h"

#include "im/base/TimeTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Clock.h"
#include "os/Log.h"

void QueryOfflineBeAddFriendsReqAsync::doIt(QWidget* hudParentView)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const quint64 session = IMClientManager::sharedInstance().session();
    HttpRestHelper::sharedInstance().submitGetOfflineAddFriendsReqToServer(
        me ? me->user_uid() : QString(),
        [session](bool ok, QList<std::shared_ptr<UserEntity>> requests, RestOutcome) {
            // The requests of a session that is over are not this one's to count.
            if (!IMClientManager::sharedInstance().isCurrentSession(session))
                return;
            if (!ok || requests.isEmpty() || !requests.first())
                return;
            Log::info(
                QStringLiteral("【QueryOfflineBeAddFriendsReqAsync】共有%1条离线加好友请求").arg(requests.size()));
            const auto first = requests.first();
            const QDateTime time = TimeTool::convertJavaTimestampToiOSDate(first->ex10());
            const int unread = calculateUnreadFriendReqCount(requests);
            IMClientManager& manager = IMClientManager::sharedInstance();
            if (const auto alarms = manager.getAlarmsProvider())
                alarms->addAddFriendReqMergeAlarm(first->user_uid(), first->nickname(), time, unread, true, false);
            if (const auto counter = manager.getFriendsReqProvider())
                counter->setUnreadCount(unread, true);
        },
        hudParentView);
}

int QueryOfflineBeAddFriendsReqAsync::calculateUnreadFriendReqCount(const QList<std::shared_ptr<UserEntity>>& requests)
{
    const qint64 started = Clock::current().nowMs();
    const qint64 lastRead = UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp();
    int count = 0;
    if (lastRead < 1) {
        count = int(requests.size());
    } else {
        for (const auto& r : requests) {
            const QDateTime date = r ? TimeTool::convertJavaTimestampToiOSDate(r->ex10()) : QDateTime();
            if (!date.isValid())
                continue;
            const qint64 ms = date.toMSecsSinceEpoch();
            if (ms > lastRead)
                ++count;
            else if (ms > 0)
                break;
        }
    }
    Log::info(
        QStringLiteral("【QueryOfflineBeAddFriendsReqAsync】计算出的本次\"未读\"加好友请求总数是 %1，总耗时 %2 ms !")
            .arg(count)
            .arg(Clock::current().nowMs() - started));
    return count;
}
