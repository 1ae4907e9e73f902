#include "wallet/data/remote/bridge/BridgeApiGateway.h"

#include "base/Common.h"
#include "os/Config.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/bridge/BridgeJson.h"
#include "wallet/data/remote/bridge/LifiApi.h"
#include "wallet/data/remote/bridge/VeskBridgeApi.h"
#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"
#include "wallet/utils/HexUtils.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

using BigInt = BridgeApiGateway::BigInt;

struct GatewaySlot {
    BridgeApiSwitchConfig config = BridgeApiSwitchConfig::configured();
    std::optional<VeskBridgeConfigResponse> cached;
};

GatewaySlot& slotOf(veneer::EngineContext* engine)
{
    if (!engine)
        throw std::logic_error("the bridge gateway is used outside an engine");
    return engine->singleton<GatewaySlot>("wallet.bridgeGateway");
}

GatewaySlot& slot()
{
    return slotOf(veneer::EngineContext::current());
}

// Keeps the calling engine for the continuations, which run outside it.
std::shared_ptr<veneer::EngineContext> callingEngine()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (!engine)
        throw std::logic_error("the bridge gateway is used outside an engine");
    return engine->shared_from_this();
}

QString upperTrimmed(const QString& text)
{
    return text.trimmed().toUpper();
}

bool isZeroOrEmpty(const QString& token)
{
    return token.isEmpty() || token == QLatin1String(VeskDepositUsdtTxBuilder::kZeroAddress);
}

const VeskBridgeConfigItem* firstWithToken(const QList<VeskBridgeConfigItem>& routes, const QString& token)
{
    for (const VeskBridgeConfigItem& route : routes) {
        if (route.usdtContractAddress.trimmed().toLower() == token)
            return &route;
    }
    return nullptr;
}

std::optional<BigInt> integerText(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[0-9]+$"));
    const QString t = text.trimmed();
    if (!integer.match(t).hasMatch())
        return std::nullopt;
    return kit::Common::safeParesBigInt(t);
}

QString lowerHex(const BigInt& value)
{
    std::ostringstream out;
    out << std::hex << value;
    return QString::fromStdString(out.str());
}

// A quantity read exactly as the signer will read it, so that the value
// checked is the value signed.
std::optional<BigInt> quantity(const QVariant& value)
{
    try {
        return parseQuantity(value.toString());
    } catch (const WalletCoreError&) {
        return std::nullopt;
    }
}

[[noreturn]] void refuse(const QString& what)
{
    throw WalletCoreError(QStringLiteral("VESK transaction request refused: ") + what);
}

} // namespace

VeskBridgeApiOptions VeskBridgeApiOptions::configured()
{
    VeskBridgeApiOptions options;
    options.host = Config::instance().string(QStringLiteral("wallet.bridge.host"));
    return options;
}

QString toString(BridgeApiProvider provider)
{
    switch (provider) {
    case BridgeApiProvider::vesk:
        break;
    }
    return QStringLiteral("BridgeApiProvider.vesk");
}

BridgeApiSwitchConfig BridgeApiSwitchConfig::configured()
{
    return BridgeApiSwitchConfig { BridgeApiProvider::vesk, VeskBridgeApiOptions::configured() };
}

const BridgeApiSwitchConfig& BridgeApiGateway::switchConfig()
{
    return slot().config;
}

void BridgeApiGateway::installSwitchConfig(const BridgeApiSwitchConfig& config)
{
    GatewaySlot& s = slot();
    s.config = config;
    s.cached.reset();
}

bool BridgeApiGateway::isVesk()
{
    return slot().config.provider == BridgeApiProvider::vesk;
}

const std::optional<VeskBridgeConfigResponse>& BridgeApiGateway::cachedVeskConfig()
{
    return slot().cached;
}

void BridgeApiGateway::cacheVeskConfig(VeskBridgeConfigResponse response)
{
    slot().cached = std::move(response);
}

