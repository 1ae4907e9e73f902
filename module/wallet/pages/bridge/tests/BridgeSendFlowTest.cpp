// The send flow against anvil and the bridge API fake: approval of exactly
// the amount, the deposit mined into the bridge contract, the report, the
// record and the status polling in virtual time; and every refusal.
#include "BridgeFlowFixture.h"
#include "wallet/pages/bridge/BridgeRecord.h"

using namespace bridgeflowtest;

TEST_F(BridgeFlowTest, ApprovalThenDepositMinedAndStatusFollowedToDone)
{
    const BigInt bridgeBefore = tokenBalance(bridge);
    ASSERT_EQ(allowance(owner(), bridge), 0);
    api.scriptDeposits({ 1, 1, 2 });
    testsupport::VirtualTime time;
    auto flow = makeFlow();
    runFlow(*flow, input(QStringLiteral("12.5")), time);

    EXPECT_TRUE(toasts.isEmpty()) << qPrintable(toasts.join(QLatin1Char('|')));
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_EQ(confirmations.first().sourceBridgeChain.name, QStringLiteral("ANVIL"));
    EXPECT_EQ(confirmations.first().targetBridgeChain.name, QStringLiteral("BSC"));
    // The token's own 6 decimals: 12.5 tokens are 12,500,000 units, all in the bridge.
    EXPECT_EQ(tokenBalance(bridge) - bridgeBefore, BigInt(12'500'000));
    EXPECT_EQ(allowance(owner(), bridge), 0) << "the approval was for exactly the amount";
    ASSERT_EQ(hashes.size(), 2) << "approval, then deposit";
    const QJsonObject deposit = node().rpc(QStringLiteral("eth_getTransactionByHash"), { hashes.last() }).toObject();
    EXPECT_EQ(deposit.value(QLatin1String("to")).toString().toLower(), bridge.toLower());
    EXPECT_TRUE(deposit.value(QLatin1String("input")).toString().startsWith(QLatin1String("0x55529ada")));

    // The order as placed, the deposit report, and the polling: at once, then every 5 s until done.
    ASSERT_EQ(api.createdOrders().size(), 1);
    EXPECT_EQ(api.createdOrders().first().queryItemValue(QStringLiteral("amount")), QStringLiteral("12.5"));
    ASSERT_EQ(api.callbacks().size(), 1);
    EXPECT_EQ(
        api.callbacks().first().queryItemValue(QStringLiteral("chain")), QString::number(evmnode::AnvilNode::kChainId));
    EXPECT_EQ(api.callbacks().first().queryItemValue(QStringLiteral("hash")), hashes.last());
    EXPECT_EQ(statuses, (QStringList { "PENDING", "PENDING", "DONE" }));
    EXPECT_EQ(pauses.count(BridgeSendFlow::kStatusPauseMs), 2);
    EXPECT_EQ(balanceRefreshes, 1);
    EXPECT_EQ(sendingChanges, (QList<bool> { true, false }));

    // One local record, pending, newest first.
    QList<BridgeRecord> records;
    ASSERT_TRUE(testsupport::runUntil([&] {
        records = await(in([&] { return loadBridgeRecords(wallet.accountId, engine.get()); }));
        return !records.isEmpty();
    }));
    EXPECT_EQ(records.first().txHash, hashes.last());
    EXPECT_EQ(records.first().status, QStringLiteral("PENDING"));
    EXPECT_EQ(records.first().fromChainName, QStringLiteral("ANVIL"));
    EXPECT_EQ(records.first().toAmount, QStringLiteral("11.5")) << "12.5 less the fixed fee of 1";

    // A second order with the allowance already covering it signs no approval.
    hashes.clear();
    approveBridge(QStringLiteral("0x1312d00")); // 20 tokens
    api.scriptDeposits({ 4 });
    statuses.clear();
    runFlow(*flow, input(QStringLiteral("20")), time);
    EXPECT_EQ(hashes.size(), 1) << "the deposit only" << qPrintable(toasts.join(QLatin1Char('|')));
    EXPECT_EQ(statuses, (QStringList { "FAILED" })) << "status 4 ends the polling";
}

