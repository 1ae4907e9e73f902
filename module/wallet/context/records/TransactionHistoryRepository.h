#pragma once
// Reads the records tab's list from the wallet database: every stored
// transaction of a wallet on all its chains, newest first, one line per
// on-chain transaction with token movements preferred over the native line.
#include "wallet/core/TranBean.h"
#include "wallet/data/db/WalletSchema.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/TranChainMetadataLookup.h"

#include <QList>
#include <memory>

class ChainService;
class DaoManager;

// The chain of a stored transaction from the chain service's catalogue.
class GlobalTransactionChainMetadataLookup : public TranChainMetadataLookup {
public:
    explicit GlobalTransactionChainMetadataLookup(ChainService& chainService)
        : chainService_(chainService)
    {
    }
    std::shared_ptr<ChainBean> chainOf(qint64 cId) const override;

private:
    ChainService& chainService_;
};

class TransactionHistoryRepository {
public:
    virtual ~TransactionHistoryRepository() = default;
    virtual QCoro::Task<QList<TranBean>> loadAccountTransactions(AccountBean account) = 0;
};

class DaoTransactionHistoryDataSource {
public:
    explicit DaoTransactionHistoryDataSource(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }
    QCoro::Task<QList<Transaction>> getTransactionsListByAccountId(qint64 accountId);
    QCoro::Task<std::optional<Token>> getTokenByContractAddressAndChain(qint64 cId, QString contractAddress);
    DaoManager& daoManager() { return daoManager_; }

private:
    DaoManager& daoManager_;
};

class DefaultTransactionHistoryRepository : public TransactionHistoryRepository {
public:
    // chains: the chain service's catalogue by c_id (GlobalTransactionChainMetadataLookup).
    DefaultTransactionHistoryRepository(DaoManager& daoManager, std::shared_ptr<TranChainMetadataLookup> chains);
    QCoro::Task<QList<TranBean>> loadAccountTransactions(AccountBean account) override;

    // One line per on-chain transaction: lines of one chain and hash collapse
    // to their token lines, or to the first when all are native-coin lines.
    static QList<TranBean> preferTokenMovements(const QList<TranBean>& sorted);
    // Newest first, then the first of equal transactions kept.
    static QList<TranBean> newestDistinct(QList<TranBean> list);

private:
    DaoTransactionHistoryDataSource dataSource_;
    std::shared_ptr<TranChainMetadataLookup> chains_;
};
