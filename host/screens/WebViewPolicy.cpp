#include "screens/WebViewPolicy.h"

WebViewPolicy::Content WebViewPolicy::contentFor(const QString& htmlContent, const QString& webUrl)
{
    if (!htmlContent.isEmpty())
        return Content::Html;
    if (!webUrl.isEmpty() && isLoadableUrl(QUrl(webUrl, QUrl::StrictMode)))
        return Content::Url;
    return Content::Nothing;
}

QUrl WebViewPolicy::baseUrlFor(const QString& baseUrl)
{
    if (baseUrl.isEmpty())
        return {};
    const QUrl url(baseUrl, QUrl::StrictMode);
    return isLoadableUrl(url) ? url : QUrl();
}

bool WebViewPolicy::isLoadableUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool WebViewPolicy::allowsNavigation(const QUrl& url, bool isInitialHtmlLoad)
{
    if (isLoadableUrl(url))
        return true;
    // Empty frames are harmless; HTML text itself arrives as a data address.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("about"))
        return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
    return isInitialHtmlLoad && scheme == QLatin1String("data");
}
