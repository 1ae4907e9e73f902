#include "app/IMClientManagerBridge.h"

#include "im/client/IMClientManager.h"
#include "im/client/LocalPushHelper.h"
#include "im/files/BigFileDownloadManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// The manager lives on the main thread; a caller on another queue waits for it.
void onMain(const std::function<void()>& work)
{
    if (QThread::currentThread() == qApp->thread())
        work();
    else
        DispatchQueue::main().sync(work);
}

} // namespace

void IMClientManagerBridge::initQuorvalink()
{
    onMain([] { IMClientManager::sharedInstance().initQuorvalink(); });
}

std::shared_ptr<UserEntity> IMClientManagerBridge::localUserInfo() const
{
    return IMClientManager::sharedInstance().localUserInfo();
}

void IMClientManagerBridge::setLocalUserInfo(std::shared_ptr<UserEntity> user)
{
    onMain([&user] { IMClientManager::sharedInstance().setLocalUserInfo(std::move(user)); });
}

void IMClientManagerBridge::refreshFriendsDataAsync()
{
    DispatchQueue::runOnMain([] {
        const auto friends = IMClientManager::sharedInstance().getFriendsListProvider();
        if (!friends)
            return;
        friends->refreshFriendsDataAsync([](bool ok) {
            Log::info(QStringLiteral("【AppDelegate】好友列表刷新%1")
                    .arg(ok ? QStringLiteral("成功") : QStringLiteral("失败")));
        });
    });
}

int IMClientManagerBridge::sendLogin(const PLoginInfo& info)
{
    int code = 0;
    onMain([&] { code = IMClientManager::sharedInstance().loginIMServer(info); });
    return code;
}

void IMClientManagerBridge::doLogoutIMServer()
{
    onMain([] { IMClientManager::sharedInstance().doLogoutIMServer(); });
    subscriptions_.clear();
}

void IMClientManagerBridge::clearBigFileDownloads()
{
    BigFileDownloadManager::sharedInstance().clear();
}

void IMClientManagerBridge::cancelAllLocalPush()
{
    LocalPushHelper::cancalAllLocalPush();
}

int IMClientManagerBridge::totalUnreadCount() const
{
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    return alarms ? alarms->getTotalFlagNum() : 0;
}

int IMClientManagerBridge::addRecentChatsObserver(std::function<void()> observer)
{
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    if (!alarms)
        return 0;
    ObserverHandle handle = makeObserver([observer](const QVariant&, const QVariant&) { observer(); });
    alarms->getAlarmsData().addObserver(handle);
    const int id = nextHandle_++;
    subscriptions_[id] = { alarms, handle };
    return id;
}

void IMClientManagerBridge::removeRecentChatsObserver(int handle)
{
    const auto it = subscriptions_.find(handle);
    if (it == subscriptions_.end())
        return;
    if (const auto alarms = it->second.provider.lock())
        alarms->getAlarmsData().removeObserver(it->second.handle);
    subscriptions_.erase(it);
}
