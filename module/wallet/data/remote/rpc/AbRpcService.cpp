#include "AbRpcService.h"

#include "wallet/core/WalletCoreError.h"
#include "wallet/service/WhenAll.h"

#include <QSet>

void AbRpcService::unsupported(const char* operation)
{
    throw WalletCoreError(QStringLiteral("%1 is not supported on this chain").arg(QLatin1String(operation)));
}

QCoro::Task<qint64> AbRpcService::getBlockNumber()
{
    unsupported("getBlockNumber");
    co_return 0;
}
QCoro::Task<TranFromChain> AbRpcService::getTransactionInfo(QString)
{
    unsupported("getTransactionInfo");
    co_return {};
}
QCoro::Task<BigInt> AbRpcService::getGas(std::optional<BigInt>)
{
    unsupported("getGas");
    co_return 0;
}
QCoro::Task<Pair<BigInt, BigInt>> AbRpcService::getTransferGasLimit(QString, BigInt, std::optional<QString>)
{
    unsupported("getTransferGasLimit");
    co_return {};
}
QCoro::Task<BigInt> AbRpcService::getBalance(QString)
{
    unsupported("getBalance");
    co_return 0;
}
QCoro::Task<BigInt> AbRpcService::getTokenBalance(QString, QString)
{
    unsupported("getTokenBalance");
    co_return 0;
}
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
QCoro::Task<QString> AbRpcService::transferSymbol(QString, QString, BigInt, QString)
{
    unsupported("transferSymbol");
    co_return {};
}
QCoro::Task<QString> AbRpcService::transferToken(QString, QString, BigInt, QString, QString)
{
    unsupported("transferToken");
    co_return {};
}
QCoro::Task<QString> AbRpcService::signRawTransaction(QVariantMap, PrivateKey)
{
    unsupported("signRawTransaction");
    co_return {};
}
QCoro::Task<QString> AbRpcService::sendDappTransction(QVariantMap, PrivateKey)
{
    unsupported("sendDappTransction");
    co_return {};
}

QSet<QString> AbRpcService::trackedKeys(const QStringList& contracts)
{
    QSet<QString> keys;
    for (const QString& contract : contracts) {
        const QString key = contract.trimmed().toLower();
        if (!key.isEmpty())
            keys.insert(key);
    }
    return keys;
}

QCoro::Task<QList<AssetBean>> AbRpcService::nodeAssets(
    qint64 cId, qint64 aaId, QList<Holding> holdings, std::function<QString(const QString&)> logo)
{
    std::vector<QCoro::Task<ContractInfo>> reads;
    for (const Holding& holding : holdings)
        reads.push_back(getTokenInfo(holding.first));
    const QList<ContractInfo> infos = co_await walletasync::whenAll(std::move(reads));
    QList<AssetBean> assets;
    for (qsizetype i = 0; i < holdings.size(); ++i) {
        const ContractInfo& info = infos.at(i);
        bool ok = false;
        const int decimals = info.precision.toInt(&ok);
        AssetBean asset;
        asset.cId = cId;
        asset.aaId = aaId;
        asset.tokenId = -1;
        asset.logo = logo ? logo(holdings.at(i).first) : QString();
        asset.name = info.name;
        asset.symbol = info.symbol;
        asset.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(holdings.at(i).second, ok ? decimals : 0));
        asset.price = QStringLiteral("0");
        asset.valuation = QStringLiteral("0");
        asset.contractAddress = holdings.at(i).first;
        asset.status = 1;
        asset.orderBy = 1;
        assets.append(asset);
    }
    co_return assets;
}

QCoro::Task<QList<AssetBean>> AbRpcService::getTrackedTokenBalances(
    QString address, qint64 cId, qint64 aaId, QStringList contracts)
{
    const QSet<QString> wanted = trackedKeys(contracts);
    if (wanted.isEmpty())
        co_return {};
    const QList<AssetBean> all = co_await getAllTokenBalances(address, cId, aaId);
    QList<AssetBean> kept;
    for (const AssetBean& asset : all)
        if (wanted.contains(asset.contractAddress.toLower()))
            kept.append(asset);
    co_return kept;
}
