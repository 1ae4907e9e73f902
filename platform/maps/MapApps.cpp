#include "maps/MapApps.h"

#include "os/Config.h"

#include <QDesktopServices>
#include <QUrlQuery>
#include <optional>

namespace maps {
namespace {

struct State {
    MapApps::Opener opener;
    std::optional<QStringList> schemes;
};

State& state()
{
    static State s;
    return s;
}

QStringList installedSchemes()
{
    if (state().schemes)
        return *state().schemes;
    return Config::instance().value(QStringLiteral("maps.installedSchemes")).toStringList();
}

} // namespace

bool MapApps::canOpenURL(const QUrl& url)
{
    return url.isValid() && installedSchemes().contains(url.scheme(), Qt::CaseInsensitive);
}

void MapApps::openURL(const QUrl& url, const std::function<void(bool)>& completion)
{
    bool ok = false;
    if (url.isValid() && !url.scheme().isEmpty())
        ok = state().opener ? state().opener(url) : QDesktopServices::openUrl(url);
    if (completion)
        completion(ok);
}

QUrl MapApps::mapItemUrl(const MapItem& item, const MapLaunchOptions& options)
{
    const QString point
        = QStringLiteral("%1,%2").arg(item.coordinate.latitude, 0, 'f', 6).arg(item.coordinate.longitude, 0, 'f', 6);
    QUrl url(QStringLiteral("geo:") + point);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QStringLiteral("%1(%2)").arg(point, item.name));
    query.addQueryItem(QStringLiteral("maptype"), options.mapType);
    query.addQueryItem(QStringLiteral("traffic"), options.showsTraffic ? QStringLiteral("1") : QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("dirflg"), options.directionsMode);
    url.setQuery(query);
    return url;
}

bool MapApps::openInMaps(const MapItem& item, const MapLaunchOptions& options)
{
    if (!item.coordinate.isValid())
        return false;
    bool ok = false;
    openURL(mapItemUrl(item, options), [&ok](bool success) { ok = success; });
    return ok;
}

void MapApps::setOpener(Opener opener)
{
    state().opener = std::move(opener);
}

void MapApps::setInstalledSchemes(const QStringList& schemes)
{
    state().schemes = schemes;
}

void MapApps::reset()
{
    state() = State {};
}

} // namespace maps
