#include "WalletDbTestSupport.h"

using namespace walletdbtest;

namespace {
const QString kUsdt = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
} // namespace

class TokenBalanceTest : public WalletDbTest {
protected:
    qint64 address(qint64 accountId, qint64 cId, const QString& addr, int status = 1)
    {
        const qint64 id = await(manager().accountAddressDao().insert(
            accountId, addr, cId, QStringLiteral("local"), QStringLiteral("m"), QString(), QString()));
        if (status != 1)
            exec(QStringLiteral("UPDATE account_address SET status = ? WHERE aa_id = ?"), { status, id });
        return id;
    }
    qint64 token(qint64 cId, const QString& contract)
    {
        return await(
            manager().tokenDao().insertToken(cId, contract, 6, 1, QStringLiteral("T"), QStringLiteral("Token")));
    }
};

TEST_F(TokenBalanceTest, TokenReadsAndSoftRemoval)
{
    TokenDao& dao = manager().tokenDao();
    const qint64 a = token(1, kUsdt);
    const Token fresh = await(dao.getToken(a));
    EXPECT_EQ(fresh.logoUrl(), QString());
    EXPECT_EQ(fresh.type(), 1);
    EXPECT_EQ(fresh.coinId(), -1);
    EXPECT_EQ(fresh.status(), 1);
    EXPECT_EQ(failure(dao.getToken(999))->kind(), DbError::Kind::NotFound);

    // Removed rows still hold their pair; empty contracts may repeat.
    const qint64 empty1 = token(1, QString());
    const qint64 empty2 = token(1, QString());
    EXPECT_EQ(failure(dao.insertToken(1, kUsdt, 6, 1, QStringLiteral("T"), QStringLiteral("T")))->kind(),
        DbError::Kind::Constraint);
    TokensCompanion remove;
    remove.setStatus(-1);
    EXPECT_TRUE(await(dao.updateToken(a, remove)));
    EXPECT_FALSE(await(dao.updateToken(999, remove)));
    EXPECT_FALSE(await(dao.getTokenByContractAddressAndChain(1, kUsdt)));
    EXPECT_EQ(await(dao.findTokenByContractAddressAndChainAnyStatus(1, kUsdt))->tokenId(), a);
    EXPECT_EQ(await(dao.getTokenByContractAddressAndChain(1, QString()))->tokenId(), empty1);
    EXPECT_FALSE(await(dao.getTokenByContractAddressAndChain(1, kUsdt.toLower())));

    QList<qint64> newestFirst;
    for (const Token& t : await(dao.getTokenListByCId(1)))
        newestFirst << t.tokenId();
    EXPECT_EQ(newestFirst, (QList<qint64> { empty2, empty1, a }));
    EXPECT_EQ(await(dao.getTokenListById({ a, empty2, 999 })).size(), 2);
    EXPECT_TRUE(await(dao.getTokenListById({})).isEmpty());

    await(dao.deleteTokenByCid(1));
    EXPECT_TRUE(await(dao.getTokenList()).isEmpty());
    EXPECT_EQ(await(dao.getToken(empty1)).status(), -1);
}

