#pragma once
// The KYC engine's home: asks the host "getSessionInfo" on "com.oru.chat/kyc",
// then shows the verification web page (with the session address and the
// callback address, or the configured default callback), or a failure page
// with a close button. Loading → web page or failure page; never reset.
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace shell {

class KycApp : public TranslatedPage<> {
public:
    explicit KycApp(QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    QString sessionUrl() const { return sessionUrl_; }
    QString callbackUrl() const { return callbackUrl_; }
    // "loading", "web" or "failure".
    QString shown() const;

private:
    void retranslate() override;
    QCoro::Task<void> loadSession();
    void showResult();
    void send(const QString& method, const QVariant& arguments = {});

    EngineRef engine_ = EngineRef::current();
    QStackedLayout* stack_ = nullptr;
    QPointer<QWidget> current_;
    bool loading_ = true;
    QString sessionUrl_;
    QString callbackUrl_;
};

} // namespace shell
