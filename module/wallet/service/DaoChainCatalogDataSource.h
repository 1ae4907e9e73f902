#pragma once
// What the chain service reads and writes of the chain catalogue: each call
// one DAO call of the engine's wallet database.
#include "wallet/data/db/DaoManager.h"

class DaoChainCatalogDataSource {
public:
    explicit DaoChainCatalogDataSource(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }

    QCoro::Task<bool> addChainList(QList<ChainsCompanion> chains)
    {
        return daoManager_.chainDao().addChainList(std::move(chains));
    }
    QCoro::Task<QList<Chain>> getChainList() { return daoManager_.chainDao().getChainList(); }
    QCoro::Task<qint64> deleteAllByChain(qint64 cId) { return daoManager_.balanceDao().deleteAllByChain(cId); }
    QCoro::Task<void> deleteTokenByCid(qint64 cId) { return daoManager_.tokenDao().deleteTokenByCid(cId); }
    QCoro::Task<bool> deleteChain(qint64 cId) { return daoManager_.chainDao().deleteChain(cId); }

private:
    DaoManager& daoManager_;
};
