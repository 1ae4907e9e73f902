#include "WalletHandler.h"

#include "base/Common.h"
#include "base/Decimal.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/context/FeatureStore.h"
#include "wallet/context/Unobserved.h"
#include "wallet/data/api/ServiceAPi.h"
#include "wallet/data/statictable/StaticTableCoin.h"
#include "wallet/model/DappBean.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/MarketService.h"
#include "wallet/service/sdk/EngineScope.h"
#include "wallet/utils/SpUtil.h"

#include <QHash>
#include <QJsonObject>
#include <algorithm>

namespace {

// What the home's order of lines reads of a line.
struct OrderKeys {
    const AssetBean* line = nullptr;
    std::optional<qint64> chainOrder; // none: the chain is not in the catalogue
    double valuation = 0;
    QString amountText;
    double amount = 0;
};

OrderKeys orderKeysOf(const AssetBean& line, const ChainService& chains)
{
    OrderKeys keys;
    keys.line = &line;
    if (const auto chain = chains.chainOf(line.cId))
        keys.chainOrder = chain->orderBy;
    keys.valuation = kit::Common::safeParesDouble(line.valuation);
    const AmountFormatter::Texts amount = line.amount->formatStrings();
    keys.amountText = amount.shown;
    keys.amount = kit::Common::safeParesDouble(amount.trimmed);
    return keys;
}

// The coin before its tokens, USDT first, then the larger order value, the
// chain's order, the larger value, the larger amount, the older row.
int compareOrder(const OrderKeys& x, const OrderKeys& y)
{
    const AssetBean& a = *x.line;
    const AssetBean& b = *y.line;
    if (a.isToken() != b.isToken())
        return a.isToken() ? 1 : -1;
    if (a.symbol == QLatin1String("USDT"))
        return -1;
    if (b.symbol == QLatin1String("USDT"))
        return 1;
    if (a.orderBy != b.orderBy)
        return a.orderBy > b.orderBy ? -1 : 1;
    if (x.chainOrder && y.chainOrder && *x.chainOrder != *y.chainOrder)
        return *x.chainOrder < *y.chainOrder ? -1 : 1;
    if (a.valuation != b.valuation && x.valuation != y.valuation)
        return x.valuation > y.valuation ? -1 : 1;
    if (x.amountText != y.amountText && x.amount != y.amount)
        return x.amount > y.amount ? -1 : 1;
    const qint64 ia = a.balanceId.value_or(999);
    const qint64 ib = b.balanceId.value_or(999);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

} // namespace

struct WalletHandler::CoinNames {
    QList<StaticTableCoin> coins;
    // A line's coin: the first of the table with its name, letter case aside.
    QHash<QString, std::optional<QString>> idByName;

    void update(QList<StaticTableCoin> table)
    {
        const auto sameName = [](const StaticTableCoin& a, const StaticTableCoin& b) {
            return a.logicName == b.logicName && a.coinId == b.coinId;
        };
        // The same shared table is the same table; only another one is compared coin by coin.
        if (table.isSharedWith(coins)
            || std::equal(coins.cbegin(), coins.cend(), table.cbegin(), table.cend(), sameName))
            return;
        idByName.clear();
        for (const StaticTableCoin& c : std::as_const(table)) {
            if (!c.logicName)
                continue;
            QString name = c.logicName->toLower();
            if (!idByName.contains(name))
                idByName.insert(std::move(name), c.coinId);
        }
        coins = std::move(table);
    }
};

namespace {

struct CurrentAccount {
    std::optional<AccountBean> account;
};

CurrentAccount& currentOf(veneer::EngineContext* engine)
{
    return engine->singleton<CurrentAccount>("wallet.currentAccount");
}

// After an await: the handler may have gone meanwhile.
void stillOpen(const std::shared_ptr<bool>& alive)
{
    if (!*alive)
        throw WalletCoreError(QStringLiteral("the wallet home has closed"));
}

bool shows(WalletStore& store, qint64 accountId)
{
    return store.state().account && store.state().account->accountId == accountId;
}

} // namespace

WalletHandler::WalletHandler(std::shared_ptr<WalletStore> store, Ports ports)
    : store_(std::move(store))
    , ports_(std::move(ports))
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
    // A wallet renamed, given a new password or its secret again elsewhere
    // (its own page, an import) shows as its row now stands, without waiting
    // for the next choice of wallet; the other wallet screens read it so too.
    ports_.accountService.addReloadListener(reloadToken_, [this] {
        const std::optional<AccountBean> shown = store_->state().account;
        if (!shown)
            return;
        const std::optional<AccountBean> stored = ports_.accountService.accountOf(shown->accountId);
        if (!stored
            || (stored->accountName == shown->accountName && stored->accountPwd == shown->accountPwd
                && stored->accountContent == shown->accountContent))
            return;
        AccountBean next = *shown;
        next.accountName = stored->accountName;
        next.accountPwd = stored->accountPwd;
        next.accountContent = stored->accountContent;
        if (const std::shared_ptr<veneer::EngineContext> engine = engine_.lock()) {
            std::optional<AccountBean>& current = currentOf(engine.get()).account;
            if (current && current->accountId == next.accountId)
                current = next;
        }
        store_->dispatch(WalletChangeAccount { next });
    });
}

