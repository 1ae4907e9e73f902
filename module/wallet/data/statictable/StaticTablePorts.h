#pragma once
// What the static-table synchronisation needs of the rest of the wallet, as
// small interfaces: the back end (tables and address registration), the
// chain catalogue (families, adding tokens, the static token catalogue), the
// nodes (token metadata), the runtime reload after the chain write, and the
// once-only trash flag. The wallet's services implement them; tests hand in
// their own.
#include "wallet/model/ContractInfo.h"
#include "wallet/model/TokenBean.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <optional>

class StaticTableGateway {
public:
    virtual ~StaticTableGateway() = default;
    // The "data" object of the tables reply; empty on any failure.
    virtual QCoro::Task<QJsonObject> getStaticTable() = 0;
    // (c_id, address) pairs; true when the back end took them.
    virtual QCoro::Task<bool> registerAddress(QList<QPair<qint64, QString>> addresses) = 0;
};

class StaticTableTokenCatalog {
public:
    virtual ~StaticTableTokenCatalog() = default;
    // The chain family (60 EVM, 195 Tron, ...) of every catalogue chain by c_id.
    virtual QHash<qint64, int> chainFamilies() const = 0;
    // Adds a token row and answers its id.
    virtual QCoro::Task<qint64> addToken(
        qint64 cId, QString contract, int decimals, int order, QString symbol, QString name)
        = 0;
    // Replaces the static token catalogue with the synchronised tokens.
    virtual void initSpaceToken(QList<TokenBean> tokens) = 0;
};

class StaticTableTokenInfoResolver {
public:
    virtual ~StaticTableTokenInfoResolver() = default;
    // Token metadata from the chain's node; throws WalletCoreError on failure.
    virtual QCoro::Task<ContractInfo> getTokenInfo(
        qint64 cId, QString contract, QString fallbackName, QString fallbackSymbol)
        = 0;
};

class StaticTableRuntimeRefresher {
public:
    virtual ~StaticTableRuntimeRefresher() = default;
    // Reloads the chain catalogue, then the chain services.
    virtual QCoro::Task<void> refreshRuntime() = 0;
};

class StaticTableTrashFlagStore {
public:
    virtual ~StaticTableTrashFlagStore() = default;
    virtual QCoro::Task<bool> isDone() = 0;
    virtual QCoro::Task<void> markDone() = 0;
};
