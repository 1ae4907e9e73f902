#include "KeepAliveDaemon.h"

#include "ClientCoreSDK.h"
#include "LocalDataSender.h"
#include "ToolKits.h"
#include "os/Log.h"

#include <atomic>

namespace {
std::atomic<int> keepAliveInterval { 15000 };
std::atomic<int> connectionTimeout { 20000 };
}

qint64 wholeSecondPeriodMs(qint64 ms)
{
    return qMax<qint64>(1, ms / 1000) * 1000;
}

KeepAliveDaemon& KeepAliveDaemon::sharedInstance()
{
    static KeepAliveDaemon* daemon = new KeepAliveDaemon;
    return *daemon;
}

KeepAliveDaemon::KeepAliveDaemon()
{
    keepAliveTimer_.setCallback([this] { doKeepAlive(); });
    keepAliveTimeoutTimer_.setCallback([this] { doTimeoutCheck(); });
    Log::info(QStringLiteral("KeepAliveDaemon已经init了！"));
}

void KeepAliveDaemon::setKEEP_ALIVE_INTERVAL(int ms)
{
    keepAliveInterval.store(ms);
}
int KeepAliveDaemon::getKEEP_ALIVE_INTERVAL()
{
    return keepAliveInterval.load();
}
void KeepAliveDaemon::setNETWORK_CONNECTION_TIME_OUT(int ms)
{
    connectionTimeout.store(ms);
}
int KeepAliveDaemon::getNETWORK_CONNECTION_TIME_OUT()
{
    return connectionTimeout.load();
}

void KeepAliveDaemon::start(bool immediately)
{
    stop();
    keepAliveTimer_.start(wholeSecondPeriodMs(getKEEP_ALIVE_INTERVAL()), true);
    if (immediately)
        doKeepAlive();
    keepAliveTimeoutTimer_.start(TIMEOUT_CHECK_INTERVAL_MS, true);
    if (immediately)
        doTimeoutCheck();
    keepAliveRunning_ = true;
    if (debugObserver_)
        debugObserver_(1);
}

void KeepAliveDaemon::stop()
{
    keepAliveTimer_.stop();
    keepAliveTimeoutTimer_.stop();
    keepAliveRunning_ = false;
    lastGetKeepAliveResponseFromServerTimstamp_ = 0;
    if (debugObserver_)
        debugObserver_(0);
}

void KeepAliveDaemon::updateGetKeepAliveResponseFromServerTimstamp()
{
    lastGetKeepAliveResponseFromServerTimstamp_ = ToolKits::getTimeStampWithMillisecond_l();
}

void KeepAliveDaemon::setNetworkConnectionLostObserver(std::function<void()> observer)
{
    networkConnectionLostObserver_ = std::move(observer);
}

void KeepAliveDaemon::doKeepAlive()
{
    if (keepAliveTaskExcuting_)
        return;
    keepAliveTaskExcuting_ = true;
    if (ClientCoreSDK::isENABLED_DEBUG())
        Log::debug(QStringLiteral("【IMCORE-TCP】心跳包[发送]线程执行中..."));
    LocalDataSender::sharedInstance().sendKeepAlive();
    if (debugObserver_)
        debugObserver_(2);
    // The first keep-alive after a start arms the time-out check.
    if (lastGetKeepAliveResponseFromServerTimstamp_ == 0)
        lastGetKeepAliveResponseFromServerTimstamp_ = ToolKits::getTimeStampWithMillisecond_l();
    keepAliveTaskExcuting_ = false;
}

void KeepAliveDaemon::doTimeoutCheck()
{
    if (ClientCoreSDK::isENABLED_DEBUG())
        Log::debug(QStringLiteral("【IMCORE-TCP】心跳[超时检查]线程执行中..."));
    if (lastGetKeepAliveResponseFromServerTimstamp_ == 0)
        return;
    const qint64 silence = ToolKits::getTimeStampWithMillisecond_l() - lastGetKeepAliveResponseFromServerTimstamp_;
    if (silence >= getNETWORK_CONNECTION_TIME_OUT())
        notifyConnectionLost();
}

void KeepAliveDaemon::notifyConnectionLost()
{
    stop();
    if (auto observer = networkConnectionLostObserver_)
        observer();
}
