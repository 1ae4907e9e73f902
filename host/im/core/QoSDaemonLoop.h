#pragma once
// The loop of a QoS daemon: a repeating check every interval on the main
// thread, started and stopped with the link. A check asked for while one runs
// (a resend that dispatches events) is skipped. The observer is told 0 on
// stop, 1 on start and 2 after each check. Main thread.
#include "os/Timer.h"

#include <functional>

class QoSDaemonLoop {
public:
    QoSDaemonLoop(qint64 intervalMs, std::function<void()> check);

    // Stops, runs `whileStopped` (when given), then starts again; with
    // `immediately` the first check runs at once.
    void startup(bool immediately, const std::function<void()>& whileStopped = {});
    void stop();
    bool isRunning() const { return running_; }
    // One check now, unless one is running.
    void run();
    void setDebugObserver(std::function<void(int)> observer) { debugObserver_ = std::move(observer); }

private:
    qint64 intervalMs_;
    std::function<void()> check_;
    bool running_ = false;
    bool excuting_ = false;
    Timer timer_;
    std::function<void(int)> debugObserver_;
};
