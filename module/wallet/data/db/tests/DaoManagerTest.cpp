#include "WalletDbTestSupport.h"

using namespace walletdbtest;

TEST_F(WalletDbTest, DaoManagerSetsEachFieldOnce)
{
    DaoManager plain(codec);
    try {
        plain.accountDao();
        FAIL() << "read before init";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotInitialised);
        EXPECT_TRUE(e.message().contains(QStringLiteral("accountDao")));
    }
    plain.init();
    AccountDao* account = &plain.accountDao();
    BrowserWindowsDao* windows = &plain.browserWindowsDao();
    try {
        plain.init();
        FAIL() << "second init";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::AlreadyInitialised);
        EXPECT_TRUE(e.message().contains(QStringLiteral("accountDao")));
    }
    EXPECT_EQ(&plain.accountDao(), account);
    EXPECT_EQ(&plain.browserWindowsDao(), windows);
    // Every DAO is attached to the one database.
    EXPECT_EQ(&plain.chainDao().attachedDatabase, &plain.database());
    EXPECT_EQ(&plain.nftDao().attachedDatabase, &plain.database());
    EXPECT_EQ(&plain.coingeckoDao().attachedDatabase, &plain.database());
    EXPECT_FALSE(QFile::exists(WalletDatabase::defaultPath()));
}

TEST_F(WalletDbTest, TwoManagersAreIndependent)
{
    // No process-wide state: each engine's manager has its own database object.
    auto a = DaoManager::create(codec, testsupport::home() + QStringLiteral("/a.sqlite"));
    auto b = DaoManager::create(codec, testsupport::home() + QStringLiteral("/b.sqlite"));
    EXPECT_NE(&a->database(), &b->database());
    await(a->marketDao().insertOrUpdateMarketPrice(QStringLiteral("eth"), QStringLiteral("{}")));
    EXPECT_EQ(await(a->marketDao().getAllMarketPrices()).size(), 1);
    EXPECT_TRUE(await(b->marketDao().getAllMarketPrices()).isEmpty());
}
