#include "im/base/NotificationCenterFactory.h"

#include "im/base/BaseTables.h"
#include "os/Log.h"

namespace names = basetables::notificationNames;

namespace {
const QString kObject = QStringLiteral("object");

void post(const QString& name, const QVariant& object = {})
{
    QVariantMap info;
    if (object.isValid())
        info.insert(kObject, object);
    NotificationCenter::defaultCenter().post(name, nullptr, info);
}
}

QVariant NotificationCenterFactory::postedObject(const Notification& notification)
{
    return notification.userInfo.value(kObject);
}

#define TOLVANA_NC_ADD_REMOVE_IMPL(stem)                                                                               \
    void NotificationCenterFactory::stem##_ADD(const void* observer, NotificationCenter::Handler handler)              \
    {                                                                                                                  \
        NotificationCenter::defaultCenter().addObserver(names::stem, nullptr, std::move(handler), observer);           \
    }                                                                                                                  \
    void NotificationCenterFactory::stem##_REMOVE(const void* observer)                                                \
    {                                                                                                                  \
        if (observer)                                                                                                  \
            NotificationCenter::defaultCenter().removeObservers(observer, names::stem);                                \
    }

TOLVANA_NC_ADD_REMOVE_IMPL(refreshMainPageTotalUnread)
TOLVANA_NC_ADD_REMOVE_IMPL(registerSucessBack)
TOLVANA_NC_ADD_REMOVE_IMPL(processCompleteFriendReq)
TOLVANA_NC_ADD_REMOVE_IMPL(resetGroupAvatarCache)
TOLVANA_NC_ADD_REMOVE_IMPL(quitOrDismissGroupComplete)
TOLVANA_NC_ADD_REMOVE_IMPL(blockUserComplete)
TOLVANA_NC_ADD_REMOVE_IMPL(shortVideoRecordComplete)
TOLVANA_NC_ADD_REMOVE_IMPL(revokeCMDRecieved)
TOLVANA_NC_ADD_REMOVE_IMPL(friendRemarkChanged)
TOLVANA_NC_ADD_REMOVE_IMPL(groupNameChanged)
TOLVANA_NC_ADD_REMOVE_IMPL(groupNoticeArrived)

void NotificationCenterFactory::refreshMainPageTotalUnread_POST()
{
    post(names::refreshMainPageTotalUnread);
}

void NotificationCenterFactory::registerSucessBack_POST(const QVariant& data)
{
    post(names::registerSucessBack, data);
}

void NotificationCenterFactory::processCompleteFriendReq_POST(const QString& uid)
{
    post(names::processCompleteFriendReq,
        QVariantMap { { QStringLiteral("uid"), uid }, { QStringLiteral("msgType"), 1 } });
}

void NotificationCenterFactory::resetGroupAvatarCache_POST(const QString& gid)
{
    post(names::resetGroupAvatarCache, gid);
}

void NotificationCenterFactory::quitOrDismissGroupComplete_POST()
{
    post(names::quitOrDismissGroupComplete);
}

void NotificationCenterFactory::blockUserComplete_POST(const QString& uid)
{
    post(names::blockUserComplete, uid);
}

void NotificationCenterFactory::shortVideoRecordComplete_POST(const QVariant& record)
{
    post(names::shortVideoRecordComplete, record);
}

void NotificationCenterFactory::revokeCMDRecieved_POST(const QString& fpForRevokeCMD, const QString& fpForRMessage)
{
    post(names::revokeCMDRecieved, QVariant::fromValue(RevokeCMDRecievedDTO { fpForRevokeCMD, fpForRMessage }));
}

void NotificationCenterFactory::friendRemarkChanged_POST(const std::shared_ptr<UserEntity>& user)
{
    post(names::friendRemarkChanged, QVariant::fromValue(user));
}

void NotificationCenterFactory::groupNameChanged_POST(const QString& gid, const QString& newGroupName)
{
    Log::debug(
        QStringLiteral("【群名称更新】开始广播通知群名称被修改了。(gid=%1，newGroupName=%2)").arg(gid, newGroupName));
    post(names::groupNameChanged,
        QVariantMap { { QStringLiteral("gid"), gid }, { QStringLiteral("newGroupName"), newGroupName } });
}

void NotificationCenterFactory::groupNoticeArrived_POST(const QString& gid)
{
    post(names::groupNoticeArrived, gid);
}
