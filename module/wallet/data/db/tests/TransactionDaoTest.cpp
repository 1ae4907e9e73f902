#include "WalletDbTestSupport.h"

using namespace walletdbtest;

namespace {

TranBean bean(const QString& hash, const QString& contract = QStringLiteral("coin"), qint64 time = 100)
{
    TranBean b;
    b.from = QStringLiteral("0xfrom");
    b.to = QStringLiteral("0xto");
    b.amount = TranBean::BigInt("1000000000000000000000");
    b.txId = hash;
    b.block = QStringLiteral("0xblock");
    b.blockNum = QStringLiteral("12");
    b.fee = QStringLiteral("21000");
    b.gasPrice = QStringLiteral("5");
    b.status = 0;
    b.time = time;
    b.type = contract == QLatin1String("coin") ? 0 : 1;
    b.cId = 1;
    b.aaId = 7;
    b.contract = contract;
    return b;
}

TransactionsCompanion sent(
    const QString& hash, qint64 time, int status = -1, const QString& contract = QStringLiteral("coin"))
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
        .setStatus(status)
        .setTime(time)
        .setType(0)
        .setCId(1)
        .setContractAddress(contract)
        .setApprove(QString())
        .setAaId(7)
        .setPs(QString());
    return c;
}

} // namespace

TEST_F(WalletDbTest, HistoryListsNewestFirstCappedAt50)
{
    TransactionDao& dao = manager().transactionDao();
    QList<TransactionsCompanion> rows;
    for (int i = 0; i < 55; ++i)
        rows << sent(QStringLiteral("0x%1").arg(i), 1000 + i, 0,
            i % 5 == 0 ? QStringLiteral("0xToken") : QStringLiteral("coin"));
    rows << sent(QStringLiteral("0xnewest"), 5000, -1);
    const QList<qint64> ids = await(dao.insertTransactionList(rows));
    ASSERT_EQ(ids.size(), 56);
    EXPECT_EQ(ids.first() + 55, ids.last());

    const QList<Transaction> all = await(dao.getTransactionsList(7, 1, QString()));
    ASSERT_EQ(all.size(), 50);
    EXPECT_EQ(all.first().txId(), QStringLiteral("0xnewest"));
    EXPECT_EQ(await(dao.getTransactionsList(7, 1, QStringLiteral("0xToken"))).size(), 11);
    EXPECT_TRUE(await(dao.getTransactionsList(7, 1, QStringLiteral("0xtoken"))).isEmpty());
    EXPECT_EQ(await(dao.getTransactionsList(7, 1, QStringLiteral("coin"))).size(), 45);
    // The newest confirmed row, not the newest row.
    EXPECT_EQ(await(dao.getLastTransactionsHistory(7, 1))->txId(), QStringLiteral("0x54"));
    EXPECT_FALSE(await(dao.getLastTransactionsHistory(8, 1)));

    EXPECT_EQ(await(dao.deleteAllTransactionsByAddress(7)), 56);
    EXPECT_EQ(await(dao.deleteAllTransactionsByAddress(7)), 0);
}

TEST_F(WalletDbTest, HistoryOfAnAccountGoesThroughItsAddresses)
{
    TransactionDao& dao = manager().transactionDao();
    EXPECT_TRUE(await(dao.getTransactionsListByAccountId(1)).isEmpty());
    const qint64 aa = await(manager().accountAddressDao().insert(
        1, QStringLiteral("0xa"), 1, QStringLiteral("local"), QStringLiteral("m"), QString(), QString()));
    TransactionsCompanion mine = sent(QStringLiteral("0x1"), 1);
    mine.setAaId(aa);
    await(dao.insertTransactionList({ mine, sent(QStringLiteral("0x2"), 2) }));
    EXPECT_EQ(await(dao.getTransactionsListByAccountId(1)).size(), 1);
}

