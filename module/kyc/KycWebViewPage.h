#pragma once
// The KYC engine's verification page: the provider's page in a web view
// that keeps its flow in one window, answers camera and microphone requests
// of the verification page's own origin only, and watches for the address
// at which the provider sends the user back. Each callback met shows the
// result dialog; its "返回" (and a confirmed exit, with false) hands the
// outcome to onResult. When the web engine cannot be opened, the page says so
// in place of the provider's page. The owner closes the page. Named
// "kycWeb.<part>".
#include "kyc/KycWebPolicy.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

namespace veneer {
class WebSurface;
}

namespace kyc {

class KycWebViewPage : public QWidget {
public:
    KycWebViewPage(
        QString sessionUrl, QString callbackUrl, std::function<void(bool)> onResult, QWidget* parent = nullptr);
    ~KycWebViewPage() override;

    QString sessionUrl() const { return policy_.sessionUrl; }
    QString callbackUrl() const { return policy_.callbackUrl; }
    const KycWebPolicy& policy() const { return policy_; }
    bool isLoading() const { return isLoading_; }
    double progress() const { return progress_; }
    // Null when the web engine is missing.
    veneer::WebSurface* webView() const { return view_; }

    // The web content's events, as the view reports them.
    bool onNavigationRequest(const QUrl& url);
    void onPageStarted(const QUrl& url);
    void onProgress(int percent);
    void onPageFinished(const QUrl& url);
    // Hands the outcome to the owner (the result dialog's "返回").
    void finish(bool success);

private:
    // The view in frame, with its own profile, settings and handlers, loaded
    // by the caller; null when the web engine is missing.
    veneer::WebSurface* setupWebView(QWidget* frame);
    void checkCallbackUrl(const QUrl& url);
    void handleCallback(const QString& url);
    void showResultDialog(bool success);
    void showExitConfirmDialog();
    QWidget* overlay(bool closesOnTap);
    void refreshLoading();

    KycWebPolicy policy_;
    std::function<void(bool)> onResult_;
    bool isLoading_ = true;
    double progress_ = 0.0;
    veneer::WebSurface* view_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QWidget* cover_ = nullptr;
};

} // namespace kyc
