#include "WalletDbTestSupport.h"

#include <QSet>

using namespace walletdbtest;

TEST(MappingTest, RecordsCompareHashAndPrintByField)
{
    const QVariantList row { qlonglong(7), QStringLiteral("0xabc"), qlonglong(1), QStringLiteral("1"),
        QStringLiteral("{}") };
    const QVariantList nftRow { qlonglong(1), qlonglong(2), QStringLiteral("0xnft"), QStringLiteral("7"), QVariant(),
        QVariant(), QStringLiteral("Cat"), QVariant(), qlonglong(1700000000), qlonglong(1700000001) };
    const NftDetail nft(Record::fromRow(NftDetail::meta(), nftRow));
    EXPECT_FALSE(nft.contractName());
    EXPECT_FALSE(nft.imageUrl());
    EXPECT_FALSE(nft.nftDescription());
    EXPECT_EQ(nft.nftName(), QStringLiteral("Cat"));
    EXPECT_EQ(nft.createdAt().toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(nft.toJson().value(QStringLiteral("updatedAt")).toInteger(), 1700000001000LL);
    EXPECT_TRUE(nft.toJson().value(QStringLiteral("imageUrl")).isNull());
    EXPECT_TRUE(nft.toString().startsWith(
        QStringLiteral("NftDetail(nftAssetId: 1, aaId: 2, contractAddress: 0xnft, tokenId: 7, contractName: null")));
    EXPECT_EQ(nft.toColumns().value(QStringLiteral("nft_name")).toString(), QStringLiteral("Cat"));

    const NftDetail same(Record::fromRow(NftDetail::meta(), nftRow));
    const NftDetail renamed = nft.copyWithNftName(QStringLiteral("Dog"));
    EXPECT_EQ(nft, same);
    EXPECT_NE(nft, renamed);
    EXPECT_EQ(qHash(nft), qHash(same));
    EXPECT_EQ(QSet<Record>({ nft, same, renamed }).size(), 2);

    // A NULL in a NOT NULL column fails the read.
    QVariantList broken = nftRow;
    broken[6] = QVariant();
    EXPECT_THROW(Record::fromRow(NftDetail::meta(), broken), DbError);
}

TEST(MappingTest, CompanionsTrackAbsentPresentAndNull)
{
    AccountsCompanion c;
    c.setAccountName(QStringLiteral("main")).setMpcKeyId(std::nullopt);
    EXPECT_TRUE(c.isPresent("accountName"));
    EXPECT_TRUE(c.isPresent("mpcKeyId"));
    EXPECT_TRUE(c.value("mpcKeyId").isNull());
    EXPECT_FALSE(c.isPresent("content"));
    EXPECT_EQ(c.toString(),
        QStringLiteral("AccountsCompanion(accountId: absent, accountName: Value(main), content: absent, type: absent, "
                       "walletType: absent, mpcKeyId: Value(null), pwd: absent, status: absent, createdAt: absent, "
                       "updatedAt: absent)"));
    // Required on insert: NOT NULL without default or auto-increment; the first missing one is named.
    struct Case {
        std::function<void(AccountsCompanion&)> fill;
        QString missing;
    };
    const Case cases[] = {
        { [](AccountsCompanion&) {}, QStringLiteral("accountName") },
        { [](AccountsCompanion& x) { x.setAccountName(QStringLiteral("a")); }, QStringLiteral("content") },
        { [](AccountsCompanion& x) { x.setAccountName(QStringLiteral("a")).setContent(QString()); },
            QStringLiteral("pwd") },
        { [](AccountsCompanion& x) {
             x.setAccountName(QStringLiteral("a")).setContent(QString()).setPwd(QStringLiteral("p"));
         },
            QString() },
    };
    for (const Case& k : cases) {
        AccountsCompanion x;
        k.fill(x);
        QString named;
        try {
            x.verifyForInsert();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Verification);
            named = e.message().section(QLatin1Char(':'), 0, 0);
        }
        EXPECT_EQ(named, k.missing);
    }
}

TEST_F(WalletDbTest, InsertWithAMissingValueRunsNoSql)
{
    TransactionsCompanion incomplete;
    incomplete.setTxId(QStringLiteral("0x1"));
    const auto error = failure(manager().transactionDao().insertTransactionList({ incomplete }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DbError::Kind::Verification);
    EXPECT_EQ(count(QStringLiteral("transactions")), 0);
}
