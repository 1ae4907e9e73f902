#include "BridgePageLogic.h"

#include "BridgeAmounts.h"
#include "BridgeSendFlow.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/data/remote/bridge/BridgeEvmHelper.h"
#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"
#include "wallet/data/remote/rpc/EvmChainService.h"
#include "wallet/model/AddressBean.h"
#include "wallet/utils/WalletI18n.h"

namespace {

QString upper(const QString& text)
{
    return text.trimmed().toUpper();
}

} // namespace

std::optional<qint64> BridgePageLogic::chainNameToNetworkId(const QString& name, const Chains& catalogue)
{
    const QString n = upper(name);
    if (n == QLatin1String("BSC") || n == QLatin1String("BNB"))
        return 56;
    if (n == QLatin1String("ETH") || n == QLatin1String("ETHEREUM"))
        return 1;
    if (n == QLatin1String("VESK"))
        return 8379;
    for (const auto& chain : catalogue) {
        if (upper(chain->chainName) == n)
            return chain->networkId;
    }
    return std::nullopt;
}

std::optional<QString> BridgePageLogic::networkIdToVeskChainName(qint64 networkId, const Chains& catalogue)
{
    if (networkId == 56)
        return QStringLiteral("BSC");
    if (networkId == 1)
        return QStringLiteral("ETH");
    if (networkId == 8379)
        return QStringLiteral("VESK");
    for (const auto& chain : catalogue) {
        if (chain->networkId == networkId)
            return upper(chain->chainName);
    }
    return std::nullopt;
}

std::shared_ptr<ChainBean> BridgePageLogic::chainByNetworkId(const Chains& catalogue, qint64 networkId)
{
    for (const auto& chain : catalogue) {
        if (chain->networkId == networkId)
            return chain;
    }
    return nullptr;
}

QList<VeskBridgeConfigItem> BridgePageLogic::enabledRoutes(const QList<VeskBridgeConfigItem>& items)
{
    QList<VeskBridgeConfigItem> enabled;
    for (const VeskBridgeConfigItem& item : items) {
        if (item.enabled())
            enabled << item;
    }
    return enabled;
}

QList<LifiChain> BridgePageLogic::bridgeChains(const QList<VeskBridgeConfigItem>& routes, const Chains& catalogue)
{
    QList<LifiChain> chains;
    const auto add = [&](const QString& name) {
        const std::optional<qint64> id = chainNameToNetworkId(name, catalogue);
        if (!id)
            return;
        for (const LifiChain& c : chains) {
            if (c.id == *id)
                return;
        }
        chains << LifiChain { *id, name, name.toLower() };
    };
    for (const VeskBridgeConfigItem& route : routes) {
        add(route.fromChain);
        add(route.toChain);
    }
    return chains;
}

qint64 BridgePageLogic::aaIdOn(const std::optional<AccountBean>& account, qint64 cId)
{
    if (!account)
        return -1;
    for (const std::shared_ptr<AddressBean>& address : *account->addresses) {
        if (address->cId == cId)
            return address->aaId;
    }
    return -1;
}

QList<qint64> BridgePageLogic::chainFilterList(const std::optional<AccountBean>& account, const Chains& catalogue)
{
    if (!account)
        return {};
    QList<std::shared_ptr<ChainBean>> held;
    for (const std::shared_ptr<AddressBean>& address : *account->addresses) {
        const auto chain = std::find_if(catalogue.cbegin(), catalogue.cend(),
            [&](const std::shared_ptr<ChainBean>& c) { return c && c->cId == address->cId; });
        if (chain != catalogue.cend() && !held.contains(*chain))
            held << *chain;
    }
    std::stable_sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a->orderBy < b->orderBy; });
    QList<qint64> ids { -1 };
    for (const std::shared_ptr<ChainBean>& chain : held)
        ids << chain->cId;
    return ids;
}

AssetBean BridgePageLogic::toSingleChainAsset(
    const MutilChainAssetBean& entry, const std::optional<AccountBean>& account, const Chains& catalogue)
{
    if (!entry.assets.isEmpty())
        return entry.assets.first();
    const auto chain = std::find_if(catalogue.cbegin(), catalogue.cend(),
        [&](const std::shared_ptr<ChainBean>& c) { return c && c->cId == entry.cId; });
    AssetBean made;
    made.cId = entry.cId;
    made.aaId = aaIdOn(account, entry.cId);
    made.tokenId = entry.isToken ? 0 : -1;
    made.logo = entry.logo;
    made.name = entry.name;
    made.symbol = entry.symbol;
    made.amount = std::make_shared<AmountFormatter>(
        AmountFormatter::of(0, chain != catalogue.cend() ? (*chain)->decimals : 18));
    made.status = 1;
    made.orderBy = entry.orderBy;
    return made;
}

