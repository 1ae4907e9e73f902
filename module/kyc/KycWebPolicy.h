#pragma once
// The verification web page's decisions, without a web view: which
// navigations are the provider sending the user back (and whether the
// verification was submitted), which are dropped, which origin may use the
// camera and microphone, the user agent and the script that keeps the
// provider's flow in one window.
#include <QString>
#include <QUrl>

namespace kyc {

struct KycWebPolicy {
    QString sessionUrl;
    QString callbackUrl;
    // The product web app's domain ("app.tolvana.app"); a setting.
    QString productDomain;

    enum class Navigation { allow, prevent, callback };

    static const QString kUserAgent;
    static const QString kLinkScript;

    bool isCallbackUrl(const QString& url) const;
    Navigation navigation(const QString& url) const;
    // True when the callback address says the verification was submitted.
    static bool callbackSucceeded(const QString& url);
    // Whether a navigation stays on the verification provider's site.
    bool onVerificationSite(const QUrl& url) const;
    // Camera and microphone go only to the verification page's own origin.
    bool grantsMedia(const QUrl& origin) const;
    // An address as the log shows it: no query or fragment, which may carry the session.
    static QString forLog(const QString& url);
};

} // namespace kyc
