#pragma once
// What the chain service reads and writes while it refreshes an address:
// each call one DAO call of the engine's wallet database.
#include "wallet/data/db/DaoManager.h"

class DaoChainRefreshDataSource {
public:
    explicit DaoChainRefreshDataSource(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }

    QCoro::Task<void> insertTransactionListBatch(QList<TranBean> beans, QString ownAddress)
    {
        return daoManager_.transactionDao().insertTransactionListBatch(std::move(beans), std::move(ownAddress));
    }
    QCoro::Task<qint64> insertToken(
        qint64 cId, QString contractAddress, int decimals, int order, QString symbol, QString tokenName)
    {
        return daoManager_.tokenDao().insertToken(
            cId, std::move(contractAddress), decimals, order, std::move(symbol), std::move(tokenName));
    }
    QCoro::Task<qint64> insertOrUpdateBalance(qint64 aaId, QString balance, qint64 cId, int status, qint64 tokenId)
    {
        return daoManager_.balanceDao().insertOrUpdateBalance(aaId, std::move(balance), cId, status, tokenId);
    }
    QCoro::Task<bool> updateBalanceStatus(qint64 balanceId, int status)
    {
        return daoManager_.balanceDao().updateBalanceStatus(balanceId, status);
    }
    QCoro::Task<QList<Balance>> getActivityBalanceList(qint64 aaId)
    {
        return daoManager_.balanceDao().getActivityBalanceList(aaId);
    }
    QCoro::Task<std::optional<Transaction>> getLastTransactionsHistory(qint64 aaId, qint64 cId)
    {
        return daoManager_.transactionDao().getLastTransactionsHistory(aaId, cId);
    }
    QCoro::Task<Token> getToken(qint64 tokenId) { return daoManager_.tokenDao().getToken(tokenId); }
    QCoro::Task<QList<Token>> getTokenListById(QList<qint64> tokenIds)
    {
        return daoManager_.tokenDao().getTokenListById(std::move(tokenIds));
    }
    QCoro::Task<QList<Balance>> getBalanceListByCId(qint64 aaId, qint64 cId)
    {
        return daoManager_.balanceDao().getBalanceListByCId(aaId, cId);
    }
    QCoro::Task<std::optional<Token>> getTokenByContractAddressAndChain(qint64 cId, QString contractAddress)
    {
        return daoManager_.tokenDao().getTokenByContractAddressAndChain(cId, std::move(contractAddress));
    }

private:
    DaoManager& daoManager_;
};
