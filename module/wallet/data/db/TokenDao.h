#pragma once
// The tokens table: token contracts per network, removed softly (status -1).
// Contract addresses are compared exactly, case included.
#include "wallet/data/db/DaoBase.h"

#include <QHash>
#include <optional>

class TokenDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& tokens() const { return attachedDatabase.tokens(); }

    // Fails with DbError(NotFound) when no row has the id.
    QCoro::Task<Token> getToken(qint64 tokenId);
    QCoro::Task<QList<Token>> getTokenList();
    QCoro::Task<QList<Token>> getTokenListById(QList<qint64> tokenIds);
    QCoro::Task<QList<Token>> getTokenListByCId(qint64 cId);
    QCoro::Task<std::optional<Token>> getTokenByContractAddressAndChain(qint64 cId, QString contractAddress);
    QCoro::Task<std::optional<Token>> findTokenByContractAddressAndChainAnyStatus(qint64 cId, QString contractAddress);

    QCoro::Task<qint64> insertToken(
        qint64 cId, QString contractAddress, int decimals, int order, QString symbol, QString tokenName);
    QCoro::Task<bool> updateToken(qint64 tokenId, TokensCompanion companion);
    QCoro::Task<void> deleteTokenByCid(qint64 cId);
    // Repairs rows whose contract address is all lower case. chainIdByCId is the
    // chain catalogue's map from c_id to chain id (the chain services own it).
    // In one transaction: a failure leaves every row as it was.
    QCoro::Task<void> removeLowercaseContractAddress(QHash<qint64, int> chainIdByCId);

    static void repairLowercaseOn(Connection& c, const QHash<qint64, int>& chainIdByCId);
    static Token getTokenOn(Connection& c, qint64 tokenId);
    // The tokens of the ids that have one; none for no ids.
    static QList<Token> getTokenListByIdOn(Connection& c, const QList<qint64>& tokenIds);
};
