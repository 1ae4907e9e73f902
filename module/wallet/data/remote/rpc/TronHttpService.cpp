#include "TronHttpService.h"

#include "EvmHttpService.h"
#include "wallet/core/WalletCoreError.h"

TronHttpService::TronHttpService(QString rpcUrl, std::shared_ptr<HttpClientBase> httpclient)
    : rpcUrl_(std::move(rpcUrl))
    , httpclient_(std::move(httpclient))
{
}

QString TronHttpService::urlFor(const QString& path) const
{
    return rpcUrl_.endsWith(QLatin1Char('/')) ? rpcUrl_ + path : rpcUrl_ + QLatin1Char('/') + path;
}

QCoro::Task<QJsonObject> TronHttpService::doRequest(QString path, QByteArray body)
{
    // The same POST, time-out and status rules as the JSON-RPC nodes; only the URL differs.
    EvmHttpService transport(urlFor(path), httpclient_);
    const QJsonValue answer = co_await transport.doRequest(std::move(body));
    if (!answer.isObject())
        throw WalletCoreError(QStringLiteral("Tron node answered %1 with something other than an object").arg(path));
    const QJsonObject object = answer.toObject();
    const auto error = object.constFind(QStringLiteral("Error"));
    if (error != object.constEnd())
        throw WalletCoreError(
            error->isString() ? error->toString() : QStringLiteral("Tron node error on %1").arg(path));
    co_return object;
}
