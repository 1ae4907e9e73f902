#include "WalletDbTestSupport.h"

using namespace walletdbtest;

TEST_F(WalletDbTest, AddressBookEntries)
{
    AddressBookDao& dao = manager().addressBookDao();
    const qint64 first = await(dao.addAddressBook(1, QStringLiteral("0xF"), 1, QStringLiteral("friend")));
    const qint64 otherChain = await(dao.addAddressBook(1, QStringLiteral("0xF"), 2, QStringLiteral("friend on tron")));
    const qint64 otherAccount = await(dao.addAddressBook(2, QStringLiteral("0xF"), 1, QStringLiteral("theirs")));
    EXPECT_EQ(failure(dao.addAddressBook(1, QStringLiteral("0xF"), 1, QStringLiteral("again")))->kind(),
        DbError::Kind::Constraint);

    const QList<AddressBook> mine = await(dao.getAddressBookList(1));
    ASSERT_EQ(mine.size(), 2);
    EXPECT_EQ(mine[0].status(), 1);
    EXPECT_EQ(mine[1].addressBookId(), otherChain);
    EXPECT_EQ(await(dao.getAddressBookByAddress(QStringLiteral("0xF")))->addressBookId(), first);
    EXPECT_FALSE(await(dao.getAddressBookByAddress(QStringLiteral("0xf"))));

    AddressBooksCompanion edit;
    edit.setAddressBookName(QStringLiteral("renamed")).setAddress(QStringLiteral("0xG"));
    EXPECT_TRUE(await(dao.updateAddressBook(otherAccount, edit)));
    EXPECT_FALSE(await(dao.updateAddressBook(999, edit)));
    EXPECT_EQ(await(dao.getAddressBookList(2)).value(0).addressBookName(), QStringLiteral("renamed"));
    EXPECT_TRUE(await(dao.deleteAddressBook(first)));
    EXPECT_FALSE(await(dao.deleteAddressBook(first)));
}

TEST_F(WalletDbTest, BrowserStateDocuments)
{
    BrowserDao& browser = manager().browserDao();
    BrowserWindowsDao& windows = manager().browserWindowsDao();
    EXPECT_FALSE(await(browser.getBrowserData()));
    EXPECT_TRUE(await(windows.getBrowserWindowsList()).isEmpty());

    await(browser.insertOrUpdate(QStringLiteral("{\"favorites\":[]}")));
    await(browser.insertOrUpdate(QStringLiteral("{\"favorites\":[1]}")));
    const BrowserData data = *await(browser.getBrowserData());
    EXPECT_EQ(data.id(), 1);
    EXPECT_EQ(data.json(), QStringLiteral("{\"favorites\":[1]}"));
    EXPECT_EQ(count(QStringLiteral("browser")), 1);
    EXPECT_EQ(data.toJson().keys(), (QStringList { QStringLiteral("id"), QStringLiteral("json") }));

    await(windows.insertOrUpdate(QStringLiteral("w1"), QStringLiteral("{\"a\":1}")));
    await(windows.insertOrUpdate(QStringLiteral("w2"), QStringLiteral("{\"b\":1}")));
    await(windows.insertOrUpdate(QStringLiteral("w1"), QStringLiteral("{\"a\":2}")));
    const QList<BrowserWindow> list = await(windows.getBrowserWindowsList());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id(), QStringLiteral("w1"));
    EXPECT_EQ(list[0].json(), QStringLiteral("{\"a\":2}"));
    EXPECT_EQ(list[1].json(), QStringLiteral("{\"b\":1}"));
}

TEST_F(WalletDbTest, MultiSignatureRecords)
{
    MultiSignTransactionDao& dao = manager().multiSignTransactionDao();
    const qint64 first = await(dao.insertMultiSignTransaction(QStringLiteral("0xsafe"), QStringLiteral("5"), 1,
        QStringLiteral("coin"), QStringLiteral("1"), QStringLiteral("0xsafe"), QStringLiteral("n1"),
        QStringLiteral("[]"), 1700000000, QStringLiteral("0xto")));
    await(dao.insertMultiSignTransaction(QStringLiteral("0xsafe"), QStringLiteral("6"), 1, QStringLiteral("coin"),
        QStringLiteral("1"), QStringLiteral("0xsafe"), QStringLiteral("n1"), QStringLiteral("[]"), 1700000001,
        QStringLiteral("0xto")));
    const MultiSignTransaction row
        = *await(dao.getMultiSignTransactionByNonce(QStringLiteral("n1"), QStringLiteral("0xsafe")));
    EXPECT_EQ(row.multiSignTransactionsId(), first);
    EXPECT_EQ(row.status(), -2);
    EXPECT_EQ(row.data(), QString());
    EXPECT_EQ(row.multiSign(), QString());
    EXPECT_EQ(row.ps(), QStringLiteral("[]"));
    EXPECT_FALSE(await(dao.getMultiSignTransactionByNonce(QStringLiteral("n1"), QStringLiteral("0xSAFE"))));

    // Stored protected, handed back decoded.
    exec(QStringLiteral("UPDATE multi_sign_transactions SET data = ? WHERE multi_sign_transactions_id = ?"),
        { codec.protectIfNeeded(QStringLiteral("0xa9059cbb")), first });
    EXPECT_EQ(await(dao.getMultiSignTransactionByNonce(QStringLiteral("n1"), QStringLiteral("0xsafe")))->data(),
        QStringLiteral("0xa9059cbb"));

    MultiSignContractDao& accounts = manager().multiSignContractDao();
    EXPECT_EQ(await(accounts.deleteMultiSignAccountsByOwner(1)), 0);
    exec(QStringLiteral("INSERT INTO multi_sign_accounts (safe_address, threshold, master_copy, multi_sign_name, c_id, "
                        "account_id, aaid, owners, status, pwd) "
                        "VALUES ('0xs', 2, '0xm', 'n', 1, 1, 1, '[]', 1, '')"));
    EXPECT_EQ(await(accounts.deleteMultiSignAccountsByOwner(1)), 1);
}

TEST_F(WalletDbTest, MarketCachePerCoin)
{
    MarketDao& dao = manager().marketDao();
    EXPECT_TRUE(await(dao.getAllMarketPrices()).isEmpty());
    const qint64 id
        = await(dao.insertOrUpdateMarketPrice(QStringLiteral("ethereum"), QStringLiteral("{\"usd\":3000}")));
    EXPECT_EQ(await(dao.insertOrUpdateMarketPrice(QStringLiteral("ethereum"), QStringLiteral("{\"usd\":3100}"))), id);
    await(dao.insertOrUpdateMarketPrice(QStringLiteral("nothing"), QStringLiteral("[]")));
    const QList<MarketCache> all = await(dao.getAllMarketPrices());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].symbol(), QStringLiteral("ethereum"));
    EXPECT_EQ(all[0].coinId(), QStringLiteral("ethereum"));
    EXPECT_EQ(all[0].priceUsd(), QStringLiteral("{\"usd\":3100}"));
    EXPECT_EQ(all[1].priceUsd(), QStringLiteral("[]"));
}

TEST_F(WalletDbTest, NftTableExistsWithItsIndexes)
{
    openDatabase();
    EXPECT_EQ(count(QStringLiteral("nft_details")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'nft_details' AND type = "
                                    "'index' AND name NOT LIKE 'sqlite_%'"))
                  .toInt(),
        2);
    EXPECT_EQ(QLatin1String(manager().nftDao().nftDetails().name), QLatin1String("nft_details"));
}
