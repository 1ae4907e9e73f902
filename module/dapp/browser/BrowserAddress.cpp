#include "BrowserAddress.h"

#include "kit/ThemeColorData.h"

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

QString errorReasonKey(int errorCode)
{
    switch (qAbs(errorCode)) {
    case 102: // connection refused
    case 109: // address unreachable
        return QStringLiteral("browser.error.refused");
    case 105: // name not resolved
    case 137: // name resolution failed
        return QStringLiteral("browser.error.notFound");
    case 7: // timed out
    case 118: // connection timed out
        return QStringLiteral("browser.error.timedOut");
    case 106: // internet disconnected
        return QStringLiteral("browser.error.offline");
    default:
        return QStringLiteral("browser.error.other");
    }
}

int backSteps(const QList<QUrl>& behind, const std::optional<QUrl>& failed)
{
    qsizetype skipped = 0;
    if (failed) {
        const auto same = [&](const QUrl& url) {
            return url.scheme() == QLatin1String("data")
                || url.adjusted(QUrl::StripTrailingSlash) == failed->adjusted(QUrl::StripTrailingSlash);
        };
        while (skipped < behind.size() && same(behind.at(skipped)))
            ++skipped;
    }
    return skipped < behind.size() ? int(skipped + 1) : 0;
}

QString errorPage(const QUrl& failed, const ErrorTexts& texts)
{
    const QString address = failed.toString();
    return QStringLiteral(
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"UTF-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, user-scalable=no, initial-scale=1.0, "
        "maximum-scale=1.0, minimum-scale=1.0\"><meta http-equiv=\"X-UA-Compatible\" content=\"ie=edge\">"
        "<style>body{font-family:sans-serif;padding:24px}.interstitial-wrapper{box-sizing:border-box;"
        "font-size:1em;line-height:1.6em;margin:0 auto 0;max-width:600px;width:100%}"
        "#retry{display:inline-block;margin-top:16px;padding:8px 24px;border-radius:18px;background:%7;"
        "color:%8;text-decoration:none}</style></head><body>"
        "<div class=\"interstitial-wrapper\"><h1>%1</h1><p>%2 <strong>%3</strong></p><p>%4</p>"
        "<a id=\"retry\" href=\"%5\">%6</a></div></body></html>")
        .arg(texts.title.toHtmlEscaped(), texts.cannotLoad.toHtmlEscaped(), address.toHtmlEscaped(),
            texts.reason.toHtmlEscaped(), address.toHtmlEscaped(), texts.retry.toHtmlEscaped(),
            kit::CTheme::defaultTheme().accent().name(), kit::CTheme::defaultTheme().white().name());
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
