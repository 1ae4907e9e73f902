#include "WalletDbTestSupport.h"
#include "wallet/context/records/MultiSignTxPresentation.h"
#include "wallet/context/records/TransactionHistoryRepository.h"
#include "wallet/context/records/TransactionListHandler.h"

using namespace walletdbtest;

namespace {

std::shared_ptr<ChainBean> chain(qint64 cId, int decimals)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainId = 60;
    c->decimals = decimals;
    c->symbol = QStringLiteral("ETH");
    return c;
}

class HistoryTest : public WalletDbTest {
protected:
    void SetUp() override
    {
        WalletDbTest::SetUp();
        openDatabase();
        exec(QStringLiteral("INSERT INTO accounts (account_id, account_name, content, pwd) VALUES (1, 'w', 'c', 'p'), "
                            "(2, 'empty', 'd', 'p')"));
        exec(QStringLiteral(
            "INSERT INTO account_address (aa_id, private_key, public_key, address, account_id, c_id, path) "
            "VALUES (7, '', '', '0xa', 1, 1, 'm'), (8, '', '', '0xa', 1, 2, 'm'), (10, '', '', '0xc', 1, 1, 'm')"));
    }
    void row(const QString& hash, qint64 time, const QString& contract = QStringLiteral("coin"), qint64 cId = 1,
        qint64 aaId = 0)
    {
        TransactionsCompanion c;
        c.setFromAddress(QStringLiteral("0xa"))
            .setToAddress(QStringLiteral("0xb"))
            .setAccountAddress(QStringLiteral("0xa"))
            .setTxId(hash)
            .setBlock(QString())
            .setBlockNum(QString())
            .setAmount(QStringLiteral("1"))
            .setFee(QStringLiteral("0"))
            .setGasPrice(QStringLiteral("0"))
            .setStatus(0)
            .setTime(time)
            .setType(0)
            .setCId(cId)
            .setContractAddress(contract)
            .setApprove(QString())
            .setAaId(aaId      ? aaId
                    : cId == 1 ? 7
                               : 8)
            .setPs(QString());
        await(manager().transactionDao().insertTransactionList({ c }));
    }
    QList<TranBean> load(qint64 accountId)
    {
        AccountBean account;
        account.accountId = accountId;
        return await(repository.loadAccountTransactions(account));
    }
    QStringList lines(const QList<TranBean>& list)
    {
        QStringList out;
        for (const TranBean& t : list)
            out << QStringLiteral("%1|%2|%3").arg(t.txId.trimmed()).arg(t.cId).arg(t.contract);
        return out;
    }

    std::shared_ptr<MapTranChainMetadataLookup> chains = std::make_shared<MapTranChainMetadataLookup>(
        QHash<qint64, std::shared_ptr<ChainBean>> { { 1, chain(1, 18) }, { 2, chain(2, 9) } });
    DefaultTransactionHistoryRepository repository { manager(), chains };
};

} // namespace

TEST_F(HistoryTest, OneLinePerTransactionNewestFirstTokensPreferred)
{
    row(QStringLiteral("0xAA"), 100); // native line of a contract call
    row(QStringLiteral(" 0xaa "), 101, QStringLiteral("0xToken")); // its token line (case, blanks)
    row(QStringLiteral("0xbb"), 200, QStringLiteral("0xT1")); // two token lines of one hash
    row(QStringLiteral("0xbb"), 201, QStringLiteral("0xT2"));
    row(QStringLiteral("0xcc"), 300); // two native lines, one chain
    row(QStringLiteral("0xcc"), 301, QStringLiteral("coin"), 1, 10);
    row(QStringLiteral("0xdd"), 400, QStringLiteral("coin"), 1); // one hash on two chains
    row(QStringLiteral("0xdd"), 401, QStringLiteral("coin"), 2);
    row(QString(), 500); // no hash: never grouped
    row(QStringLiteral("  "), 501, QStringLiteral("coin"), 1, 10);

    EXPECT_EQ(lines(load(1)),
        (QStringList {
            QStringLiteral("|1|coin"),
            QStringLiteral("|1|coin"),
            QStringLiteral("0xdd|2|coin"),
            QStringLiteral("0xdd|1|coin"),
            QStringLiteral("0xcc|1|coin"),
            QStringLiteral("0xbb|1|0xT2"),
            QStringLiteral("0xbb|1|0xT1"),
            QStringLiteral("0xaa|1|0xToken"),
        }));
    EXPECT_EQ(load(1)[4].time, 301); // the newer of the equal native lines
}

