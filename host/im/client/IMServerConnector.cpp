#include "im/client/IMServerConnector.h"

#include "im/base/BasicTool.h"
#include "im/client/ChatBaseEventImpl.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/store/MyDataBase.h"
#include "os/Log.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"

IMServerConnector::IMServerConnector(ViewController* parent)
    : parentViewController_(parent)
{
}

std::shared_ptr<IMServerConnector> IMServerConnector::initWith(ViewController* parent)
{
    return std::make_shared<IMServerConnector>(parent);
}

QWidget* IMServerConnector::parentView() const
{
    return parentViewController_ ? parentViewController_->view() : nullptr;
}

void IMServerConnector::endLogin()
{
    if (onLoginEndObserver_)
        onLoginEndObserver_(QVariant(), QVariant());
}

void IMServerConnector::initConnectToIMServer()
{
    onLoginProgress_ = std::make_unique<OnLoginProgress>();
    std::weak_ptr<bool> alive = alive_;
    onLoginProgress_->setOnTimeoutObserver([this, alive] {
        if (alive.expired())
            return;
        IMClientUi::current().showConfirm(
            BasicTool::localizedString(QStringLiteral("im_connect_timeout_title")),
            BasicTool::localizedString(QStringLiteral("im_connect_timeout")),
            BasicTool::localizedString(QStringLiteral("im_retry")),
            BasicTool::localizedString(QStringLiteral("general_cancel")),
            [this, alive] {
                if (!alive.expired())
                    doLoginIMServer(tempCachedLoginUidForRetry_, tempCachedLoginTokenForRetry_);
            },
            [this, alive] {
                if (alive.expired())
                    return;
                onLoginProgress_->showProgressing(false, parentView());
                endLogin();
            });
    });
    onLoginSucessObserver_ = [this, alive](const QVariant&, const QVariant&) {
        if (alive.expired())
            return;
        onLoginProgress_->showProgressing(false, parentView());
        endLogin();
        if (!MyDataBase::sharedInstance())
            Log::error(QStringLiteral("[sqlite-IMServerConnector] 本地sqlite缓存操作封装对象实例化失败。"));
        IMClientUi::current().switchToMainViewController();
        if (const auto events = IMClientManager::sharedInstance().getBaseEventListener())
            events->setLoginOkForLaunchObserver({});
    };
}

void IMServerConnector::doLoginIMServer(const QString& uid, const QString& token)
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    manager.initQuorvalink();
    if (onLoginProgress_)
        onLoginProgress_->showProgressing(true, parentView());
    if (const auto events = manager.getBaseEventListener())
        events->setLoginOkForLaunchObserver(onLoginSucessObserver_);
    tempCachedLoginUidForRetry_ = uid;
    tempCachedLoginTokenForRetry_ = token;
    PLoginInfo info;
    info.loginUserId = uid;
    info.loginToken = token;
    const int code = manager.loginIMServer(info);
    if (code != 0) {
        IMClientUi::current().showToastError(
            BasicTool::localizedString(QStringLiteral("im_connect_request_failed")).arg(code));
        if (onLoginProgress_)
            onLoginProgress_->showProgressing(false, parentView());
        endLogin();
        return;
    }
    Log::info(QStringLiteral("【IM长连接】连接IM服务器的请求已发出 ..."));
}
