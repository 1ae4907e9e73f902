#pragma once
// Repeats the login with the current login info every interval while the link is
// down, until a login succeeds or the core is released. Main thread.
#include "os/Timer.h"

#include <functional>

class AutoReLoginDaemon {
public:
    static AutoReLoginDaemon& sharedInstance();

    static void setAUTO_RE_LOGIN_INTERVAL(int ms);
    static int getAUTO_RE_LOGIN_INTERVAL();

    void start(bool immediately);
    void stop();
    bool isAutoReLoginRunning() const { return autoReLoginRunning_; }
    void setDebugObserver(std::function<void(int)> observer) { debugObserver_ = std::move(observer); }

    void run();

private:
    AutoReLoginDaemon();

    bool autoReLoginRunning_ = false;
    bool excuting_ = false;
    Timer timer_;
    std::function<void(int)> debugObserver_;
};
