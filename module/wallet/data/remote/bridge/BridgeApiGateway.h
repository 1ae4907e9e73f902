#pragma once
// The bridge screens' road to the bridge API. Per engine it holds the switch
// configuration (the configured Vesk options until the SDK installs its own)
// and the bridge configuration read from the API, kept until the next
// switch configuration is installed. Main thread only, inside an engine
// (each call captures its engine before it first waits).
#include "wallet/data/remote/bridge/BridgeApiSwitchConfig.h"
#include "wallet/data/remote/bridge/LifiStatus.h"
#include "wallet/data/remote/bridge/LifiToken.h"
#include "wallet/data/remote/bridge/VeskBridgeConfigResponse.h"
#include "wallet/data/remote/bridge/VeskCreateOrderResponse.h"
#include "wallet/data/remote/bridge/VeskOrderItem.h"

#include <QCoroTask>
#include <QVariantMap>
#include <boost/multiprecision/cpp_int.hpp>
#include <optional>

class BridgeApiGateway {
public:
    using BigInt = boost::multiprecision::cpp_int;
    static constexpr int kOrderPageSize = 20;
    static constexpr int kStatusPageSize = 50;

    static const BridgeApiSwitchConfig& switchConfig();
    // Replaces the switch configuration and drops the cached bridge configuration.
    static void installSwitchConfig(const BridgeApiSwitchConfig& config);

    static bool isVesk();
    // The second provider's path is switched off.
    static bool isLifi() { return false; }

    // The bridge configuration read once from the API; none until then.
    static const std::optional<VeskBridgeConfigResponse>& cachedVeskConfig();
    static void cacheVeskConfig(VeskBridgeConfigResponse response);

    // The cached configuration, read on first use; a failure caches nothing.
    static QCoro::Task<VeskBridgeConfigResponse> getVeskConfig();
    // USDT (18 decimals as the configuration knows it) of each enabled route leaving that network.
    static QCoro::Task<QList<LifiToken>> getTokens(qint64 networkId);
    // Creates the bridge order and answers the transaction request to sign
    // ("to", "data", "value", optional "gasLimit"). The request is checked
    // against the route: its bridge contract, the deposit call for this
    // amount and receiver, and the route's native fee; anything else is refused.
    static QCoro::Task<QVariantMap> createVeskTxRequest(QString amountText, QString fromAddress, QString amountRaw,
        qint64 fromNetworkId, QString fromToken, std::optional<VeskBridgeConfigItem> route, QString toAddress,
        qint64 toNetworkId, QString toToken);
    static QCoro::Task<void> notifyOrderCallback(qint64 networkId, QString hash);
    // "DONE", "FAILED" or "PENDING" for the order of that deposit hash.
    static QCoro::Task<LifiStatus> getStatus(
        QString bridgeKey, QString fromAddress, qint64 fromNetworkId, qint64 toNetworkId, QString hash);
    static QCoro::Task<VeskOrderListResponse> getOrderList(QString address, int page);

    // The pieces, public for their tests.
    static VeskBridgeConfigItem _resolveVeskConfigItem(qint64 fromNetworkId, const QString& fromToken,
        const QList<VeskBridgeConfigItem>& routes, qint64 toNetworkId, const QString& toToken);
    static QVariantMap _buildVeskTxRequest(const VeskBridgeConfigItem& route, const QString& amountRaw,
        const VeskCreateOrderResponse& response, const QString& toAddress, qint64 toNetworkId);
    static BigInt _normalizeAmountRaw(const QString& raw);
    static std::optional<BigInt> _parseVeskFeeAmount(const QString& text);
    // The native fee the route asks for: its amount in wei when switched on, else 0.
    static BigInt expectedNativeFee(const VeskBridgeConfigItem& route);
    // Refuses a request that is not the deposit into the route's bridge
    // contract of amountRaw for receiver with the route's native fee.
    static void verifyDepositRequest(const QVariantMap& request, const VeskBridgeConfigItem& route,
        const BigInt& amountRaw, const QString& receiver);
    // "PENDING", "DONE" or "FAILED" of one order.
    static QString statusOf(const VeskOrderItem& order);
};
