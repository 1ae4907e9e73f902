#include "screens/MapNaviUtils.h"

#include "maps/MapKit.h"
#include "os/Config.h"
#include "os/Log.h"

#include <QUrl>

namespace {

QString setting(const char* key)
{
    return Config::instance().string(QStringLiteral("maps.navi.") + QLatin1String(key));
}

QString fixed(double value)
{
    return QString::number(value, 'f', 6);
}

// The whole link made safe for a URL: characters outside those allowed in a
// query become %XX, so a place name cannot break the link apart.
QString encodeQueryText(const QString& text)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(text, QByteArray("!$&'()*+,-./:;=?@_~")));
}

bool installed(const char* scheme)
{
    maps::MapKit* kit = maps::kit();
    const bool yes = kit && kit->canOpenURL(QUrl(QString::fromLatin1(scheme)));
    Log::info(QStringLiteral("[MapNaviUtils] %1 已安装？%2").arg(QLatin1String(scheme)).arg(int(yes)));
    return yes;
}

} // namespace

QString MapNaviUtils::tencentNaviUrl(double dlat, double dlon, const QString& dname, bool app)
{
    const QString query = QStringLiteral("marker=coord:%1,%2;title:%3;addr:%4&referer=%5")
                              .arg(fixed(dlat), fixed(dlon), dname, dname, setting("tencentReferer"));
    return app ? QStringLiteral("qqmap://map/marker?") + query
               : setting("tencentWebBase") + QStringLiteral("/uri/v1/marker?") + query;
}

QString MapNaviUtils::baiduNaviUrl(double dlat, double dlon, const QString& dname, bool app)
{
    if (app)
        return QStringLiteral("baidumap://map/navi?location=%1,%2&coord_type=gcj02&type=BLK@&src=%3")
            .arg(fixed(dlat), fixed(dlon), setting("baiduSourceId"));
    return setting("baiduWebBase")
        + QStringLiteral("/marker?location=%1,%2&title=%3&content=%4&output=html")
              .arg(fixed(dlat), fixed(dlon), dname, dname);
}

QString MapNaviUtils::gaoDeNaviUrl(double dlat, double dlon, const QString& dname, bool app)
{
    if (app)
        return QStringLiteral("iosamap://viewMap?sourceApplication=%1&poiname=%2&lat=%3&lon=%4&dev=1")
            .arg(setting("displayName"), dname, fixed(dlat), fixed(dlon));
    return setting("gaodeWebBase")
        + QStringLiteral("/marker?position=%1,%2&name=%3&coordinate=gaode&src=%4&callnative=0")
              .arg(fixed(dlat), fixed(dlon), dname, setting("displayName"));
}

void MapNaviUtils::openTencentNavi(double dlat, double dlon, const QString& dname)
{
    openURL(encodeQueryText(tencentNaviUrl(dlat, dlon, dname, installed("qqmap://"))));
}

void MapNaviUtils::openBaiduNavi(double dlat, double dlon, const QString& dname)
{
    openURL(encodeQueryText(baiduNaviUrl(dlat, dlon, dname, installed("baidumap://map"))));
}

void MapNaviUtils::openGaoDeNavi(double dlat, double dlon, const QString& dname)
{
    openURL(encodeQueryText(gaoDeNaviUrl(dlat, dlon, dname, installed("iosamap://"))));
}

void MapNaviUtils::openAppleMap(
    const maps::GeoCoordinate&, const maps::GeoCoordinate& destCoor, const QString& destName)
{
    if (maps::MapKit* kit = maps::kit())
        kit->openInMaps({ destCoor, destName }, maps::MapLaunchOptions {});
}

void MapNaviUtils::openURL(const QString& urlText)
{
    const QUrl url = QUrl::fromEncoded(urlText.toUtf8(), QUrl::StrictMode);
    const auto done = [urlText](bool success) {
        Log::info(
            QStringLiteral("[MapNaviUtils-openURL]scheme=%1调用结束，成功了吗？%2").arg(urlText).arg(int(success)));
    };
    if (maps::MapKit* kit = maps::kit())
        kit->openURL(url, done);
    else
        done(false);
}