AssetBean BridgePageLogic::buildUsdtAssetBean(const ChainBean& chain, const QString& contract,
    const QList<MutilChainAssetBean>& assets, const std::optional<AccountBean>& account)
{
    for (const MutilChainAssetBean& entry : assets) {
        for (const AssetBean& asset : entry.assets) {
            if (asset.cId == chain.cId && asset.contractAddress.toLower() == contract.toLower())
                return asset;
        }
    }
    AssetBean made;
    made.cId = chain.cId;
    made.aaId = aaIdOn(account, chain.cId);
    made.tokenId = 0;
    made.logo = chain.iconUrl(contract);
    made.name = QStringLiteral("USDT");
    made.symbol = QStringLiteral("USDT");
    made.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(0, 18));
    made.contractAddress = contract;
    made.status = 1;
    made.orderBy = 0;
    return made;
}

void BridgePageLogic::fillDefaultSides(BridgeSides& sides, const QList<VeskBridgeConfigItem>& routes,
    const Chains& catalogue, const QList<MutilChainAssetBean>& assets, const std::optional<AccountBean>& account)
{
    if (routes.isEmpty())
        return;
    const VeskBridgeConfigItem& first = routes.first();
    const VeskBridgeConfigItem* reverse = nullptr;
    for (const VeskBridgeConfigItem& r : routes) {
        if (upper(r.fromChain) == upper(first.toChain) && upper(r.toChain) == upper(first.fromChain)) {
            reverse = &r;
            break;
        }
    }
    if (!reverse)
        reverse = routes.size() >= 2 ? &routes.at(1) : &first;
    if (!sides.sourceChain) {
        const std::optional<qint64> id = chainNameToNetworkId(first.fromChain, catalogue);
        sides.sourceChain = id ? chainByNetworkId(catalogue, *id) : nullptr;
        if (sides.sourceChain)
            sides.sourceAsset = buildUsdtAssetBean(*sides.sourceChain, first.usdtContractAddress, assets, account);
    }
    if (!sides.targetChain) {
        const std::optional<qint64> id = chainNameToNetworkId(first.toChain, catalogue);
        sides.targetChain = id ? chainByNetworkId(catalogue, *id) : nullptr;
        if (sides.targetChain)
            sides.targetAsset = buildUsdtAssetBean(*sides.targetChain, reverse->usdtContractAddress, assets, account);
    }
}

std::optional<VeskBridgeConfigItem> BridgePageLogic::findVeskConfigItem(
    const QList<VeskBridgeConfigItem>& routes, const BridgeSides& sides, const Chains& catalogue)
{
    if (!sides.sourceChain || !sides.targetChain)
        return std::nullopt;
    const std::optional<QString> from = networkIdToVeskChainName(sides.sourceChain->networkId, catalogue);
    const std::optional<QString> to = networkIdToVeskChainName(sides.targetChain->networkId, catalogue);
    if (!from || !to)
        return std::nullopt;
    QList<VeskBridgeConfigItem> candidates;
    for (const VeskBridgeConfigItem& r : routes) {
        if (r.enabled() && upper(r.fromChain) == *from && upper(r.toChain) == *to)
            candidates << r;
    }
    if (candidates.isEmpty())
        return std::nullopt;
    for (const std::optional<AssetBean>* asset : { &sides.sourceAsset, &sides.targetAsset }) {
        const QString contract = *asset ? (*asset)->contractAddress.trimmed().toLower() : QString();
        if (contract.isEmpty() || contract == QLatin1String(VeskDepositUsdtTxBuilder::kZeroAddress))
            continue;
        for (const VeskBridgeConfigItem& r : candidates) {
            if (r.usdtContractAddress.trimmed().toLower() == contract)
                return r;
        }
    }
    return candidates.first();
}

