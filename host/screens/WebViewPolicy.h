#pragma once
// The web view screen's decisions, apart from the widget: what to load, which
// navigations to allow, when a failed load is worth an alert and when the
// screen offers its own close button.
#include <QString>
#include <QUrl>

class WebViewPolicy {
public:
    enum class Content { Html, Url, Nothing };
    enum class LoadEnd { Succeeded, Failed, Stopped };

    // HTML text wins over an address; an address the view may not load counts as none.
    static Content contentFor(const QString& htmlContent, const QString& webUrl);
    // The base address of HTML text: none when baseUrl is empty, so relative links stay unresolved.
    static QUrl baseUrlFor(const QString& baseUrl);
    // Pages may go to web addresses only: no local files, scripts or other programs.
    static bool isLoadableUrl(const QUrl& url);
    // Whether a navigation of the page (a link, a script, a redirect) may go ahead.
    static bool allowsNavigation(const QUrl& url, bool isInitialHtmlLoad);
    // A load that was stopped (replaced by a newer one, or cancelled) is not an error.
    static bool shouldAlert(LoadEnd end) { return end == LoadEnd::Failed; }
    static bool isHttpErrorStatus(int status) { return status >= 400 && status <= 599; }
    // "关闭" only when the screen sits in a navigation controller that was presented.
    static bool hasCloseButton(bool inNavigationController, bool navigationControllerPresented)
    {
        return inNavigationController && navigationControllerPresented;
    }
};
