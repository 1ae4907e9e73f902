#include "wallet/service/AccountService.h"

#include "base/Common.h"
#include "base/Decimal.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/core/PasswordHashCodec.h"
#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/MarketService.h"
#include "wallet/utils/AmountFormatter.h"
#include "wallet/utils/SpUtil.h"

AccountService::AccountService(DaoManager& daoManager, BalanceService& balanceService, CoinCatalog coins)
    : daoManager_(daoManager)
    , dataSource_(daoManager)
    , balanceService_(balanceService)
    , coins_(std::move(coins))
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
}

QString AccountService::revealContent(const AccountBean& account) const
{
    return daoManager_.database().codec().unprotectOrOriginal(account.accountContent);
}

QCoro::Task<PrivateKey> AccountService::privateKeyOf(qint64 aaId)
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    const std::optional<AccountAddressData> row = co_await daoManager_.accountAddressDao().getAAById(aaId);
    if (!row)
        co_return PrivateKey();
    QString hex = daoManager_.database().codec().unprotectOrOriginal(row->privateKey());
    PrivateKey key = PrivateKey::fromHex(hex);
    hex.fill(QLatin1Char('0'));
    co_return key;
}

QCoro::Task<void> AccountService::refreshAccount()
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    accounts_ = co_await dataSource_.loadAccounts();
    Log::info(QStringLiteral("初始化钱包 一共 ") + QString::number(accounts_.size()));
    tellReloaded();
}

void AccountService::addReloadListener(std::weak_ptr<void> owner, std::function<void()> listener)
{
    reloadListeners_.append({ std::move(owner), std::move(listener) });
}

void AccountService::tellReloaded()
{
    reloadListeners_.removeIf([](const auto& entry) { return entry.first.expired(); });
    // A copy: a listener may add another one.
    const auto listeners = reloadListeners_;
    for (const auto& [owner, listener] : listeners)
        if (!owner.expired() && listener)
            listener();
}

std::optional<AccountBean> AccountService::accountOf(qint64 accountId) const
{
    for (const AccountBean& a : accounts_)
        if (a.accountId == accountId)
            return a;
    return std::nullopt;
}

AccountBean* AccountService::find(qint64 accountId)
{
    for (AccountBean& a : accounts_)
        if (a.accountId == accountId)
            return &a;
    return nullptr;
}

QCoro::Task<AccountBean> AccountService::getDefaultAccount()
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    if (accounts_.isEmpty())
        throw WalletCoreError(QStringLiteral("There is no wallet"));
    const auto engine = engine_.lock();
    const std::optional<QString> stored
        = co_await getStringFromLocalStorage(QStringLiteral("defaultAccount"), engine.get());
    if (stored && !stored->isEmpty()) {
        // A copy: the task's promise moves from a non-const reference it is
        // handed, which would leave the listed wallet without its fields.
        if (const AccountBean* account = find(kit::Common::safeParesInt(*stored))) {
            const AccountBean found = *account;
            co_return found;
        }
    }
    const AccountBean first = accounts_.first();
    co_await putStringToLocalStorage(QStringLiteral("defaultAccount"), QString::number(first.accountId), engine.get());
    co_return first;
}

QCoro::Task<bool> AccountService::checkPwd(qint64 accountId, QString password)
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    const AccountBean* account = find(accountId);
    if (!account)
        throw WalletCoreError(QStringLiteral("Wallet %1 not found").arg(accountId));
    const QString stored = account->accountPwd;
    const bool ok = co_await DaoAccountServiceDataSource::verifyPassword(password, stored);
    if (!ok)
        co_return false;
    if (PasswordHashCodec::needsUpgrade(stored)) {
        const QString upgraded = co_await PasswordHashCodec::hashForStorageAsync(password);
        if (AccountBean* again = find(accountId)) {
            again->accountPwd = upgraded;
            [](DaoAccountServiceDataSource data, qint64 id, QString pwd) -> QCoro::Task<void> {
                try {
                    co_await data.persistPasswordHashUpgrade(id, pwd);
                } catch (const std::exception& e) {
                    Log::warn(QStringLiteral("password check value upgrade failed: ") + QString::fromUtf8(e.what()));
                }
            }(dataSource_, accountId, upgraded);
        }
    }
    co_return true;
}

QCoro::Task<void> AccountService::refreshValution(MarketService& marketService)
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    const QList<CoinRef> coins = coins_ ? coins_() : QList<CoinRef>();
    // A list refresh may replace accounts_ while this awaits, so no reference
    // into it is held across an await: each wallet is looked up again by id.
    QList<qint64> ids;
    for (const AccountBean& account : std::as_const(accounts_))
        ids << account.accountId;
    for (const qint64 accountId : ids) {
        const QList<AssetBean> lines = co_await balanceService_.getCache(accountId, -1);
        base::Decimal total;
        for (const AssetBean& line : lines) {
            const auto coin = std::find_if(coins.cbegin(), coins.cend(),
                [&](const CoinRef& c) { return c.logicName.toLower() == line.name.toLower(); });
            if (coin == coins.cend() || coin->coinId.isEmpty())
                continue;
            const QString valuation = marketService.getSymbolValution(coin->coinId, line.amount->detailFormatString());
            total += base::Decimal::parse(valuation).value_or(base::Decimal());
        }
        if (AccountBean* account = find(accountId))
            account->valuation = total.toFixed(2, base::Decimal::Rounding::HalfAwayFromZero);
    }
}

QCoro::Task<void> AccountService::update(AccountBean account)
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    co_await dataSource_.updateAccount(account);
    co_await refreshAccount();
}

QCoro::Task<void> AccountService::rename(qint64 accountId, QString name)
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    co_await dataSource_.updateAccountName(accountId, name);
    co_await refreshAccount();
}

QCoro::Task<void> AccountService::changePassword(qint64 accountId, QString pwd)
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    co_await dataSource_.persistPasswordHashUpgrade(accountId, pwd);
    co_await refreshAccount();
}

QCoro::Task<void> AccountService::deleteAccount(AccountBean account)
{
    const std::shared_ptr<AccountService> keep = shared_from_this();
    co_await dataSource_.deleteAccount(account.accountId);
    co_await dataSource_.deleteMultiSignAccountsByOwner(account.accountId);
    co_await refreshAccount();
}
