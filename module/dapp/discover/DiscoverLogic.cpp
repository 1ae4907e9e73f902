#include "DiscoverLogic.h"

#include "os/Config.h"
#include "wallet/screens/HomePageLogic.h"

#include <QJsonDocument>
#include <QUrl>

namespace discover {

std::optional<QString> field(const QJsonObject& record, const QString& camel, const QString& snake)
{
    for (const QString& key : { camel, snake }) {
        if (key.isEmpty() || !record.contains(key))
            continue;
        const QJsonValue v = record.value(key);
        if (v.isNull() || v.isUndefined())
            return std::nullopt;
        if (v.isString())
            return v.toString();
        if (v.isDouble())
            return QString::number(v.toDouble(), 'g', 17);
        if (v.isBool())
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

std::optional<QString> forwardAddress(const QString& typed)
{
    if (typed.startsWith(QLatin1String("http")))
        return typed;
    if (typed.isEmpty())
        return std::nullopt;
    // The web search's host is configuration, as the browser's engines are.
    return Config::instance().string(QStringLiteral("browser.search.google.searchUrl"), kSearchAddress)
        + QString::fromUtf8(QUrl::toPercentEncoding(typed));
}

Tap itemTap(const std::optional<QString>& url, const std::optional<QString>& urlType, bool itemRow)
{
    if (!url || url->isEmpty())
        return Tap::Nothing;
    if (!url->startsWith(QLatin1String("http")))
        return Tap::ComingSoon;
    if (itemRow && urlType == QStringLiteral("4"))
        return Tap::External;
    return Tap::Open;
}

std::optional<Target> target(
    const QList<std::shared_ptr<ChainBean>>& chains, const std::optional<AccountBean>& account, qint64 firstNetwork)
{
    const std::optional<HomePageLogic::DappTarget> found = HomePageLogic::dappTarget(chains, account, firstNetwork);
    if (!found)
        return std::nullopt;
    return Target { found->chain, found->address };
}

} // namespace discover