TEST_F(WalletDbTest, ScannedBatchUpdatesStoredRowsAndInsertsTheRest)
{
    TransactionDao& dao = manager().transactionDao();
    await(dao.insertTransactionList(
        { sent(QStringLiteral("0xAA"), 1, -1, QStringLiteral("0xToken")), sent(QStringLiteral("0xbb"), 2) }));
    const qint64 before = count(QStringLiteral("transactions"));

    TranBean confirmed
        = bean(QStringLiteral("0xAA"), QStringLiteral("0xTOKEN")); // contract differs only by case: same row
    confirmed.approveList = QVariantList { QVariantMap { { QStringLiteral("owner"), QStringLiteral("0x1") } } };
    const TranBean otherCase = bean(QStringLiteral("0XBB")); // hash differs by case: not selected, a new row
    const TranBean fresh = bean(QStringLiteral("0xcc"));
    await(dao.insertTransactionListBatch({ confirmed, otherCase, fresh }, QStringLiteral("0xMine")));
    EXPECT_EQ(count(QStringLiteral("transactions")), before + 2);

    const Transaction updated = *await(dao.getLastTransactionsHistory(7, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM transactions WHERE transaction_id = 1")).toInt(), 0);
    const QVariantList row = sql(QStringLiteral("SELECT contract_address, account_address, approve, tx_id, ps, amount "
                                                "FROM transactions WHERE transaction_id = 1"))
                                 .value(0);
    EXPECT_EQ(row[0].toString(), QStringLiteral("0xTOKEN"));
    EXPECT_EQ(row[1].toString(), QStringLiteral("0xMine"));
    EXPECT_EQ(row[2].toString(), QStringLiteral("[{\"owner\":\"0x1\"}]"));
    EXPECT_EQ(row[3].toString(), QStringLiteral("0xAA"));
    EXPECT_EQ(row[5].toString(), QStringLiteral("1000000000000000000000"));
    EXPECT_EQ(updated.block(), QStringLiteral("0xblock"));

    // Nothing to do: no SQL, no error.
    await(dao.insertTransactionListBatch({}, QStringLiteral("0xMine")));
}

TEST_F(WalletDbTest, ScannedBatchIsAllOrNothing)
{
    TransactionDao& dao = manager().transactionDao();
    TranBean bad = bean(QStringLiteral("0xbad"));
    bad.status = 5;
    EXPECT_EQ(failure(dao.insertTransactionListBatch({ bean(QStringLiteral("0xok")), bad }, QStringLiteral("0xMine")))
                  ->message(),
        QStringLiteral("invalid transactions row"));
    // Two beans of one call with the same key and no stored row: the second insert is refused, nothing stays.
    EXPECT_EQ(failure(dao.insertTransactionListBatch(
                          { bean(QStringLiteral("0xsame")), bean(QStringLiteral("0xsame")) }, QStringLiteral("0xMine")))
                  ->kind(),
        DbError::Kind::Constraint);
    EXPECT_EQ(count(QStringLiteral("transactions")), 0);
    // Empty hashes are exempt from the unique index.
    await(dao.insertTransactionListBatch({ bean(QString()), bean(QString()) }, QStringLiteral("0xMine")));
    EXPECT_EQ(count(QStringLiteral("transactions")), 2);
}

TEST_F(WalletDbTest, DetailScreenStoreUpdatesOrInserts)
{
    TransactionDao& dao = manager().transactionDao();
    const qint64 aa = await(manager().accountAddressDao().insert(
        1, QStringLiteral("0xMine"), 1, QStringLiteral("local"), QStringLiteral("m"), QString(), QString()));
    TranBean b = bean(QStringLiteral("0xd1"));
    b.status = 2;
    await(dao.fromBean(b, 1, QStringLiteral("0xMine")));
    ASSERT_TRUE(testsupport::runUntil([&] { return count(QStringLiteral("transactions")) == 1; }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT aa_id FROM transactions")).toLongLong(), aa);
    EXPECT_EQ(scalar(QStringLiteral("SELECT approve FROM transactions")).toString(), QString());

    // The same hash, address row, chain and contract again updates the lowest row.
    exec(QStringLiteral("INSERT INTO transactions (from_address, to_address, account_address, tx_id, block, block_num, "
                        "amount, fee, gas_price, "
                        "status, time, type, c_id, contract_address, approve, aa_id, ps) SELECT from_address, "
                        "to_address, account_address, '', "
                        "block, block_num, amount, fee, gas_price, status, time, type, c_id, contract_address, "
                        "approve, aa_id, ps FROM transactions"));
    b.status = 0;
    b.fee = QStringLiteral("42");
    EXPECT_EQ(await(dao.insertTransaction(aa, b.amountText(), std::nullopt, 1, QStringLiteral("coin"), b.fee, b.from,
                  b.gasPrice, b.status, b.time, b.to, b.txId)),
        1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT fee FROM transactions WHERE transaction_id = 1")).toString(),
        QStringLiteral("42"));
    EXPECT_EQ(count(QStringLiteral("transactions")), 2);

    // A bean with a row id updates fee, gas price and status of that row only.
    TranBean stored = b;
    stored.transactionsId = 1;
    stored.fee = QStringLiteral("99");
    stored.status = 1;
    stored.to = QStringLiteral("ignored");
    await(dao.fromBean(stored, 1, QStringLiteral("0xMine")));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return scalar(QStringLiteral("SELECT fee FROM transactions WHERE transaction_id = 1")).toString()
            == QLatin1String("99");
    }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT to_address FROM transactions WHERE transaction_id = 1")).toString(),
        QStringLiteral("0xto"));

    // Unknown own address: aa_id -1. A refused write is logged, not lost silently.
    testsupport::LogCapture log;
    TranBean stranger = bean(QStringLiteral("0xd2"));
    await(dao.fromBean(stranger, 1, QStringLiteral("0xSomeoneElse")));
    ASSERT_TRUE(testsupport::runUntil([&] { return count(QStringLiteral("transactions")) == 3; }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT aa_id FROM transactions WHERE tx_id = '0xd2'")).toLongLong(), -1);
    TranBean refused = bean(QStringLiteral("0xd3"));
    refused.time = -5;
    await(dao.fromBean(refused, 1, QStringLiteral("0xMine")));
    ASSERT_TRUE(testsupport::runUntil([&] { return log.contains(QStringLiteral("invalid transactions row")); }));
}
