#include "BitcoinChainService.h"

#include "QtHttpClient.h"
#include "os/Config.h"
#include "os/Log.h"
#include "wallet/core/WalletCoreError.h"

#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace {

constexpr double kSatoshisPerBtc = 100'000'000.0;

QJsonObject objectOf(const QByteArray& body, const QString& what)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw WalletCoreError(QStringLiteral("%1 answer is not a JSON object").arg(what));
    return doc.object();
}

// BTC to satoshis, rounded to the nearest whole number (halves away from zero).
BigInt satoshis(const QJsonValue& btc)
{
    if (!btc.isDouble())
        throw WalletCoreError(QStringLiteral("amount is not a number"));
    const double value = std::round(btc.toDouble() * kSatoshisPerBtc);
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw WalletCoreError(QStringLiteral("amount is out of range"));
    return BigInt(static_cast<long long>(value));
}

// JSON-RPC 1.0 answers carry "error": null when all went well.
bool hasError(const QJsonObject& answer)
{
    const QJsonValue error = answer.value(QStringLiteral("error"));
    return !error.isUndefined() && !error.isNull();
}

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

BitcoinChainService::BitcoinChainService(QString rpcUrl, std::shared_ptr<HttpClientBase> client,
    QString explorerBaseUrl, std::shared_ptr<HttpClientBase> explorerClient)
    : rpcUrl_(std::move(rpcUrl))
    , client_(client ? std::move(client) : std::make_shared<QtHttpClient>())
    , explorerBaseUrl_(explorerBaseUrl.isEmpty()
              ? Config::instance().string(QStringLiteral("wallet.bitcoin.explorerBaseUrl"))
              : explorerBaseUrl)
    , explorerClient_(explorerClient ? std::move(explorerClient) : std::make_shared<QtHttpClient>())
{
    while (explorerBaseUrl_.endsWith(QLatin1Char('/')))
        explorerBaseUrl_.chop(1);
}

QCoro::Task<QJsonObject> BitcoinChainService::rpcCall(QString method, QJsonArray params, QString url)
{
    const QJsonObject request { { QStringLiteral("jsonrpc"), QStringLiteral("1.0") },
        { QStringLiteral("id"), QStringLiteral("rpc") }, { QStringLiteral("method"), method },
        { QStringLiteral("params"), params } };
    const HttpHeaders headers { { "content-type", "application/json" } };
    const HttpResponse response
        = co_await client_->post(QUrl(url), headers, QJsonDocument(request).toJson(QJsonDocument::Compact));
    co_return objectOf(response.body, QStringLiteral("Bitcoin node"));
}

QCoro::Task<QJsonObject> BitcoinChainService::_call(QString method, QJsonArray params)
{
    co_return co_await rpcCall(method, params, rpcUrl_);
}

QCoro::Task<HttpResponse> BitcoinChainService::explorerGet(QString path)
{
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(explorerBaseUrl_ + path);
    request.timeoutMs = kExplorerTimeoutMs;
    co_return co_await explorerClient_->send(request);
}

QCoro::Task<BigInt> BitcoinChainService::estimateFee()
{
    try {
        const QJsonArray params { kConfirmationTarget };
        const QJsonObject answer = co_await _call(QStringLiteral("estimatesmartfee"), params);
        const QJsonValue feerate = answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("feerate"));
        if (!hasError(answer) && feerate.isDouble())
            co_return satoshis(feerate);
    } catch (const std::exception&) {
    }
    co_return BigInt(kFallbackFeeRate);
}

QCoro::Task<BigInt> BitcoinChainService::getGas(std::optional<BigInt>)
{
    co_return co_await estimateFee();
}

namespace {

QJsonArray unspentParams(const QString& address)
{
    return QJsonArray { 0, 9999999, QJsonArray { address } };
}

} // namespace

QCoro::Task<BigInt> BitcoinChainService::getBalance(QString address)
{
    try {
        const QJsonObject answer = co_await _call(QStringLiteral("listunspent"), unspentParams(address));
        const QJsonValue result = answer.value(QStringLiteral("result"));
        // A node without the list answers 0 at once; its error is not looked at.
        if (!result.isArray())
            co_return BigInt(0);
        BigInt total = 0;
        for (const QJsonValue& output : result.toArray())
            total += satoshis(output.toObject().value(QStringLiteral("amount")));
        co_return total;
    } catch (const std::exception&) {
    }
    try {
        const HttpResponse response = co_await explorerGet(QStringLiteral("/api/address/") + address);
        if (response.statusCode != 200)
            co_return BigInt(0);
        const QJsonObject stats
            = objectOf(response.body, QStringLiteral("Explorer")).value(QStringLiteral("chain_stats")).toObject();
        co_return BigInt(stats.value(QStringLiteral("funded_txo_sum")).toInteger())
            - BigInt(stats.value(QStringLiteral("spent_txo_sum")).toInteger());
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error fetching balance from explorer: ") + errorText(e));
    }
    co_return BigInt(0);
}

QCoro::Task<QList<QJsonObject>> BitcoinChainService::getUTXOs(QString address)
{
    try {
        const QJsonObject answer = co_await _call(QStringLiteral("listunspent"), unspentParams(address));
        if (hasError(answer))
            throw WalletCoreError(QStringLiteral("Bitcoin RPC Error: ")
                + answer.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString());
        QList<QJsonObject> outputs;
        for (const QJsonValue& output : answer.value(QStringLiteral("result")).toArray())
            outputs.append(output.toObject());
        co_return outputs;
    } catch (const std::exception&) {
    }
    try {
        const HttpResponse response
            = co_await explorerGet(QStringLiteral("/api/address/") + address + QStringLiteral("/utxo"));
        if (response.statusCode != 200)
            co_return QList<QJsonObject> {};
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            throw WalletCoreError(QStringLiteral("Explorer answer is not a JSON list"));
        QList<QJsonObject> outputs;
        for (const QJsonValue& entry : doc.array()) {
            const QJsonObject output = entry.toObject();
            outputs.append(QJsonObject {
                { QStringLiteral("txid"), output.value(QStringLiteral("txid")) },
                { QStringLiteral("vout"), output.value(QStringLiteral("vout")) },
                { QStringLiteral("amount"),
                    double(output.value(QStringLiteral("value")).toInteger()) / kSatoshisPerBtc },
                { QStringLiteral("confirmations"),
                    output.value(QStringLiteral("status")).toObject().value(QStringLiteral("confirmed")).toBool() },
            });
        }
        co_return outputs;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error fetching UTXOs from explorer: ") + errorText(e));
    }
    co_return QList<QJsonObject> {};
}

QCoro::Task<QString> BitcoinChainService::transferSymbol(QString, QString, BigInt, QString)
{
    // The node gets no signed transaction from this wallet, so a "transfer"
    // would only ever be a pending record of something never sent.
    throw WalletCoreError(QStringLiteral(
        "Failed to create Bitcoin transfer transaction: sending Bitcoin is not supported by this wallet"));
    co_return QString();
}
