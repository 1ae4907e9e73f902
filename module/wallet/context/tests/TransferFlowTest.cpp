#include "HandlerFixture.h"
#include "base/Decimal.h"
#include "wallet/context/FeatureStore.h"
#include "wallet/context/RepositoryProviders.h"
#include "wallet/context/records/TransactionListHandler.h"
#include "wallet/context/transfer/WalletTransferHandler.h"
#include "wallet/data/remote/rpc/BitcoinChainService.h"

#include <QCoroSignal>

using namespace handlertest;
using wallettest::nativeAsset;

namespace {

const QString kRecipient = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");

// A chain whose fee estimate answers only when the test lets it.
class HeldEstimate : public QObject, public AbRpcService {
    Q_OBJECT
public:
    QCoro::Task<Pair<BigInt, BigInt>> getTransferGasLimit(QString, BigInt, std::optional<QString>) override
    {
        co_await qCoro(this, &HeldEstimate::released);
        co_return Pair<BigInt, BigInt> { BigInt(1), BigInt(1) };
    }
Q_SIGNALS:
    void released();
};

} // namespace

TEST(TypedAmountUnits, ExactConversionTable)
{
    struct Case {
        const char* text;
        int decimals;
        const char* units; // nullptr: refused
    } cases[] = {
        { "1.5", 18, "1500000000000000000" },
        { "8.2", 6, "8200000" }, // a double gives 8199999
        { "0.07", 18, "70000000000000000" }, // a double gives 7e16 + 8
        { "0.1234567", 6, nullptr }, // more fraction digits than the unit holds
        { "0.1234560", 6, "123456" }, // trailing zeros are no extra precision
        { "100", 0, "100" },
        { "", 6, nullptr },
        { ".", 6, nullptr },
        { "-1", 6, nullptr },
        { "1,5", 6, nullptr },
        { "123456789012345678901234567890.123456789012345678", 18, "123456789012345678901234567890123456789012345678" },
    };
    for (const Case& c : cases) {
        const auto got = base::Decimal::unitsOf(QString::fromUtf8(c.text), c.decimals);
        if (!c.units)
            EXPECT_FALSE(got) << c.text;
        else
            EXPECT_EQ(got ? got->str() : std::string("none"), std::string(c.units)) << c.text;
    }
}

TEST_F(HandlerTest, TransferIsMinedStoredAndListedByTheRecords)
{
    const AccountBean account = nodeWallet();
    const auto chain = chainNamed(QStringLiteral("Anvil"));
    ASSERT_TRUE(chain);
    const auto from = addressOn(account, chain->cId);
    ASSERT_TRUE(from);
    ASSERT_EQ(from->address.toLower(), node().accounts().at(0).toLower());

    auto handler = in([&] {
        return std::make_shared<WalletTransferHandler>(WalletTransferHandler::makeStore(nativeAsset(*chain, *from)),
            chain, from, *accounts, core().rpcService(), core().daoManager(), recorder());
    });
    EXPECT_EQ(handler->state().step, WalletTransferStep::transfer); // the init action's start, not the record default
    await(in([&] { return handler->refreshGas(); }));
    EXPECT_GT(handler->state().gasLimit, 0);
    EXPECT_GT(handler->gas().value, 0);

    EXPECT_FALSE(await(in([&] { return handler->checkPwd(QStringLiteral("wrong")); })));
    EXPECT_EQ(toasts.last(), QStringLiteral("密码错误"));
    EXPECT_TRUE(await(in([&] { return handler->checkPwd(QStringLiteral("pw-123")); })));

    // Refused before anything is sent: more decimals than the coin has.
    EXPECT_FALSE(await(in([&] { return handler->transfer(kRecipient, QStringLiteral("0.0000000000000000001")); })));
    EXPECT_EQ(handler->state().status, WalletTransferStatus::none);
    EXPECT_FALSE(handler->state().errors->isEmpty());

    const auto before = await(in([&] { return core().rpcService().getBalance(chain->cId, kRecipient); }));
    const std::optional<TranBean> sent
        = await(in([&] { return handler->transfer(kRecipient, QStringLiteral("1.5")); }));
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->transactionsId.has_value());
    EXPECT_EQ(sent->status, -1);
    EXPECT_EQ(sent->amount, TranBean::BigInt("1500000000000000000"));
    EXPECT_TRUE(handler->state().errors->isEmpty());
    EXPECT_EQ(balanceAfter(chain->cId, kRecipient, before) - before, TranBean::BigInt("1500000000000000000"));

    // The pending row, as the records tab lists it.
    auto repository = in([] { return transactionHistoryRepositoryProvider(); });
    const auto records = std::make_shared<TransactionListHandler>(
        makeFeatureStore<TransactionList, TransactionListAction>(TransactionListInit()), chain, account, repository);
    EXPECT_FALSE(records->state().tranList);
    await(in([&] { return records->init(); }));
    EXPECT_TRUE(testsupport::runUntil([&] { return records->loadsRunning() == 0; })); // init loads twice
    ASSERT_TRUE(records->state().tranList);
    ASSERT_EQ(records->state().tranList->size(), 1);
    const TranBean& listed = records->state().tranList->first();
    EXPECT_EQ(listed.txId, sent->txId);
    EXPECT_EQ(listed.contract, QStringLiteral("coin"));
    EXPECT_EQ(listed.amount, TranBean::BigInt("1500000000000000000"));
    EXPECT_EQ(listed.to, kRecipient);
    EXPECT_EQ(listed.status, -1);

    // The stored balance is read as every quantity is: "0100" is 100, never octal 64.
    for (const auto& [stored, value] : { std::pair { "0100", 100 }, std::pair { "09", 9 }, std::pair { "000", 0 } }) {
        await(in([&] {
            return core().daoManager().balanceDao().insertOrUpdateBalance(
                from->aaId, QString::fromLatin1(stored), chain->cId, 1, -1);
        }));
        EXPECT_EQ(await(in([&] { return handler->getConAsset(); })).value, TranBean::BigInt(value)) << stored;
    }
}