QCoro::Task<VeskBridgeConfigResponse> BridgeApiGateway::getVeskConfig()
{
    const std::shared_ptr<veneer::EngineContext> engine = callingEngine();
    if (const std::optional<VeskBridgeConfigResponse>& cached = slotOf(engine.get()).cached) {
        // A copy: the task's result is moved out of what it returns.
        VeskBridgeConfigResponse copy = *cached;
        co_return copy;
    }
    VeskBridgeConfigResponse response = co_await VeskBridgeApi::getCrossChainBridgeConfig();
    slotOf(engine.get()).cached = response;
    co_return response;
}

QCoro::Task<QList<LifiToken>> BridgeApiGateway::getTokens(qint64 networkId)
{
    const VeskBridgeConfigResponse config = co_await getVeskConfig();
    const QString name = bridgejson::chainNameOf(networkId);
    QList<LifiToken> tokens;
    if (name.isEmpty())
        co_return tokens;
    for (const VeskBridgeConfigItem& route : config.items) {
        if (route.enabled() && upperTrimmed(route.fromChain) == name && !route.usdtContractAddress.isEmpty())
            tokens << LifiToken { route.usdtContractAddress, QStringLiteral("USDT"), 18 };
    }
    co_return tokens;
}

VeskBridgeConfigItem BridgeApiGateway::_resolveVeskConfigItem(qint64 fromNetworkId, const QString& fromToken,
    const QList<VeskBridgeConfigItem>& routes, qint64 toNetworkId, const QString& toToken)
{
    QList<VeskBridgeConfigItem> enabled;
    for (const VeskBridgeConfigItem& route : routes) {
        if (route.enabled())
            enabled << route;
    }
    if (enabled.isEmpty())
        return {};
    const QString fromName = bridgejson::chainNameOf(fromNetworkId);
    const QString toName = bridgejson::chainNameOf(toNetworkId);
    if (!fromName.isEmpty() && !toName.isEmpty()) {
        for (const VeskBridgeConfigItem& route : enabled) {
            if (upperTrimmed(route.fromChain) == fromName && upperTrimmed(route.toChain) == toName)
                return route;
        }
    }
    for (const QString& token : { fromToken.trimmed().toLower(), toToken.trimmed().toLower() }) {
        if (isZeroOrEmpty(token))
            continue;
        if (const VeskBridgeConfigItem* route = firstWithToken(enabled, token))
            return *route;
    }
    return enabled.first();
}

BigInt BridgeApiGateway::_normalizeAmountRaw(const QString& raw)
{
    const QString t = raw.trimmed();
    if (const std::optional<BigInt> n = integerText(t))
        return *n;
    if (t.contains(QLatin1Char('.')))
        return VeskDepositUsdtTxBuilder::decimalToWei(t);
    return 0;
}

std::optional<BigInt> BridgeApiGateway::_parseVeskFeeAmount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const std::optional<BigInt> n = integerText(t))
        return n;
    static const QRegularExpression decimal(QStringLiteral("^[0-9]*\\.[0-9]+$|^[0-9]+\\.[0-9]*$"));
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    return VeskDepositUsdtTxBuilder::decimalToWei(t);
}

BigInt BridgeApiGateway::expectedNativeFee(const VeskBridgeConfigItem& route)
{
    return route.nativeFeeEnabled ? VeskDepositUsdtTxBuilder::decimalToWei(route.nativeFeeAmount) : BigInt(0);
}

