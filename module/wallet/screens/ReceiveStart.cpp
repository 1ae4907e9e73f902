#include "ReceiveStart.h"

#include "HomePageLogic.h"
#include "wallet/context/home/WalletHandler.h"

namespace {
using MultiPtr = std::shared_ptr<MutilChainAssetBean>;
}

QCoro::Task<void> ReceiveStart::run(
    QPointer<QWidget> context, WalletScreenPorts ports, WalletHandler* wallet, ChainService* chains)
{
    if (!context || !wallet || !wallet->state().account || !ports.openRoute)
        co_return;
    const Wallet& state = wallet->state();
    ChainMap map;
    if (chains) {
        for (const std::shared_ptr<ChainBean>& chain : chains->chains())
            map.insert(chain->cId, chain);
    }
    QList<MultiPtr> entries;
    for (MutilChainAssetBean& entry : MutilChainUtils::cover2MutilChain(state.balanceList, map)) {
        if (entry.assets.size() == 1) {
            const std::shared_ptr<AddressBean> a = HomePageLogic::addressOn(state.account, entry.cId);
            entry.address = a ? std::optional<QString>(a->address) : std::nullopt;
        }
        entries << std::make_shared<MutilChainAssetBean>(std::move(entry));
    }
    const QVariant chosen = co_await ports.openRoute(
        QStringLiteral("/receive_select_coin_chain"), RouteArguments::list({ entries, *state.account }));
    if (!context)
        co_return;
    if (chosen.metaType() == QMetaType::fromType<std::shared_ptr<AddressBean>>()) {
        co_await ports.openRoute(
            QStringLiteral("/receive"), RouteArguments::of(chosen.value<std::shared_ptr<AddressBean>>()));
        co_return;
    }
    const MultiPtr entry = chosen.value<MultiPtr>();
    if (!entry || !wallet->state().account)
        co_return;
    std::shared_ptr<AddressBean> address;
    for (const std::shared_ptr<AddressBean>& a : *wallet->state().account->addresses) {
        if (a->cId == entry->cId && entry->address && a->address == *entry->address)
            address = a;
    }
    std::optional<AssetBean> asset;
    for (const AssetBean& line : wallet->state().balanceList) {
        if (line.cId == entry->cId && line.name == entry->name)
            asset = line;
    }
    if (!address || !asset)
        co_return;
    co_await ports.openRoute(QStringLiteral("/receive"), RouteArguments::list({ address, *asset }));
}
