#include "WalletHomeActions.h"

#include "kit/ThemeColorData.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/model/MutilChainUtils.h"
#include "wallet/model/state/Wallet.h"
#include "wallet/screens/ScreenParts.h"
#include "wallet/screens/WalletText.h"
#include "wallet/service/ChainService.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

namespace {

ChainMap chainMap(ChainService* chains)
{
    ChainMap map;
    if (chains)
        for (const auto& c : chains->chains())
            map.insert(c->cId, c);
    return map;
}

std::shared_ptr<AddressBean> addressOf(const AccountBean& account, qint64 aaId)
{
    for (const auto& a : *account.addresses)
        if (a->aaId == aaId)
            return a;
    return nullptr;
}

// The home's state when an action can start: a screen, the root app's routes and a wallet shown.
std::optional<Wallet> startingState(
    const QPointer<QWidget>& context, WalletHandler* handler, const WalletScreenPorts& ports)
{
    if (!context || !handler || !ports.openRoute || !handler->state().account)
        return std::nullopt;
    return handler->state();
}

} // namespace

QList<qint64> WalletHomeActions::pickerChainIds(
    QList<qint64> ids, const std::function<std::shared_ptr<ChainBean>(qint64)>& chainOf, bool dropUnknown)
{
    auto orderOf = [&](qint64 cId) {
        const std::shared_ptr<ChainBean> c = chainOf ? chainOf(cId) : nullptr;
        return c ? c->orderBy : qint64(9999);
    };
    if (dropUnknown)
        ids.erase(
            std::remove_if(ids.begin(), ids.end(), [&](qint64 cId) { return !chainOf || !chainOf(cId); }), ids.end());
    std::stable_sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) { return orderOf(a) < orderOf(b); });
    ids.prepend(-1);
    return ids;
}

QCoro::Task<void> WalletHomeActions::send(
    QPointer<QWidget> context, WalletHandler* handler, ChainService* chains, WalletScreenPorts ports)
{
    const std::optional<Wallet> shown = startingState(context, handler, ports);
    if (!shown)
        co_return;
    const Wallet& state = *shown;
    const QList<qint64> wallet
        = ports.walletChainIds ? co_await ports.walletChainIds(state.account->accountId) : QList<qint64>();
    if (!context)
        co_return;
    const QList<qint64> ids
        = pickerChainIds(wallet, [chains](qint64 cId) { return chains ? chains->chainOf(cId) : nullptr; }, true);
    QList<std::shared_ptr<MutilChainAssetBean>> coins;
    for (const MutilChainAssetBean& coin :
        MutilChainUtils::coinsList(state.balanceList, *state.account->addresses, chainMap(chains)))
        coins << std::make_shared<MutilChainAssetBean>(coin);
    const QVariant answer = co_await ports.openRoute(QStringLiteral("/select_coin"),
        RouteArguments::list({ ids, coins, state.chain ? state.chain->cId : qint64(-1) }));
    const auto chosen = answer.value<std::shared_ptr<MutilChainAssetBean>>();
    if (!chosen || chosen->assets.isEmpty() || !context)
        co_return;
    const AssetBean asset = chosen->assets.first();
    const std::shared_ptr<AddressBean> address = addressOf(*state.account, asset.aaId);
    const std::shared_ptr<ChainBean> chain = chains ? chains->chainOf(asset.cId) : nullptr;
    if (!address || !chain)
        co_return;
    co_await ports.openRoute(QStringLiteral("/transfer"), RouteArguments::list({ chain, asset, address, chosen }));
}

QCoro::Task<void> WalletHomeActions::receive(
    QPointer<QWidget> context, WalletHandler* handler, ChainService* chains, WalletScreenPorts ports)
{
    const std::optional<Wallet> shown = startingState(context, handler, ports);
    if (!shown)
        co_return;
    const Wallet& state = *shown;
    QList<std::shared_ptr<MutilChainAssetBean>> entries;
    for (MutilChainAssetBean entry : MutilChainUtils::cover2MutilChain(state.balanceList, chainMap(chains))) {
        if (entry.assets.size() == 1) {
            entry.address.reset();
            for (const auto& a : *state.account->addresses)
                if (a->cId == entry.assets.first().cId)
                    entry.address = a->address;
        }
        entries << std::make_shared<MutilChainAssetBean>(entry);
    }
    const QVariant answer = co_await ports.openRoute(
        QStringLiteral("/receive_select_coin_chain"), RouteArguments::list({ entries, *state.account }));
    if (!context)
        co_return;
    if (const auto entry = answer.value<std::shared_ptr<MutilChainAssetBean>>()) {
        std::shared_ptr<AddressBean> address;
        for (const auto& a : *state.account->addresses)
            if (entry->address && a->address == *entry->address && a->cId == entry->cId)
                address = a;
        std::optional<AssetBean> asset;
        for (const AssetBean& line : state.balanceList)
            if (line.cId == entry->cId && line.name == entry->name)
                asset = line;
        if (address)
            co_await ports.openRoute(QStringLiteral("/receive"), RouteArguments::list({ address, asset }));
        co_return;
    }
    if (const auto address = answer.value<std::shared_ptr<AddressBean>>())
        co_await ports.openRoute(QStringLiteral("/receive"), RouteArguments::of(address));
}

QCoro::Task<void> WalletHomeActions::settings(
    QPointer<QWidget> context, WalletHandler* handler, WalletScreenPorts ports)
{
    if (!context || !handler || !ports.openRoute)
        co_return;
    co_await ports.openRoute(QStringLiteral("/setting"), RouteArguments::of(handler));
    if (context)
        co_await handler->refreshAfterSettings();
}

QWidget* walletActionsRow(
    WalletHandler* handler, ChainService* chains, std::function<WalletScreenPorts(QWidget* row)> portsOf)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("walletActions"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(10);
    QPointer<QWidget> context(row);
    const struct {
        const char* name;
        const char* title;
        int action;
    } buttons[] = {
        // text-check: allow (the wallet catalogue's source key)
        { "walletActions.send", "发送", 0 },
        // text-check: allow (the wallet catalogue's source key)
        { "walletActions.receive", "接收", 1 },
        // text-check: allow (the wallet catalogue's source key)
        { "walletActions.settings", "设置", 2 },
    };
    for (const auto& b : buttons) {
        const int action = b.action;
        auto* button = screenparts::primaryButton(
            i18n(QString::fromUtf8(b.title)),
            [context, handler, chains, portsOf, action] {
                if (!context)
                    return;
                const WalletScreenPorts ports = portsOf(context);
                if (action == 0) {
                    [[maybe_unused]] QCoro::Task<void> t = WalletHomeActions::send(context, handler, chains, ports);
                } else if (action == 1) {
                    [[maybe_unused]] QCoro::Task<void> t = WalletHomeActions::receive(context, handler, chains, ports);
                } else {
                    [[maybe_unused]] QCoro::Task<void> t = WalletHomeActions::settings(context, handler, ports);
                }
            },
            row, QLatin1String(b.name));
        layout->addWidget(button, 1);
    }
    return row;
}
