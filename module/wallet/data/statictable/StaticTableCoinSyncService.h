#pragma once
// Turns the back end's coin-to-chain associations into token rows and zero
// balances for every address of the matching chains; repairs and merges
// duplicate token rows around that, hides the balances of tokens no longer
// published (once per installation) and fills the static token catalogue.
#include "wallet/core/ServiceLife.h"
#include "wallet/core/StaticTableChain.h"
#include "wallet/data/statictable/StaticTableAssociation.h"
#include "wallet/data/statictable/StaticTableCoin.h"
#include "wallet/data/statictable/StaticTablePorts.h"
#include "wallet/data/statictable/StaticTableTokenMergeService.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <optional>

class DaoManager;

namespace veneer {
class EngineContext;
}

class StaticTableCoinSyncService {
public:
    template <class T> using Table = QList<QPair<QString, T>>;

    static constexpr int kBatchSize = 8;
    static constexpr int kTokenInfoAttempts = 4;
    static constexpr qint64 kBackoffStepMs = 400;

    StaticTableCoinSyncService(DaoManager& daoManager, StaticTableTokenCatalog& catalog,
        StaticTableTokenInfoResolver& resolver, StaticTableTrashFlagStore& trashFlag);

    QCoro::Task<QList<TokenBean>> syncCoins(
        Table<StaticTableAssociation> associations, Table<StaticTableChain> chains, Table<StaticTableCoin> coins);

    static std::optional<QString> _resolveFallbackSymbol(
        const StaticTableAssociation& association, const std::optional<StaticTableCoin>& coin);
    // "429", "rate" with "limit", or "too many requests", in any letter case.
    static bool isRateLimited(const QString& error);

private:
    QCoro::Task<std::optional<TokenBean>> _processAssociation(
        StaticTableAssociation association, Table<StaticTableChain> chains, Table<StaticTableCoin> coins);
    QCoro::Task<ContractInfo> _getTokenInfoWithRetry(
        qint64 cId, QString contract, QString fallbackName, QString fallbackSymbol);

    DaoManager& daoManager_;
    StaticTableTokenCatalog& catalog_;
    StaticTableTokenInfoResolver& resolver_;
    StaticTableTrashFlagStore& trashFlag_;
    StaticTableTokenMergeService merge_;
    // The engine whose clock times the back-offs (continuations run outside its dispatch).
    std::weak_ptr<veneer::EngineContext> engine_;
    ServiceLife life_; // last: it ends first
};
