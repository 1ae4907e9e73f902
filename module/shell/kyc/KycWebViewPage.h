#pragma once
// The identity-verification web page's place in the KYC engine. The page
// itself (a web view on the session address that watches for the callback
// address) comes with the identity-verification screens; until then this
// holds the two addresses and reports the result once.
#include <QWidget>
#include <functional>

namespace shell {

class KycWebViewPage : public QWidget {
public:
    KycWebViewPage(QString sessionUrl, QString callbackUrl, std::function<void(bool)> onResult, QWidget* parent = nullptr);

    QString sessionUrl() const { return sessionUrl_; }
    QString callbackUrl() const { return callbackUrl_; }
    // The user leaves the page with this result; only the first call counts.
    void finish(bool success);

private:
    QString sessionUrl_;
    QString callbackUrl_;
    std::function<void(bool)> onResult_;
};

} // namespace shell
