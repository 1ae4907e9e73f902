#pragma once
// Pays the bridge's orders out on a local EVM node, as the bridge does once a
// deposit is in: the deposit's receipt is read (it must have succeeded and
// gone to the route's contract), then the route's token, less the route's
// fixed fee, goes from the treasury (an account the node signs for) to the
// order's receiver. Asynchronous over loopback JSON-RPC; `done` is told the
// payout's hash and the amount paid in the token's unit as decimal text, or
// an empty hash with the reason when the order cannot be paid.
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <functional>

namespace fakebridge {

class NodePayout {
public:
    struct Order {
        QString depositHash;
        QString bridgeContract;
        QString token;
        QString receiver;
        QString amountText; // as the order gave it, in whole tokens ("12.5")
        QString feeText; // the route's fixed fee, in whole tokens
    };
    using Done = std::function<void(const QString& payoutHash, const QString& paidOrReason)>;

    NodePayout(QString rpcUrl, QString treasury);

    void pay(const Order& order, Done done);

    // `text` in whole tokens as the token's smallest unit; empty when it is no plain decimal.
    static QString toUnits(const QString& text, int decimals);

private:
    // A transaction's receipt is looked for until the node has mined it
    // (every kReceiptLookMs, for up to half a minute).
    static constexpr int kReceiptLookMs = 50;
    static constexpr int kReceiptLooks = 600;

    void call(const QString& method, const QJsonArray& params, std::function<void(const QJsonValue&, QString)> then);
    void receiptOf(
        const QString& hash, std::function<void(const QJsonValue&, QString)> then, int looksLeft = kReceiptLooks);

    QString rpcUrl_;
    QString treasury_;
    QNetworkAccessManager net_;
    int nextId_ = 1;
};

} // namespace fakebridge
