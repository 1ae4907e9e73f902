#pragma once
// A JSON-RPC 2.0 client over a node transport: request ids count up from 0.
#include "EvmHttpService.h"

#include <QJsonArray>
#include <QJsonObject>

class JsonRpcClient {
public:
    explicit JsonRpcClient(std::shared_ptr<EvmHttpService> transport);

    // The "result" of the answer; an "error" answer throws WalletCoreError with the node's message.
    QCoro::Task<QJsonValue> call(QString method, QJsonArray params = {});
    EvmHttpService& transport() const { return *transport_; }
    // Whether `answer` is the reply to the request with `id`: it carries that
    // id, or it is an error with a null id (a node that could not read the
    // request at all answers so).
    static bool isReplyTo(const QJsonObject& answer, const QJsonValue& id);

private:
    std::shared_ptr<EvmHttpService> transport_;
    qint64 nextId_ = 0;
};
