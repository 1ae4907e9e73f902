#pragma once
// The back end's four static tables (chains, coins, associations, fiat
// currencies) for the engine: fetched once while they hold chains, written
// into the wallet database (chains, tokens, zero balances) and handed to the
// rest of the wallet. One per engine; main thread only.
#include "wallet/core/ServiceLife.h"
#include "wallet/core/StaticTableChain.h"
#include "wallet/data/statictable/StaticTableAddressRegistrationService.h"
#include "wallet/data/statictable/StaticTableAssociation.h"
#include "wallet/data/statictable/StaticTableChainSyncService.h"
#include "wallet/data/statictable/StaticTableCoin.h"
#include "wallet/data/statictable/StaticTableCoinSyncService.h"
#include "wallet/data/statictable/StaticTableCurrency.h"

#include <QCoroTask>
#include <QList>
#include <QPair>

class StaticTableService {
public:
    template <class T> using Table = QList<QPair<QString, T>>;

    struct Parts {
        StaticTableGateway& gateway;
        StaticTableTokenCatalog& catalog;
        StaticTableTokenInfoResolver& resolver;
        StaticTableTrashFlagStore& trashFlag;
        StaticTableRuntimeRefresher* refresher = nullptr;
    };

    StaticTableService(DaoManager& daoManager, Parts parts);

    // Fetches and writes everything; does nothing while the chain map holds
    // chains. Throws WalletCoreError for an entry that is not an object, a
    // currency language that is not an object, or a chain missing a field the
    // chain write needs.
    QCoro::Task<void> init();
    QCoro::Task<void> refreshChainDB();
    QCoro::Task<void> refreshCoinDB();

    const Table<StaticTableChain>& chains() const { return chains_; }
    const Table<StaticTableCoin>& coins() const { return coins_; }
    const Table<StaticTableAssociation>& associations() const { return associations_; }
    const Table<StaticTableCurrency>& currencies() const { return currencies_; }
    QList<StaticTableChain> chainList() const;
    // The coin records in table order (the account service's view).
    QList<StaticTableCoin> coinCatalog() const;

private:
    Parts parts_;
    StaticTableChainSyncService chainSync_;
    StaticTableCoinSyncService coinSync_;
    StaticTableAddressRegistrationService registration_;
    Table<StaticTableChain> chains_;
    Table<StaticTableCoin> coins_;
    Table<StaticTableAssociation> associations_;
    Table<StaticTableCurrency> currencies_;
    ServiceLife life_; // last: it ends first
};
