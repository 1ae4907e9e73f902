#include "kyc/KycWebPolicy.h"

#include <QUrlQuery>

namespace kyc {

const QString KycWebPolicy::kUserAgent = QStringLiteral("Mozilla/5.0 (Linux; Android 10; Mobile) AppleWebKit/537.36 "
                                                        "(KHTML, like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36");

const QString KycWebPolicy::kLinkScript = QStringLiteral(R"JS((function() {
  window.open = function(url) { if (url) { window.location.href = url; } return null; };
  if (!window.__kycLinks) {
    window.__kycLinks = true;
    document.addEventListener('click', function(e) {
      var el = e.target;
      while (el && el.tagName !== 'A') { el = el.parentElement; }
      if (el && el.getAttribute('target') === '_blank' && el.getAttribute('href')) {
        e.preventDefault();
        e.stopPropagation();
        window.location.href = el.href;
      }
    }, true);
  }
  var links = document.querySelectorAll('a[target="_blank"]');
  for (var i = 0; i < links.length; i++) { links[i].removeAttribute('target'); }
})();)JS");

bool KycWebPolicy::isCallbackUrl(const QString& url) const
{
    if (url.startsWith(QLatin1String("tolvana://")) || url.startsWith(QLatin1String("sparrowtalk://")))
        return true;
    if (!callbackUrl.isEmpty() && url.startsWith(callbackUrl))
        return true;
    // The product's own pages only: the domain must be the address's host,
    // not a text anywhere in it (another site's query could carry it).
    const QUrl parsed(url);
    const QString host = parsed.host().toLower();
    const QString domain = productDomain.toLower();
    const bool onProduct = !domain.isEmpty() && (host == domain || host.endsWith(QLatin1Char('.') + domain))
        && (parsed.scheme() == QLatin1String("https") || parsed.scheme() == QLatin1String("http"));
    return onProduct
        && (parsed.path().contains(QLatin1String("Kyc")) || parsed.fragment().contains(QLatin1String("Kyc")));
}

KycWebPolicy::Navigation KycWebPolicy::navigation(const QString& url) const
{
    if (isCallbackUrl(url))
        return Navigation::callback;
    for (const char* blocked : { "intent://", "market://", "tel:", "mailto:" }) {
        if (url.startsWith(QLatin1String(blocked)))
            return Navigation::prevent;
    }
    return onVerificationSite(QUrl(url)) ? Navigation::allow : Navigation::prevent;
}

bool KycWebPolicy::onVerificationSite(const QUrl& url) const
{
    // The page stays on the provider's site: the session's host or another
    // host of the same domain (its last two labels), over the session's scheme.
    if (url.scheme() == QLatin1String("about"))
        return true;
    const QUrl session(sessionUrl);
    const QString host = url.host().toLower();
    const QString sessionHost = session.host().toLower();
    if (host.isEmpty() || sessionHost.isEmpty())
        return false;
    if (url.scheme() != session.scheme() && url.scheme() != QLatin1String("https"))
        return false;
    if (host == sessionHost)
        return true;
    const QStringList labels = sessionHost.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    const QString domain = labels.mid(labels.size() - 2).join(QLatin1Char('.'));
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

bool KycWebPolicy::callbackSucceeded(const QString& url)
{
    const QUrlQuery query(QUrl(url).query());
    if (query.queryItemValue(QStringLiteral("success")) == QLatin1String("true"))
        return true;
    if (query.queryItemValue(QStringLiteral("status")) == QLatin1String("success"))
        return true;
    return url.contains(QLatin1String("ifFromKyc=1"));
}

bool KycWebPolicy::grantsMedia(const QUrl& origin) const
{
    const QUrl session(sessionUrl);
    const auto port = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("http") ? 80 : 443); };
    return session.isValid() && !session.host().isEmpty() && origin.scheme() == session.scheme()
        && origin.host().compare(session.host(), Qt::CaseInsensitive) == 0 && port(origin) == port(session);
}

QString KycWebPolicy::forLog(const QString& url)
{
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace kyc
