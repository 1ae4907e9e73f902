#pragma once
// The chain service of Sui rows (chain id 784): Sui JSON-RPC to the row's
// node, SUI and coin balances, coin metadata, gas budgets from a dry run with
// a margin, payments signed by the wallet core, and the dapps' JSON signing.
// Holds no key and no mutable state. Main thread only.
#include "AbRpcService.h"
#include "JsonRpcClient.h"
#include "wallet/core/ServiceLife.h"

#include <QJsonObject>

class DaoManager;

// The node transport: the row's URL, the node HTTP client, three seconds.
using SuiHttpService = EvmHttpService;

class SuiChainService : public AbRpcService {
public:
    static constexpr const char* kSuiCoinType = "0x2::sui::SUI";
    static constexpr qint64 kSuiDefaultBudget = 10'000'000;
    static constexpr qint64 kOtherDefaultBudget = 20'000'000;
    static constexpr qint64 kDryRunBudget = 50'000'000;
    static constexpr qint64 kGasFeeMultiplier = 20'000'000;
    static constexpr int kMaxInputCoins = 5;

    // daos: where the chain rows of tracked balances (their icons) are read;
    // without it tracked balances answer an empty list.
    SuiChainService(QString rpcUrl, std::shared_ptr<HttpClientBase> client = {}, DaoManager* daos = nullptr);

    QCoro::Task<qint64> getBlockNumber() override;
    QCoro::Task<TranFromChain> getTransactionInfo(QString digest) override;
    QCoro::Task<BigInt> getGas(std::optional<BigInt> gasLimit = std::nullopt) override;
    // (gas budget, 1)
    QCoro::Task<Pair<BigInt, BigInt>> getTransferGasLimit(
        QString address, BigInt amount, std::optional<QString> coinType) override;
    QCoro::Task<BigInt> getBalance(QString address) override;
    QCoro::Task<BigInt> getTokenBalance(QString owner, QString coinType) override;
    QCoro::Task<QList<AssetBean>> getTrackedTokenBalances(
        QString owner, qint64 cId, qint64 aaId, QStringList coinTypes) override;
    QCoro::Task<ContractInfo> getTokenInfo(QString coinType, std::optional<QString> fallbackName = std::nullopt,
        std::optional<QString> fallbackSymbol = std::nullopt) override;
    QCoro::Task<QString> transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex) override;
    QCoro::Task<QString> transferToken(
        QString from, QString to, BigInt amount, QString coinType, QString privateKeyHex) override;
    QCoro::Task<QString> signRawTransaction(QVariantMap request, PrivateKey privateKey) override;

    // The first page of the owner's coins of a type, as the node lists them.
    QCoro::Task<QJsonArray> getCoins(QString owner, QString coinType);
    // Failures propagate.
    QCoro::Task<BigInt> getGasPrice();
    // 0 on any failure.
    QCoro::Task<BigInt> getReferenceGasPrice();
    QCoro::Task<BigInt> _estimateGasBudget(QString sender, QString recipient, BigInt amount, QString coinType);
    static BigInt _getDefaultGasBudget(const QString& coinType);
    // Executes signed transaction bytes (Base64); the digest.
    QCoro::Task<QString> sendTransaction(QString txBytes, QStringList signatures);

    // The dry-run transaction: a split of `coin` by amount, sent to recipient.
    static QByteArray splitAndTransferBytes(const QJsonObject& coin, const BigInt& amount, const QString& recipient,
        const QString& sender, const BigInt& gasPrice);

private:
    QCoro::Task<QString> pay(QString from, QString to, BigInt amount, QString coinType, QString privateKeyHex);

    JsonRpcClient rpc;
    DaoManager* daos_;
    const BigInt gasSafeOverhead = 1000;
    ServiceLife life_; // last: it ends first
};
