#pragma once
// What every chain service offers. Amounts are exact big integers in the
// chain's smallest unit. An operation a chain does not provide fails with
// WalletCoreError and changes nothing.
#include "AbiFunction.h"
#include "Pair.h"
#include "TranFromChain.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ContractInfo.h"
#include "wallet/model/PrivateKey.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AbRpcService {
public:
    virtual ~AbRpcService() = default;

    virtual QCoro::Task<qint64> getBlockNumber();
    virtual QCoro::Task<TranFromChain> getTransactionInfo(QString txId);
    virtual QCoro::Task<BigInt> getGas(std::optional<BigInt> gasLimit = std::nullopt);
    // (price per unit, units); contract absent for the native coin.
    virtual QCoro::Task<Pair<BigInt, BigInt>> getTransferGasLimit(
        QString sender, BigInt amount, std::optional<QString> contract);
    virtual QCoro::Task<BigInt> getBalance(QString address);
    virtual QCoro::Task<BigInt> getTokenBalance(QString owner, QString contract);
    virtual QCoro::Task<QList<AssetBean>> getAllTokenBalances(QString address, qint64 cId, qint64 aaId);
    // The assets of getAllTokenBalances whose contract (any case) is among the
    // given ones; no node request when none is left after trimming.
    virtual QCoro::Task<QList<AssetBean>> getTrackedTokenBalances(
        QString address, qint64 cId, qint64 aaId, QStringList contracts);
    virtual QCoro::Task<ContractInfo> getTokenInfo(QString contract, std::optional<QString> fallbackName = std::nullopt,
        std::optional<QString> fallbackSymbol = std::nullopt);
    virtual QCoro::Task<QString> transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex);
    virtual QCoro::Task<QString> transferToken(
        QString from, QString to, BigInt amount, QString contract, QString privateKeyHex);
    virtual QCoro::Task<QString> signRawTransaction(QVariantMap description, PrivateKey privateKey);
    virtual QCoro::Task<QString> sendDappTransction(QVariantMap request, PrivateKey privateKey);

protected:
    // The error of an operation this chain does not provide.
    [[noreturn]] static void unsupported(const char* operation);
    // The tracked contracts trimmed and in lower case, blanks dropped.
    static QSet<QString> trackedKeys(const QStringList& contracts);
    // The balance lines of holdings (contract as the node wrote it, raw
    // amount) read from the node alone: every holding's token info read at
    // once, no token row behind a line, the info's decimals (0 when
    // unreadable), shown, ordered 1, unpriced. logo: the icon of a contract.
    using Holding = QPair<QString, BigInt>;
    QCoro::Task<QList<AssetBean>> nodeAssets(
        qint64 cId, qint64 aaId, QList<Holding> holdings, std::function<QString(const QString&)> logo = {});
};
