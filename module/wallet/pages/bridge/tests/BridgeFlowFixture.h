#pragma once
// The bridge on real parts: the handlers' engine over anvil (the node's
// funded mnemonic as the wallet), the deposit contract deployed for the test
// token (6 decimals), and the bridge API fake with one route each way
// between the anvil chain ("ANVIL") and the anvil network posing as BSC.
#include "HandlerFixture.h"
#include "base/Common.h"
#include "bridgefake/FakeBridgeApi.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/pages/bridge/BridgePageLogic.h"
#include "wallet/pages/bridge/BridgeSendFlow.h"

#include <QJsonArray>

namespace bridgeflowtest {

using namespace handlertest;

class BridgeFlowTest : public HandlerTest {
protected:
    void SetUp() override
    {
        HandlerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(bridgeServer.listen());
        in([this] {
            BridgeApiSwitchConfig config = BridgeApiSwitchConfig::configured();
            config.vesk.host = bridgeServer.baseUrl();
            BridgeApiGateway::installSwitchConfig(config);
        });
        bridge = node().deployBridge(owner(), token());
        ASSERT_FALSE(bridge.isEmpty());
        api.setRoutes({ route(QStringLiteral("ANVIL"), QStringLiteral("BSC"), token(), bridge),
            route(QStringLiteral("BSC"), QStringLiteral("ANVIL"), targetToken, bridge) });
        wallet = nodeWallet();
        source = chainNamed(QStringLiteral("Anvil"));
        target = chainNamed(QStringLiteral("Anvil B"));
        ASSERT_TRUE(source && target);
    }

    static QJsonObject route(const QString& from, const QString& to, const QString& usdt, const QString& contract)
    {
        return QJsonObject { { "fromChain", from }, { "toChain", to }, { "usdtContractAddress", usdt },
            { "contractAddress", contract }, { "feeValue", "1" }, { "feeType", "fixed" }, { "minAmount", "10" },
            { "maxAmount", "1000" }, { "confirmBlocks", 12 }, { "status", 1 } };
    }

    QString call(const QString& to, const QString& data)
    {
        return node()
            .rpc(QStringLiteral("eth_call"),
                { QJsonObject { { "to", to }, { "data", data } }, QStringLiteral("latest") })
            .toString();
    }
    BigInt tokenBalance(const QString& holder)
    {
        return kit::Common::safeParesBigInt(call(token(), QStringLiteral("0x70a08231") + evmnode::abiAddress(holder)));
    }
    BigInt allowance(const QString& holder, const QString& spender)
    {
        return kit::Common::safeParesBigInt(
            call(token(), QStringLiteral("0xdd62ed3e") + evmnode::abiAddress(holder) + evmnode::abiAddress(spender)));
    }

    // The wallet's approval of the bridge contract for `amountHex` units of the test token.
    void approveBridge(const QString& amountHex)
    {
        node().sendFrom(owner(), token(), QStringLiteral("0x0"),
            QStringLiteral("0x095ea7b3") + evmnode::abiAddress(bridge) + evmnode::abiWord(amountHex));
    }

    // The page state for sending `amount` of the test token from the anvil chain to "BSC".
    BridgeSendFlow::Input input(const QString& amount)
    {
        BridgeSendFlow::Input in;
        in.sourceChain = source;
        in.targetChain = target;
        AssetBean usdt;
        usdt.cId = source->cId;
        usdt.tokenId = 0;
        usdt.symbol = QStringLiteral("USDT");
        usdt.name = QStringLiteral("USDT");
        usdt.contractAddress = token();
        usdt.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(tokenBalance(owner()), 6));
        in.sourceAsset = usdt;
        AssetBean received = usdt;
        received.cId = target->cId;
        received.contractAddress = targetToken;
        received.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(0, 18));
        in.targetAsset = received;
        QList<VeskBridgeConfigItem> items;
        for (const QJsonValue& r : QJsonArray { route(QStringLiteral("ANVIL"), QStringLiteral("BSC"), token(), bridge),
                 route(QStringLiteral("BSC"), QStringLiteral("ANVIL"), targetToken, bridge) })
            items << VeskBridgeConfigItem::fromJson(r.toObject());
        BridgeSides sides { source, target, in.sourceAsset, in.targetAsset };
        in.route = BridgePageLogic::findVeskConfigItem(items, sides, chains().chains());
        in.amountText = amount;
        in.bridgeChains = BridgePageLogic::bridgeChains(items, chains().chains());
        in.account = wallet;
        AssetBean eth;
        eth.cId = source->cId;
        eth.symbol = QStringLiteral("ETH");
        eth.amount = std::make_shared<AmountFormatter>(
            AmountFormatter::of(kit::Common::safeParesBigInt(nodeBalance(owner())), 18));
        in.nativeAsset = eth;
        return in;
    }

    // A flow whose confirmation answers `confirm`, with its toasts, hashes and statuses recorded.
    std::shared_ptr<BridgeSendFlow> makeFlow(bool confirm = true)
    {
        BridgeSendFlow::Ports ports;
        ports.chains = &chains();
        ports.engine = engine;
        ports.confirm = [this, confirm](BridgeSendFlow::Confirmation c) -> QCoro::Task<bool> {
            confirmations << c;
            co_return confirm;
        };
        ports.toast = [this](const QString& text) { toasts << text; };
        ports.keyOf = [this](qint64 aaId) { return accounts->privateKeyOf(aaId); };
        ports.refreshBalance = [this]() -> QCoro::Task<void> {
            ++balanceRefreshes;
            co_return;
        };
        auto flow = std::make_shared<BridgeSendFlow>(std::move(ports));
        flow->onHash = [this](const QString& h) { hashes << h; };
        flow->onStatus = [this](const std::optional<LifiStatus>& s) { statuses << (s ? s->status : QString()); };
        flow->onSending = [this](bool on) { sendingChanges << on; };
        flow->onPause = [this](qint64 ms) { pauses << ms; };
        return flow;
    }

    // Runs the flow, driving each of its pauses in virtual time as it comes.
    void runFlow(BridgeSendFlow& flow, BridgeSendFlow::Input in, testsupport::VirtualTime& time)
    {
        bool done = false;
        [](BridgeSendFlow& f, BridgeSendFlow::Input input, bool* done) -> QCoro::Task<void> {
            co_await f.run(std::move(input));
            *done = true;
        }(flow, std::move(in), &done);
        qsizetype driven = pauses.size();
        while (!done) {
            ASSERT_TRUE(testsupport::runUntil([&] { return done || pauses.size() > driven; }, 15000))
                << "the flow stalled";
            if (pauses.size() > driven)
                time.advance(pauses.at(driven++));
        }
    }

    fakehttp::HttpServer bridgeServer;
    fakebridge::FakeBridgeApi api { bridgeServer };
    QString bridge;
    const QString targetToken = QStringLiteral("0x55d398326f99059fF775485246999027B3197955");
    AccountBean wallet;
    std::shared_ptr<ChainBean> source, target;
    QList<BridgeSendFlow::Confirmation> confirmations;
    QStringList hashes, statuses;
    QList<bool> sendingChanges;
    QList<qint64> pauses;
    int balanceRefreshes = 0;
};

} // namespace bridgeflowtest