QVariantMap BridgeApiGateway::_buildVeskTxRequest(const VeskBridgeConfigItem& route, const QString& amountRaw,
    const VeskCreateOrderResponse& response, const QString& toAddress, qint64 toNetworkId)
{
    const BigInt amount = _normalizeAmountRaw(amountRaw);
    const bool feeEnabled = response.feeEnabled.value_or(route.nativeFeeEnabled);
    // The route's fee text is read only when the answer gives no fee of its own.
    const std::optional<BigInt> answeredFee = _parseVeskFeeAmount(response.feeAmount);
    const BigInt feeAmount = answeredFee ? *answeredFee : VeskDepositUsdtTxBuilder::decimalToWei(route.nativeFeeAmount);
    QString builtData;
    if (response.data.isEmpty() && !response.txRequest && !route.contractAddress.isEmpty()
        && !response.signature.isEmpty()) {
        const auto asInteger = [](const QString& text) { return integerText(text).value_or(BigInt(0)); };
        const QString receiver = response.feeReceiver.trimmed().isEmpty()
            ? QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress)
            : response.feeReceiver.trimmed();
        const std::optional<qint64> dst = JsonRead::int64(
            response.raw.value(QLatin1String("dstChainId")), JsonRead::WholePart | JsonRead::NumericText);
        Log::debug(QStringLiteral("VESK normalizedFromAmount: ") + QString::fromStdString(amount.str()));
        builtData
            = VeskDepositUsdtTxBuilder::buildData(amount, asInteger(response.bizId), BigInt(dst.value_or(toNetworkId)),
                feeAmount, feeEnabled, receiver, asInteger(response.orderType), toAddress, response.signature);
    }
    QVariantMap request;
    if (response.txRequest) {
        request = response.txRequest->toVariantMap();
    } else {
        request.insert(QStringLiteral("to"),
            response.contractAddress.isEmpty() ? route.contractAddress : response.contractAddress);
        request.insert(QStringLiteral("data"), response.data.isEmpty() ? builtData : response.data);
        QString value = response.value;
        if (value.isEmpty())
            value = feeEnabled ? QStringLiteral("0x") + lowerHex(feeAmount) : QStringLiteral("0x0");
        request.insert(QStringLiteral("value"), value);
        if (response.raw.contains(QLatin1String("gasLimit")))
            request.insert(QStringLiteral("gasLimit"), response.raw.value(QLatin1String("gasLimit")).toVariant());
    }
    const QVariant to = request.value(QStringLiteral("to"));
    const QVariant data = request.value(QStringLiteral("data"));
    if (to.typeId() != QMetaType::QString || to.toString().isEmpty() || data.typeId() != QMetaType::QString
        || data.toString().isEmpty())
        // text-check: allow (diagnostic of a faulty bridge server reply)
        throw WalletCoreError(QStringLiteral("VESK create order 响应缺少 txRequest(to/data)，请检查 10035 返回字段"));
    return request;
}

void BridgeApiGateway::verifyDepositRequest(
    const QVariantMap& request, const VeskBridgeConfigItem& route, const BigInt& amountRaw, const QString& receiver)
{
    const QString to = request.value(QStringLiteral("to")).toString().trimmed();
    if (route.contractAddress.trimmed().isEmpty()
        || to.compare(route.contractAddress.trimmed(), Qt::CaseInsensitive) != 0)
        refuse(QStringLiteral("it is not addressed to the route's bridge contract"));
    QString data = request.value(QStringLiteral("data")).toString().trimmed().toLower();
    if (data.startsWith(QLatin1String("0x")))
        data.remove(0, 2);
    const int head = 8 + 10 * 64;
    if (data.size() < head || !data.startsWith(QLatin1String(VeskDepositUsdtTxBuilder::kDepositSelector)))
        refuse(QStringLiteral("it is not a deposit call"));
    const auto word = [&data](int i) { return data.mid(8 + i * 64, 64); };
    if (word(0) != VeskDepositUsdtTxBuilder::uintWord(amountRaw))
        refuse(QStringLiteral("the deposit amount differs from the order"));
    if (word(2) != VeskDepositUsdtTxBuilder::addressWord(receiver))
        refuse(QStringLiteral("the receiver differs from the wallet's address"));
    const BigInt expectedFee = expectedNativeFee(route);
    const std::optional<BigInt> value = request.contains(QStringLiteral("value"))
        ? quantity(request.value(QStringLiteral("value")))
        : std::optional<BigInt>(0);
    if (!value || *value != expectedFee)
        refuse(QStringLiteral("the native fee differs from the route's"));
    const bool callFeeOn = word(5) != VeskDepositUsdtTxBuilder::uintWord(0);
    const BigInt callFee = callFeeOn ? hexToInt(QStringLiteral("0x") + word(6)) : BigInt(0);
    if (callFee != expectedFee)
        refuse(QStringLiteral("the call's fee differs from the route's"));
}

