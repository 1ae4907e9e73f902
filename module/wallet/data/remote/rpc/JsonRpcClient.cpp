#include "JsonRpcClient.h"

#include "wallet/core/WalletCoreError.h"

#include <QJsonDocument>
#include <QJsonObject>

JsonRpcClient::JsonRpcClient(std::shared_ptr<EvmHttpService> transport)
    : transport_(std::move(transport))
{
}

bool JsonRpcClient::isReplyTo(const QJsonObject& answer, const QJsonValue& id)
{
    const QJsonValue answerId = answer.value(QStringLiteral("id"));
    if (answerId.isNull())
        return answer.contains(QStringLiteral("error"));
    if (id.isDouble())
        return answerId.isDouble() && answerId.toVariant().typeId() == QMetaType::LongLong
            && answerId.toInteger() == id.toInteger();
    return answerId == id;
}

QCoro::Task<QJsonValue> JsonRpcClient::call(QString method, QJsonArray params)
{
    const qint64 id = nextId_++;
    const QJsonObject request { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
        { QStringLiteral("method"), method }, { QStringLiteral("params"), params }, { QStringLiteral("id"), id } };
    const QJsonValue answer = co_await transport_->doRequest(QJsonDocument(request).toJson(QJsonDocument::Compact));
    const QJsonObject object = answer.toObject();
    if (!isReplyTo(object, id))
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
