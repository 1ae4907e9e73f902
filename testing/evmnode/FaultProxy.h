#pragma once
// A loopback JSON-RPC proxy in front of a real node that injects what the node
// will not do on its own: never answering, "execution reverted" for contract
// reads, a failing gas estimate, or a fixed answer for one method. Everything
// else is forwarded unchanged. It records the methods it saw, in order.
#include "httpfake/HttpServer.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace evmnode {

class AnvilNode;

class FaultProxy {
public:
    explicit FaultProxy(AnvilNode& node);

    bool listen();
    QString url() const { return server_.baseUrl(); }

    // Holds every answer back for good (the client's time-out must end the call).
    void setStall(bool on);
    // Hands `method` to the node but never answers it, as a node whose answer
    // comes after the client's time-out; an empty name stops it.
    void setUnansweredAfterNode(const QString& method) { unanswered_ = method; }
    // Contract reads ("eth_call") fail with "execution reverted".
    void setRevertCalls(bool on) { revertCalls_ = on; }
    // Gas estimates fail as a node does when the call would fail.
    void setFailEstimate(bool on) { failEstimate_ = on; }
    // Answers `method` with `result` instead of asking the node; an undefined value removes it.
    void setResult(const QString& method, const QJsonValue& result);
    // Rewrites the node's result of `method` (e.g. to drop a field of the block).
    void setRewrite(const QString& method, std::function<QJsonValue(const QJsonValue&)> rewrite);

    QStringList methods() const { return methods_; }
    int count(const QString& method) const { return int(methods_.count(method)); }
    void clearMethods() { methods_.clear(); }
    // The params of the last request of `method`.
    QJsonArray lastParams(const QString& method) const { return lastParams_.value(method); }
    // Every request carried this header ("" when one did not).
    QList<QByteArray> headerValues(const QByteArray& name) const;

    fakehttp::HttpServer& server() { return server_; }

private:
    fakehttp::Response handle(const fakehttp::Request& request);

    AnvilNode& node_;
    fakehttp::HttpServer server_;
    bool revertCalls_ = false;
    bool failEstimate_ = false;
    QString unanswered_;
    QMap<QString, QJsonValue> results_;
    QMap<QString, std::function<QJsonValue(const QJsonValue&)>> rewrites_;
    QStringList methods_;
    QMap<QString, QJsonArray> lastParams_;
};

} // namespace evmnode
