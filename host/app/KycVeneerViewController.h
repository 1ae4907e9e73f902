#pragma once
// A screen host for the module's KYC page on the cached engine of type 6: it
// hands the session to the page ("initKycParams") and reports the outcome to
// onKycComplete. No screen of the host opens it; it is there for a caller that
// wants the module's own KYC page. Main thread only.
#include "app/VeneerViewController.h"
#include "veneer/MethodChannel.h"

#include <functional>
#include <optional>

class KycVeneerViewController : public VeneerViewController {
    Q_OBJECT
public:
    static constexpr const char* kChannel = "com.oru.chat/kyc";
    static constexpr int kEntryType = 6;

    // A null callbackUrl takes the configured default ("startup.kycCallbackUrl").
    static KycVeneerViewController* createWithSessionUrl(
        const QString& sessionUrl, const QString& orderNo, const QString& callbackUrl);
    static KycVeneerViewController* presentFrom(ViewController* presenter, const QString& sessionUrl,
        const QString& orderNo, const QString& callbackUrl,
        std::function<void(bool success, const QString& orderNo)> completion);
    ~KycVeneerViewController() override;

    QString sessionUrl() const { return sessionUrl_; }
    QString orderNo() const { return orderNo_; }
    QString callbackUrl() const { return callbackUrl_; }
    std::function<void(bool success, const QString& orderNo)> onKycComplete;

protected:
    void viewDidLoad() override;

private:
    KycVeneerViewController(
        std::shared_ptr<veneer::Engine> engine, QString sessionUrl, QString orderNo, QString callbackUrl);
    void handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply reply);

    QString sessionUrl_;
    QString orderNo_;
    QString callbackUrl_;
    std::optional<veneer::MethodChannel> methodChannel_;
};
