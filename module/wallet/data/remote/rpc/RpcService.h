#pragma once
// The wallet's only road to blockchains: one chain service per chains row,
// picked by the row's chain id, behind facade methods that take the row's
// c_id first. Families without a service of their own here answer as unknown
// chains do. One per engine. Main thread only.
#include "AbRpcService.h"
#include "BlockHeightController.h"
#include "TronChainService.h"
#include "wallet/core/ServiceLife.h"

#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

class DaoManager;
class HttpClientBase;

class RpcService {
public:
    static constexpr qint64 kBlockPollMs = 3000;

    RpcService() = default;
    // rpcService: the current engine's instance, made empty on first use.
    static RpcService& shared();

    // Adds a service for every active chains row that has none yet; existing
    // entries stay as they are.
    QCoro::Task<void> init(DaoManager& daos);
    // The add-network page's way in: replaces whatever is held for cId.
    void putService(qint64 cId, std::shared_ptr<AbRpcService> service);
    // Where chain services that find tokens on their own (Tron's TRC-10
    // holdings) register them; set before init.
    void setTokenRegistrar(TronChainService::TokenRegistrar registrar) { tokenRegistrar_ = std::move(registrar); }
    std::shared_ptr<AbRpcService> getService(qint64 cId) const;
    QList<qint64> serviceIds() const;

    QCoro::Task<qint64> getBlockNumber(qint64 cId);
    // Polls the height every 3 s while the controller has a listener, adding
    // each new height once.
    QCoro::Task<void> listenBlockk(qint64 cId, QPointer<BlockHeightController> controller);
    QCoro::Task<TranFromChain> getTransactionInfo(qint64 cId, QString txId);
    QCoro::Task<BigInt> getGas(qint64 cId, std::optional<BigInt> gasLimit = std::nullopt);
    QCoro::Task<Pair<BigInt, BigInt>> getTransferGas(
        qint64 cId, QString sender, BigInt amount, std::optional<QString> contract);
    // Never fails: 0 and an error log line when the node does.
    QCoro::Task<BigInt> getBalance(qint64 cId, QString address);
    // Like getBalance, but a node failure is none, so that callers keep what they stored.
    QCoro::Task<std::optional<BigInt>> tryGetBalance(qint64 cId, QString address);
    QCoro::Task<BigInt> getTokenBalance(qint64 cId, QString owner, QString contract);
    // Never fails: an empty list and an error log line.
    QCoro::Task<QList<AssetBean>> getTrackedTokenBalances(
        qint64 cId, QString address, qint64 aaId, QStringList contracts);
    // Like getTrackedTokenBalances, but a node failure is none, so that callers keep what they stored.
    QCoro::Task<std::optional<QList<AssetBean>>> tryGetTrackedTokenBalances(
        qint64 cId, QString address, qint64 aaId, QStringList contracts);
    QCoro::Task<ContractInfo> getTokenInfo(qint64 cId, QString contract,
        std::optional<QString> fallbackName = std::nullopt, std::optional<QString> fallbackSymbol = std::nullopt);
    QCoro::Task<QString> transferSymbol(qint64 cId, QString from, QString to, BigInt amount, QString privateKeyHex);
    QCoro::Task<QString> transferToken(
        qint64 cId, QString from, QString to, BigInt amount, QString contract, QString privateKeyHex);
    QCoro::Task<QString> signRawTransaction(qint64 cId, QVariantMap description, PrivateKey privateKey);
    QCoro::Task<QString> sendDappTransction(qint64 cId, QVariantMap request, PrivateKey privateKey);

    // The chain families served here by the chain id of a row; null for
    // families whose services this build does not have.
    static std::shared_ptr<AbRpcService> makeService(qint64 chainId, const QString& rpcUrl, const QString& chainName,
        std::shared_ptr<HttpClientBase> client, DaoManager* daos, TronChainService::TokenRegistrar registrar = {});

private:
    std::shared_ptr<AbRpcService> require(qint64 cId) const;
    void logBalanceFailure(qint64 cId, const QString& error);

    std::vector<std::pair<qint64, std::shared_ptr<AbRpcService>>> services_; // insertion order
    DaoManager* daos_ = nullptr;
    TronChainService::TokenRegistrar tokenRegistrar_;
    ServiceLife life_; // last: it ends first
};
