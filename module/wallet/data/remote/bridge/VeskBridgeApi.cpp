#include "wallet/data/remote/bridge/VeskBridgeApi.h"

#include "os/JsonRead.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/data/remote/bridge/BridgeJson.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace bridgejson;

namespace {

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QByteArray formBody(const VeskBridgeApi::Fields& fields)
{
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

bool VeskBridgeApi::redirectAllowed(const QUrl& from, const QUrl& to)
{
    if (!to.isValid() || to.host().compare(from.host(), Qt::CaseInsensitive) != 0 || to.port(-1) != from.port(-1))
        return false;
    return to.scheme() == QLatin1String("https") || to.scheme() == from.scheme();
}

bool VeskBridgeApi::isSuccess(const QJsonObject& answer)
{
    const QJsonValue codeValue = answer.contains(QLatin1String("code")) ? answer.value(QLatin1String("code"))
                                                                        : answer.value(QLatin1String("status"));
    const std::optional<qint64> code = JsonRead::int64(codeValue, JsonRead::WholePart | JsonRead::NumericText);
    if (code && *code != 0 && *code != 200)
        return false;
    if (!answer.contains(QLatin1String("respCode")))
        return true;
    const QString resp = JsonRead::text(answer.value(QLatin1String("respCode"))).value_or(QString());
    return resp == QLatin1String("00000") || resp == QLatin1String("0") || resp == QLatin1String("200");
}

QString VeskBridgeApi::failureMessage(const QJsonObject& answer)
{
    return JsonRead::firstText(answer, { QStringLiteral("message"), QStringLiteral("msg"), QStringLiteral("respMsg") })
        .value_or(QStringLiteral("VESK request failed"));
}

QCoro::Task<QJsonObject> VeskBridgeApi::_post(QString path, Fields fields)
{
    const QUrl url(BridgeApiGateway::switchConfig().vesk.host.trimmed() + path);
    std::shared_ptr<LoggableHttpClient> client = LoggableHttpClient::shared();
    HttpRequest post;
    post.method = "POST";
    post.url = url;
    post.setHeader("content-type", "application/x-www-form-urlencoded;charset=utf-8");
    post.setHeader("accept", "application/json");
    post.body = formBody(fields);
    post.timeoutMs = kTimeoutMs;
    HttpResponse response = co_await client->send(std::move(post));
    const QByteArray location = response.header("location");
    if (isRedirectStatus(response.statusCode) && !location.isEmpty()) {
        const QUrl target = url.resolved(QUrl(QString::fromUtf8(location)));
        // A signed-order flow must not be steered to another server.
        if (!redirectAllowed(url, target))
            throw WalletCoreError(QStringLiteral("VESK redirect to another host refused"));
        HttpRequest get;
        get.method = "GET";
        get.url = target;
        get.setHeader("accept", "application/json");
        get.timeoutMs = kTimeoutMs;
        response = co_await client->send(std::move(get));
    }
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    if (!doc.isObject())
        throw WalletCoreError(QStringLiteral("VESK response format error"));
    const QJsonObject answer = doc.object();
    if (!isSuccess(answer))
        throw WalletCoreError(failureMessage(answer));
    co_return answer;
}

VeskBridgeConfigResponse VeskBridgeApi::parseConfig(const QJsonObject& answer)
{
    VeskBridgeConfigResponse response;
    for (const QJsonValue& element : answer.value(QLatin1String("list")).toArray()) {
        if (element.isObject())
            response.items << VeskBridgeConfigItem::fromJson(element.toObject());
    }
    return response;
}

QCoro::Task<VeskCreateOrderResponse> VeskBridgeApi::createCrossChainBridgeOrder(VeskCreateOrderRequest request)
{
    const VeskBridgeApiOptions& options = BridgeApiGateway::switchConfig().vesk;
    const QString path = options.createOrderPath;
    Fields fields;
    fields << qMakePair(QStringLiteral("fromChain"), request.fromChain)
           << qMakePair(QStringLiteral("toChain"), request.toChain)
           << qMakePair(QStringLiteral("fromAddress"), request.fromAddress)
           << qMakePair(QStringLiteral("toAddress"), request.toAddress)
           << qMakePair(QStringLiteral("amount"), request.amount)
           << qMakePair(QStringLiteral("sourceSystem"), QString::number(request.sourceSystem));
    const QJsonObject answer = co_await _post(path, std::move(fields));
    co_return VeskCreateOrderResponse::fromAnswer(answer);
}

QCoro::Task<VeskBridgeConfigResponse> VeskBridgeApi::getCrossChainBridgeConfig()
{
    const QString path = BridgeApiGateway::switchConfig().vesk.configPath;
    const QJsonObject answer = co_await _post(path, Fields());
    co_return parseConfig(answer);
}

QCoro::Task<void> VeskBridgeApi::crossChainBridgeOrderCallback(QString chain, QString hash)
{
    const QString path = BridgeApiGateway::switchConfig().vesk.depositCallbackPath;
    Fields fields;
    fields << qMakePair(QStringLiteral("chain"), chain) << qMakePair(QStringLiteral("hash"), hash);
    co_await _post(path, std::move(fields));
}

QCoro::Task<VeskOrderListResponse> VeskBridgeApi::getCrossChainBridgeOrderList(QString address, int page, int pageSize)
{
    const QString path = BridgeApiGateway::switchConfig().vesk.orderListPath;
    Fields fields;
    fields << qMakePair(QStringLiteral("address"), address) << qMakePair(QStringLiteral("page"), QString::number(page))
           << qMakePair(QStringLiteral("pageSize"), QString::number(pageSize));
    const QJsonObject answer = co_await _post(path, std::move(fields));
    co_return VeskOrderListResponse::fromAnswer(answer);
}