WalletHandler::~WalletHandler()
{
    *alive_ = false;
}

std::shared_ptr<WalletStore> WalletHandler::makeStore(brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<Wallet, WalletAction>(WalletInit(), scheduler);
}

std::optional<AccountBean> WalletHandler::currentAccount(veneer::EngineContext* engine)
{
    if (!engine)
        engine = veneer::EngineContext::current();
    return engine ? currentOf(engine).account : std::nullopt;
}

QCoro::Task<void> WalletHandler::initialise(std::optional<AccountBean> account)
{
    const std::shared_ptr<bool> alive = alive_;
    std::shared_ptr<WalletStore> store = store_;
    auto engine = engine_.lock();
    if (!account) {
        const std::optional<QString> type = co_await walletengine::within(
            engine_, [&] { return getStringFromLocalStorage(QStringLiteral("defaultType"), engine.get()); });
        stillOpen(alive);
        account = co_await changeType(int(kit::Common::safeParesInt(type.value_or(QStringLiteral("0")))));
        stillOpen(alive);
    }
    if (engine)
        currentOf(engine.get()).account = account;
    std::shared_ptr<ChainBean> chain = store->state().chain;
    if (!chain) {
        chain = co_await walletengine::within(engine_, [&] { return ports_.chainService.DefaultChain(); });
        stillOpen(alive);
    }
    store->dispatch(InitialiseWallet { *account, chain });
    co_await fetchOwnBalance();
}

QCoro::Task<void> WalletHandler::fetchHomeBanner()
{
    if (!ports_.api)
        co_return;
    std::shared_ptr<WalletStore> store = store_;
    QList<BannerBean> banners = co_await walletengine::within(engine_, [&] { return ports_.api->getHomeBannerList(); });
    store->dispatch(InitialiseHomeBanner { std::move(banners) });
}

QCoro::Task<void> WalletHandler::initDapp()
{
    if (!ports_.api)
        co_return;
    std::shared_ptr<WalletStore> store = store_;
    const std::optional<QJsonValue> answer
        = co_await walletengine::within(engine_, [&] { return ports_.api->getDappData(); });
    if (answer)
        DappBean::fromJson(answer->toObject()); // read, not kept
    store->dispatch(InitialiseDapp());
}

