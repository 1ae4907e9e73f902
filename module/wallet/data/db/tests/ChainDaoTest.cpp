#include "WalletDbTestSupport.h"

#include <QJsonDocument>

using namespace walletdbtest;

namespace {

StaticTableChain catalogue(const char* json)
{
    return StaticTableChain::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

ChainsCompanion configured(const QString& name, qint64 chainId, const QString& networkId)
{
    ChainsCompanion c;
    c.setChainName(name)
        .setRpcUrl(QStringLiteral("https://") + name)
        .setBlockExplorerUrl(QStringLiteral("https://scan"))
        .setSymbol(QStringLiteral("S"))
        .setDecimals(8)
        .setChainId(chainId)
        .setIconUrl(QString())
        .setPath(QStringLiteral("m/44'/0'/0'/0/0"))
        .setNetworkId(networkId)
        .setTokenIcon(QString());
    return c;
}

} // namespace

TEST_F(WalletDbTest, CatalogueUpsertInsertsThenRefreshes)
{
    ChainDao& dao = manager().chainDao();
    testsupport::LogCapture log;
    await(dao.insertChain(catalogue(R"({"name":"BSC","rpcURL":"https://bsc","scanURL":"https://bscscan","symbol":"BNB",
        "chainID":"60","network_id":"56","network":"evm","iconURL":"https://icons/$address","order_by":3})")));
    EXPECT_TRUE(log.contains(QStringLiteral("插入链 BSC 60 null")));
    const Chain row = *await(dao.searchChainsByChainId(60, QStringLiteral("56")));
    EXPECT_EQ(row.decimals(), 18);
    EXPECT_EQ(row.orderBy(), 3);
    EXPECT_EQ(row.path(), QStringLiteral("m/44'/60'/0'/0/0"));
    EXPECT_EQ(row.iconUrl(), QString());
    EXPECT_EQ(row.tokenIcon(), QStringLiteral("https://icons/$address"));
    EXPECT_EQ(row.customerType(), 1);
    EXPECT_EQ(row.chainType(), QStringLiteral("evm"));

    // A removed row refreshed from the catalogue stays removed; its own values stay.
    EXPECT_TRUE(await(dao.deleteChain(row.cId())));
    exec(QStringLiteral("UPDATE chains SET decimals = 9, path = 'p', created_at = 1000, updated_at = 1000"));
    await(dao.insertChain(catalogue(R"({"name":"BNB Chain","rpcURL":"https://bsc2","scanURL":"https://s","symbol":"BNB",
        "chainID":60,"networkId":"56","network":"evm","orderBy":"7","bip44Path":"m/ignored"})")));
    EXPECT_TRUE(log.contains(QStringLiteral("插入链 BNB Chain 60 Chain(cId: %1").arg(row.cId())));
    const Chain refreshed = *await(dao.getChainByCId(row.cId()));
    EXPECT_EQ(refreshed.chainName(), QStringLiteral("BNB Chain"));
    EXPECT_EQ(refreshed.status(), -1);
    EXPECT_EQ(refreshed.decimals(), 9);
    EXPECT_EQ(refreshed.path(), QStringLiteral("p"));
    EXPECT_EQ(refreshed.orderBy(), 7);
    EXPECT_EQ(refreshed.createdAt().toSecsSinceEpoch(), 1000);
    EXPECT_EQ(refreshed.updatedAt().toSecsSinceEpoch(), 1000);
    EXPECT_EQ(count(QStringLiteral("chains")), 1);
}

TEST_F(WalletDbTest, CatalogueRecordEdgeCases)
{
    ChainDao& dao = manager().chainDao();
    await(dao.insertChain(catalogue(
        R"({"name":"Odd","rpcURL":"r","scanURL":"s","symbol":"O","chainID":"abc","networkId":"1","network":"odd","orderBy":"x"})")));
    const Chain odd = *await(dao.searchChainsByChainId(0, QStringLiteral("1")));
    EXPECT_EQ(odd.orderBy(), 0);
    struct Case {
        const char* json;
        const char* missing;
    };
    const Case cases[] = {
        { R"({"name":"A","rpcURL":"r","scanURL":"s","symbol":"A","networkId":"2","network":"evm","orderBy":"1"})",
            "chainID" },
        { R"({"name":"A","rpcURL":"r","scanURL":"s","symbol":"A","chainID":"60","network":"evm","orderBy":"1"})",
            "networkId" },
        { R"({"name":"A","scanURL":"s","symbol":"A","chainID":"60","networkId":"3","network":"evm","orderBy":"1"})",
            "rpcURL" },
        { R"({"name":"A","rpcURL":"r","scanURL":"s","symbol":"A","chainID":"60","networkId":"3","network":"evm"})",
            "orderBy" },
    };
    for (const Case& c : cases) {
        const auto error = failure(dao.insertChain(catalogue(c.json)));
        ASSERT_TRUE(error) << c.missing;
        EXPECT_TRUE(error->message().startsWith(QLatin1String(c.missing))) << error->message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("chains")), 1);
}

TEST_F(WalletDbTest, SoftRemovalHidesFromListsButNotFromIdLookups)
{
    ChainDao& dao = manager().chainDao();
    ASSERT_TRUE(await(dao.addChainList({ configured(QStringLiteral("Bitcoin"), 0, QStringLiteral("0")),
        configured(QStringLiteral("Tron"), 195, QStringLiteral("0")) })));
    const Chain btc = *await(dao.getChainByChainName(QStringLiteral("Bitcoin")));
    EXPECT_EQ(btc.decimals(), 8);
    EXPECT_EQ(btc.orderBy(), 500);
    EXPECT_TRUE(await(dao.deleteChain(btc.cId())));
    EXPECT_FALSE(await(dao.deleteChain(999)));
    EXPECT_EQ(await(dao.getChainList()).size(), 1);
    EXPECT_EQ(await(dao.getActiveChains()).size(), 1);
    EXPECT_FALSE(await(dao.getChainByChainNetworkId(0)));
    EXPECT_FALSE(await(dao.getChainByChainName(QStringLiteral("Bitcoin"))));
    EXPECT_FALSE(await(dao.getChainByURL(QStringLiteral("https://Bitcoin"))));
    EXPECT_EQ(await(dao.getChainByCId(btc.cId()))->status(), -1);
    EXPECT_TRUE(await(dao.searchChainsByChainId(0, QStringLiteral("0"))));
    // Exact comparison, case included.
    EXPECT_FALSE(await(dao.getChainByChainName(QStringLiteral("tron"))));
    EXPECT_TRUE(await(dao.getChainByURL(QStringLiteral("https://Tron"))));
}

TEST_F(WalletDbTest, SeedingUpsertsAndStopsAtTheFirstFailure)
{
    ChainDao& dao = manager().chainDao();
    testsupport::LogCapture log;
    EXPECT_TRUE(await(dao.addChainList({})));
    ChainsCompanion broken;
    broken.setChainId(1).setNetworkId(QStringLiteral("9")); // lacks every other required value
    EXPECT_FALSE(await(dao.addChainList({ configured(QStringLiteral("A"), 60, QStringLiteral("1")),
        configured(QStringLiteral("B"), 60, QStringLiteral("2")), broken,
        configured(QStringLiteral("D"), 60, QStringLiteral("4")) })));
    EXPECT_TRUE(log.contains(QStringLiteral("添加链列表失败: chainName: this field is required")));
    EXPECT_EQ(count(QStringLiteral("chains")), 2);
    // The same pair again updates the row instead of adding one.
    EXPECT_TRUE(await(dao.addChainList({ configured(QStringLiteral("A2"), 60, QStringLiteral("1")) })));
    EXPECT_EQ(count(QStringLiteral("chains")), 2);
    EXPECT_EQ(await(dao.searchChainsByChainId(60, QStringLiteral("1")))->chainName(), QStringLiteral("A2"));
}

TEST_F(WalletDbTest, UserNetworksAreAddedOrRevived)
{
    ChainDao& dao = manager().chainDao();
    await(dao.insertChain(catalogue(R"({"name":"Polygon","rpcURL":"https://polygon","scanURL":"s","symbol":"POL",
        "chainID":"60","networkId":"137","network":"evm","icon":"i","iconURL":"t","orderBy":"2"})")));
    const qint64 mine = await(dao.addChain(QStringLiteral("My net"), QStringLiteral("https://my"),
        QStringLiteral("https://myscan"), QStringLiteral("777"), QStringLiteral("MY")));
    const Chain added = *await(dao.getChainByCId(mine));
    EXPECT_EQ(added.chainId(), 60);
    EXPECT_EQ(added.customerType(), 2);
    EXPECT_EQ(added.orderBy(), 500);
    EXPECT_EQ(added.decimals(), 18);
    EXPECT_EQ(added.path(), QStringLiteral("m/44'/60'/0'/0/0"));

    // Several EVM networks: the lookup by family gives the first, it does not fail.
    EXPECT_EQ(await(dao.getChainByChainNetworkId(60))->networkId(), QStringLiteral("137"));

    // Removed, then added again: the same row comes back.
    EXPECT_TRUE(await(dao.deleteChain(mine)));
    EXPECT_EQ(await(dao.addChain(QStringLiteral("Mine"), QStringLiteral("https://my2"), QStringLiteral("x"),
                  QStringLiteral("777"), QStringLiteral("MY"))),
        mine);
    const Chain revived = *await(dao.getChainByCId(mine));
    EXPECT_EQ(revived.status(), 1);
    EXPECT_EQ(revived.chainName(), QStringLiteral("Mine"));

    // A catalogue network's id turns that row into a user network.
    const Chain polygon = *await(dao.searchChainsByChainId(60, QStringLiteral("137")));
    EXPECT_EQ(await(dao.addChain(QStringLiteral("P"), QStringLiteral("https://p"), QStringLiteral("x"),
                  QStringLiteral("137"), QStringLiteral("P"))),
        polygon.cId());
    const Chain turned = *await(dao.getChainByCId(polygon.cId()));
    EXPECT_EQ(turned.customerType(), 2);
    EXPECT_EQ(turned.iconUrl(), QString());
    EXPECT_EQ(turned.tokenIcon(), QString());
    EXPECT_EQ(turned.orderBy(), 2);
    EXPECT_EQ(count(QStringLiteral("chains")), 2);

    ChainsCompanion edit;
    edit.setRpcUrl(QStringLiteral("https://edited"));
    EXPECT_TRUE(await(dao.updateChain(mine, edit)));
    EXPECT_FALSE(await(dao.updateChain(999, edit)));
    EXPECT_EQ(await(dao.getChainByURL(QStringLiteral("https://edited")))->cId(), mine);
}

TEST(ChainDaoNumbersTest, CatalogueNumbersAreDecimalOrHexadecimal)
{
    struct Case {
        const char* text;
        qint64 value;
    };
    const Case cases[] = {
        { "60", 60 },
        { " 56 ", 56 },
        { "-7", -7 },
        { "+3", 3 },
        { "0x1F", 31 },
        { "0X3c", 60 },
        { "-0x10", -16 },
        { "12a", 0 },
        { "abc", 0 },
        { "", 0 },
        { "1.5", 0 },
        { "0x", 0 },
        { "1e3", 0 },
        { "9223372036854775807", 9223372036854775807LL },
        { "9223372036854775808", 0 },
        { "-9223372036854775808", std::numeric_limits<qint64>::min() },
        { "-9223372036854775809", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChainDao::safeParseInt(QString::fromLatin1(c.text)), c.value) << c.text;
}
