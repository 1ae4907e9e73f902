#pragma once
// The chain service of the Tron row: the full node's HTTP API under the row's
// URL, TRX and TRC-20 transfers built by the node, checked against the
// request, signed here with the sender's secp256k1 key and broadcast as hex.
// Amounts are in sun. Main thread only.
#include "AbRpcService.h"
#include "TronHttpService.h"
#include "TronTransaction.h"
#include "wallet/core/ServiceLife.h"

#include <QJsonObject>
#include <functional>

class TronChainService : public AbRpcService {
public:
    static constexpr qint64 kTrxFeeLimit = 10'000'000;
    static constexpr qint64 kContractFeeLimit = 25'000'000;
    static constexpr qint64 kTrxBandwidthLimit = 1000;
    static constexpr qint64 kEnergyLimitFactor = 100;

    // Registers a token of the chain and answers its token id: (c_id,
    // contract, decimals text, order, symbol, name).
    using TokenRegistrar = std::function<QCoro::Task<qint64>(qint64, QString, QString, qint64, QString, QString)>;

    TronChainService(QString rpcUrl, std::shared_ptr<HttpClientBase> httpclient, TokenRegistrar registrar = {});

    QCoro::Task<qint64> getBlockNumber() override;
    QCoro::Task<TranFromChain> getTransactionInfo(QString txId) override;
    QCoro::Task<BigInt> getGas(std::optional<BigInt> gasLimit = std::nullopt) override;
    QCoro::Task<Pair<BigInt, BigInt>> getTransferGasLimit(
        QString sender, BigInt amount, std::optional<QString> contract) override;
    QCoro::Task<BigInt> getBalance(QString address) override;
    QCoro::Task<BigInt> getTokenBalance(QString owner, QString contract) override;
    QCoro::Task<QList<AssetBean>> getAllTokenBalances(QString address, qint64 cId, qint64 aaId) override;
    QCoro::Task<ContractInfo> getTokenInfo(QString contract, std::optional<QString> fallbackName = std::nullopt,
        std::optional<QString> fallbackSymbol = std::nullopt) override;
    QCoro::Task<QString> transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex) override;
    QCoro::Task<QString> transferToken(
        QString from, QString to, BigInt amount, QString contract, QString privateKeyHex) override;
    QCoro::Task<QString> signRawTransaction(QVariantMap description, PrivateKey privateKey) override;
    QCoro::Task<QString> sendDappTransction(QVariantMap request, PrivateKey privateKey) override;

    // The latest block; none (and an error log line) when the node fails.
    QCoro::Task<std::optional<QJsonObject>> getNowBlock();
    // Energy a constant call uses; 0 (and an error log line) when the node fails.
    QCoro::Task<BigInt> estimateEnergy(QString contract, QString owner, QString parameter);
    // A read of a token function; the text of its first output.
    QCoro::Task<QString> contractCall(QString contract, QString functionName, QStringList args);

    QString rpcUrl() const { return rpc_.rpcUrl(); }

    // Hex call data (no "0x") of a token transfer of amount to `to`.
    static QString transferParameter(const QString& to, const BigInt& amount);
    // A whole number of a dapp's fee limit text (decimal, or hex after "0x");
    // the contract default when it is missing, unreadable or not above 0.
    static qint64 dappFeeLimit(const QVariant& feeLimit);

private:
    QCoro::Task<QJsonObject> request(QString path, QJsonObject body);
    QCoro::Task<QJsonObject> chainParameters();
    QCoro::Task<QJsonObject> triggerConstant(QString owner, QString contract, QString dataHex, qint64 callValue);
    QCoro::Task<QJsonObject> createTransaction(QString owner, QString to, qint64 amount);
    // Checks the node's transaction against the request, signs it with the
    // fee limit and broadcasts it; the node's txid.
    QCoro::Task<QString> signAndBroadcast(
        QJsonObject transaction, TronExpectation expected, qint64 feeLimit, QByteArray key);

    TronHttpService rpc_;
    TokenRegistrar registrar_;
    ServiceLife life_; // last: it ends first
};
