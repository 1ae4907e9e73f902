#include "im/client/IMClientManager.h"

#include "im/base/IMClientHooks.h"
#include "im/client/ChatBaseEventImpl.h"
#include "im/client/ChatMessageEventImpl.h"
#include "im/client/MessageQoSEventImpl.h"
#include "im/client/MessageRevokingManager.h"
#include "im/client/PacketOutcomes.h"
#include "im/core/AutoReLoginDaemon.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/ConfigEntity.h"
#include "im/core/LocalDataSender.h"
#include "im/core/TCPFrameCodec.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/IMProviders.h"
#include "im/store/CVXMessage.h"
#include "im/store/MyDataBase.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Reachability.h"

#include <QCoreApplication>
#include <QThread>

namespace {
constexpr int kReLoginIntervalMs = 2000;
constexpr int kMaxReLoginIntervalMs = 60000;
}

IMClientManager& IMClientManager::sharedInstance()
{
    // A function-local static is made once even when two threads ask first.
    static IMClientManager* manager = [] {
        auto* m = new IMClientManager();
        DispatchQueue::runOnMain([m] { m->initQuorvalink(); });
        return m;
    }();
    return *manager;
}

IMClientManager::IMClientManager()
    : messageRevokingManager_(std::make_shared<MessageRevokingManager>())
{
    linkCheck_.setCallback([this] { retryLinkIfDown(); });
}

void IMClientManager::initQuorvalink()
{
    if (init_)
        return;
    ++session_;
    Config& config = Config::instance();
    ConfigEntity::setServerIp(config.string(QStringLiteral("im.host")));
    ConfigEntity::setServerPort(int(config.integer(QStringLiteral("im.port"), 9903)));
    AutoReLoginDaemon::setAUTO_RE_LOGIN_INTERVAL(kReLoginIntervalMs);
    loginRefusals_ = 0;
    ConfigEntity::setSenseMode(1);
    ClientCoreSDK::setENABLED_DEBUG(false);
    ClientCoreSDK::setSSL(config.boolean(QStringLiteral("im.ssl"), false));
    TCPFrameCodec::setTCP_FRAME_MAX_BODY_LENGTH(61440);

    baseEventListener_ = std::make_shared<ChatBaseEventImpl>();
    transDataListener_ = std::make_shared<ChatMessageEventImpl>();
    messageQoSListener_ = std::make_shared<MessageQoSEventImpl>();
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    core.setChatBaseEvent(baseEventListener_);
    core.setChatMessageEvent(transDataListener_);
    core.setMessageQoSEvent(messageQoSListener_);

    setLocalUserInfo(nullptr);
    currentFrontChattingUserUID_.clear();

    messagesProvider_ = std::make_shared<MessagesProvider>();
    groupsMessagesProvider_ = std::make_shared<GroupsMessagesProvider>();
    alarmsProvider_ = std::make_shared<AlarmsProvider>();
    friendsListProvider_ = std::make_shared<FriendsListProvider>();
    groupsProvider_ = std::make_shared<GroupsProvider>();
    friendsReqProvider_ = std::make_shared<FriendsReqProvider>();
    if (!messageRevokingManager_)
        messageRevokingManager_ = std::make_shared<MessageRevokingManager>();
    IMProviders::install({ messagesProvider_, groupsMessagesProvider_, alarmsProvider_, friendsListProvider_,
        groupsProvider_, friendsReqProvider_ });

    IMClientHooks::setLocalUserProvider([] { return IMClientManager::sharedInstance().localUserInfo(); });
    CVXMessage::setLoginUserIdSource([] {
        const auto user = IMClientManager::sharedInstance().localUserInfo();
        return user ? user->user_uid() : QString();
    });
    if (!reachabilityToken_) {
        reachabilityToken_ = NotificationCenter::defaultCenter().addObserver(
            Reachability::kChangedNotification, nullptr,
            [this](const Notification& n) {
                onReachabilityChanged(n.userInfo.value(QStringLiteral("status"), -1).toInt());
            },
            this);
    }
    init_ = true;
}

