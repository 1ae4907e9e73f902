#pragma once
// The chain service of the Bitcoin row: balances and unspent outputs from the
// node's JSON-RPC, a public block explorer's HTTP API when the node fails, and
// the node's fee rate. This wallet cannot sign Bitcoin transactions, so
// sending is refused before anything is built. Amounts are in satoshis.
// Main thread only.
#include "AbRpcService.h"
#include "HttpClientBase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

class BitcoinChainService : public AbRpcService {
public:
    static constexpr qint64 kFallbackFeeRate = 1000;
    static constexpr int kConfirmationTarget = 6;
    // Explorer calls are outside the node client and get a bound of their own.
    static constexpr int kExplorerTimeoutMs = 10000;

    // explorerBaseUrl: empty for the configured one ("wallet.bitcoin.explorerBaseUrl").
    // explorerClient: without one, a plain platform client (no channel header, no traces).
    BitcoinChainService(QString rpcUrl, std::shared_ptr<HttpClientBase> client, QString explorerBaseUrl = {},
        std::shared_ptr<HttpClientBase> explorerClient = {});

    // Never fails: 0, or the explorer's figure when the node fails.
    QCoro::Task<BigInt> getBalance(QString address) override;
    // The fee rate; the limit plays no part.
    QCoro::Task<BigInt> getGas(std::optional<BigInt> gasLimit = std::nullopt) override;
    // Refused: nothing is built, signed, sent or stored.
    QCoro::Task<QString> transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex) override;

    // Satoshis per 1000 virtual bytes for confirmation within six blocks;
    // never fails (1000 on any problem).
    QCoro::Task<BigInt> estimateFee();
    // Unspent outputs ("txid", "vout", "amount" in BTC; "confirmations" from the
    // explorer); never fails (an empty list on any problem).
    QCoro::Task<QList<QJsonObject>> getUTXOs(QString address);
    // One JSON-RPC 1.0 call; the answer object whatever the HTTP status.
    QCoro::Task<QJsonObject> rpcCall(QString method, QJsonArray params, QString url);
    QCoro::Task<QJsonObject> _call(QString method, QJsonArray params);

    QString rpcUrl() const { return rpcUrl_; }
    QString explorerBaseUrl() const { return explorerBaseUrl_; }

private:
    QCoro::Task<HttpResponse> explorerGet(QString path);

    QString rpcUrl_;
    std::shared_ptr<HttpClientBase> client_;
    QString explorerBaseUrl_;
    std::shared_ptr<HttpClientBase> explorerClient_;
};
