#pragma once
// The transaction list of an address as the wallet back end indexes it, read
// from an EVM node over its JSON-RPC: every transaction the address sent or
// was sent, and every token (ERC-20 Transfer) the address moved or was given
// in any transaction, from a block on. One entry per movement, oldest first:
// a transaction that moved tokens for the address is listed as those token
// movements (contract, value, token name, symbol and decimals), any other as
// the transaction itself (its coin value). Every entry carries the
// transaction's gas used and price, so its fee is what the node charged, and
// "isError" "1" when the transaction failed. Numbers are decimal texts.
// Asynchronous over loopback; lives on the thread that made it.
#include "walletfake/ChainHistory.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <functional>
#include <memory>

namespace fakewallet {

class NodeHistory : public ChainHistory {
public:
    explicit NodeHistory(QString rpcUrl);

    void list(const Ask& ask, Done done) override;

private:
    using Then = std::function<void(const QJsonValue& result, const QString& error)>;
    using ThenAll = std::function<void(const QJsonArray& results, const QString& error)>;
    struct Read;

    void call(const QString& method, const QJsonArray& params, Then then);
    // One batch of calls; the results in the calls' order.
    void batch(const QList<QPair<QString, QJsonArray>>& calls, ThenAll then);
    void readBlocks(std::shared_ptr<Read> read, qint64 from);
    void readReceipts(std::shared_ptr<Read> read);
    void readTokens(std::shared_ptr<Read> read);
    void finish(std::shared_ptr<Read> read);

    QString rpcUrl_;
    QNetworkAccessManager net_;
    int nextId_ = 1;
    // Token contract (lower case) to {"name", "symbol", "decimals"}.
    QHash<QString, QJsonObject> tokens_;
};

} // namespace fakewallet
