#pragma once
// The chains table: the wallet's catalogue of networks, removed softly
// (status -1). Rows come from the built-in configuration, the server catalogue
// and the user's own EVM networks.
#include "wallet/core/StaticTableChain.h"
#include "wallet/data/db/DaoBase.h"

#include <optional>

class ChainDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& chains() const { return attachedDatabase.chains(); }

    static constexpr const char* kDefaultPath = "m/44'/60'/0'/0/0";

    QCoro::Task<QList<Chain>> getChainList();
    QCoro::Task<QList<Chain>> getActiveChains();
    QCoro::Task<std::optional<Chain>> getChainByCId(qint64 cId);
    QCoro::Task<std::optional<Chain>> searchChainsByChainId(qint64 chainId, QString networkId);
    // The first (lowest c_id) network of the family that is not removed: every
    // EVM network has chain id 60, so several may match.
    QCoro::Task<std::optional<Chain>> getChainByChainNetworkId(qint64 chainId);
    QCoro::Task<std::optional<Chain>> getChainByChainName(QString name);
    QCoro::Task<std::optional<Chain>> getChainByURL(QString url);

    QCoro::Task<void> insertChain(StaticTableChain chain);
    QCoro::Task<void> updateChainFromStatic(qint64 cId, StaticTableChain chain);
    QCoro::Task<bool> addChainList(QList<ChainsCompanion> chains);
    QCoro::Task<qint64> addChain(
        QString chainName, QString rpcUrl, QString blockExplorerUrl, QString networkId, QString symbol);
    QCoro::Task<bool> updateChain(qint64 cId, ChainsCompanion companion);
    QCoro::Task<bool> deleteChain(qint64 cId);

    // The catalogue's numbers: decimal or "0x" hexadecimal with an optional
    // sign; any other text, or a value outside 64 bits, gives 0.
    static qint64 safeParseInt(const QString& text);
    static std::optional<Chain> searchChainsByChainIdOn(Connection& c, qint64 chainId, const QString& networkId);
};
