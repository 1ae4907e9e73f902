#pragma once
// A Bitcoin node's JSON-RPC 1.0 ("estimatesmartfee", "listunspent") and a
// block explorer's address endpoints on loopback, for tests, over one set of
// unspent outputs. Either side can answer badly on purpose, so that tests can
// drive the node-to-explorer fallback: the node with an "error" object, a
// missing result, a body that is not JSON or a dropped connection; the
// explorer with another status or a dropped connection.
#include "httpfake/HttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace fakebitcoin {

class FakeBitcoinNode {
public:
    struct Output {
        QString txid;
        int vout = 0;
        qint64 value = 0; // satoshis
        bool confirmed = true;
    };
    enum class NodeAnswer { Normal, ErrorObject, NoResult, NotJson };

    FakeBitcoinNode();
    bool listen();
    QString nodeUrl() const { return node_.baseUrl() + QStringLiteral("/"); }
    QString explorerUrl() const { return explorer_.baseUrl(); }
    fakehttp::HttpServer& node() { return node_; }
    fakehttp::HttpServer& explorer() { return explorer_; }

    void addOutput(const QString& address, const Output& output);
    // What the explorer reports as ever spent from the address (satoshis).
    void setSpent(const QString& address, qint64 spent) { spent_.insert(address, spent); }
    // BTC per 1000 virtual bytes; none answers without "feerate".
    void setFeeRate(std::optional<double> btcPerKvB) { feeRate_ = btcPerKvB; }
    void setNodeAnswer(const QString& method, NodeAnswer answer) { nodeAnswers_.insert(method, answer); }
    // The explorer answers every request with this status (200 by default).
    void setExplorerStatus(int status) { explorerStatus_ = status; }

    int nodeCalls(const QString& method) const { return nodeCalls_.value(method); }
    int explorerCalls() const { return explorer_.requestCount(); }
    // The last JSON-RPC request body the node received.
    QJsonObject lastNodeRequest() const { return lastNodeRequest_; }

private:
    fakehttp::Response nodeAnswer(const fakehttp::Request& request);
    fakehttp::Response explorerAnswer(const fakehttp::Request& request) const;

    fakehttp::HttpServer node_;
    fakehttp::HttpServer explorer_;
    QHash<QString, QList<Output>> outputs_;
    QHash<QString, qint64> spent_;
    std::optional<double> feeRate_ = 0.0001;
    QHash<QString, NodeAnswer> nodeAnswers_;
    int explorerStatus_ = 200;
    QHash<QString, int> nodeCalls_;
    QJsonObject lastNodeRequest_;
};

} // namespace fakebitcoin
