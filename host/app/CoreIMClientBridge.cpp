#include "app/CoreIMClientBridge.h"

#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/LocalDataSender.h"
#include "os/Log.h"

CoreIMClientBridge::CoreIMClientBridge()
{
    IMClientHooks::setLocalUserProvider([this] { return localUserInfo(); });
}

CoreIMClientBridge::~CoreIMClientBridge()
{
    IMClientHooks::setLocalUserProvider({});
}

void CoreIMClientBridge::initQuorvalink()
{
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    if (!core.isInitialed())
        core.initCore();
}

std::shared_ptr<UserEntity> CoreIMClientBridge::localUserInfo() const
{
    QMutexLocker lock(&mutex_);
    return localUser_;
}

void CoreIMClientBridge::setLocalUserInfo(std::shared_ptr<UserEntity> user)
{
    QMutexLocker lock(&mutex_);
    localUser_ = std::move(user);
}

void CoreIMClientBridge::refreshFriendsDataAsync()
{
    Log::info(QStringLiteral("【IMClientBridge】没有好友数据提供者，跳过好友列表刷新"));
}

void CoreIMClientBridge::doLogoutIMServer()
{
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    if (core.isInitialed()) {
        if (core.isConnectedToServer())
            LocalDataSender::sharedInstance().sendLoginout();
        core.releaseCore();
    }
    setLocalUserInfo(nullptr);
}
