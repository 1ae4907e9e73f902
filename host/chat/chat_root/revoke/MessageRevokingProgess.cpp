#include "chat/chat_root/revoke/MessageRevokingProgess.h"

#include "im/client/IMClientUi.h"
#include "ui/ProgressHUD.h"

MessageRevokingProgess::MessageRevokingProgess(QWidget* parent, std::function<void(const QString& fp)> toldFailed)
    : ProgressHUDTimmer(kDelayMs, kText())
    , parent_(parent)
    , toldFailed_(std::move(toldFailed))
{
}

void MessageRevokingProgess::show(const QString& fp)
{
    if (waiting_)
        hide(true, QString());
    fpForMessage_ = fp;
    waiting_ = true;
    // The timer that runs this is not dropped from inside its own call: only
    // the indicator goes; the next show or hide replaces the spent timer.
    setOnTimeoutObserver([this] {
        IMClientUi::current().showAlertWarn(kFailed());
        showLoginProgressGUI(false, parent_);
        const QString failed = fpForMessage_;
        fpForMessage_ = QString();
        waiting_ = false;
        if (toldFailed_)
            toldFailed_(failed);
    });
    showProgressing(true, parent_);
}

bool MessageRevokingProgess::hide(bool forced, const QString& fp)
{
    if (!forced && (fpForMessage_.isNull() || fpForMessage_ != fp))
        return false;
    showProgressing(false, parent_);
    fpForMessage_ = QString();
    waiting_ = false;
    return true;
}
