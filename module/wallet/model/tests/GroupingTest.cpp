#include "wallet/model/MutilChainUtils.h"

#include <gtest/gtest.h>

namespace {

AssetBean line(qint64 cId, std::optional<qint64> coinId, const char* amount, int decimals, qint64 orderBy,
    const char* symbol, qint64 tokenId = 1, const char* valuation = "0")
{
    AssetBean a;
    a.cId = cId;
    a.aaId = cId * 10;
    a.coinId = coinId;
    a.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(AmountFormatter::BigInt(amount), decimals));
    a.orderBy = orderBy;
    a.symbol = QString::fromLatin1(symbol);
    a.tokenId = tokenId;
    a.valuation = QString::fromLatin1(valuation);
    return a;
}

ChainMap chains()
{
    ChainMap map;
    for (qint64 id : { 1, 2 }) {
        auto c = std::make_shared<ChainBean>();
        c->cId = id;
        c->chainIcon = QStringLiteral("chain%1.png").arg(id);
        map.insert(id, c);
    }
    return map;
}

} // namespace

TEST(MutilChainGrouping, OneRowPerCoinAcrossChains)
{
    const QList<AssetBean> lines {
        line(1, 9, "1500000", 6, 5, "USDT", 1, "1.5"),
        line(3, std::nullopt, "1", 0, 1, "OWN", -1),
        line(2, 9, "2500000000000000000000000", 18, 7, "USDT2", 2, "2500000.25"), // 2.5 million, above 2^64 units
        line(2, -1, "7", 0, 3, "LONE"),
        line(1, 4, "1", 0, 2, "SOLO"),
    };
    const QList<MutilChainAssetBean> rows = MutilChainUtils::cover2MutilChain(lines, chains());
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).symbol, QStringLiteral("OWN"));
    EXPECT_EQ(rows.at(0).chainIcon, QString()); // chain 3 is not in the map
    EXPECT_FALSE(rows.at(0).isToken);
    EXPECT_EQ(rows.at(1).symbol, QStringLiteral("SOLO"));
    EXPECT_EQ(rows.at(1).chainIcon, QStringLiteral("chain1.png")); // a group of one line
    EXPECT_EQ(rows.at(2).symbol, QStringLiteral("LONE"));
    const MutilChainAssetBean& usdt = rows.at(3);
    EXPECT_EQ(usdt.symbol, QStringLiteral("USDT"));
    EXPECT_EQ(usdt.assets.size(), 2);
    EXPECT_EQ(usdt.chainIcon, QStringLiteral("-"));
    EXPECT_EQ(usdt.amount, QStringLiteral("2500001.50")); // "1.50" + "2500000.00", exactly
    EXPECT_EQ(usdt.valuation, QStringLiteral("2500001.75"));
    EXPECT_FALSE(usdt.address.has_value());
}

TEST(MutilChainGrouping, ACoinHeldOnSeveralChainsReadsAsALineOfOneChainDoes)
{
    // Sums in the single lines' form: two decimals at least, more when they count.
    const struct {
        const char* amounts[2];
        const char* valuations[2];
        const char* amount;
        const char* valuation;
    } cases[] = {
        { { "0", "0" }, { "0", "0.00" }, "0.00", "0.00" },
        { { "500000", "1000000" }, { "0.50", "1.00" }, "1.50", "1.50" },
        { { "1", "0" }, { "0.01", "0" }, "0.000001", "0.01" },
    };
    for (const auto& c : cases) {
        const QList<MutilChainAssetBean> rows
            = MutilChainUtils::cover2MutilChain({ line(1, 9, c.amounts[0], 6, 1, "USDT", 1, c.valuations[0]),
                                                    line(2, 9, c.amounts[1], 6, 1, "USDT", 2, c.valuations[1]) },
                chains());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.at(0).amount, QString::fromLatin1(c.amount)) << c.amounts[0] << " + " << c.amounts[1];
        EXPECT_EQ(rows.at(0).valuation, QString::fromLatin1(c.valuation));
    }
}

TEST(MutilChainGrouping, CoinsListCarriesTheWalletAddress)
{
    auto onChain1 = std::make_shared<AddressBean>();
    onChain1->cId = 1;
    onChain1->address = QStringLiteral("0xmine");
    const QList<MutilChainAssetBean> rows = MutilChainUtils::coinsList(
        { line(1, 9, "1", 0, 9, "A"), line(2, 9, "2", 0, 1, "B") }, { onChain1 }, chains());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).address, QStringLiteral("0xmine"));
    EXPECT_EQ(rows.at(0).aaId, 10);
    EXPECT_FALSE(rows.at(1).address.has_value()); // no address on chain 2
    EXPECT_EQ(rows.at(1).chainIcon, QStringLiteral("chain2.png"));
}
