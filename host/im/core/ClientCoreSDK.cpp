#include "ClientCoreSDK.h"

#include "AutoReLoginDaemon.h"
#include "KeepAliveDaemon.h"
#include "LocalSocketProvider.h"
#include "QoS4ReciveDaemon.h"
#include "QoS4SendDaemon.h"
#include "os/Log.h"
#include "os/Reachability.h"

#include <QMutexLocker>

namespace {
std::atomic<bool> debugOn { false };
std::atomic<bool> autoReLogin { true };
std::atomic<bool> ssl { false };
}

ClientCoreSDK& ClientCoreSDK::sharedInstance()
{
    // Never destroyed: daemons and sockets may still refer to it at exit.
    static ClientCoreSDK* core = new ClientCoreSDK;
    return *core;
}

ClientCoreSDK::~ClientCoreSDK()
{
    if (reachabilitySubscribed_)
        NotificationCenter::defaultCenter().removeObserver(reachabilityToken_);
}

bool ClientCoreSDK::isENABLED_DEBUG()
{
    return debugOn.load();
}
void ClientCoreSDK::setENABLED_DEBUG(bool on)
{
    debugOn.store(on);
}
bool ClientCoreSDK::isAutoReLogin()
{
    return autoReLogin.load();
}
void ClientCoreSDK::setAutoReLogin(bool on)
{
    autoReLogin.store(on);
}
bool ClientCoreSDK::isSSL()
{
    return ssl.load();
}
void ClientCoreSDK::setSSL(bool on)
{
    ssl.store(on);
}

void ClientCoreSDK::initCore()
{
    if (init_.load())
        return;
    connectedToServer_.store(false);
    loginHasInit_.store(false);
    if (!reachabilitySubscribed_) {
        reachabilityToken_ = NotificationCenter::defaultCenter().addObserver(
            Reachability::kChangedNotification, nullptr,
            [this](
                const Notification& n) { reachabilityChanged(n.userInfo.value(QStringLiteral("status"), -1).toInt()); },
            this);
        Reachability::instance();
        reachabilitySubscribed_ = true;
    }
    reachabilityNotifierOn_ = true;
    init_.store(true);
    Log::info(QStringLiteral("ClientCoreSDK已经完成initCore了！"));
}

void ClientCoreSDK::releaseCore()
{
    connectedToServer_.store(false);
    AutoReLoginDaemon::sharedInstance().stop();
    QoS4SendDaemon::sharedInstance().stop();
    KeepAliveDaemon::sharedInstance().stop();
    QoS4ReciveDaemon::sharedInstance().stop();
    LocalSocketProvider::sharedInstance().closeLocalSocket();
    QoS4SendDaemon::sharedInstance().clear();
    QoS4ReciveDaemon::sharedInstance().clear();
    reachabilityNotifierOn_ = false;
    init_.store(false);
    loginHasInit_.store(false);
}

void ClientCoreSDK::saveFirstLoginTime(qint64 firstLoginTime)
{
    QMutexLocker lock(&mutex_);
    if (currentLoginInfo_)
        currentLoginInfo_->firstLoginTime = firstLoginTime;
}

QString ClientCoreSDK::currentLoginUserId() const
{
    QMutexLocker lock(&mutex_);
    return currentLoginInfo_ ? currentLoginInfo_->loginUserId : QString();
}

bool ClientCoreSDK::internetReachable() const
{
    const int status = Reachability::instance().currentStatus();
    return status == Reachability::ReachableViaWiFi || status == Reachability::ReachableViaWWAN;
}

void ClientCoreSDK::reachabilityChanged(int status)
{
    if (!reachabilityNotifierOn_)
        return;
    const bool debug = isENABLED_DEBUG();
    if (status == Reachability::ReachableViaWiFi || status == Reachability::ReachableViaWWAN) {
        // A new route: drop the link so that the automatic re-login builds one on it.
        LocalSocketProvider::sharedInstance().closeLocalSocket();
        if (debug)
            Log::debug(QStringLiteral("【IMCORE-TCP】【本地网络通知】检测本地网络已连接上了! WIFI? %1")
                    .arg(status == Reachability::ReachableViaWiFi ? QStringLiteral("YES") : QStringLiteral("NO")));
    } else if (status == Reachability::NotReachable) {
        LocalSocketProvider::sharedInstance().closeLocalSocket();
        if (debug)
            Log::debug(QStringLiteral("【IMCORE-TCP】【本地网络通知】检测本地网络连接断开了!"));
    }
}

std::optional<PLoginInfo> ClientCoreSDK::getCurrentLoginInfo() const
{
    QMutexLocker lock(&mutex_);
    return currentLoginInfo_;
}

void ClientCoreSDK::setCurrentLoginInfo(const std::optional<PLoginInfo>& info)
{
    QMutexLocker lock(&mutex_);
    currentLoginInfo_ = info;
}

std::shared_ptr<ChatBaseEvent> ClientCoreSDK::getChatBaseEvent() const
{
    QMutexLocker lock(&mutex_);
    return chatBaseEvent_;
}

void ClientCoreSDK::setChatBaseEvent(std::shared_ptr<ChatBaseEvent> listener)
{
    QMutexLocker lock(&mutex_);
    chatBaseEvent_ = std::move(listener);
}

std::shared_ptr<ChatMessageEvent> ClientCoreSDK::getChatMessageEvent() const
{
    QMutexLocker lock(&mutex_);
    return chatMessageEvent_;
}

void ClientCoreSDK::setChatMessageEvent(std::shared_ptr<ChatMessageEvent> listener)
{
    QMutexLocker lock(&mutex_);
    chatMessageEvent_ = std::move(listener);
}

std::shared_ptr<MessageQoSEvent> ClientCoreSDK::getMessageQoSEvent() const
{
    QMutexLocker lock(&mutex_);
    return messageQoSEvent_;
}

void ClientCoreSDK::setMessageQoSEvent(std::shared_ptr<MessageQoSEvent> listener)
{
    QMutexLocker lock(&mutex_);
    messageQoSEvent_ = std::move(listener);
}
