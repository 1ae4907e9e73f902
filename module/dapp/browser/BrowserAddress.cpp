#include "BrowserAddress.h"

namespace browser::address {

bool isLocalizedContent(const QUrl& url)
{
    static const QStringList local { "file", "chrome", "data", "javascript", "about" };
    return local.contains(url.scheme());
}

bool urlIsSecure(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") || isLocalizedContent(url);
}

bool isForeignScheme(const QUrl& url)
{
    return !url.scheme().isEmpty() && url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")
        && !isLocalizedContent(url);
}

std::optional<QString> fromUrlInput(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")))
        return text;
    return searchEngineList().at(0).searchUrl + QString::fromUtf8(QUrl::toPercentEncoding(text));
}

std::optional<QUrl> fromDialogText(const std::optional<QString>& text, const BrowserSettings& settings)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl parsed(*text, QUrl::StrictMode);
    if (parsed.isValid() && parsed.scheme().startsWith(QLatin1String("http")))
        return parsed;
    if (text->contains(QLatin1Char('.')))
        return QUrl(QStringLiteral("https://") + *text);
    return QUrl(settings.searchEngine.searchUrl + QString::fromUtf8(QUrl::toPercentEncoding(*text)));
}

QString errorPage(const QUrl& failed, const QString& description)
{
    return QStringLiteral(
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"UTF-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, user-scalable=no, initial-scale=1.0, "
        "maximum-scale=1.0, minimum-scale=1.0\"><meta http-equiv=\"X-UA-Compatible\" content=\"ie=edge\">"
        "<style>body{font-family:sans-serif;padding:24px}.interstitial-wrapper{box-sizing:border-box;"
        "font-size:1em;line-height:1.6em;margin:0 auto 0;max-width:600px;width:100%}</style></head><body>"
        "<div class=\"interstitial-wrapper\"><h1>Website not available</h1>"
        "<p>Could not load web pages at <strong>%1</strong> because:</p><p>%2</p></div></body></html>")
        .arg(failed.toString().toHtmlEscaped(), description.toHtmlEscaped());
}

std::optional<QUrl> iconFor(const std::optional<QUrl>& favicon, const std::optional<QUrl>& pageUrl)
{
    if (favicon)
        return favicon;
    if (pageUrl && (pageUrl->scheme() == QLatin1String("http") || pageUrl->scheme() == QLatin1String("https")))
        return QUrl(pageUrl->adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString()
            + QStringLiteral("/favicon.ico"));
    return std::nullopt;
}

} // namespace browser::address
