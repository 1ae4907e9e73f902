#pragma once
// A loopback Sui node for tests. Holds coins in memory and answers the
// JSON-RPC methods the wallet calls. An execution is checked as a node checks
// it: the intent signature over the transaction bytes, the signer's address
// against the sender, every object reference against the current version and
// digest and owner, the gas price against the reference price and the budget
// against the costs; then the coin commands run and the gas is charged. Dry
// runs answer the configured costs. Any method can be made to fail.
#include "SuiTransaction.h"
#include "httpfake/HttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace suinode {

class FakeSuiNode {
public:
    static inline const QString kSui = QStringLiteral("0x2::sui::SUI");

    struct Coin {
        QString id;
        quint64 version = 1;
        QString digest; // Base58
        QString type;
        QString owner;
        quint64 balance = 0;
    };
    struct Costs {
        quint64 computation = 1'000'000;
        quint64 storage = 2'000'000;
        quint64 rebate = 500'000;
    };

    FakeSuiNode();
    bool listen();
    QString url() const { return server_.baseUrl(); }
    fakehttp::HttpServer& server() { return server_; }

    // A new coin of owner; its object id.
    QString addCoin(const QString& owner, quint64 balance, const QString& type = kSui);
    void setMetadata(const QString& type, int decimals, const QString& name, const QString& symbol);
    void setReferenceGasPrice(quint64 price) { referenceGasPrice_ = price; }
    void setCosts(const Costs& costs) { costs_ = costs; }
    // Dry runs answer a failed status while set.
    void setDryRunFails(bool fails) { dryRunFails_ = fails; }
    // The next `count` calls of method answer a JSON-RPC error with message.
    void fail(const QString& method, const QString& message, int count = 1);

    quint64 balance(const QString& owner, const QString& type = kSui) const;
    QList<Coin> coins(const QString& owner, const QString& type = kSui) const;
    // Methods called, in order.
    QStringList methods() const { return methods_; }
    // The transaction of the last dry run and of the last accepted execution.
    std::optional<SuiTransaction> lastDryRun() const { return lastDryRun_; }
    std::optional<SuiTransaction> lastExecuted() const { return lastExecuted_; }

    // The ledger (coins, coin metadata, the executed transactions and the
    // checkpoint) as JSON, and back.
    QJsonObject ledger() const;
    void setLedger(const QJsonObject& ledger);
    // From now on the ledger is written to file after every execution; false
    // when it cannot be written now.
    bool keepIn(const QString& file);

private:
    struct Outcome {
        bool success = true;
        QString error;
    };
    struct Record {
        quint64 checkpoint = 0;
        bool success = true;
        Costs costs;
        QString sender;
        qint64 timestampMs = 0;
        // {"owner": {"AddressOwner"}, "coinType", "amount"} for each owner and
        // coin type whose balance the transaction changed, as a node lists them.
        QJsonArray balanceChanges;
    };

    QJsonValue call(const QString& method, const QJsonArray& params);
    QJsonObject coinJson(const Coin& coin) const;
    // A transaction as sui_getTransactionBlock answers it, with what options ask for.
    QJsonObject block(const QString& digest, const QJsonObject& options) const;
    QJsonObject balanceJson(const QString& owner, const QString& type) const;
    // The costs are those the transaction was charged (the current ones for a dry run).
    QJsonObject effects(bool success, const QString& error, const Costs& costs) const;
    // Runs the commands on a copy of the coins; the copy is kept on success.
    Outcome run(const SuiTransaction& tx, bool charge, QHash<QString, Coin>& coins) const;
    void checkObjects(const SuiTransaction& tx) const;
    QString newDigest() const;

    fakehttp::HttpServer server_;
    QHash<QString, Coin> coins_; // by object id
    QStringList order_; // coin ids in creation order
    QHash<QString, QJsonObject> metadata_;
    QHash<QString, Record> transactions_;
    QStringList executed_; // transaction digests in execution order
    QHash<QString, QPair<QString, int>> failures_;
    QStringList methods_;
    quint64 referenceGasPrice_ = 750;
    quint64 checkpoint_ = 1000;
    Costs costs_;
    bool dryRunFails_ = false;
    std::optional<SuiTransaction> lastDryRun_;
    std::optional<SuiTransaction> lastExecuted_;
    QString keptIn_;
};

} // namespace suinode