TEST_F(TokenBalanceTest, LowercaseRepair)
{
    TokenDao& dao = manager().tokenDao();
    BalanceDao& balances = manager().balanceDao();
    const qint64 aa = address(1, 1, QStringLiteral("0xA"));
    const qint64 lonely = token(1, QStringLiteral("0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed"));
    const qint64 twin = token(1, kUsdt);
    const qint64 lowerTwin = token(1, kUsdt.toLower());
    const qint64 digits = token(1, QStringLiteral("0x1111111111111111111111111111111111111111"));
    const qint64 tron = token(2, QStringLiteral("tr7nhqjekqxgtci8q8zy4pl8otszgjlj6t"));
    const qint64 unknown = token(3, QStringLiteral("0xabc"));
    const qint64 placeholder = token(3, QStringLiteral("0x%1"));
    await(balances.insertOrUpdateBalance(aa, QStringLiteral("5"), 1, 1, lowerTwin));

    testsupport::LogCapture log;
    await(dao.removeLowercaseContractAddress({ { 1, 60 }, { 2, 195 } }));
    EXPECT_TRUE(log.contains(QStringLiteral("修正小写合约地址 %1 %2").arg(kUsdt.toLower()).arg(lowerTwin)));
    // A contract text that looks like a placeholder is logged as it stands.
    EXPECT_TRUE(log.contains(QStringLiteral("修正小写合约地址 0x%1 ") + QString::number(placeholder)));

    const Token repaired = await(dao.getToken(lonely));
    EXPECT_EQ(repaired.contractAddress(), QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"));
    EXPECT_EQ(repaired.status(), 1);
    EXPECT_EQ(await(dao.getToken(lowerTwin)).status(), -1);
    EXPECT_EQ(await(balances.getTokenBalanceList(aa)).value(0).tokenId(), twin);
    EXPECT_EQ(await(dao.getToken(twin)).status(), 1);
    // An address without letters is its own checksum form and is left alone.
    EXPECT_EQ(await(dao.getToken(digits)).status(), 1);
    // Other families, and networks the catalogue does not know, are marked removed.
    EXPECT_EQ(await(dao.getToken(tron)).status(), -1);
    EXPECT_EQ(await(dao.getToken(unknown)).status(), -1);
}

// A contract's twin in another case, from a wallet that held both: one token,
// one balance row per address, whatever case is asked for.
TEST_F(TokenBalanceTest, AnEvmContractIsOneTokenWhateverItsCase)
{
    TokenDao& dao = manager().tokenDao();
    BalanceDao& balances = manager().balanceDao();
    const qint64 both = address(1, 1, QStringLiteral("0xA"));
    const qint64 twinOnly = address(2, 1, QStringLiteral("0xB"));
    const qint64 usdt = token(1, kUsdt);
    const qint64 lower = token(1, kUsdt.toLower());
    await(balances.insertOrUpdateBalance(both, QStringLiteral("900"), 1, 1, usdt));
    await(balances.insertOrUpdateBalance(both, QStringLiteral("0"), 1, 1, lower));
    await(balances.insertOrUpdateBalance(twinOnly, QStringLiteral("7"), 1, 1, lower));

    // Either case finds the first row; a different text is another token.
    for (const QString& asked :
        { kUsdt, kUsdt.toLower(), kUsdt.toUpper().replace(QLatin1Char('X'), QLatin1Char('x')) }) {
        EXPECT_EQ(await(dao.getTokenByContractAddressAndChain(1, asked))->tokenId(), usdt) << asked.toStdString();
        EXPECT_EQ(await(dao.findTokenByContractAddressAndChainAnyStatus(1, asked))->tokenId(), usdt);
    }
    EXPECT_FALSE(await(dao.getTokenByContractAddressAndChain(2, kUsdt.toLower())));
    // Only an EVM address is read without case: a Tron or Sui text keeps its letters.
    token(2, QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t"));
    EXPECT_FALSE(await(dao.getTokenByContractAddressAndChain(2, QStringLiteral("tr7nhqjekqxgtci8q8zy4pl8otszgjlj6t"))));

    await(dao.removeLowercaseContractAddress({ { 1, 60 } }));
    EXPECT_EQ(await(dao.getToken(lower)).status(), -1);
    EXPECT_EQ(await(dao.getToken(usdt)).status(), 1);
    const QList<Balance> first = await(balances.getTokenBalanceList(both));
    ASSERT_EQ(first.size(), 1) << "one row per address and token";
    EXPECT_EQ(first.at(0).tokenId(), usdt);
    EXPECT_EQ(first.at(0).balance(), QStringLiteral("900")) << "the balance held is kept";
    const QList<Balance> second = await(balances.getTokenBalanceList(twinOnly));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.at(0).tokenId(), usdt);
    EXPECT_EQ(second.at(0).balance(), QStringLiteral("7"));
    // Done once: the next start finds nothing to repair.
    testsupport::LogCapture log;
    await(dao.removeLowercaseContractAddress({ { 1, 60 } }));
    EXPECT_FALSE(log.contains(QStringLiteral("修正小写合约地址")));
}

TEST_F(TokenBalanceTest, BalanceUpsert)
{
    BalanceDao& dao = manager().balanceDao();
    const qint64 aa = address(1, 1, QStringLiteral("0xA"));
    const qint64 usdt = token(1, kUsdt);
    const qint64 coin = await(dao.insertOrUpdateBalance(aa, QStringLiteral("100"), 1, 0, -1));
    EXPECT_EQ(await(dao.getBalanceCoinByCId(aa, 1)).status(), 1); // a new row is shown whatever the status argument
    exec(QStringLiteral("UPDATE balances SET updated_at = 1000"));
    EXPECT_EQ(await(dao.insertOrUpdateBalance(aa, QStringLiteral("7"), 1, 0, -1)), coin);
    const Balance updated = await(dao.getBalanceCoinByCId(aa, 1));
    EXPECT_EQ(updated.balance(), QStringLiteral("7"));
    EXPECT_EQ(updated.status(), 0);
    EXPECT_GT(updated.updatedAt().toSecsSinceEpoch(), 1000);

    EXPECT_EQ(failure(dao.insertOrUpdateBalance(aa, QStringLiteral("1"), 1, 1, 999))->kind(), DbError::Kind::NotFound);
    EXPECT_EQ(failure(dao.insertOrUpdateBalance(aa, QStringLiteral("-1"), 1, 1, usdt))->message(),
        QStringLiteral("invalid balances row"));
    EXPECT_EQ(count(QStringLiteral("balances")), 1);
    EXPECT_EQ(failure(dao.getBalanceCoinByCId(aa, 2))->kind(), DbError::Kind::NotFound);

    const qint64 tokenRow = await(dao.insertOrUpdateBalance(aa, QStringLiteral("0"), 1, 1, usdt));
    EXPECT_TRUE(await(dao.updateBalanceStatus(tokenRow, 0)));
    EXPECT_FALSE(await(dao.updateBalanceStatus(999, 0)));
    EXPECT_TRUE(failure(dao.updateBalanceStatus(tokenRow, 2)));
}

TEST_F(TokenBalanceTest, BalanceReadsByStatusAndAsset)
{
    BalanceDao& dao = manager().balanceDao();
    const qint64 aa = address(1, 1, QStringLiteral("0xA"));
    const qint64 removedAddress = address(1, 2, QStringLiteral("0xB"), -1);
    const qint64 t1 = token(1, QStringLiteral("0x1"));
    const qint64 t2 = token(1, QStringLiteral("0x2"));
    const qint64 t3 = token(1, QStringLiteral("0x3"));
    BalancesCompanion coin, shown, hidden, removed, elsewhere;
    coin.setAaId(aa).setTokenId(-1).setCId(1).setBalance(QStringLiteral("1"));
    shown.setAaId(aa).setTokenId(t1).setCId(1).setBalance(QStringLiteral("2"));
    hidden.setAaId(aa).setTokenId(t2).setCId(1).setBalance(QStringLiteral("3")).setStatus(0);
    removed.setAaId(aa).setTokenId(t3).setCId(1).setBalance(QStringLiteral("4")).setStatus(-1);
    elsewhere.setAaId(removedAddress).setTokenId(-1).setCId(2).setBalance(QStringLiteral("5"));
    await(dao.insertBalanceList({ coin, shown, hidden, removed, elsewhere }));

    auto tokens = [](const QList<Balance>& list) {
        QList<qint64> ids;
        for (const Balance& b : list)
            ids << b.tokenId();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(tokens(await(dao.getBalanceListByAccountId(1))), (QList<qint64> { -1, -1, t1, t2 }));
    EXPECT_EQ(tokens(await(dao.getTokenBalanceListByAccountId(1))), (QList<qint64> { t1, t2, t3 }));
    EXPECT_EQ(tokens(await(dao.getTokenBalanceList(aa))), (QList<qint64> { t1, t2, t3 }));
    EXPECT_EQ(tokens(await(dao.getActivityBalanceList(aa))), (QList<qint64> { -1, t1 }));
    EXPECT_EQ(await(dao.getBalanceListByCId(aa, 1)).size(), 4);
    EXPECT_TRUE(await(dao.getBalanceListByAccountId(42)).isEmpty());
    EXPECT_TRUE(await(dao.getTokenBalanceListByAccountId(42)).isEmpty());

    // A batch with a refused row writes nothing.
    BalancesCompanion negative = coin;
    negative.setAaId(777).setBalance(QStringLiteral("-3"));
    BalancesCompanion fine = coin;
    fine.setAaId(778);
    EXPECT_TRUE(failure(dao.insertBalanceList({ fine, negative })));
    EXPECT_EQ(count(QStringLiteral("balances")), 5);

    EXPECT_EQ(await(dao.deleteAllByChain(2)), 1);
    EXPECT_EQ(await(dao.deleteAllByChain(42)), 0);
    EXPECT_EQ(await(dao.deleteAllByAccount(42)), 0);
    EXPECT_EQ(await(dao.deleteAllByAccount(1)), 4);
}

TEST_F(TokenBalanceTest, CatalogueTokenReachesEveryLiveAddress)
{
    BalanceDao& dao = manager().balanceDao();
    const qint64 a = address(1, 1, QStringLiteral("0xA"));
    const qint64 b = address(2, 1, QStringLiteral("0xB"));
    const qint64 gone = address(3, 1, QStringLiteral("0xC"), -1);
    const qint64 t = token(1, kUsdt);
    const qint64 hiddenRow = await(dao.insertOrUpdateBalance(a, QStringLiteral("9"), 1, 1, t));
    await(dao.updateBalanceStatus(hiddenRow, 0));

    await(dao.insertNewBalance(t, 1));
    EXPECT_EQ(await(dao.getActivityBalanceList(a)).size(), 1);
    EXPECT_EQ(await(dao.getActivityBalanceList(a)).value(0).balance(), QStringLiteral("9"));
    EXPECT_EQ(await(dao.getActivityBalanceList(b)).size(), 1);
    EXPECT_TRUE(await(dao.getTokenBalanceList(gone)).isEmpty());
    await(dao.insertNewBalance(t, 1));
    EXPECT_EQ(count(QStringLiteral("balances")), 2);
    await(dao.insertNewBalance(t, 99)); // no address on that network
    EXPECT_EQ(count(QStringLiteral("balances")), 2);
}

TEST_F(TokenBalanceTest, HidingAndMovingTokenBalances)
{
    BalanceDao& dao = manager().balanceDao();
    const qint64 aa = address(1, 1, QStringLiteral("0xA"));
    const qint64 kept = token(1, QStringLiteral("0x1"));
    const qint64 other = token(1, QStringLiteral("0x2"));
    const qint64 third = token(1, QStringLiteral("0x3"));
    await(dao.insertOrUpdateBalance(aa, QStringLiteral("1"), 1, 1, -1));
    await(dao.insertOrUpdateBalance(aa, QStringLiteral("1"), 1, 1, kept));
    await(dao.insertOrUpdateBalance(aa, QStringLiteral("1"), 1, 1, other));

    // An empty catalogue hides nothing.
    EXPECT_EQ(await(dao.updateTrashCoinStatus({})), 0);
    EXPECT_EQ(await(dao.getActivityBalanceList(aa)).size(), 3);
    EXPECT_EQ(await(dao.updateTrashCoinStatus({ kept })), 1);
    EXPECT_EQ(await(dao.getActivityBalanceList(aa)).size(), 2);

    await(dao.updateTokenId(third, other));
    EXPECT_EQ(await(manager().balanceDao().getTokenBalanceList(aa)).size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM balances WHERE token_id = ?"), { third }).toInt(), 1);
    EXPECT_EQ(failure(dao.updateTokenId(kept, third))->kind(), DbError::Kind::Constraint);
}
