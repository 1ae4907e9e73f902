#pragma once
// The chain service of every EVM network: Ethereum JSON-RPC to the row's
// node, legacy transactions with the network's chain id signed by the wallet
// core, and many token balances in one batched read where the network has
// the batch contract.
#include "AbRpcService.h"
#include "JsonRpcClient.h"
#include "NonceGate.h"
#include "wallet/core/ServiceLife.h"

#include <QHash>
#include <QJsonObject>

class DaoManager;

class EvmChainService : public AbRpcService {
public:
    static constexpr const char* kMulticall3Address = "0xcA11bde05977b3631167028862bE2a173976CA11";
    static constexpr qint64 kDefaultGasLimit = 21000;
    static constexpr qint64 kContractGasLimit = 200000;
    // The largest gas estimate taken from a node: more than any chain's block
    // holds. A larger one is refused rather than signed.
    static constexpr qint64 kMaxGasEstimate = 1'000'000'000;
    enum class MulticallState { Undecided, Available, Unavailable };

    // daos: where the token rows of getAllTokenBalances are read (may be null
    // for a throw-away service that only checks a node).
    EvmChainService(
        QString rpcUrl, QString chainName, std::shared_ptr<HttpClientBase> client = {}, DaoManager* daos = nullptr);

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

    QCoro::Task<BigInt> getChainId();
    QCoro::Task<int> getNetworkId();
    QCoro::Task<BigInt> getGasPrice();
    QCoro::Task<BigInt> getTransactionCount(QString address);
    // The node's estimate, no margin.
    QCoro::Task<BigInt> estimateGas(std::optional<QString> data, QString from, QString to, std::optional<BigInt> value);
    // The estimate plus 20 %; never fails (200000 with call data, else 21000).
    QCoro::Task<BigInt> calculateGasLimit(
        QString from, QString to, std::optional<BigInt> value, std::optional<QString> data);
    // An "eth_call" of a token function; the decoded outputs as texts.
    QCoro::Task<QStringList> contractCall(QString contract, QString functionName, QStringList args);
    // Lower-cased contract to balance.
    QCoro::Task<QHash<QString, BigInt>> getTrackedTokenBalanceMap(QString owner, QStringList contracts);
    // Broadcasts a signed transaction ("0x" hex); the node's hash.
    QCoro::Task<QString> sendTransaction(QString signedHex);

    MulticallState multicallState() const { return multicallState_; }
    QString chainName() const { return chainName_; }
    QString rpcUrl() const { return rpc_.transport().url(); }

    // The shortest signed big-endian form the signer takes (0 is one 0x00 byte).
    static QByteArray signingBytes(const BigInt& value);
    // Call data of an ERC-20 transfer of amount to `to`.
    static QString transferData(const QString& to, const BigInt& amount);

private:
    QCoro::Task<std::optional<QHash<QString, BigInt>>> multicallBalances(QString owner, QStringList contracts);
    // The node's gas price for a transaction to sign; a price of 0 is refused
    // where blocks charge a base fee.
    QCoro::Task<BigInt> signingGasPrice();
    // Signs the input with the account's next nonce ("pending") and sends it,
    // one send of the account at a time from the nonce to the node's answer.
    QCoro::Task<QString> sendWithNextNonce(QString from, QByteArray signingInput);
    static QByteArray withNonce(const QByteArray& signingInput, const BigInt& nonce);
    // The signing input of a dapp's request ("from", "to", "data", optional
    // "value" and "gas"), completed from the node but for its nonce; "from"
    // must be the key's address.
    QCoro::Task<QByteArray> dappSigningInput(QVariantMap request, PrivateKey privateKey);
    // The signed transaction as "0x" hex.
    static QString signedHex(const QByteArray& signingInput);

    JsonRpcClient rpc_;
    QString chainName_;
    DaoManager* daos_;
    MulticallState multicallState_ = MulticallState::Undecided;
    std::shared_ptr<NonceGate> nonceGate_;
    ServiceLife life_; // last: it ends first
};
