#include "WalletDbTestSupport.h"
#include "wallet/model/AddressBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/SymbolTranResult.h"
#include "wallet/model/TranChainMetadataLookup.h"

#include <gtest/gtest.h>

using namespace walletdbtest;

TEST(TranBeanRules, SyncedStatusTable)
{
    struct Case {
        qint64 latest;
        bool isError;
        qint64 txBlock;
        int expected;
    } cases[] = { { 100, false, 88, 0 }, { 100, false, 89, 2 }, { 100, true, 0, 1 }, { 100, false, 150, 2 } };
    for (const Case& c : cases)
        EXPECT_EQ(TransactionStatus::resolveSyncedStatus(c.latest, c.isError, c.txBlock), c.expected) << c.txBlock;
}

TEST(TranBeanRules, FromBackEndEntry)
{
    SymbolTranResult entry;
    entry.from = QStringLiteral("0xa");
    entry.to = QStringLiteral("0xMe");
    entry.hash = QStringLiteral("0xh");
    entry.blockHash = QStringLiteral("0xb");
    entry.blockNumber = QStringLiteral("12");
    entry.gasUsed = QStringLiteral("21000");
    entry.value = QStringLiteral("340282366920938463463374607431768211456"); // 2^128
    entry.contractAddress = QString();
    const TranBean bean = TranBean::fromTxScan(entry, QStringLiteral("0xMe"));
    EXPECT_EQ(bean.contract, QStringLiteral("coin"));
    EXPECT_EQ(bean.decimals, 18);
    EXPECT_EQ(bean.amountText(), QStringLiteral("340282366920938463463374607431768211456"));
    EXPECT_EQ(bean.gasPrice, QStringLiteral("0"));
    EXPECT_EQ(bean.status, 0);
    EXPECT_TRUE(bean.direction);
    EXPECT_FALSE(TranBean::fromTxScan(entry, QStringLiteral("0xme")).direction); // exact comparison

    entry.isError = QStringLiteral("1");
    entry.tokenDecimal = QStringLiteral("6.5");
    EXPECT_EQ(TranBean::fromTxScan(entry, QString()).status, 1);
    EXPECT_EQ(TranBean::fromTxScan(entry, QString()).decimals, 0);
    entry.hash.reset();
    EXPECT_THROW(TranBean::fromTxScan(entry, QString()), WalletCoreError);
}

namespace {

TransactionsCompanion stored(const QString& hash, qint64 time, const QString& contract)
{
    TransactionsCompanion c;
    c.setFromAddress(QStringLiteral("0xOther"))
        .setToAddress(QStringLiteral("0xME"))
        .setAccountAddress(QStringLiteral("0xme"))
        .setTxId(hash)
        .setBlock(QString())
        .setBlockNum(QStringLiteral("1"))
        .setAmount(QStringLiteral("123456789012345678901234567890"))
        .setFee(QStringLiteral("0"))
        .setGasPrice(QStringLiteral("0"))
        .setStatus(0)
        .setTime(time)
        .setType(0)
        .setCId(1)
        .setContractAddress(contract)
        .setApprove(QStringLiteral("[\"x\"]"))
        .setAaId(7)
        .setPs(QString());
    return c;
}

} // namespace

// The stored history keeps only the native coin's rows once any is among the
// newest 50, and takes the token's decimals where a live token row exists.
TEST_F(WalletDbTest, ChainHistoryFromStoredRows)
{
    ChainBean chain;
    chain.cId = 1;
    chain.symbol = QStringLiteral("ETH");
    chain.blockExplorerUrl = QStringLiteral("https://scan");
    AddressBean address;
    address.aaId = 7;
    address.cId = 1;
    AssetBean native;
    native.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(0, 18));

    await(manager().tokenDao().insertToken(
        1, QStringLiteral("0xTok"), 6, 1, QStringLiteral("TK"), QStringLiteral("Token K")));
    await(manager().transactionDao().insertTransactionList({ stored(QStringLiteral("0x1"), 10, QStringLiteral("0xTok")),
        stored(QStringLiteral("0x2"), 20, QStringLiteral("0xTok")) }));
    QList<TranBean> tokens = await(chain.getTranList(manager(), native, address));
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens.at(0).txId, QStringLiteral("0x2"));
    EXPECT_EQ(tokens.at(0).decimals, 6);
    EXPECT_EQ(tokens.at(0).gasSymbol, QStringLiteral("ETH"));
    EXPECT_EQ(tokens.at(0).blockscan, QStringLiteral("https://scan"));
    EXPECT_TRUE(tokens.at(0).direction); // letter case ignored
    EXPECT_EQ(tokens.at(0).amountText(), QStringLiteral("123456789012345678901234567890"));
    EXPECT_EQ(tokens.at(0).approveList, QVariantList { QStringLiteral("x") });
    EXPECT_EQ(await(tokens.at(0).symbol()), QStringLiteral("Token K"));

    await(
        manager().transactionDao().insertTransactionList({ stored(QStringLiteral("0x3"), 5, QStringLiteral("coin")) }));
    const QList<TranBean> coins = await(chain.getTranList(manager(), native, address));
    ASSERT_EQ(coins.size(), 1);
    EXPECT_EQ(coins.at(0).contract, QStringLiteral("coin"));
    EXPECT_EQ(coins.at(0).decimals, 18);
    EXPECT_EQ(await(coins.at(0).symbol()), QStringLiteral("ETH"));

    const Transaction row = await(manager().transactionDao().getTransactionsList(7, 1, QString())).first();
    EXPECT_THROW(TranBean::fromTableResult(row, 18, nullptr), WalletCoreError);
    const TranBean fromValues = TranBean::fromTable(
        stored(QStringLiteral("0x4"), 1, QStringLiteral("coin")), QStringLiteral("ETH"), QString(), 18);
    EXPECT_EQ(fromValues.transactionsId, -1);
    EXPECT_FALSE(fromValues.direction); // exact comparison for a value set
    TransactionsCompanion partial;
    EXPECT_THROW(TranBean::fromTable(partial, QString(), QString(), 18), WalletCoreError);
}
