#pragma once
// Turns a wallet's stored balance rows into the balance lines the wallet
// screens list, starts the refresh of a wallet's balances from the chains and
// gives a user-added network its address and balance rows. Keeps no balances
// of its own (only the checksummed form of the token contracts it has shown). One per engine (balanceService()); main
// thread only. Its coroutines end with an error when the engine deletes the service meanwhile.
#include "wallet/core/ServiceLife.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

class Chain;
class ChainService;
class DaoManager;

class BalanceService {
public:
    BalanceService(DaoManager& daoManager, ChainService& chainService)
        : daoManager_(daoManager)
        , chainService_(chainService)
    {
    }

    QCoro::Task<QList<AssetBean>> getCache(qint64 accountId, qint64 c_id = -1, bool isFilter = true);
    QCoro::Task<void> init();
    // Never fails: the first failure is logged, and the answer is false (the
    // stored balances of a chain that could not be read stay as they were).
    QCoro::Task<bool> updateAccountBalance(AccountBean account);
    QCoro::Task<void> updateAddressBalance(qint64 aaId);
    QCoro::Task<void> addCustomizeChain(Chain chain);

private:
    // The EIP-55 form of an EVM contract address, made once per contract.
    QString checksummed(const QString& contract);

    DaoManager& daoManager_;
    ChainService& chainService_;
    ServiceLife life_;
    QHash<QString, QString> checksummed_;
};

// The account service's view of the balance lines.
class BalanceServiceAccountBalanceReader {
public:
    explicit BalanceServiceAccountBalanceReader(BalanceService& balanceService)
        : balanceService_(balanceService)
    {
    }
    QCoro::Task<QList<AssetBean>> getCache(qint64 accountId, qint64 cId)
    {
        return balanceService_.getCache(accountId, cId);
    }

private:
    BalanceService& balanceService_;
};
