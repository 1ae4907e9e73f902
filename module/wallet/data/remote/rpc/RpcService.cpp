#include "RpcService.h"

#include "BitcoinChainService.h"
#include "EvmChainService.h"
#include "LoggableHttpClient.h"
#include "SolanaChainService.h"
#include "SuiChainService.h"
#include "os/ClockWait.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"

namespace {

constexpr qint64 kBitcoin = 0;
constexpr qint64 kTron = 195;
constexpr qint64 kSolana = 501;
constexpr qint64 kSui = 784;

struct SharedRpcService {
    RpcService service;
};

} // namespace

RpcService& RpcService::shared()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    Q_ASSERT_X(engine, "RpcService", "wallet code ran outside an engine");
    return engine->singleton<SharedRpcService>("wallet.rpcService").service;
}

std::shared_ptr<AbRpcService> RpcService::makeService(qint64 chainId, const QString& rpcUrl, const QString& chainName,
    std::shared_ptr<HttpClientBase> client, DaoManager* daos, TronChainService::TokenRegistrar registrar)
{
    switch (chainId) {
    case kBitcoin:
        return std::make_shared<BitcoinChainService>(rpcUrl, std::move(client));
    case kTron:
        return std::make_shared<TronChainService>(rpcUrl, std::move(client), std::move(registrar));
    case kSolana:
        return std::make_shared<SolanaChainService>(rpcUrl, chainName, std::move(client));
    case kSui:
        return std::make_shared<SuiChainService>(rpcUrl, std::move(client), daos);
    default:
        return std::make_shared<EvmChainService>(rpcUrl, chainName, std::move(client), daos);
    }
}

QCoro::Task<void> RpcService::init(DaoManager& daos)
{
    daos_ = &daos;
    // Taken before the first wait: the engine is current only until then.
    const std::shared_ptr<HttpClientBase> client = LoggableHttpClient::shared();
    const ServiceLife::Watch alive = life_.watch();
    const QList<Chain> rows = co_await daos.chainDao().getActiveChains();
    alive.check();
    for (const Chain& row : rows) {
        if (getService(row.cId()))
            continue;
        if (auto service = makeService(row.chainId(), row.rpcUrl(), row.chainName(), client, daos_, tokenRegistrar_))
            services_.emplace_back(row.cId(), std::move(service));
    }
}

void RpcService::putService(qint64 cId, std::shared_ptr<AbRpcService> service)
{
    for (auto& entry : services_)
        if (entry.first == cId) {
            entry.second = std::move(service);
            return;
        }
    services_.emplace_back(cId, std::move(service));
}

std::shared_ptr<AbRpcService> RpcService::getService(qint64 cId) const
{
    for (const auto& entry : services_)
        if (entry.first == cId)
            return entry.second;
    return nullptr;
}

QList<qint64> RpcService::serviceIds() const
{
    QList<qint64> ids;
    for (const auto& entry : services_)
        ids.append(entry.first);
    return ids;
}

std::shared_ptr<AbRpcService> RpcService::require(qint64 cId) const
{
    std::shared_ptr<AbRpcService> service = getService(cId);
    if (!service)
        throw WalletCoreError(QStringLiteral("Chain ") + QString::number(cId) + QStringLiteral(" not supported"));
    return service;
}

QCoro::Task<qint64> RpcService::getBlockNumber(qint64 cId)
{
    co_return co_await require(cId)->getBlockNumber();
}

QCoro::Task<void> RpcService::listenBlockk(qint64 cId, QPointer<BlockHeightController> controller)
{
    // Held for the loop: the registry may replace the entry meanwhile.
    const std::shared_ptr<AbRpcService> service = require(cId);
    qint64 last = 0;
    while (true) {
        const qint64 height = co_await service->getBlockNumber();
        if (!controller)
            co_return;
        if (height != last) {
            controller->add(height);
            last = height;
        }
        if (!co_await ClockWait { kBlockPollMs } || !controller || !controller->hasListener())
            co_return;
    }
}

QCoro::Task<TranFromChain> RpcService::getTransactionInfo(qint64 cId, QString txId)
{
    co_return co_await require(cId)->getTransactionInfo(txId);
}

QCoro::Task<BigInt> RpcService::getGas(qint64 cId, std::optional<BigInt> gasLimit)
{
    co_return co_await require(cId)->getGas(gasLimit);
}

