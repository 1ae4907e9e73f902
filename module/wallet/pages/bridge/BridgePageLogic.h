#pragma once
// The bridge page's decisions, apart from its widgets: the chain names of the
// bridge configuration and their network ids, the route of a pair of sides,
// the sides a fresh page starts with, the main button and the estimate box,
// and the quote (which only estimates: orders are placed by the send flow).
#include "wallet/data/remote/bridge/LifiChain.h"
#include "wallet/data/remote/bridge/LifiStatus.h"
#include "wallet/data/remote/bridge/VeskBridgeConfigItem.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/MutilChainAssetBean.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <boost/multiprecision/cpp_int.hpp>
#include <memory>
#include <optional>

class ChainService;
class HttpClientBase;

struct BridgeRouteEstimate {
    QString depositGasText = QStringLiteral("--");
    QString signatureCount = QStringLiteral("1");
    boost::multiprecision::cpp_int totalGasCost = 0;
    // The approval's part of the total, 0 without one.
    boost::multiprecision::cpp_int approvalGasCost = 0;
};

struct BridgeSides {
    std::shared_ptr<ChainBean> sourceChain, targetChain;
    std::optional<AssetBean> sourceAsset, targetAsset;
};

struct BridgePageLogic {
    using BigInt = boost::multiprecision::cpp_int;
    using Chains = QList<std::shared_ptr<ChainBean>>;

    static std::optional<qint64> chainNameToNetworkId(const QString& name, const Chains& catalogue);
    static std::optional<QString> networkIdToVeskChainName(qint64 networkId, const Chains& catalogue);
    static std::shared_ptr<ChainBean> chainByNetworkId(const Chains& catalogue, qint64 networkId);

    // The enabled routes of a configuration.
    static QList<VeskBridgeConfigItem> enabledRoutes(const QList<VeskBridgeConfigItem>& items);
    // One bridge chain per network id, in route order (from, then to).
    static QList<LifiChain> bridgeChains(const QList<VeskBridgeConfigItem>& routes, const Chains& catalogue);
    // Fills the empty sides from the first route and its reverse.
    static void fillDefaultSides(BridgeSides& sides, const QList<VeskBridgeConfigItem>& routes, const Chains& catalogue,
        const QList<MutilChainAssetBean>& assets, const std::optional<AccountBean>& account);
    // The USDT asset of the chain: the wallet's line of that contract, else a made-up line.
    static AssetBean buildUsdtAssetBean(const ChainBean& chain, const QString& contract,
        const QList<MutilChainAssetBean>& assets, const std::optional<AccountBean>& account);
    // The aaId of the account's address on the chain, -1 when it has none.
    static qint64 aaIdOn(const std::optional<AccountBean>& account, qint64 cId);
    // The coin picker's chains: -1 (all), then each chain the account has an
    // address on, once, when the catalogue has it, by the chain's order.
    static QList<qint64> chainFilterList(const std::optional<AccountBean>& account, const Chains& catalogue);
    // A picked entry as one side's asset: its first line, or one made from the
    // entry when it holds none.
    static AssetBean toSingleChainAsset(
        const MutilChainAssetBean& entry, const std::optional<AccountBean>& account, const Chains& catalogue);
    static std::optional<VeskBridgeConfigItem> findVeskConfigItem(
        const QList<VeskBridgeConfigItem>& routes, const BridgeSides& sides, const Chains& catalogue);
    // The token the bridge takes in and the one it pays out on a route: its
    // USDT on the source chain, and the USDT of the way back (a route from
    // the target chain to the source chain, else any route from the target
    // chain, else the route's own) on the target chain. Lower case.
    struct RouteTokens {
        QString taken, paid;
    };
    static RouteTokens routeTokens(const VeskBridgeConfigItem& route, const QList<VeskBridgeConfigItem>& routes);
    // Whether the route moves the sides' tokens: the bridge takes and pays
    // one token each, so any other asset on either side (a chain's own coin,
    // another token) would be quoted in a token that never moves.
    static bool carriesSides(
        const VeskBridgeConfigItem& route, const QList<VeskBridgeConfigItem>& routes, const BridgeSides& sides);

    struct MainButton {
        QString text;
        bool enabled = false;
        bool spinner = false;
    };
    static MainButton mainButton(bool hasRoute, const QString& amountText, bool quoting, bool sending);

    struct EstimateRow {
        QString label;
        QString value;
    };
    // The rows of the estimate box (without the route row's chips).
    static QList<EstimateRow> estimateRows(const VeskBridgeConfigItem& route,
        const std::optional<AssetBean>& sourceAsset, const std::shared_ptr<ChainBean>& sourceChain,
        const std::optional<BridgeRouteEstimate>& estimate);
    // Green when done, red when failed or invalid, orange otherwise.
    static QColor statusColor(const LifiStatus& status);
    // The words of the status box in the wallet's language, as the bridge
    // history names an order's state: "成功" once done, "失败" once failed,
    // else "处理中".
    static QString statusText(const LifiStatus& status);

    // The quote's reason not to run, empty when it may.
    static QString quoteBlocker(
        const BridgeSides& sides, const std::optional<VeskBridgeConfigItem>& route, const QString& amountText);
};

// The gas a deposit takes (the token pulled from the sender, the order logged
// with its 65-byte signature), counted when the node cannot estimate it
// because the approval it needs is not sent yet.
inline constexpr int kDepositGasAfterApproval = 90000;

// The estimate of a route without placing an order: the approval (when the
// allowance is short) and the deposit, each estimated by the source chain's
// node at its gas price. The deposit call is rebuilt locally as the route
// expects it (its contract, its native fee) with a placeholder signature;
// when the node cannot estimate it, its cost counts as 0, or as
// kDepositGasAfterApproval when an approval comes first.
QCoro::Task<BridgeRouteEstimate> estimateBridgeRoute(VeskBridgeConfigItem route, QString sourceAddress,
    boost::multiprecision::cpp_int amount, std::shared_ptr<ChainBean> sourceChain, QString sourceToken,
    QString targetAddress, qint64 targetNetworkId, std::shared_ptr<HttpClientBase> http);
