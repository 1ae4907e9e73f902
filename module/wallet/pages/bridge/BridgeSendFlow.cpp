#include "BridgeSendFlow.h"

#include "BridgeAmounts.h"
#include "BridgeRecord.h"
#include "base/Decimal.h"
#include "os/Clock.h"
#include "os/ClockWait.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/data/remote/bridge/BridgeEvmHelper.h"
#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"
#include "wallet/data/remote/rpc/EvmChainService.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/model/AddressBean.h"
#include "wallet/service/ChainService.h"
#include "wallet/utils/WalletI18n.h"

#include <QRegularExpression>

namespace {

using BigInt = BridgeSendFlow::BigInt;

// Runs a gateway or preferences call with the page's engine current for its start.
template <class F> auto inEngine(const std::shared_ptr<veneer::EngineContext>& engine, F&& f)
{
    veneer::EngineContext::Scope scope(engine.get());
    return f();
}

std::optional<LifiChain> bridgeChainOf(const QList<LifiChain>& chains, const std::shared_ptr<ChainBean>& chain)
{
    if (!chain)
        return std::nullopt;
    for (const LifiChain& c : chains) {
        if (c.id == chain->networkId)
            return c;
    }
    return std::nullopt;
}

QCoro::Task<void> detachedRecord(std::shared_ptr<veneer::EngineContext> engine, qint64 accountId, BridgeRecord record)
{
    try {
        co_await inEngine(engine, [&] { return saveBridgeRecord(accountId, record, engine.get()); });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("saveBridgeRecord failed: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

BridgeSendFlow::BridgeSendFlow(Ports ports)
    : ports_(std::move(ports))
{
}

bool BridgeSendFlow::isValidEvmAddress(const QString& address)
{
    static const QRegularExpression evm(QStringLiteral("^0x[a-fA-F0-9]{40}$"));
    return evm.match(address).hasMatch();
}

std::shared_ptr<AddressBean> BridgeSendFlow::addressByNetwork(
    const std::optional<AccountBean>& account, const ChainService& chains, qint64 networkId)
{
    if (!account)
        return nullptr;
    for (const std::shared_ptr<AddressBean>& address : *account->addresses) {
        const std::shared_ptr<ChainBean> chain = chains.chainOf(address->cId);
        if (chain && chain->chainId == ChainBean::kEvm && chain->networkId == networkId)
            return address;
    }
    return nullptr;
}

ClockWait BridgeSendFlow::pause(qint64 ms)
{
    if (onPause)
        onPause(ms);
    return ClockWait { ms };
}

void BridgeSendFlow::setSending(bool on)
{
    if (onSending)
        onSending(on);
}

QCoro::Task<int> BridgeSendFlow::tokenDecimals(QString rpcUrl, QString token, int fallback)
{
    if (token.isEmpty() || BridgeEvmHelper::isNativeToken(token))
        co_return fallback;
    co_return co_await BridgeEvmHelper::readDecimals(rpcUrl, token, http_);
}

QCoro::Task<bool> BridgeSendFlow::waitForAllowanceSufficient(
    QString owner, BigInt amount, QString rpcUrl, QString spender, QString token)
{
    const std::shared_ptr<BridgeSendFlow> keep = shared_from_this();
    for (int attempt = 1; attempt <= kAllowanceTries; ++attempt) {
        try {
            const BigInt allowance = co_await BridgeEvmHelper::readAllowance(owner, rpcUrl, spender, token, http_);
            if (allowance >= amount)
                co_return true;
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("allowance read failed: ") + QString::fromUtf8(e.what()));
        }
        if (!co_await pause(kAllowancePauseMs))
            break; // the clock ended
    }
    co_return false;
}

QCoro::Task<QString> BridgeSendFlow::waitForSourceTxFinalStatus(QString rpcUrl, QString hash)
{
    const std::shared_ptr<BridgeSendFlow> keep = shared_from_this();
    EvmChainService node(rpcUrl, QStringLiteral("bridge_source_status"), http_);
    for (int attempt = 1; attempt <= kReceiptTries; ++attempt) {
        try {
            const TranFromChain info = co_await node.getTransactionInfo(hash);
            if (info.status == 2)
                co_return QStringLiteral("success");
            if (info.status == 1)
                co_return QStringLiteral("failed");
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("bridge_source_status: ") + QString::fromUtf8(e.what()));
        }
        if (!co_await pause(kReceiptPauseMs))
            break;
    }
    co_return QStringLiteral("timeout");
}

QCoro::Task<void> BridgeSendFlow::pollBridgeStatus(
    QString bridgeKey, QString address, qint64 sourceNetworkId, qint64 targetNetworkId, QString hash)
{
    const std::shared_ptr<BridgeSendFlow> keep = shared_from_this();
    const QString key = bridgeKey.trimmed().isEmpty() ? QStringLiteral("unknown") : bridgeKey;
    for (int query = 1; query <= kStatusQueries; ++query) {
        try {
            const LifiStatus status = co_await inEngine(ports_.engine,
                [&] { return BridgeApiGateway::getStatus(key, address, sourceNetworkId, targetNetworkId, hash); });
            if (onStatus)
                onStatus(status);
            if (status.isDone()) {
                if (ports_.refreshBalance) {
                    try {
                        co_await ports_.refreshBalance();
                    } catch (const std::exception& e) {
                        Log::warn(QStringLiteral("fetchOwnBalance failed: ") + QString::fromUtf8(e.what()));
                    }
                }
                co_return;
            }
            if (status.isFailed())
                co_return;
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("bridge status query failed: ") + QString::fromUtf8(e.what()));
        }
        if (!co_await pause(kStatusPauseMs))
            co_return;
    }
}

QCoro::Task<void> BridgeSendFlow::run(Input in)
{
    const std::shared_ptr<BridgeSendFlow> keep = shared_from_this();
    const auto stop = [this](const char* text) {
        if (ports_.toast)
            ports_.toast(i18n(QString::fromUtf8(text)));
    };
    // The engine's node client, for the calls made while no engine is current.
    http_ = inEngine(ports_.engine, [] { return LoggableHttpClient::shared(); });
    // 1. Checks; each failing one shows its text and ends the flow.
    if (!in.sourceChain || !in.targetChain || !in.sourceAsset || !in.targetAsset)
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("暂无可执行交易");
    if (!in.route)
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("不可兑换");
    const QString amountText = in.amountText.trimmed();
    const QString sourceToken = in.sourceAsset->contractAddress.trimmed().isEmpty()
        ? QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress)
        : in.sourceAsset->contractAddress.trimmed();
    const QString targetToken = in.targetAsset->contractAddress.trimmed().isEmpty()
        ? QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress)
        : in.targetAsset->contractAddress.trimmed();
    const bool nativeSource = BridgeEvmHelper::isNativeToken(sourceToken);
    int decimals = 18;
    try {
        decimals = co_await tokenDecimals(
            in.sourceChain->rpcUrl, sourceToken, in.sourceChain->decimals > 0 ? in.sourceChain->decimals : 18);
    } catch (const std::exception& e) {
        if (ports_.toast)
            ports_.toast(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    const std::optional<BigInt> receive = BridgeAmounts::computeVeskReceiveRaw(amountText, in.route, decimals);
    if (!receive || *receive <= 0)
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("小于最小兑换数量");
    // The route's limits hold: below the minimum the bridge may keep the funds.
    switch (BridgeAmounts::checkLimits(amountText, *in.route)) {
    case BridgeAmounts::Limit::BelowMinimum:
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("小于最小兑换数量");
    case BridgeAmounts::Limit::AboveMaximum:
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("超过最大兑换数量");
    case BridgeAmounts::Limit::Within:
        break;
    }
    const std::optional<LifiChain> sourceBridge = bridgeChainOf(in.bridgeChains, in.sourceChain);
    const std::optional<LifiChain> targetBridge = bridgeChainOf(in.bridgeChains, in.targetChain);
    if (!sourceBridge || !targetBridge)
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("该链暂不支持桥接");
    const std::optional<BigInt> amount = BridgeAmounts::toAmountInWei(amountText, decimals);
    if (!amount || *amount <= 0)
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("数量格式错误");
    // The balance in the token's own unit.
    const AmountFormatter& held = *in.sourceAsset->amount;
    BigInt balance = held.value;
    if (held.decimals != decimals) {
        balance = held.decimals < decimals ? held.value * base::Decimal::pow10(decimals - held.decimals)
                                           : held.value / base::Decimal::pow10(held.decimals - decimals);
    }
    if (*amount > balance)
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("可用余额不足");
    const BigInt gas = in.totalGasCost;
    if (nativeSource) {
        if (*amount + gas > balance)
            // text-check: allow (the wallet catalogue's source key)
            co_return stop("可用余额不足");
    } else {
        const BigInt nativeBalance = in.nativeAsset ? in.nativeAsset->amount->value : BigInt(0);
        if (gas > nativeBalance)
            // text-check: allow (the wallet catalogue's source key)
            co_return stop("可用手续费不足");
    }
    const std::shared_ptr<AddressBean> targetBean = addressByNetwork(in.account, *ports_.chains, targetBridge->id);
    const QString targetAddress = targetBean ? targetBean->address : QString();
    if (!isValidEvmAddress(targetAddress))
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("当前钱包没有目标链地址");
    Confirmation confirmation { in.sourceChain, in.targetChain, *in.sourceAsset, *in.targetAsset, *sourceBridge,
        *targetBridge, in.sourceAsset->symbol, in.targetAsset->symbol, in.amountText };
    const bool confirmed = ports_.confirm ? co_await ports_.confirm(confirmation) : false;
    if (!confirmed)
        co_return;
    const std::shared_ptr<AddressBean> source = addressByNetwork(in.account, *ports_.chains, sourceBridge->id);
    if (!source)
        // text-check: allow (the wallet catalogue's source key)
        co_return stop("未找到来源链地址");

    // 2. Sending.
    setSending(true);
    try {
        // The address list holds no keys: decoded for this send only.
        PrivateKey key = source->privateKey;
        if (!key.isValid() && ports_.keyOf)
            key = co_await ports_.keyOf(source->aaId);
        const VeskBridgeConfigItem route = *in.route;
        const QVariantMap request = co_await inEngine(ports_.engine, [&] {
            return BridgeApiGateway::createVeskTxRequest(amountText, source->address,
                QString::fromStdString(amount->str()), sourceBridge->id, sourceToken, route, targetAddress,
                targetBridge->id, targetToken);
        });
        if (request.isEmpty())
            // text-check: allow (the wallet catalogue's source key)
            throw Failure { QStringLiteral("暂无可执行交易") };
        if (!nativeSource) {
            const QString spender = route.contractAddress;
            if (!isValidEvmAddress(spender))
                // text-check: allow (the wallet catalogue's source key)
                throw Failure { QStringLiteral("授权地址无效") };
            const std::shared_ptr<ChainBean> row = ports_.chains->chainOf(source->cId);
            if (!row)
                // text-check: allow (the wallet catalogue's source key)
                throw Failure { QStringLiteral("来源链配置缺失") };
            const BigInt allowance
                = co_await BridgeEvmHelper::readAllowance(source->address, row->rpcUrl, spender, sourceToken, http_);
            if (allowance < *amount) {
                // Exactly the amount: no standing right over the rest of the wallet's tokens.
                const QVariantMap approval { { QStringLiteral("from"), source->address },
                    { QStringLiteral("to"), sourceToken },
                    { QStringLiteral("data"), BridgeEvmHelper::buildApproveTxData(*amount, spender) },
                    { QStringLiteral("value"), QStringLiteral("0x0") } };
                const QString approvalHash = co_await ports_.chains->sendSignTransaction(source->cId, key, approval);
                if (onHash)
                    onHash(approvalHash);
                const bool effective
                    = co_await waitForAllowanceSufficient(source->address, *amount, row->rpcUrl, spender, sourceToken);
                if (!effective)
                    // text-check: allow (the wallet catalogue's source key)
                    throw Failure { QStringLiteral("授权未生效，请稍后重试") };
            }
        }
        QVariantMap deposit { { QStringLiteral("from"), source->address },
            { QStringLiteral("to"), request.value(QStringLiteral("to")).toString() },
            { QStringLiteral("data"),
                request.contains(QStringLiteral("data")) ? request.value(QStringLiteral("data")).toString()
                                                         : QStringLiteral("0x") },
            { QStringLiteral("value"),
                request.contains(QStringLiteral("value")) ? request.value(QStringLiteral("value")).toString()
                                                          : QStringLiteral("0x0") } };
        if (request.contains(QStringLiteral("gasLimit")))
            deposit.insert(QStringLiteral("gas"), request.value(QStringLiteral("gasLimit")).toString());
        const QString hash = co_await ports_.chains->sendSignTransaction(source->cId, key, deposit);
        if (onHash)
            onHash(hash);
        const QString final = co_await waitForSourceTxFinalStatus(in.sourceChain->rpcUrl, hash);

        BridgeRecord record;
        record.fromSymbol = in.sourceAsset->symbol;
        record.toSymbol = in.targetAsset->symbol;
        record.fromAmount = amountText;
        // The amount to receive is counted in the source token's unit (read from the token).
        record.toAmount = BridgeAmounts::formatTokenAmount(*receive, decimals);
        record.txHash = hash;
        record.fromChainName = sourceBridge->name;
        record.toChainName = targetBridge->name;
        record.timestamp = Clock::current().nowMs() / 1000;
        if (final == QLatin1String("success")) {
            try {
                co_await inEngine(
                    ports_.engine, [&] { return BridgeApiGateway::notifyOrderCallback(sourceBridge->id, hash); });
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("notifyOrderCallback failed: ") + QString::fromUtf8(e.what()));
            }
            if (in.account) {
                record.status = QStringLiteral("PENDING");
                detachedRecord(ports_.engine, in.account->accountId, record);
            }
            co_await pollBridgeStatus(
                QStringLiteral("vesk"), source->address, sourceBridge->id, targetBridge->id, hash);
        } else {
            if (onStatus)
                onStatus(LifiStatus { QStringLiteral("FAILED") });
            if (in.account) {
                record.status = QStringLiteral("FAILED");
                detachedRecord(ports_.engine, in.account->accountId, record);
            }
        }
    } catch (const Failure& f) {
        if (ports_.toast)
            ports_.toast(QStringLiteral("Exception: ") + i18n(f.message));
    } catch (const std::exception& e) {
        if (ports_.toast)
            ports_.toast(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
    }
    setSending(false);
}
