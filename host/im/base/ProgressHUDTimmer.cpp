#include "im/base/ProgressHUDTimmer.h"

#include "im/base/AppHooks.h"
#include "os/Timer.h"
#include "ui/ProgressHUD.h"

ProgressHUDTimmer::ProgressHUDTimmer(int delay, const QString& contentString)
    : delay_(delay < 1 ? 10000 : delay)
    , content_(contentString.isNull() ? AppHooks::localizedString(QStringLiteral("general_loading")) : contentString)
{
}

std::unique_ptr<ProgressHUDTimmer> ProgressHUDTimmer::initWith(int delay, const QString& contentString)
{
    return std::make_unique<ProgressHUDTimmer>(delay, contentString);
}

ProgressHUDTimmer::~ProgressHUDTimmer()
{
    stopTimer();
    if (hud_)
        hud_->hideAnimated(false);
}

void ProgressHUDTimmer::showProgressing(bool show, QWidget* parent)
{
    showLoginProgressGUI(show, parent);
    stopTimer();
    if (!show)
        return;
    timer_ = std::make_unique<Timer>([this] { onTimeout(); });
    timer_->start(delay_, false);
}

void ProgressHUDTimmer::showLoginProgressGUI(bool show, QWidget* parent)
{
    if (show) {
        if (!hud_ && parent) {
            hud_ = new ProgressHUD(parent);
            hud_->setLabelText(content_);
        }
        if (hud_)
            hud_->showAnimated(true);
    } else if (hud_) {
        hud_->hideAnimated(false);
        hud_ = nullptr;
    }
    showing_ = show;
}

void ProgressHUDTimmer::stopTimer()
{
    if (timer_ && timer_->isActive())
        timer_->stop();
    timer_.reset();
}

void ProgressHUDTimmer::onTimeout()
{
    if (onTimeoutObserver_)
        onTimeoutObserver_();
}