BridgePageLogic::RouteTokens BridgePageLogic::routeTokens(
    const VeskBridgeConfigItem& route, const QList<VeskBridgeConfigItem>& routes)
{
    const auto token = [](const VeskBridgeConfigItem& r) { return r.usdtContractAddress.trimmed().toLower(); };
    RouteTokens tokens { token(route), QString() };
    const VeskBridgeConfigItem* back = nullptr;
    const VeskBridgeConfigItem* fromTarget = nullptr;
    for (const VeskBridgeConfigItem& r : routes) {
        if (!r.enabled() || upper(r.fromChain) != upper(route.toChain) || token(r).isEmpty())
            continue;
        if (!fromTarget)
            fromTarget = &r;
        if (upper(r.toChain) == upper(route.fromChain)) {
            back = &r;
            break;
        }
    }
    tokens.paid = back ? token(*back) : fromTarget ? token(*fromTarget) : tokens.taken;
    return tokens;
}

bool BridgePageLogic::carriesSides(
    const VeskBridgeConfigItem& route, const QList<VeskBridgeConfigItem>& routes, const BridgeSides& sides)
{
    if (!sides.sourceAsset || !sides.targetAsset)
        return false;
    const auto tokenOf = [](const AssetBean& asset) {
        const QString contract = asset.contractAddress.trimmed().toLower();
        return contract.isEmpty() ? QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress) : contract;
    };
    const RouteTokens tokens = routeTokens(route, routes);
    return tokenOf(*sides.sourceAsset) == tokens.taken && tokenOf(*sides.targetAsset) == tokens.paid;
}

BridgePageLogic::MainButton BridgePageLogic::mainButton(
    bool hasRoute, const QString& amountText, bool quoting, bool sending)
{
    if (!hasRoute)
        return { i18n(QStringLiteral("不可兑换")), false, false };
    const bool empty = amountText.trimmed().isEmpty();
    // text-check: allow (the wallet catalogue's source key)
    QString text = sending ? QStringLiteral("处理中...")
        // text-check: allow (the wallet catalogue's source key)
        : empty ? QStringLiteral("请输入数量")
                // text-check: allow (the wallet catalogue's source key)
                : QStringLiteral("立即兑换");
    return { i18n(text), !empty && !quoting && !sending, quoting };
}

QList<BridgePageLogic::EstimateRow> BridgePageLogic::estimateRows(const VeskBridgeConfigItem& route,
    const std::optional<AssetBean>& sourceAsset, const std::shared_ptr<ChainBean>& sourceChain,
    const std::optional<BridgeRouteEstimate>& estimate)
{
    const QString nativeSymbol
        = sourceChain && !sourceChain->symbol.isEmpty() ? sourceChain->symbol : i18n(QStringLiteral("原生币"));
    const QString tokenSymbol
        = sourceAsset && !sourceAsset->symbol.isEmpty() ? sourceAsset->symbol : QStringLiteral("USDT");
    const QString signatures = estimate ? estimate->signatureCount : QStringLiteral("1");
    // What the node is expected to charge for the transactions, in the native coin.
    const int nativeDecimals = sourceChain && sourceChain->decimals > 0 ? sourceChain->decimals : 18;
    const auto cost = [&](const BigInt& wei) {
        return wei > 0 ? BridgeAmounts::formatTokenAmount(wei, nativeDecimals) + QLatin1Char(' ') + nativeSymbol
                       : QStringLiteral("--");
    };
    const QString gas = estimate ? cost(estimate->totalGasCost) : QStringLiteral("--");
    QList<EstimateRow> rows;
    rows << EstimateRow { i18n(QStringLiteral("预估时间")),
        BridgeAmounts::buildEstimateTimeText(route.confirmBlocks, sourceChain ? sourceChain->networkId : 0) };
    rows << EstimateRow { i18n(QStringLiteral("签名次数")), signatures };
    rows << EstimateRow { i18n(QStringLiteral("预估 Gas 费")), gas };
    if (signatures == QLatin1String("2"))
        rows << EstimateRow { i18n(QStringLiteral("授权")), cost(estimate->approvalGasCost) };
    rows << EstimateRow { i18n(QStringLiteral("存入")), estimate ? estimate->depositGasText : QStringLiteral("--") };
    rows << EstimateRow { i18n(QStringLiteral("最小值")),
        BridgeAmounts::formatEstimateDisplay(route.minAmount, tokenSymbol) };
    rows << EstimateRow { i18n(QStringLiteral("最大值")),
        BridgeAmounts::formatEstimateDisplay(route.maxAmount, tokenSymbol) };
    rows << EstimateRow { i18n(QStringLiteral("手续费")),
        BridgeAmounts::buildEstimateFeeText(
            sourceChain ? sourceChain->symbol : QString(), route, signatures == QLatin1String("2"), tokenSymbol) };
    return rows;
}

