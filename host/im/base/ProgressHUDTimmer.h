#pragma once
// A modal progress indicator with a time-out: showing it (again) starts a
// one-shot timer of `delay` ms on Clock::current(); when it fires the
// time-out observer runs, and the indicator stays up until hidden. Main thread only.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ProgressHUD;
class QWidget;
class Timer;

class ProgressHUDTimmer {
public:
    // A delay below 1 becomes 10000 ms; a null label becomes "加载中".
    ProgressHUDTimmer(int delay, const QString& contentString);
    static std::unique_ptr<ProgressHUDTimmer> initWith(int delay, const QString& contentString);
    ~ProgressHUDTimmer();

    // Show: the indicator on the parent, and the time-out restarted. Hide:
    // the time-out cancelled and the indicator dropped.
    void showProgressing(bool show, QWidget* parent);
    // Only the indicator part of showProgressing.
    void showLoginProgressGUI(bool show, QWidget* parent);
    void stopTimer();
    // Runs the time-out observer; the indicator stays.
    void onTimeout();

    int delay() const { return delay_; }
    QString content() const { return content_; }
    Timer* timer() const { return timer_.get(); }
    bool isShowing() const { return showing_; }
    void setShowing(bool showing) { showing_ = showing; }
    std::function<void()> onTimeoutObserver() const { return onTimeoutObserver_; }
    void setOnTimeoutObserver(std::function<void()> observer) { onTimeoutObserver_ = std::move(observer); }
    // The indicator while it is up.
    ProgressHUD* hud() const { return hud_; }

private:
    int delay_;
    QString content_;
    std::unique_ptr<Timer> timer_;
    bool showing_ = false;
    std::function<void()> onTimeoutObserver_;
    QPointer<ProgressHUD> hud_;
};
