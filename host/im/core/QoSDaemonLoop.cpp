#include "QoSDaemonLoop.h"

QoSDaemonLoop::QoSDaemonLoop(qint64 intervalMs, std::function<void()> check)
    : intervalMs_(intervalMs)
    , check_(std::move(check))
{
    timer_.setCallback([this] { run(); });
}

void QoSDaemonLoop::startup(bool immediately, const std::function<void()>& whileStopped)
{
    stop();
    if (whileStopped)
        whileStopped();
    timer_.start(intervalMs_, true);
    if (immediately)
        run();
    running_ = true;
    if (debugObserver_)
        debugObserver_(1);
}

void QoSDaemonLoop::stop()
{
    timer_.stop();
    running_ = false;
    if (debugObserver_)
        debugObserver_(0);
}

void QoSDaemonLoop::run()
{
    if (excuting_)
        return;
    excuting_ = true;
    check_();
    excuting_ = false;
    if (debugObserver_)
        debugObserver_(2);
}
