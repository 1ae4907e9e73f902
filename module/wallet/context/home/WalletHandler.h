#pragma once
// The wallet home: which wallet is shown, the chain filter, the balance lines
// with their prices, values and total, and the home banners. Remembers the
// choices in the preferences "defaultType", "defaultAccount" and
// "defaultChain", and keeps the engine's currentAccount for the other wallet
// screens. UI thread only.
#include "wallet/model/state/Wallet.h"
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/service/feature/BrindleStore.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class AccountService;
class BalanceService;
class ChainService;
class MarketService;
class ServiceAPi;
struct StaticTableCoin;
namespace base {
class Decimal;
}
namespace veneer {
class EngineContext;
}

using WalletStore = brindle::Store<Wallet, WalletAction>;

class WalletHandler {
public:
    struct Ports {
        AccountService& accountService;
        ChainService& chainService;
        MarketService& marketService;
        BalanceService& balanceService;
        std::function<QList<StaticTableCoin>()> coins; // the static coin table
        ServiceAPi* api = nullptr; // banners and dapps; none: nothing to load
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const { return PortsCheck()("coins", coins)("api", api).unwired(); }
    };

    WalletHandler(std::shared_ptr<WalletStore> store, Ports ports);
    ~WalletHandler();
    WalletHandler(const WalletHandler&) = delete;
    WalletHandler& operator=(const WalletHandler&) = delete;
    static std::shared_ptr<WalletStore> makeStore(brindle::RebuildScheduler* scheduler = nullptr);

    // The wallet last chosen by initialise in this engine.
    static std::optional<AccountBean> currentAccount(veneer::EngineContext* engine = nullptr);

    const Wallet& state() { return store_->state(); }
    QCoro::Task<void> initialise(std::optional<AccountBean> account = std::nullopt);
    QCoro::Task<void> fetchHomeBanner();
    QCoro::Task<void> initDapp();
    // Cached lines, then the chains' balances, then the refreshed lines;
    // loading is true from the start to the end, and cleared also when a
    // step failed (the failure then fails the refresh).
    QCoro::Task<void> fetchOwnBalance();
    QCoro::Task<void> fetchBalance();
    int sortAsset(const AssetBean& a, const AssetBean& b) const;
    // The shown account's lines of the balance cache on the chain (-1: every
    // chain), priced and valued as the home shows them and in its order.
    QCoro::Task<QList<AssetBean>> balanceLines(qint64 cId);
    QCoro::Task<AccountBean> changeType(int type);
    QCoro::Task<bool> checkAccount(std::optional<AccountBean> account);
    QCoro::Task<void> changeAccount(AccountBean account);
    QCoro::Task<QList<AccountBean>> getAccountList();
    QCoro::Task<void> changeChain(std::shared_ptr<ChainBean> chain);
    QCoro::Task<void> checkChain();
    QCoro::Task<void> refreshAfterSettings();
    QCoro::Task<void> refreshMarketAndBalance();
    QList<std::shared_ptr<ChainBean>> getChainList() const;
    QString marketMark() const;
    bool parseQrcode() const { return false; }

private:
    // The lines of the balance cache; loading stays on when the refresh goes on.
    QCoro::Task<void> fetchBalanceLines(bool refreshGoesOn);
    // The lines as balanceLines gives them; total (when given) is what they are worth together.
    QCoro::Task<QList<AssetBean>> pricedLines(qint64 cId, base::Decimal* total);

    std::shared_ptr<WalletStore> store_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    std::weak_ptr<veneer::EngineContext> engine_;
    // Cleared when the handler goes: a load it started without awaiting (a
    // changed account) ends at its next step instead of touching the handler.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Held only by the handler: the account service's reload listener goes with it.
    std::shared_ptr<int> reloadToken_ = std::make_shared<int>(0);
    // The coin table of the last load and its coins by name, made again only
    // when the table has changed.
    struct CoinNames;
    std::unique_ptr<CoinNames> coinNames_;
};
