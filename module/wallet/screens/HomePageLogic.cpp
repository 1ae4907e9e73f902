#include "HomePageLogic.h"

#include "wallet/core/WalletCoreError.h"
#include "wallet/screenutils/Utils.h"

#include <algorithm>

QList<qint64> HomePageLogic::pickerChainIds(const QList<qint64>& cIds, const ChainLookup& chainOf, bool dropUnknown)
{
    QList<std::pair<qint64, qint64>> ordered; // (order value, row id)
    for (const qint64 id : cIds) {
        if (std::any_of(ordered.cbegin(), ordered.cend(), [id](const auto& o) { return o.second == id; }))
            continue;
        const std::shared_ptr<ChainBean> chain = chainOf ? chainOf(id) : nullptr;
        if (!chain && dropUnknown)
            continue;
        ordered.append({ chain ? chain->orderBy : kUnknownOrder, id });
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<qint64> ids { -1 };
    for (const auto& o : ordered)
        ids << o.second;
    return ids;
}

QList<qint64> HomePageLogic::tokenChainIds(const QList<qint64>& cIds, const ChainLookup& chainOf)
{
    QList<qint64> taking;
    for (const qint64 id : cIds) {
        const std::shared_ptr<ChainBean> chain = chainOf ? chainOf(id) : nullptr;
        if (chain && chain->takesTokens())
            taking << id;
    }
    QList<qint64> ids = pickerChainIds(taking, chainOf, true);
    ids.removeFirst(); // no all-chains row
    return ids;
}

QList<MutilChainAssetBean> HomePageLogic::rows(
    const QList<AssetBean>& lines, const QString& search, const ChainMap& chains)
{
    if (search.isEmpty())
        return MutilChainUtils::cover2MutilChain(lines, chains);
    const QString wanted = search.toLower();
    QList<AssetBean> kept;
    for (const AssetBean& line : lines) {
        if (line.name.toLower().contains(wanted))
            kept << line;
    }
    return MutilChainUtils::cover2MutilChain(kept, chains);
}

HomePageLogic::Scanned HomePageLogic::scanned(const QString& text, const QList<std::shared_ptr<ChainBean>>& chains,
    const QList<qint64>& accountChainIds, const AddressCheck& isValid)
{
    Scanned found;
    found.address = Utils::formatQrcodeAddress(text);
    std::optional<qint64> type;
    QList<qint64> tried;
    for (const std::shared_ptr<ChainBean>& chain : chains) {
        if (!chain || tried.contains(chain->chainId))
            continue;
        tried << chain->chainId;
        if (isValid && isValid(found.address, int(chain->chainId)))
            type = chain->chainId;
    }
    if (!type)
        throw WalletCoreError(QString::fromUtf8(kUnsupportedAddress));
    const bool held = std::any_of(chains.cbegin(), chains.cend(), [&](const std::shared_ptr<ChainBean>& chain) {
        return chain && chain->chainId == *type && accountChainIds.contains(chain->cId);
    });
    if (!held)
        throw WalletCoreError(QString::fromUtf8(kNoNetworkAddress));
    found.coinType = *type;
    return found;
}

QString HomePageLogic::bannerUrl(const BannerBean& banner)
{
    return banner.json.value(QStringLiteral("url")).toString();
}

QString HomePageLogic::bannerImage(const BannerBean& banner)
{
    return banner.json.value(QStringLiteral("imgUrl")).toString();
}

HomePageLogic::BannerTarget HomePageLogic::bannerTarget(const BannerBean& banner)
{
    const QString url = bannerUrl(banner);
    if (!url.startsWith(QLatin1String("http")))
        return BannerTarget::None;
    const QJsonValue type = banner.json.value(QStringLiteral("urlType"));
    const QString typeText = type.isDouble() ? QString::number(type.toInt()) : type.toString();
    if (typeText == QLatin1String("4") || !url.startsWith(QLatin1String("https://")))
        return BannerTarget::ExternalBrowser;
    return BannerTarget::DappBrowser;
}

std::optional<HomePageLogic::DappTarget> HomePageLogic::dappTarget(
    const QList<std::shared_ptr<ChainBean>>& chains, const std::optional<AccountBean>& account, qint64 firstNetwork)
{
    for (const auto& [family, network] :
        { std::pair<qint64, qint64> { 60, firstNetwork }, std::pair<qint64, qint64> { 501, 101 } }) {
        for (const std::shared_ptr<ChainBean>& chain : chains) {
            if (!chain || chain->chainId != family || chain->networkId != network)
                continue;
            if (std::shared_ptr<AddressBean> address = addressOn(account, chain->cId))
                return DappTarget { chain, address };
            break;
        }
    }
    return std::nullopt;
}

bool HomePageLogic::isWalletConnectUri(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("wc:")) && t.contains(QLatin1Char('@'));
}

std::optional<HomePageLogic::DappTarget> HomePageLogic::walletConnectTarget(
    const QList<std::shared_ptr<ChainBean>>& chains, const std::optional<AccountBean>& account,
    const std::shared_ptr<ChainBean>& current)
{
    if (current && current->chainId == 60) {
        if (std::shared_ptr<AddressBean> address = addressOn(account, current->cId))
            return DappTarget { current, address };
    }
    std::optional<DappTarget> first;
    for (const std::shared_ptr<ChainBean>& chain : chains) {
        if (!chain || chain->chainId != 60)
            continue;
        std::shared_ptr<AddressBean> address = addressOn(account, chain->cId);
        if (!address)
            continue;
        if (chain->networkId == 56)
            return DappTarget { chain, address };
        if (!first)
            first = DappTarget { chain, address };
    }
    return first;
}

QString HomePageLogic::totalText(const QString& mark, const std::optional<QString>& total)
{
    return mark + QLatin1Char(' ') + (total ? *total : QStringLiteral("0.00"));
}

std::shared_ptr<AddressBean> HomePageLogic::addressOn(const std::optional<AccountBean>& account, qint64 cId)
{
    if (!account || !account->addresses)
        return nullptr;
    for (const std::shared_ptr<AddressBean>& a : *account->addresses) {
        if (a && a->cId == cId)
            return a;
    }
    return nullptr;
}

std::shared_ptr<AddressBean> HomePageLogic::addressById(const std::optional<AccountBean>& account, qint64 aaId)
{
    if (!account || !account->addresses)
        return nullptr;
    for (const std::shared_ptr<AddressBean>& a : *account->addresses) {
        if (a && a->aaId == aaId)
            return a;
    }
    return nullptr;
}