TEST_F(BridgeFlowTest, StatusCodesTwoToFiveAndAnEndlessPendingOrder)
{
    struct Case {
        QList<int> script;
        QStringList statuses;
    } cases[] = {
        { { 2 }, { "DONE" } },
        { { 1, 3 }, { "PENDING", "FAILED" } },
        { { 5 }, { "FAILED" } },
    };
    testsupport::VirtualTime time;
    auto flow = makeFlow();
    // The approval is in place once; deposits follow at once.
    approveBridge(QStringLiteral("0xffffffffffff"));
    for (const Case& c : cases) {
        statuses.clear();
        api.scriptDeposits(c.script);
        runFlow(*flow, input(QStringLiteral("10")), time);
        EXPECT_EQ(statuses, c.statuses);
    }
    // An order that stays pending: 24 queries, about 120 s, then the flow lets go.
    statuses.clear();
    pauses.clear();
    api.scriptDeposits({ 1 });
    runFlow(*flow, input(QStringLiteral("10")), time);
    EXPECT_EQ(statuses.size(), BridgeSendFlow::kStatusQueries);
    EXPECT_EQ(statuses.last(), QStringLiteral("PENDING"));
    EXPECT_EQ(pauses.count(BridgeSendFlow::kStatusPauseMs), BridgeSendFlow::kStatusQueries)
        << "a pause after every query, the last included";
}

TEST_F(BridgeFlowTest, ChecksRefuseBeforeAnythingIsSent)
{
    testsupport::VirtualTime time;
    struct Case {
        const char* what;
        std::function<void(BridgeSendFlow::Input&)> change;
        QString toast;
    };
    const Case cases[] = {
        { "no target asset", [](BridgeSendFlow::Input& in) { in.targetAsset.reset(); }, "暂无可执行交易" },
        { "no route", [](BridgeSendFlow::Input& in) { in.route.reset(); }, "不可兑换" },
        { "nothing left after the fee", [](BridgeSendFlow::Input& in) { in.amountText = QStringLiteral("1"); },
            "小于最小兑换数量" },
        { "below the route's minimum", [](BridgeSendFlow::Input& in) { in.amountText = QStringLiteral("9.99"); },
            "小于最小兑换数量" },
        { "above the route's maximum", [](BridgeSendFlow::Input& in) { in.amountText = QStringLiteral("1000.5"); },
            "超过最大兑换数量" },
        { "more decimals than the token has",
            [](BridgeSendFlow::Input& in) { in.amountText = QStringLiteral("12.1234567"); }, "小于最小兑换数量" },
        { "a chain the bridge does not serve", [](BridgeSendFlow::Input& in) { in.bridgeChains.removeLast(); },
            "该链暂不支持桥接" },
        { "more than the balance",
            [](BridgeSendFlow::Input& in) {
                in.sourceAsset->amount = std::make_shared<AmountFormatter>(AmountFormatter::of(5'000'000, 6));
            },
            "可用余额不足" },
        { "gas above the native balance",
            [](BridgeSendFlow::Input& in) {
                in.totalGasCost = 1000;
                in.nativeAsset->amount = std::make_shared<AmountFormatter>(AmountFormatter::of(999, 18));
            },
            "可用手续费不足" },
        { "no address on the target network",
            [](BridgeSendFlow::Input& in) {
                AccountBean bare = *in.account;
                bare.addresses = std::make_shared<QList<std::shared_ptr<AddressBean>>>();
                for (const auto& a : *in.account->addresses)
                    if (a->cId == in.sourceChain->cId)
                        bare.addresses->append(a);
                in.account = bare;
            },
            "当前钱包没有目标链地址" },
    };
    auto flow = makeFlow();
    for (const Case& c : cases) {
        toasts.clear();
        BridgeSendFlow::Input in = input(QStringLiteral("12"));
        c.change(in);
        runFlow(*flow, std::move(in), time);
        EXPECT_EQ(toasts, QStringList { c.toast }) << c.what;
    }
    EXPECT_TRUE(confirmations.isEmpty());
    EXPECT_TRUE(api.createdOrders().isEmpty());
    EXPECT_TRUE(hashes.isEmpty());

    // A native-coin source must cover amount and gas; 10 of 10 with gas is short.
    toasts.clear();
    BridgeSendFlow::Input native = input(QStringLiteral("10"));
    native.sourceAsset->contractAddress.clear();
    native.sourceAsset->amount
        = std::make_shared<AmountFormatter>(AmountFormatter::of(BigInt("10000000000000000000"), 18));
    native.totalGasCost = 1;
    runFlow(*flow, std::move(native), time);
    EXPECT_EQ(toasts, QStringList { QStringLiteral("可用余额不足") });

    // Cancelled: no order, nothing sent.
    auto cancelled = makeFlow(false);
    toasts.clear();
    runFlow(*cancelled, input(QStringLiteral("12")), time);
    EXPECT_EQ(confirmations.size(), 1);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(api.createdOrders().isEmpty());
}