QString BridgePageLogic::statusText(const LifiStatus& status)
{
    if (status.isDone())
        return i18n(QStringLiteral("成功"));
    if (status.isFailed())
        return i18n(QStringLiteral("失败"));
    return i18n(QStringLiteral("处理中"));
}

QColor BridgePageLogic::statusColor(const LifiStatus& status)
{
    if (status.isDone())
        return palette::emerald45;
    if (status.isFailed())
        return palette::danger;
    return palette::pendingOrange;
}

QString BridgePageLogic::quoteBlocker(
    const BridgeSides& sides, const std::optional<VeskBridgeConfigItem>& route, const QString& amountText)
{
    if (!sides.sourceChain || !sides.targetChain || !sides.sourceAsset || !sides.targetAsset)
        // text-check: allow (the wallet catalogue's source key)
        return QStringLiteral("请选择链和代币");
    if (!route)
        // text-check: allow (the wallet catalogue's source key)
        return QStringLiteral("不可兑换");
    if (amountText.trimmed().isEmpty())
        // text-check: allow (the wallet catalogue's source key)
        return QStringLiteral("请输入数量");
    return {};
}

QCoro::Task<BridgeRouteEstimate> estimateBridgeRoute(VeskBridgeConfigItem route, QString sourceAddress,
    boost::multiprecision::cpp_int amount, std::shared_ptr<ChainBean> sourceChain, QString sourceToken,
    QString targetAddress, qint64 targetNetworkId, std::shared_ptr<HttpClientBase> http)
{
    using BigInt = boost::multiprecision::cpp_int;
    BridgeRouteEstimate estimate;
    EvmChainService node(sourceChain->rpcUrl, QStringLiteral("bridge_estimate"), http);
    BigInt gasPrice = 0;
    try {
        gasPrice = co_await node.getGasPrice();
    } catch (const std::exception&) {
        co_return estimate;
    }
    bool needsApproval = false;
    const QString spender = route.contractAddress;
    if (!BridgeEvmHelper::isNativeToken(sourceToken) && BridgeSendFlow::isValidEvmAddress(spender) && amount > 0) {
        const BigInt allowance
            = co_await BridgeEvmHelper::readAllowance(sourceAddress, sourceChain->rpcUrl, spender, sourceToken, http);
        needsApproval = allowance < amount;
    }
    BigInt approvalCost = 0;
    if (needsApproval) {
        try {
            const BigInt gas = co_await node.estimateGas(
                BridgeEvmHelper::buildApproveTxData(amount, spender), sourceAddress, sourceToken, BigInt(0));
            approvalCost = gas * gasPrice;
        } catch (const std::exception&) {
            approvalCost = BigInt(46000) * gasPrice;
        }
    }
    BigInt depositCost = 0;
    try {
        // The order's signature is unknown before the order exists; its length
        // (65 bytes) is what the gas depends on.
        const BigInt fee = BridgeApiGateway::expectedNativeFee(route);
        const QString data = VeskDepositUsdtTxBuilder::buildData(amount, 0, targetNetworkId, fee,
            route.nativeFeeEnabled, QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress), 0, targetAddress,
            QString(130, QLatin1Char('0')));
        const BigInt gas = co_await node.estimateGas(data, sourceAddress, route.contractAddress.trimmed(), fee);
        depositCost = gas * gasPrice;
    } catch (const std::exception& e) {
        Log::debug(QStringLiteral("bridge deposit estimate failed: ") + QString::fromUtf8(e.what()));
        // Before its approval the node cannot run the deposit (the token pull
        // fails), yet it will be paid for: counted at what such a deposit takes.
        if (needsApproval)
            depositCost = BigInt(kDepositGasAfterApproval) * gasPrice;
    }
    const QString nativeSymbol = !sourceChain->symbol.isEmpty() ? sourceChain->symbol : i18n(QStringLiteral("原生币"));
    if (depositCost > 0)
        estimate.depositGasText
            = BridgeAmounts::formatTokenAmount(depositCost, sourceChain->decimals) + QLatin1Char(' ') + nativeSymbol;
    estimate.signatureCount = needsApproval ? QStringLiteral("2") : QStringLiteral("1");
    estimate.totalGasCost = approvalCost + depositCost;
    estimate.approvalGasCost = approvalCost;
    co_return estimate;
}