TEST_F(HistoryTest, DecimalsFromTokenElseChainAndEmptyWhenNothingStored)
{
    EXPECT_TRUE(load(2).isEmpty());
    EXPECT_TRUE(load(1).isEmpty());
    await(manager().tokenDao().insertToken(
        1, QStringLiteral("0xKnown"), 6, 1, QStringLiteral("USDT"), QStringLiteral("USDT")));
    row(QStringLiteral("0x1"), 1, QStringLiteral("0xKnown"));
    row(QStringLiteral("0x2"), 2, QStringLiteral("0xUnknown"), 2);
    const QList<TranBean> list = load(1);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].decimals, 9);
    EXPECT_EQ(list[1].decimals, 6);
}

TEST_F(HistoryTest, RowOfUnknownChainFailsTheLoad)
{
    exec(QStringLiteral("INSERT INTO account_address (aa_id, private_key, public_key, address, account_id, c_id, path) "
                        "VALUES (9, '', '', '0xa', 1, 99, 'm')"));
    row(QStringLiteral("0x1"), 1);
    exec(QStringLiteral("UPDATE transactions SET c_id = 99, aa_id = 9"));
    AccountBean account;
    account.accountId = 1;
    EXPECT_ANY_THROW(await(repository.loadAccountTransactions(account)));
}

TEST(MultiSignTxPresentation, StatusAndBroadcastIdGiveTheTag)
{
    struct Case {
        int status;
        QString txId;
        QString tag;
    } cases[] = {
        { -2, QStringLiteral("0xabc"), QStringLiteral("MultiSignTxDisplayTag.pendingSignatures") },
        { -1, QStringLiteral("  "), QStringLiteral("MultiSignTxDisplayTag.pendingBroadcast") },
        { -1, QStringLiteral("0xabc"), QStringLiteral("MultiSignTxDisplayTag.none") },
        { 0, QString(), QStringLiteral("MultiSignTxDisplayTag.success") },
        { 1, QStringLiteral("0xabc"), QStringLiteral("MultiSignTxDisplayTag.failed") },
        { 2, QString(), QStringLiteral("MultiSignTxDisplayTag.none") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(toString(MultiSignTxPresentation::resolveTag(c.status, c.txId)), c.tag)
            << c.status << " " << c.txId.toStdString();
}

// The records tab keeps what it shows when a reload fails (the store
// unreadable a moment): the list stays, it is not emptied.
TEST_F(HistoryTest, AReloadThatFailsKeepsTheListShown)
{
    row(QStringLiteral("0x1"), 1);
    struct FailingLater : TransactionHistoryRepository {
        TransactionHistoryRepository& real;
        bool fail = false;
        explicit FailingLater(TransactionHistoryRepository& r)
            : real(r)
        {
        }
        QCoro::Task<QList<TranBean>> loadAccountTransactions(AccountBean account) override
        {
            if (fail)
                throw std::runtime_error("the store cannot be read");
            co_return co_await real.loadAccountTransactions(std::move(account));
        }
    };
    auto source = std::make_shared<FailingLater>(repository);
    auto store = std::make_shared<brindle::ReducerStore<TransactionList, TransactionListAction>>(
        [](const TransactionList& s, const TransactionListAction& a) { return reducer(s, a); }, TransactionList {},
        TransactionListInit {});
    AccountBean account;
    account.accountId = 1;
    auto handler = std::make_shared<TransactionListHandler>(store, chain(1, 18), account, source);
    await(handler->fetchOwnBalance());
    ASSERT_TRUE(handler->state().tranList);
    ASSERT_EQ(lines(*handler->state().tranList), QStringList { QStringLiteral("0x1|1|coin") });
    source->fail = true;
    await(handler->fetchOwnBalance());
    ASSERT_TRUE(handler->state().tranList);
    EXPECT_EQ(lines(*handler->state().tranList), QStringList { QStringLiteral("0x1|1|coin") });
}