QCoro::Task<void> WalletHandler::fetchOwnBalance()
{
    const std::shared_ptr<bool> alive = alive_;
    std::shared_ptr<WalletStore> store = store_;
    if (!store->state().account)
        co_return;
    if (!store->state().nftList.isEmpty())
        store->dispatch(NFTUpdated {});
    store->dispatch(UpdatingBalance());
    std::exception_ptr failure;
    try {
        // The cached lines show at once; the spinner runs on while the chains are read.
        co_await fetchBalanceLines(true);
        stillOpen(alive);
        const qint64 readFor = store->state().account->accountId;
        UnreadBalances unread = co_await walletengine::within(
            engine_, [&] { return ports_.balanceService.updateAccountBalance(*store->state().account); });
        stillOpen(alive);
        // Another wallet chosen meanwhile has its own refresh.
        if (!shows(*store, readFor))
            co_return;
        // Balances kept from an earlier read, 0 for a wallet never read, would
        // pass for what the chains hold: the home says they could not be read.
        const QStringList errors = unread.isEmpty() ? QStringList() : QStringList { kBalancesUnread };
        store->dispatch(BalanceErrors { errors, std::move(unread) });
        co_await fetchBalanceLines(false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The refresh ends either way: the lines shown stay, the spinner stops,
        // and the caller learns of the failure (a closed home shows nothing).
        if (*alive && store->state().loading)
            store->dispatch(BalanceUpdated {
                store->state().total_valuation.value_or(QStringLiteral("0.00")), store->state().balanceList });
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> WalletHandler::fetchBalance()
{
    co_await fetchBalanceLines(false);
}

QCoro::Task<void> WalletHandler::fetchBalanceLines(bool refreshGoesOn)
{
    const std::shared_ptr<bool> alive = alive_;
    std::shared_ptr<WalletStore> store = store_;
    const qint64 cId = store->state().chain ? store->state().chain->cId : -1;
    const qint64 readFor = store->state().account.value().accountId;
    base::Decimal total;
    QList<AssetBean> sorted = co_await pricedLines(cId, &total);
    stillOpen(alive);
    // Lines read for a wallet no longer shown would show under the new one's name.
    if (!shows(*store, readFor))
        co_return;
    store->dispatch(BalanceUpdated { total.toFixed(2, base::Decimal::Rounding::HalfAwayFromZero), sorted });
    if (refreshGoesOn)
        store->dispatch(UpdatingBalance());
}

QCoro::Task<QList<AssetBean>> WalletHandler::balanceLines(qint64 cId)
{
    return pricedLines(cId, nullptr);
}

QCoro::Task<QList<AssetBean>> WalletHandler::pricedLines(qint64 cId, base::Decimal* total)
{
    const std::shared_ptr<bool> alive = alive_;
    const AccountBean account = store_->state().account.value();
    QList<AssetBean> lines = co_await walletengine::within(
        engine_, [&] { return ports_.balanceService.getCache(account.accountId, cId); });
    stillOpen(alive);
    QList<StaticTableCoin> coins
        = walletengine::within(engine_, [&] { return ports_.coins ? ports_.coins() : QList<StaticTableCoin>(); });
    if (!coinNames_)
        coinNames_ = std::make_unique<CoinNames>();
    coinNames_->update(std::move(coins));
    const QHash<QString, std::optional<QString>>& coinIdByName = coinNames_->idByName;
    base::Decimal sum;
    for (AssetBean& line : lines) {
        const auto coin = coinIdByName.constFind(line.name.toLower());
        if (coin == coinIdByName.cend() || !*coin)
            continue;
        const QString& coinId = **coin;
        const base::Decimal value = walletengine::within(engine_, [&] {
            line.price = ports_.marketService.getSymbolPrice(coinId);
            return ports_.marketService.symbolValue(
                coinId, base::Decimal::fromUnits(line.amount->value, line.amount->decimals));
        });
        line.valuation = value.toFixed(2, base::Decimal::Rounding::HalfAwayFromZero);
        sum += value;
    }
    if (total)
        *total = sum;
    // What the order reads of a line is read once per line, not once per comparison.
    QList<OrderKeys> keyed;
    keyed.reserve(lines.size());
    for (const AssetBean& line : lines)
        keyed << orderKeysOf(line, ports_.chainService);
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const OrderKeys& a, const OrderKeys& b) { return compareOrder(a, b) < 0; });
    QList<AssetBean> sorted;
    sorted.reserve(keyed.size());
    for (const OrderKeys& k : keyed)
        sorted << std::move(lines[k.line - lines.constData()]);
    co_return sorted;
}

int WalletHandler::sortAsset(const AssetBean& a, const AssetBean& b) const
{
    return compareOrder(orderKeysOf(a, ports_.chainService), orderKeysOf(b, ports_.chainService));
}

QCoro::Task<AccountBean> WalletHandler::changeType(int type)
{
    const std::shared_ptr<bool> alive = alive_;
    std::shared_ptr<WalletStore> store = store_;
    auto engine = engine_.lock();
    AccountBean account
        = co_await walletengine::within(engine_, [&] { return ports_.accountService.getDefaultAccount(); });
    stillOpen(alive);
    co_await walletengine::within(engine_,
        [&] { return putStringToLocalStorage(QStringLiteral("defaultType"), QString::number(type), engine.get()); });
    stillOpen(alive);
    store->dispatch(WalletChangeType { type });
    co_return account;
}

QCoro::Task<bool> WalletHandler::checkAccount(std::optional<AccountBean> account)
{
    const std::shared_ptr<bool> alive = alive_;
    std::shared_ptr<WalletStore> store = store_;
    if (store->state().type != 0)
        co_return true;
    const QList<AccountBean> accounts = co_await getAccountList();
    stillOpen(alive);
    if (accounts.isEmpty())
        co_return false;
    if (!account) {
        if (store->state().account && accounts.contains(*store->state().account))
            co_return true;
        account = co_await walletengine::within(engine_, [&] { return ports_.accountService.getDefaultAccount(); });
        stillOpen(alive);
    }
    co_await changeAccount(*account);
    co_return true;
}

QCoro::Task<void> WalletHandler::changeAccount(AccountBean account)
{
    const std::shared_ptr<bool> alive = alive_;
    auto engine = engine_.lock();
    co_await walletengine::within(engine_, [&] {
        return putStringToLocalStorage(
            QStringLiteral("defaultAccount"), QString::number(account.accountId), engine.get());
    });
    stillOpen(alive);
    store_->dispatch(WalletChangeAccount { account });
    // Not awaited: the new wallet's balances load on their own; a failure there is logged.
    [[maybe_unused]] QCoro::Task<void> start = logUnobserved(initialise(account), QStringLiteral("wallet home start"));
}

QCoro::Task<QList<AccountBean>> WalletHandler::getAccountList()
{
    const std::shared_ptr<bool> alive = alive_;
    co_await walletengine::within(engine_, [&] { return ports_.accountService.refreshValution(ports_.marketService); });
    stillOpen(alive);
    // A copy: the task's promise moves from a non-const reference it is handed,
    // which would empty the account service's own list.
    const QList<AccountBean> accounts = ports_.accountService.accountList();
    co_return accounts;
}

QCoro::Task<void> WalletHandler::changeChain(std::shared_ptr<ChainBean> chain)
{
    const std::shared_ptr<bool> alive = alive_;
    auto engine = engine_.lock();
    co_await walletengine::within(engine_, [&] {
        return putStringToLocalStorage(QStringLiteral("defaultChain"), QString::number(chain->chainId), engine.get());
    });
    stillOpen(alive);
    store_->dispatch(WalletChangeChain { chain });
    co_await fetchOwnBalance();
}

QCoro::Task<void> WalletHandler::checkChain()
{
    const std::shared_ptr<bool> alive = alive_;
    if (getChainList().contains(state().chain))
        co_return;
    std::shared_ptr<ChainBean> chain
        = co_await walletengine::within(engine_, [&] { return ports_.chainService.DefaultChain(); });
    stillOpen(alive);
    co_await changeChain(chain);
}

QCoro::Task<void> WalletHandler::refreshAfterSettings()
{
    const std::shared_ptr<bool> alive = alive_;
    co_await walletengine::within(engine_, [&] { return ports_.accountService.refreshAccount(); });
    stillOpen(alive);
    AccountBean account
        = co_await walletengine::within(engine_, [&] { return ports_.accountService.getDefaultAccount(); });
    stillOpen(alive);
    co_await changeAccount(account);
}

QCoro::Task<void> WalletHandler::refreshMarketAndBalance()
{
    const std::shared_ptr<bool> alive = alive_;
    co_await walletengine::within(engine_, [&] { return ports_.marketService.refreshMarket(); });
    stillOpen(alive);
    co_await fetchOwnBalance();
}

QList<std::shared_ptr<ChainBean>> WalletHandler::getChainList() const
{
    return ports_.chainService.ChainList();
}

QString WalletHandler::marketMark() const
{
    return ports_.marketService.getMark();
}
