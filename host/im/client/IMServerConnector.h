#pragma once
// The IM login driver of the native login screen: sends one login, shows a
// progress indicator with a 10-second time-out that offers a retry, and on
// success opens the database and switches to the main screen. Main thread.
#include "im/base/ObserverCallback.h"
#include "im/client/OnLoginProgress.h"

#include <QPointer>
#include <memory>

class ViewController;

class IMServerConnector {
public:
    explicit IMServerConnector(ViewController* parent);
    static std::shared_ptr<IMServerConnector> initWith(ViewController* parent);

    void initConnectToIMServer();
    void doLoginIMServer(const QString& uid, const QString& token);

    OnLoginProgress* onLoginProgress() const { return onLoginProgress_.get(); }
    void setOnLoginEndObserver(ObserverCallback observer) { onLoginEndObserver_ = std::move(observer); }
    ObserverCallback onLoginEndObserver() const { return onLoginEndObserver_; }
    ObserverCallback onLoginSucessObserver() const { return onLoginSucessObserver_; }

private:
    void endLogin();
    QWidget* parentView() const;

    std::unique_ptr<OnLoginProgress> onLoginProgress_;
    ObserverCallback onLoginSucessObserver_;
    ObserverCallback onLoginEndObserver_;
    QString tempCachedLoginUidForRetry_;
    QString tempCachedLoginTokenForRetry_; // a secret: never logged
    QPointer<ViewController> parentViewController_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
