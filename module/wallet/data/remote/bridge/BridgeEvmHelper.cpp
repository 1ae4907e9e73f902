#include "wallet/data/remote/bridge/BridgeEvmHelper.h"

#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"
#include "wallet/data/remote/rpc/EvmChainService.h"
#include "wallet/data/remote/rpc/JsonRpcClient.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString evmWord(const QString& address)
{
    try {
        return VeskDepositUsdtTxBuilder::addressWord(address);
    } catch (const WalletCoreError&) {
        throw WalletCoreError(QStringLiteral("invalid evm address"));
    }
}

} // namespace

QString BridgeEvmHelper::buildApproveTxData(const BigInt& amount, const QString& spender)
{
    return QStringLiteral("0x095ea7b3") + evmWord(spender) + VeskDepositUsdtTxBuilder::uintWord(amount);
}

QCoro::Task<BridgeEvmHelper::BigInt> BridgeEvmHelper::readAllowance(
    QString owner, QString nodeUrl, QString spender, QString token, std::shared_ptr<HttpClientBase> client)
{
    const QString data = QStringLiteral("0xdd62ed3e") + evmWord(owner) + evmWord(spender);
    const QJsonObject call { { QStringLiteral("to"), token }, { QStringLiteral("data"), data } };
    const QJsonObject body { { QStringLiteral("id"), 1 }, { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
        { QStringLiteral("method"), QStringLiteral("eth_call") },
        { QStringLiteral("params"), QJsonArray { call, QStringLiteral("latest") } } };
    if (!client)
        client = LoggableHttpClient::shared();
    HttpRequest post;
    post.method = "POST";
    post.url = QUrl(nodeUrl);
    post.setHeader("content-type", "application/json");
    post.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    post.timeoutMs = kAllowanceTimeoutMs;
    const HttpResponse response = co_await client->send(std::move(post));
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    // Only the reply to this request gives the allowance.
    if (!doc.isObject() || !JsonRpcClient::isReplyTo(doc.object(), body.value(QLatin1String("id"))))
        throw WalletCoreError(QStringLiteral("allowance response parse failed"));
    const QJsonValue resultValue = doc.object().value(QLatin1String("result"));
    QString result = resultValue.isString() ? resultValue.toString() : QStringLiteral("0x0");
    if (result == QLatin1String("0x") || result == QLatin1String("0x0"))
        co_return BigInt(0);
    // One uint256 word: a longer answer is no allowance, whatever it starts with.
    if (!result.startsWith(QLatin1String("0x")) || result.size() > 2 + 64)
        throw WalletCoreError(QStringLiteral("The node gave %1 where a number belongs").arg(result.left(40)));
    try {
        co_return hexToInt(result);
    } catch (const WalletCoreError&) {
        throw WalletCoreError(QStringLiteral("allowance response parse failed"));
    }
}

bool BridgeEvmHelper::isNativeToken(const QString& address)
{
    return address.toLower() == QLatin1String(VeskDepositUsdtTxBuilder::kZeroAddress);
}

BridgeEvmHelper::BigInt BridgeEvmHelper::maxUint256()
{
    return (BigInt(1) << 256) - 1;
}

QCoro::Task<int> BridgeEvmHelper::readDecimals(QString nodeUrl, QString token, std::shared_ptr<HttpClientBase> client)
{
    if (!client)
        client = LoggableHttpClient::shared();
    EvmChainService node(nodeUrl, QStringLiteral("bridge_decimals"), client);
    const QStringList outputs = co_await node.contractCall(token, QStringLiteral("decimals"), QStringList());
    bool ok = false;
    const int decimals = outputs.isEmpty() ? -1 : outputs.first().toInt(&ok);
    if (!ok || decimals < 0 || decimals > 77)
        throw WalletCoreError(QStringLiteral("Token %1 gave no decimals").arg(token));
    co_return decimals;
}