void IMClientManager::releaseQuorvalink()
{
    // The rows' writes held back for this turn belong to the user leaving.
    if (alarmsProvider_)
        alarmsProvider_->flushPendingSaves();
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    core.releaseCore();
    linkCheck_.stop();
    init_ = false;
    ++session_;
    core.setChatBaseEvent(nullptr);
    core.setChatMessageEvent(nullptr);
    core.setMessageQoSEvent(nullptr);
    core.setCurrentLoginInfo(std::nullopt);
    setLocalUserInfo(nullptr);
    currentFrontChattingUserUID_.clear();
    IMProviders::clear();
    messagesProvider_.reset();
    groupsMessagesProvider_.reset();
    alarmsProvider_.reset();
    friendsListProvider_.reset();
    groupsProvider_.reset();
    friendsReqProvider_.reset();
    baseEventListener_.reset();
    transDataListener_.reset();
    messageQoSListener_.reset();
    if (messageRevokingManager_)
        messageRevokingManager_->clear();
    PacketOutcomes::sharedInstance().clear();
}

void IMClientManager::doLogoutIMServer()
{
    const int code = LocalDataSender::sharedInstance().sendLoginout();
    if (code == 0)
        Log::info(QStringLiteral("[IMClientManager.logoutIM] 注销IM服务器的登陆请求已完成。。。"));
    else
        Log::warn(QStringLiteral("[IMClientManager.logoutIM] 注销登陆请求发送失败，错误码：%1").arg(code));
    // The logout frame needs a moment to leave before the socket is gone; the
    // main thread must not sleep, so only a worker caller waits.
    if (QThread::currentThread() != qApp->thread())
        QThread::msleep(100);
    releaseQuorvalink();
}

int IMClientManager::loginIMServer(const PLoginInfo& info)
{
    initQuorvalink();
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    // The automatic re-login repeats the current login info; it must be known
    // even when the first connect never succeeds.
    core.setCurrentLoginInfo(info);
    // Opened while the login is on its way: its answer's handlers read it.
    MyDataBase::openInBackground();
    const int code = LocalDataSender::sharedInstance().sendLogin(info);
    linkCheck_.start(
        qMax<qint64>(1000, Config::instance().integer(QStringLiteral("im.linkCheckDelayMs"), 5000)), false);
    return code;
}

bool IMClientManager::noteLoginRefused()
{
    ++loginRefusals_;
    const int interval
        = int(qMin<qint64>(qint64(kReLoginIntervalMs) << qMin(loginRefusals_ - 1, 5), kMaxReLoginIntervalMs));
    if (AutoReLoginDaemon::getAUTO_RE_LOGIN_INTERVAL() != interval) {
        AutoReLoginDaemon::setAUTO_RE_LOGIN_INTERVAL(interval);
        AutoReLoginDaemon& daemon = AutoReLoginDaemon::sharedInstance();
        if (daemon.isAutoReLoginRunning())
            daemon.start(false);
    }
    return loginRefusals_ == 1;
}

void IMClientManager::noteLoginSucceeded()
{
    loginRefusals_ = 0;
    AutoReLoginDaemon::setAUTO_RE_LOGIN_INTERVAL(kReLoginIntervalMs);
}

void IMClientManager::retryLinkIfDown()
{
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    if (!init_ || !core.isInitialed() || core.isLoginHasInit() || !core.getCurrentLoginInfo())
        return;
    if (AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning())
        return;
    Log::info(QStringLiteral("【IMClientManager】IM长连接尚未建立，启动自动重新登陆。"));
    AutoReLoginDaemon::sharedInstance().start(true);
}

void IMClientManager::onReachabilityChanged(int status)
{
    if (status == Reachability::ReachableViaWiFi || status == Reachability::ReachableViaWWAN)
        DispatchQueue::main().async([this] { retryLinkIfDown(); });
}

bool IMClientManager::isLocalUser(const QString& uid) const
{
    const auto me = localUserInfo();
    return !uid.isEmpty() && me && uid == me->user_uid();
}

void IMClientManager::setLiveStatusChangeObs(ObserverCallback observer)
{
    IMClientHooks::setLiveStatusObserver(std::move(observer));
}

ObserverCallback IMClientManager::getLiveStatusChangeObs() const
{
    return IMClientHooks::liveStatusObserver();
}

std::shared_ptr<UserEntity> IMClientManager::localUserInfo() const
{
    QMutexLocker l(&userLock_);
    return localUserInfo_;
}

void IMClientManager::setLocalUserInfo(std::shared_ptr<UserEntity> user)
{
    QMutexLocker l(&userLock_);
    localUserInfo_ = std::move(user);
}