// A fee estimate counts only for the asset and network it was asked for: the
// one kept from before a switch is none, and a late answer for the network
// left does not stand in for the new one's.
TEST_F(HandlerTest, AFeeEstimateCountsOnlyForTheNetworkItWasAskedFor)
{
    const AccountBean account = nodeWallet();
    const auto first = chainNamed(QStringLiteral("Anvil"));
    const auto second = chainNamed(QStringLiteral("Anvil B"));
    ASSERT_TRUE(first && second);
    const auto from = addressOn(account, first->cId);
    const auto other = addressOn(account, second->cId);
    ASSERT_TRUE(from && other);
    auto held = std::make_shared<HeldEstimate>();
    in([&] { core().rpcService().putService(first->cId, held); });
    auto handler = in([&] {
        return std::make_shared<WalletTransferHandler>(WalletTransferHandler::makeStore(nativeAsset(*first, *from)),
            first, from, *accounts, core().rpcService(), core().daoManager(), recorder());
    });
    bool firstAnswered = false;
    [](std::shared_ptr<WalletTransferHandler> h, bool* done) -> QCoro::Task<void> {
        co_await h->refreshGas();
        *done = true;
    }(handler, &firstAnswered);
    EXPECT_FALSE(handler->state().gasRead);

    in([&] { handler->updateTransferContext(other, nativeAsset(*second, *other), second); });
    ASSERT_TRUE(testsupport::runUntil([&] { return handler->state().gasRead; }, 15000));
    const BigInt secondFee = handler->gas().value;
    EXPECT_GT(secondFee, 1);
    in([&] { Q_EMIT held->released(); });
    ASSERT_TRUE(testsupport::runUntil([&] { return firstAnswered; }));
    EXPECT_EQ(handler->gas().value, secondFee) << "the first network's late answer is not this one's fee";

    // Back on the first network: the second's fee is no estimate of it.
    in([&] { handler->updateTransferContext(from, nativeAsset(*first, *from), first); });
    EXPECT_FALSE(handler->state().gasRead);
    // And its own answer, asked for now, is its fee.
    in([&] { Q_EMIT held->released(); });
    EXPECT_TRUE(testsupport::runUntil([&] { return handler->state().gasRead; }));
}

TEST_F(HandlerTest, SentTransferWhoseRowCannotBeStoredIsStillReportedSent)
{
    const AccountBean account = nodeWallet();
    const auto chain = chainNamed(QStringLiteral("Anvil"));
    const auto from = addressOn(account, chain->cId);
    auto handler = in([&] {
        return std::make_shared<WalletTransferHandler>(WalletTransferHandler::makeStore(nativeAsset(*chain, *from)),
            chain, from, *accounts, core().rpcService(), core().daoManager(), recorder());
    });
    // Every insert into the transactions table fails from now on.
    await(in([&] {
        return core().daoManager().database().run<int>([](Connection& c) {
            c.execute(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON transactions BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
            return 0;
        });
    }));
    testsupport::LogCapture log;
    const std::optional<TranBean> sent
        = await(in([&] { return handler->transfer(kRecipient, QStringLiteral("0.25")); }));
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->txId.isEmpty());
    EXPECT_EQ(sent->transactionsId.value_or(-1), -1); // no row
    EXPECT_EQ(toasts.last(), QStringLiteral("转账已发送，交易记录保存失败"));
    EXPECT_EQ(log.lines().filter(QStringLiteral("could not store the sent transfer")).size(),
        WalletTransferHandler::kInsertAttempts);
    const PrivateKey key = await(in([&] { return accounts->privateKeyOf(from->aaId); }));
    const QString keyHex = QString::fromLatin1(key.data().toHex());
    ASSERT_EQ(keyHex.size(), 64);
    EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(keyHex)); // the key never reaches a log
}

TEST_F(HandlerTest, BitcoinSendingIsRefusedAndNothingIsStoredAsPending)
{
    const AccountBean account = nodeWallet();
    const auto chain = chainNamed(QStringLiteral("Anvil"));
    const auto from = addressOn(account, chain->cId);
    // The row served as a Bitcoin row is: its node and explorer are never reached.
    in([&] {
        core().rpcService().putService(chain->cId,
            std::make_shared<BitcoinChainService>(
                QStringLiteral("http://127.0.0.1:9/"), nullptr, QStringLiteral("http://127.0.0.1:9")));
    });
    auto handler = in([&] {
        return std::make_shared<WalletTransferHandler>(WalletTransferHandler::makeStore(nativeAsset(*chain, *from)),
            chain, from, *accounts, core().rpcService(), core().daoManager(), recorder());
    });
    EXPECT_FALSE(await(in([&] { return handler->transfer(kRecipient, QStringLiteral("0.001")); })));
    ASSERT_TRUE(handler->state().errors);
    EXPECT_EQ(handler->state().errors->join(QString()),
        QStringLiteral(
            "Failed to create Bitcoin transfer transaction: sending Bitcoin is not supported by this wallet"));
    const int rows = await(in([&] {
        return core().daoManager().database().run<int>([](Connection& c) {
            return int(c.select(QStringLiteral("SELECT COUNT(*) FROM transactions")).first().first().toLongLong());
        });
    }));
    EXPECT_EQ(rows, 0);
}

#include "TransferFlowTest.moc"
