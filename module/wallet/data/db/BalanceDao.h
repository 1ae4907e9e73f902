#pragma once
// The balances table: one row per address and asset (token id -1 is the
// network's native coin). Status 1 shown, 0 hidden, -1 removed duplicate.
#include "wallet/data/db/DaoBase.h"

// An account's shown balance rows and the tokens of its token rows, read together.
struct BalancesWithTokens {
    QList<Balance> balances;
    // The tokens found for the rows' token ids; a row may name a token that is gone.
    QList<Token> tokens;
};

class BalanceDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& balances() const { return attachedDatabase.balances(); }
    const TableMeta& accountAddress() const { return attachedDatabase.accountAddress(); }

    QCoro::Task<QList<Balance>> getBalanceListByAccountId(qint64 accountId);
    // The rows of getBalanceListByAccountId and their tokens in one trip to the database worker.
    QCoro::Task<BalancesWithTokens> getBalanceListWithTokensByAccountId(qint64 accountId);
    QCoro::Task<QList<Balance>> getTokenBalanceListByAccountId(qint64 accountId);
    QCoro::Task<QList<Balance>> getTokenBalanceList(qint64 aaId);
    QCoro::Task<QList<Balance>> getActivityBalanceList(qint64 aaId);
    QCoro::Task<QList<Balance>> getBalanceListByCId(qint64 aaId, qint64 cId);
    // Fails when the address has no native-coin row on the network, or several.
    QCoro::Task<Balance> getBalanceCoinByCId(qint64 aaId, qint64 cId);

    QCoro::Task<qint64> insertOrUpdateBalance(qint64 aaId, QString balance, qint64 cId, int status, qint64 tokenId);
    QCoro::Task<bool> updateBalanceStatus(qint64 balanceId, int status);
    QCoro::Task<void> insertNewBalance(qint64 tokenId, qint64 cId);
    QCoro::Task<void> insertBalanceList(QList<BalancesCompanion> companions);
    // Hides every token balance whose token is not in the list. An empty list
    // changes nothing: it would hide every token of every wallet.
    QCoro::Task<qint64> updateTrashCoinStatus(QList<qint64> tokenIds);
    QCoro::Task<void> updateTokenId(qint64 newTokenId, qint64 oldTokenId);
    QCoro::Task<qint64> deleteAllByAccount(qint64 accountId);
    QCoro::Task<qint64> deleteAllByChain(qint64 cId);

    static void updateTokenIdOn(Connection& c, qint64 newTokenId, qint64 oldTokenId);
    // As updateTokenIdOn, for an address that may hold rows of both tokens:
    // its row of the new token stays, the old one's goes.
    static void mergeTokenIdOn(Connection& c, qint64 newTokenId, qint64 oldTokenId);
};
