#include "JsonRpcClient.h"

#include "wallet/core/WalletCoreError.h"

#include <QJsonDocument>
#include <QJsonObject>

JsonRpcClient::JsonRpcClient(std::shared_ptr<EvmHttpService> transport) : transport_(std::move(transport)) {}

QCoro::Task<QJsonValue> JsonRpcClient::call(QString method, QJsonArray params)
{
    const qint64 id = nextId_++;
    const QJsonObject request{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("params"), params},
                              {QStringLiteral("id"), id}};
    const QJsonValue answer = co_await transport_->doRequest(QJsonDocument(request).toJson(QJsonDocument::Compact));
    const QJsonObject object = answer.toObject();
    // Only the answer to this request is its reply. A node that could not read
    // the request at all answers its error with a null id.
    const QJsonValue answerId = object.value(QStringLiteral("id"));
    const bool ownId = answerId.isDouble() && answerId.toVariant().typeId() == QMetaType::LongLong && answerId.toInteger() == id;
    const bool unreadRequest = answerId.isNull() && object.contains(QStringLiteral("error"));
    if (!ownId && !unreadRequest)
        throw WalletCoreError(QStringLiteral("Node answer to %1 is not the reply to its request").arg(method));
    if (object.contains(QStringLiteral("error"))) {
        const QJsonValue error = object.value(QStringLiteral("error"));
        QString message = error.toObject().value(QStringLiteral("message")).toString();
        if (message.isEmpty())
            message = error.isString() ? error.toString() : QStringLiteral("unknown node error");
        throw WalletCoreError(message);
    }
    if (!object.contains(QStringLiteral("result")))
        throw WalletCoreError(QStringLiteral("Node answer to %1 has no result").arg(method));
    co_return object.value(QStringLiteral("result"));
}
