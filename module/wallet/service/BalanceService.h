#pragma once
// Turns a wallet's stored balance rows into the balance lines the wallet
// screens list, starts the refresh of a wallet's balances from the chains and
// gives a user-added network its address and balance rows. Keeps no balances
// of its own (only the checksummed form of the token contracts it has shown). One per engine (balanceService()); main
// thread only. Its coroutines end with an error when the engine deletes the service meanwhile.
#include "wallet/core/ServiceLife.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/UnreadBalances.h"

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
    // Never fails: each failure is logged, and the answer holds what could not
    // be read (the stored balances of those stay as they were); empty when
    // every chain answered for every line.
    QCoro::Task<UnreadBalances> updateAccountBalance(AccountBean account);
    // The token ids (-1: the coin) of the address the chain did not answer;
    // throws when the chain could not be read at all.
    QCoro::Task<QList<qint64>> updateAddressBalance(qint64 aaId);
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
