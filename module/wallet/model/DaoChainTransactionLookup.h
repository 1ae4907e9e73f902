#pragma once
// The stored transactions and tokens a chain's history reads, each one DAO
// call. Holds the manager by reference, like DaoTranTokenLookup.
#include "wallet/data/db/DaoManager.h"

class DaoChainTransactionLookup {
public:
    explicit DaoChainTransactionLookup(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }
    QCoro::Task<QList<Transaction>> getTransactionsList(qint64 aaId, qint64 cId, QString contractAddress)
    {
        return daoManager_.transactionDao().getTransactionsList(aaId, cId, std::move(contractAddress));
    }
    QCoro::Task<std::optional<Token>> getTokenByContractAddressAndChain(qint64 cId, QString contractAddress)
    {
        return daoManager_.tokenDao().getTokenByContractAddressAndChain(cId, std::move(contractAddress));
    }

private:
    DaoManager& daoManager_;
};