TEST_F(BridgeFlowTest, AServerRequestOffTheRouteIsNeverSigned)
{
    testsupport::VirtualTime time;
    auto flow = makeFlow();
    struct Case {
        const char* what;
        QJsonObject tx;
        QString toast;
    } cases[] = {
        { "another contract", { { "to", owner() }, { "data", "0x55529ada" }, { "value", "0x0" } },
            "Exception: VESK transaction request refused: it is not addressed to the route's bridge contract" },
        { "an approval to the bridge",
            { { "to", bridge },
                { "data", QStringLiteral("0x095ea7b3") + evmnode::abiAddress(owner()) + evmnode::abiWord("0x1") } },
            "Exception: VESK transaction request refused: it is not a deposit call" },
    };
    const QString nonce
        = node().rpc(QStringLiteral("eth_getTransactionCount"), { owner(), QStringLiteral("latest") }).toString();
    for (const Case& c : cases) {
        toasts.clear();
        api.setOrderForm(fakebridge::FakeBridgeApi::OrderForm::TxRequest, c.tx);
        runFlow(*flow, input(QStringLiteral("12")), time);
        EXPECT_EQ(toasts, QStringList { c.toast }) << c.what;
    }
    EXPECT_EQ(
        node().rpc(QStringLiteral("eth_getTransactionCount"), { owner(), QStringLiteral("latest") }).toString(), nonce)
        << "nothing was signed";
    EXPECT_EQ(sendingChanges, (QList<bool> { true, false, true, false }));
}

// The chain reverts the deposit (the wallet's tokens went elsewhere; the gas
// estimate that would have refused it is answered for the node): the flow
// ends failed as soon as the receipt says so, without waiting out its tries,
// and the record says failed.
TEST_F(BridgeFlowTest, ADepositTheChainRevertsEndsFailedAtOnceAndIsRecordedFailed)
{
    BridgeSendFlow::Input shown = input(QStringLiteral("12.5")); // the page read the balance before the tokens went
    node().sendFrom(owner(), token(), QStringLiteral("0x0"),
        QStringLiteral("0xa9059cbb") + evmnode::abiAddress(evmtest::freshAddress())
            + evmnode::abiWord(toHexQuantity(tokenBalance(owner()))));
    ASSERT_EQ(tokenBalance(owner()), 0);
    proxy().setResult(QStringLiteral("eth_estimateGas"), QStringLiteral("0x30d40"));
    testsupport::VirtualTime time;
    auto flow = makeFlow();
    runFlow(*flow, shown, time);
    proxy().setResult(QStringLiteral("eth_estimateGas"), QJsonValue::Undefined);

    ASSERT_FALSE(hashes.isEmpty()) << qPrintable(toasts.join(QLatin1Char('|')));
    const QJsonObject receipt = node().waitForReceipt(hashes.last()).toObject();
    EXPECT_EQ(receipt.value(QLatin1String("status")).toString(), QStringLiteral("0x0")) << "reverted on chain";
    EXPECT_EQ(statuses, (QStringList { "FAILED" }));
    EXPECT_LE(pauses.count(BridgeSendFlow::kReceiptPauseMs), 1) << "no waiting out the receipt's tries";
    EXPECT_TRUE(api.callbacks().isEmpty()) << "a failed deposit is not reported to the bridge";
    QList<BridgeRecord> records;
    ASSERT_TRUE(testsupport::runUntil([&] {
        records = await(in([&] { return loadBridgeRecords(wallet.accountId, engine.get()); }));
        return !records.isEmpty();
    }));
    EXPECT_EQ(records.first().txHash, hashes.last());
    EXPECT_EQ(records.first().status, QStringLiteral("FAILED"));
}
