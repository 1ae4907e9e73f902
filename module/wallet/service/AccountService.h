#pragma once
// All wallets of the wallet database with their addresses: the default
// wallet, password checks (an older check value is replaced on success),
// each wallet's total value, and renames, password changes and deletions.
// The wallets' secret material stays in its protected form in memory and the
// addresses carry no signing key: both are decoded on demand (revealContent,
// privateKeyOf) for signing, backup or export, and the caller drops them. Made by the
// bootstrap; main thread only. Failures are WalletCoreError.
#include "wallet/model/AccountBean.h"
#include "wallet/service/DaoAccountServiceDataSource.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BalanceService;
class DaoManager;
class MarketService;
struct StaticTableCoin;

namespace veneer {
class EngineContext;
}

class AccountService : public std::enable_shared_from_this<AccountService> {
public:
    struct CoinRef {
        QString logicName;
        QString coinId;
    };
    // The static coin table's (logic name, coin id) pairs, in table order.
    using CoinCatalog = std::function<QList<CoinRef>()>;

    AccountService(DaoManager& daoManager, BalanceService& balanceService, CoinCatalog coins = {});

    QList<AccountBean>& accountList() { return accounts_; }
    const QList<AccountBean>& accountList() const { return accounts_; }

    QCoro::Task<void> refreshAccount();
    QCoro::Task<AccountBean> getDefaultAccount();
    // The hash work runs off the UI thread. An older stored form is replaced
    // by a current one after a successful check, without waiting.
    QCoro::Task<bool> checkPwd(qint64 accountId, QString password);
    QCoro::Task<void> refreshValution(MarketService& marketService);
    QCoro::Task<void> update(AccountBean account);
    // Each writes only its own column of the wallet's row, then reloads the
    // list: a rename and a password change of one visit never undo each other.
    QCoro::Task<void> rename(qint64 accountId, QString name);
    QCoro::Task<void> changePassword(qint64 accountId, QString pwd);
    // The listed wallet with that id, as its row stands; none when not listed.
    std::optional<AccountBean> accountOf(qint64 accountId) const;
    // Told after each reload of the list; dropped once its owner has gone.
    void addReloadListener(std::weak_ptr<void> owner, std::function<void()> listener);
    QCoro::Task<void> deleteAccount(AccountBean account);
    // The wallet's secret material decoded (mnemonic entropy or key hex).
    QString revealContent(const AccountBean& account) const;
    // The signing key of one address, read from its row and decoded; not valid when there is none.
    QCoro::Task<PrivateKey> privateKeyOf(qint64 aaId);

private:
    AccountBean* find(qint64 accountId);
    void tellReloaded();

    DaoManager& daoManager_;
    DaoAccountServiceDataSource dataSource_;
    BalanceService& balanceService_;
    CoinCatalog coins_;
    std::weak_ptr<veneer::EngineContext> engine_;
    QList<AccountBean> accounts_;
    QList<std::pair<std::weak_ptr<void>, std::function<void()>>> reloadListeners_;
};
