#include "wallet/data/remote/bridge/LifiApi.h"

#include "os/Config.h"
#include "os/JsonRead.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/bridge/BridgeJson.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"

#include <QJsonDocument>
#include <QUrlQuery>

QString LifiApi::host()
{
    return Config::instance().string(QStringLiteral("wallet.lifi.host")).trimmed();
}

LifiStatus LifiApi::parseStatus(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        throw WalletCoreError(QStringLiteral("LI.FI response format error"));
    const QJsonObject answer = doc.object();
    const auto refusal = [&answer] {
        const QString message = JsonRead::text(answer.value(QLatin1String("message"))).value_or(QString());
        return WalletCoreError(message.isEmpty() ? QStringLiteral("LI.FI request failed") : message);
    };
    const QJsonValue code = answer.value(QLatin1String("code"));
    if (answer.contains(QLatin1String("message")) && !code.isNull() && !code.isUndefined())
        throw refusal();
    const QString status = JsonRead::text(answer.value(QLatin1String("status"))).value_or(QString());
    if (status.compare(QLatin1String("error"), Qt::CaseInsensitive) == 0)
        throw refusal();
    return LifiStatus { answer.contains(QLatin1String("status")) ? status : QStringLiteral("PENDING") };
}

QCoro::Task<LifiStatus> LifiApi::getStatus(QString bridgeKey, qint64 fromNetworkId, qint64 toNetworkId, QString hash)
{
    QUrl url(host() + QStringLiteral("/v1/status"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("txHash"), hash);
    query.addQueryItem(QStringLiteral("fromChain"), QString::number(fromNetworkId));
    query.addQueryItem(QStringLiteral("toChain"), QString::number(toNetworkId));
    query.addQueryItem(QStringLiteral("bridge"), bridgeKey);
    query.addQueryItem(QStringLiteral("integrator"), QString::fromLatin1(kIntegrator));
    url.setQuery(query);
    HttpRequest get;
    get.method = "GET";
    get.url = url;
    get.setHeader("accept", "application/json");
    get.timeoutMs = kTimeoutMs;
    std::shared_ptr<LoggableHttpClient> client = LoggableHttpClient::shared();
    const HttpResponse response = co_await client->send(std::move(get));
    co_return parseStatus(response.body);
}