QCoro::Task<QVariantMap> BridgeApiGateway::createVeskTxRequest(QString amountText, QString fromAddress,
    QString amountRaw, qint64 fromNetworkId, QString fromToken, std::optional<VeskBridgeConfigItem> route,
    QString toAddress, qint64 toNetworkId, QString toToken)
{
    const std::shared_ptr<veneer::EngineContext> engine = callingEngine();
    fromAddress = fromAddress.trimmed();
    toAddress = toAddress.trimmed();
    if (fromAddress.isEmpty() || toAddress.isEmpty())
        // text-check: allow (diagnostic of a faulty bridge server reply)
        throw WalletCoreError(QStringLiteral("VESK 10035 请求缺少地址参数"));
    VeskCreateOrderRequest order;
    order.fromChain = route ? route->fromChain : QString::number(fromNetworkId);
    order.toChain = route ? route->toChain : QString::number(toNetworkId);
    order.fromAddress = fromAddress;
    order.toAddress = toAddress;
    order.amount = amountText.trimmed();
    order.sourceSystem = slotOf(engine.get()).config.vesk.sourceSystem;
    const VeskCreateOrderResponse response = co_await VeskBridgeApi::createCrossChainBridgeOrder(order);
    if (!route) {
        const VeskBridgeConfigResponse config = co_await [&] {
            veneer::EngineContext::Scope scope(engine.get());
            return getVeskConfig();
        }();
        route = _resolveVeskConfigItem(fromNetworkId, fromToken, config.items, toNetworkId, toToken);
    }
    const QVariantMap request = _buildVeskTxRequest(*route, amountRaw, response, toAddress, toNetworkId);
    verifyDepositRequest(request, *route, _normalizeAmountRaw(amountRaw), toAddress);
    co_return request;
}

QCoro::Task<void> BridgeApiGateway::notifyOrderCallback(qint64 networkId, QString hash)
{
    QString chain = bridgejson::chainNameOf(networkId);
    if (chain.isEmpty())
        chain = QString::number(networkId);
    co_await VeskBridgeApi::crossChainBridgeOrderCallback(chain, hash);
}

QString BridgeApiGateway::statusOf(const VeskOrderItem& order)
{
    const QString s = order.statusText.toUpper();
    const QString d = order.displayStatus.toUpper();
    const std::optional<qint64> n = order.status;
    const auto has = [](const QString& text, std::initializer_list<const char*> words) {
        for (const char* w : words) {
            if (text.contains(QString::fromUtf8(w)))
                return true;
        }
        return false;
    };
    // text-check: allow (status words the bridge server sends, matched by value)
    if ((n && *n == 2) || has(s, { "成功", "完成" }) || has(d, { "SUCCESS", "DONE", "FINISH" }))
        return QStringLiteral("DONE");
    // text-check: allow (status words the bridge server sends, matched by value)
    if ((n && (*n == 3 || *n == 4 || *n == 5 || *n < 0)) || has(s, { "失败", "拒绝" })
        || has(d, { "FAIL", "ERROR", "REJECT" }))
        return QStringLiteral("FAILED");
    return QStringLiteral("PENDING");
}

QCoro::Task<LifiStatus> BridgeApiGateway::getStatus(
    QString bridgeKey, QString fromAddress, qint64 fromNetworkId, qint64 toNetworkId, QString hash)
{
    if (isLifi())
        co_return co_await LifiApi::getStatus(bridgeKey, fromNetworkId, toNetworkId, hash);
    const QString address = fromAddress.trimmed();
    if (address.isEmpty())
        co_return LifiStatus { QStringLiteral("PENDING") };
    const VeskOrderListResponse list
        = co_await VeskBridgeApi::getCrossChainBridgeOrderList(address, 1, kStatusPageSize);
    for (const VeskOrderItem& order : list.items) {
        if (order.sourceTxHash.toLower() == hash.toLower())
            co_return LifiStatus { statusOf(order) };
    }
    co_return LifiStatus { QStringLiteral("PENDING") };
}

QCoro::Task<VeskOrderListResponse> BridgeApiGateway::getOrderList(QString address, int page)
{
    co_return co_await VeskBridgeApi::getCrossChainBridgeOrderList(address, page, kOrderPageSize);
}
