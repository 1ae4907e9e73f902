#pragma once
// The chain service of Solana rows (chain id 501): Solana JSON-RPC to the
// row's node, SOL and SPL token balances, token metadata, fee estimates,
// transfers signed by the wallet core with priority fees, and dapp signing.
// Holds no key: every signing operation gets the sender's key. Token balance
// reads of a mint that met the node's rate limit answer 0 at once for a
// while (the cool-down). Main thread only.
#include "AbRpcService.h"
#include "JsonRpcClient.h"
#include "wallet/core/ServiceLife.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

// The node transport: the row's URL, the node HTTP client, three seconds.
using SolanaHttpService = EvmHttpService;

class SolanaChainService : public AbRpcService {
public:
    static constexpr const char* _splTokenProgramId = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
    static constexpr const char* kMetadataProgramId = "metaqbxxUerdq28cj1RbAWkYQm3ybzjb6a8bt518x1s";
    static constexpr qint64 kFlatFee = 5000;
    static constexpr qint64 kCooldownMs = 30000;
    static constexpr int kTokenBalanceAttempts = 4;
    static constexpr qint64 kRetryStepMs = 350;
    // The most compute units a transaction may ask for.
    static constexpr qint64 kMaxComputeUnits = 1'400'000;
    // The highest compute-unit price signed, in micro-lamports: 10 lamports a
    // unit, at most 0.014 SOL of priority fee for the most units. A node's
    // higher price is cut to it.
    static constexpr qint64 kMaxPriorityPrice = 10'000'000;
    // The compute-unit price of the last of the node's recent prioritization
    // fees (getRecentPrioritizationFees), capped at kMaxPriorityPrice; none
    // for an empty list. A fee that is no exact count is refused
    // (WalletCoreError). Transfers sign it; the fee estimate shows it.
    static std::optional<quint64> priorityPrice(const QJsonValue& recentFees);

    SolanaChainService(QString rpcUrl, QString chainName, std::shared_ptr<HttpClientBase> client = {});

    QCoro::Task<qint64> getBlockNumber() override;
    QCoro::Task<TranFromChain> getTransactionInfo(QString signature) override;
    QCoro::Task<BigInt> getGas(std::optional<BigInt> gasLimit = std::nullopt) override;
    // (fee in lamports, 1)
    QCoro::Task<Pair<BigInt, BigInt>> getTransferGasLimit(
        QString address, BigInt amount, std::optional<QString> mint) override;
    QCoro::Task<BigInt> getBalance(QString address) override;
    QCoro::Task<BigInt> getTokenBalance(QString owner, QString mint) override;
    QCoro::Task<QList<AssetBean>> getTrackedTokenBalances(
        QString owner, qint64 cId, qint64 aaId, QStringList mints) override;
    QCoro::Task<ContractInfo> getTokenInfo(QString mint, std::optional<QString> fallbackName = std::nullopt,
        std::optional<QString> fallbackSymbol = std::nullopt) override;
    QCoro::Task<QString> transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex) override;
    QCoro::Task<QString> transferToken(
        QString from, QString to, BigInt amount, QString mint, QString privateKeyHex) override;
    QCoro::Task<QString> signRawTransaction(QVariantMap request, PrivateKey privateKey) override;
    QCoro::Task<QString> sendDappTransction(QVariantMap request, PrivateKey privateKey) override;

    // The owner's first token account of the mint as the node lists it; none
    // on an empty list or any error. Looked up, never derived.
    QCoro::Task<std::optional<QString>> getAssociatedTokenAddress(QString owner, QString mint);
    // Broadcasts a Base58 signed transaction; the node's signature.
    QCoro::Task<QString> sendTransaction(QString encoded);
    QCoro::Task<QString> _getRecentBlockhash();
    // The "getTokenAccountsByOwner" request of all SPL token accounts of an owner.
    static QJsonArray buildOwnerTokenAccountsRequest(const QString& owner);

    QString chainName() const { return chainName_; }
    // The cool-down key of a token balance read.
    QString cooldownKey(const QString& mint) const;

private:
    QCoro::Task<QJsonArray> tokenAccountsOfMint(QString owner, QString mint);
    // An account's data as the node wrote it (Base64); none when absent.
    QCoro::Task<std::optional<QString>> accountDataText(QString address);
    QCoro::Task<std::optional<QByteArray>> accountData(QString address);
    QCoro::Task<quint64> lastPriorityFee(QStringList accounts);
    QCoro::Task<quint64> simulatedUnits(QString encoded, QJsonObject config);
    QCoro::Task<int> mintDecimals(QString mint);
    QCoro::Task<QString> signTransfer(QString from, QString to, BigInt amount, QString privateKeyHex);
    QCoro::Task<QString> signTokenTransfer(
        QString from, QString to, BigInt amount, QString mint, QString privateKeyHex);

    JsonRpcClient rpc;
    QString chainName_;
    QSet<QString> rateLimitedKeys;
    QHash<QString, qint64> cooldownUntil; // ms since the epoch
    ServiceLife life_; // last: it ends first
};
