#include "AbRpcService.h"

#include "wallet/core/WalletCoreError.h"

#include <QSet>

void AbRpcService::unsupported(const char* operation)
{
    throw WalletCoreError(QStringLiteral("%1 is not supported on this chain").arg(QLatin1String(operation)));
}

QCoro::Task<qint64> AbRpcService::getBlockNumber() { unsupported("getBlockNumber"); co_return 0; }
QCoro::Task<TranFromChain> AbRpcService::getTransactionInfo(QString) { unsupported("getTransactionInfo"); co_return {}; }
QCoro::Task<BigInt> AbRpcService::getGas(std::optional<BigInt>) { unsupported("getGas"); co_return 0; }
QCoro::Task<Pair<BigInt, BigInt>> AbRpcService::getTransferGasLimit(QString, BigInt, std::optional<QString>)
{
    unsupported("getTransferGasLimit");
    co_return {};
}
QCoro::Task<BigInt> AbRpcService::getBalance(QString) { unsupported("getBalance"); co_return 0; }
QCoro::Task<BigInt> AbRpcService::getTokenBalance(QString, QString) { unsupported("getTokenBalance"); co_return 0; }
QCoro::Task<QList<AssetBean>> AbRpcService::getAllTokenBalances(QString, qint64, qint64)
{
    unsupported("getAllTokenBalances");
    co_return {};
}
QCoro::Task<ContractInfo> AbRpcService::getTokenInfo(QString, std::optional<QString>, std::optional<QString>)
{
    unsupported("getTokenInfo");
    co_return {};
}
QCoro::Task<QString> AbRpcService::transferSymbol(QString, QString, BigInt, QString) { unsupported("transferSymbol"); co_return {}; }
QCoro::Task<QString> AbRpcService::transferToken(QString, QString, BigInt, QString, QString)
{
    unsupported("transferToken");
    co_return {};
}
QCoro::Task<QString> AbRpcService::signRawTransaction(QVariantMap, PrivateKey) { unsupported("signRawTransaction"); co_return {}; }
QCoro::Task<QString> AbRpcService::sendDappTransction(QVariantMap, PrivateKey) { unsupported("sendDappTransction"); co_return {}; }

QCoro::Task<QList<AssetBean>> AbRpcService::getTrackedTokenBalances(QString address, qint64 cId, qint64 aaId, QStringList contracts)
{
    QSet<QString> wanted;
    for (const QString& contract : contracts) {
        const QString key = contract.trimmed().toLower();
        if (!key.isEmpty())
            wanted.insert(key);
    }
    if (wanted.isEmpty())
        co_return {};
    const QList<AssetBean> all = co_await getAllTokenBalances(address, cId, aaId);
    QList<AssetBean> kept;
    for (const AssetBean& asset : all)
        if (wanted.contains(asset.contractAddress.toLower()))
            kept.append(asset);
    co_return kept;
}
