#include "AutoReLoginDaemon.h"

#include "ClientCoreSDK.h"
#include "KeepAliveDaemon.h"
#include "LocalDataSender.h"
#include "LocalSocketProvider.h"
#include "os/Log.h"

#include <atomic>

namespace {
std::atomic<int> reLoginInterval { 2000 };
}

AutoReLoginDaemon& AutoReLoginDaemon::sharedInstance()
{
    static AutoReLoginDaemon* daemon = new AutoReLoginDaemon;
    return *daemon;
}

AutoReLoginDaemon::AutoReLoginDaemon()
{
    timer_.setCallback([this] { run(); });
    Log::info(QStringLiteral("AutoReLoginDaemon已经init了！"));
}

void AutoReLoginDaemon::setAUTO_RE_LOGIN_INTERVAL(int ms)
{
    reLoginInterval.store(ms);
}
int AutoReLoginDaemon::getAUTO_RE_LOGIN_INTERVAL()
{
    return reLoginInterval.load();
}

void AutoReLoginDaemon::start(bool immediately)
{
    stop();
    timer_.start(wholeSecondPeriodMs(getAUTO_RE_LOGIN_INTERVAL()), true);
    if (immediately)
        run();
    autoReLoginRunning_ = true;
    if (debugObserver_)
        debugObserver_(1);
}

void AutoReLoginDaemon::stop()
{
    timer_.stop();
    autoReLoginRunning_ = false;
    if (debugObserver_)
        debugObserver_(0);
}

void AutoReLoginDaemon::run()
{
    if (excuting_)
        return;
    excuting_ = true;
    const bool debug = ClientCoreSDK::isENABLED_DEBUG();
    if (debug)
        Log::debug(QStringLiteral("【IMCORE-TCP】自动重新登陆线程执行中, autoReLogin? %1, socketReady? %2 ...")
                .arg(int(ClientCoreSDK::isAutoReLogin()))
                .arg(int(LocalSocketProvider::sharedInstance().isLocalSocketReady())));
    if (ClientCoreSDK::isAutoReLogin()) {
        if (const auto info = ClientCoreSDK::sharedInstance().getCurrentLoginInfo()) {
            const int code = LocalDataSender::sharedInstance().sendLogin(*info);
            if (debugObserver_)
                debugObserver_(2);
            if (code == 0 && debug)
                Log::debug(QStringLiteral("【IMCORE-TCP】自动重新登陆数据包已发出."));
        }
    }
    excuting_ = false;
}
