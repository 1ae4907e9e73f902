#pragma once
// Sends a keep-alive every interval while logged in and declares the link lost
// when no keep-alive response came within the connection time-out (checked every
// 2 s). Main thread; the interval settings are safe from any thread.
#include "os/Timer.h"

#include <functional>

class KeepAliveDaemon {
public:
    static constexpr qint64 TIMEOUT_CHECK_INTERVAL_MS = 2000;

    static KeepAliveDaemon& sharedInstance();

    static void setKEEP_ALIVE_INTERVAL(int ms);
    static int getKEEP_ALIVE_INTERVAL();
    static void setNETWORK_CONNECTION_TIME_OUT(int ms);
    static int getNETWORK_CONNECTION_TIME_OUT();

    void start(bool immediately);
    void stop();
    bool isKeepAliveRunning() const { return keepAliveRunning_; }
    // No keep-alive sent since the last start: the time-out check is idle.
    bool isInitialedForKeepAlive() const { return lastGetKeepAliveResponseFromServerTimstamp_ == 0; }
    void updateGetKeepAliveResponseFromServerTimstamp();
    void setNetworkConnectionLostObserver(std::function<void()> observer);
    void setDebugObserver(std::function<void(int)> observer) { debugObserver_ = std::move(observer); }

    void doKeepAlive();
    void doTimeoutCheck();
    void notifyConnectionLost();

private:
    KeepAliveDaemon();

    bool keepAliveRunning_ = false;
    qint64 lastGetKeepAliveResponseFromServerTimstamp_ = 0;
    std::function<void()> networkConnectionLostObserver_;
    bool keepAliveTaskExcuting_ = false;
    Timer keepAliveTimer_;
    Timer keepAliveTimeoutTimer_;
    std::function<void(int)> debugObserver_;
};

// Timer periods are whole seconds: the remainder of a millisecond setting is
// dropped, with one second at the least so that a small setting cannot spin.
qint64 wholeSecondPeriodMs(qint64 ms);
