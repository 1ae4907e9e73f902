// A page's transaction through the dispatcher to the confirmation sheet's
// text and to the signer against a real local node: for every amount text a
// page may send, the amount the sheet shows is the amount the node moves, or
// both refuse it (and nothing is shown or sent).
#include "EvmTestNode.h"
#include "ScriptedWallet.h"
#include "wallet/data/remote/rpc/EvmChainService.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"

using namespace dapptest;

TEST(DappSheetAndSigner, ShowTheAmountTheNodeMoves)
{
    evmnode::AnvilNode node;
    ASSERT_TRUE(node.start()) << node.error().toStdString();
    const QString sender = node.accounts().at(0);
    // Enough for every amount below and its gas (2^200 wei).
    const QString funds = QStringLiteral("0x1") + QString(50, QLatin1Char('0'));
    node.rpc(QStringLiteral("anvil_setBalance"), { sender, funds });
    ASSERT_EQ(node.rpc(QStringLiteral("eth_getBalance"), { sender, QStringLiteral("latest") }).toString(), funds);
    EvmChainService evm(node.url(), QStringLiteral("Anvil"), std::make_shared<LoggableHttpClient>());
    const std::shared_ptr<ChainBean> anvil = chain(1, 60, evmnode::AnvilNode::kChainId, "Anvil", "ETH");
    auto address = std::make_shared<AddressBean>();
    address->aaId = 7;
    address->cId = 1;
    address->address = sender;

    const struct Case {
        const char* what;
        QString value;
        bool valid;
    } cases[] = {
        { "decimal with a leading zero", QStringLiteral("01000000000000000000"), true },
        { "decimal 010", QStringLiteral("010"), true },
        { "decimal 09", QStringLiteral("09"), true },
        { "decimal", QStringLiteral("1500000000000000000"), true },
        { "hex", QStringLiteral("0xde0b6b3a7640000"), true },
        { "hex with leading zeros and capitals", QStringLiteral("0x00DE0B6B3A7640000"), true },
        { "empty hex", QStringLiteral("0x"), true },
        { "beyond 64 bits", QStringLiteral("0x3635c9adc5dea00000"), true },
        { "huge", QStringLiteral("0x1") + QString(25, QLatin1Char('0')), true },
        { "huge in decimal", QStringLiteral("001000000000000000000000000000"), true },
        // The local node refuses any transaction whose value and gas reach
        // 2^128 wei as "Insufficient funds", whoever signed it and whatever
        // the balance; larger amounts are compared with a reference signer
        // in the wallet core's tests.
        { "2^127", QStringLiteral("0x8") + QString(31, QLatin1Char('0')), true },
        { "2^256", QStringLiteral("0x1") + QString(64, QLatin1Char('0')), false },
        { "2^256 in decimal",
            QStringLiteral("115792089237316195423570985008687907853269984665640564039457584007913129639936"), false },
        { "negative", QStringLiteral("-1"), false },
        { "negative hex", QStringLiteral("-0x1"), false },
        { "fractional", QStringLiteral("1.5"), false },
        { "exponent", QStringLiteral("1e18"), false },
        { "empty", QString(), false },
        { "blank", QStringLiteral(" 10"), false },
        { "octal prefix", QStringLiteral("0o10"), false },
    };
    int id = 0;
    for (const Case& c : cases) {
        ScriptedWallet scripted;
        std::shared_ptr<DappWallet> wallet = scripted.ports();
        QStringList shown;
        wallet->showSendTran
            = [&shown](QWidget*, QString symbol, BigInt, QVariantMap params, DappRequester) -> QCoro::Task<QVariant> {
            shown << DappDialog::amountText(params, symbol);
            co_return true;
        };
        wallet->getGas = [&evm](qint64, std::optional<BigInt> limit) { return evm.getGas(limit); };
        wallet->privateKeyOf
            = [](qint64) -> QCoro::Task<PrivateKey> { co_return PrivateKey::fromHex(evmtest::keyHex(0)); };
        QStringList hashes;
        wallet->sendSignTransaction
            = [&evm, &hashes](qint64, PrivateKey key, QVariantMap params) -> QCoro::Task<QString> {
            const QString hash = co_await evm.sendDappTransction(params, key);
            hashes << hash;
            co_return hash;
        };
        const QString to = evmtest::freshAddress();
        const QVariantMap params { { QStringLiteral("from"), sender.toLower() }, { QStringLiteral("to"), to },
            { QStringLiteral("value"), c.value }, { QStringLiteral("gas"), QStringLiteral("0x5208") } };
        const QVariantMap r { { "id", ++id }, { "name", "eth_sendTransaction" }, { "network", "ethereum" },
            { "params", params } };
        DappRequestContext context { r, kOrigin, nullptr, anvil, address, {}, {} };
        std::optional<QString> reply;
        [](QCoro::Task<QString> t, std::optional<QString>* o) -> QCoro::Task<void> {
            *o = co_await std::move(t);
        }(DAppFun::requestWallet(context, wallet, std::make_shared<DappSession>()), &reply);
        ASSERT_TRUE(testsupport::runUntil([&] { return reply.has_value(); }, 20000)) << c.what;
        const auto balanceAt = [&](const QJsonValue& block) {
            return parseQuantity(node.rpc(QStringLiteral("eth_getBalance"), { to, block }).toString());
        };
        if (!c.valid) {
            EXPECT_TRUE(reply->contains(QLatin1String("-32602"))) << c.what << ": " << reply->toStdString();
            EXPECT_TRUE(shown.isEmpty()) << c.what;
            EXPECT_TRUE(hashes.isEmpty()) << c.what;
            EXPECT_EQ(balanceAt(QStringLiteral("latest")), 0) << c.what;
            continue;
        }
        ASSERT_EQ(hashes.size(), 1) << c.what << ": " << reply->toStdString();
        const QJsonValue receipt = node.waitForReceipt(hashes.first());
        ASSERT_TRUE(receipt.isObject()) << c.what;
        // Read at the receipt's block: the state the transaction left.
        const BigInt moved = balanceAt(receipt.toObject().value(QStringLiteral("blockNumber")));
        ASSERT_EQ(shown.size(), 1) << c.what;
        // What the sheet showed is what the node moved, to the last wei.
        const QString movedText = DappDialog::amountText(
            { { QStringLiteral("value"), QString::fromStdString(moved.str()) } }, QStringLiteral("ETH"));
        EXPECT_EQ(shown.first(), movedText) << c.what;
        EXPECT_EQ(moved, parseQuantity(c.value.startsWith(QLatin1String("0x")) ? c.value.toLower() : c.value))
            << c.what;
    }
}