QCoro::Task<Pair<BigInt, BigInt>> RpcService::getTransferGas(
    qint64 cId, QString sender, BigInt amount, std::optional<QString> contract)
{
    co_return co_await require(cId)->getTransferGasLimit(sender, amount, contract);
}

QCoro::Task<std::optional<BigInt>> RpcService::tryGetBalance(qint64 cId, QString address)
{
    const std::shared_ptr<AbRpcService> service = require(cId);
    const ServiceLife::Watch alive = life_.watch();
    QString error;
    try {
        co_return co_await service->getBalance(address);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    alive.check();
    logBalanceFailure(cId, error);
    co_return std::nullopt;
}

QCoro::Task<BigInt> RpcService::getBalance(qint64 cId, QString address)
{
    const std::optional<BigInt> balance = co_await tryGetBalance(cId, address);
    co_return balance.value_or(BigInt(0));
}

void RpcService::logBalanceFailure(qint64 cId, const QString& error)
{
    if (!daos_) {
        Log::error(QStringLiteral("RpcService.getBalance failed for unknown chain (cId=%1): %2").arg(cId).arg(error));
        return;
    }
    // Not awaited: the caller has its answer at once.
    [](DaoManager* daos, qint64 cId, QString error) -> QCoro::Task<void> {
        try {
            const std::optional<Chain> row = co_await daos->chainDao().getChainByCId(cId);
            if (row)
                Log::error(QStringLiteral("RpcService.getBalance failed for chain ") + row->chainName()
                    + QStringLiteral(" (cId=%1): %2").arg(cId).arg(error));
            else
                Log::error(
                    QStringLiteral("RpcService.getBalance failed for unknown chain (cId=%1): %2").arg(cId).arg(error));
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("RpcService.getBalance failed to retrieve chain info for cId=%1: %2")
                    .arg(cId)
                    .arg(QString::fromUtf8(e.what())));
        }
    }(daos_, cId, error);
}

QCoro::Task<BigInt> RpcService::getTokenBalance(qint64 cId, QString owner, QString contract)
{
    co_return co_await require(cId)->getTokenBalance(owner, contract);
}

QCoro::Task<QList<AssetBean>> RpcService::getTrackedTokenBalances(
    qint64 cId, QString address, qint64 aaId, QStringList contracts)
{
    co_return (co_await tryGetTrackedTokenBalances(cId, address, aaId, contracts)).value_or(QList<AssetBean>());
}

QCoro::Task<std::optional<QList<AssetBean>>> RpcService::tryGetTrackedTokenBalances(
    qint64 cId, QString address, qint64 aaId, QStringList contracts)
{
    const std::shared_ptr<AbRpcService> service = require(cId);
    try {
        co_return co_await service->getTrackedTokenBalances(address, cId, aaId, contracts);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("RpcService.getTrackedTokenBalances failed for cId=%1: %2")
                .arg(cId)
                .arg(QString::fromUtf8(e.what())));
    }
    co_return std::nullopt;
}

QCoro::Task<ContractInfo> RpcService::getTokenInfo(
    qint64 cId, QString contract, std::optional<QString> fallbackName, std::optional<QString> fallbackSymbol)
{
    co_return co_await require(cId)->getTokenInfo(contract, fallbackName, fallbackSymbol);
}

QCoro::Task<QString> RpcService::transferSymbol(
    qint64 cId, QString from, QString to, BigInt amount, QString privateKeyHex)
{
    co_return co_await require(cId)->transferSymbol(from, to, amount, privateKeyHex);
}

QCoro::Task<QString> RpcService::transferToken(
    qint64 cId, QString from, QString to, BigInt amount, QString contract, QString privateKeyHex)
{
    co_return co_await require(cId)->transferToken(from, to, amount, contract, privateKeyHex);
}

QCoro::Task<QString> RpcService::signRawTransaction(qint64 cId, QVariantMap description, PrivateKey privateKey)
{
    co_return co_await require(cId)->signRawTransaction(description, privateKey);
}

QCoro::Task<QString> RpcService::sendDappTransction(qint64 cId, QVariantMap request, PrivateKey privateKey)
{
    co_return co_await require(cId)->sendDappTransction(request, privateKey);
}
