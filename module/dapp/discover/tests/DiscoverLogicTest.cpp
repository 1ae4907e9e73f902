#include "dapp/discover/DiscoverLogic.h"

#include "os/Config.h"
#include "wallet/model/DappEntity.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace discover;

TEST(DiscoverLogic, ReadsCamelCaseFirstThenSnakeCaseAsText)
{
    struct Case {
        QJsonObject record;
        std::optional<QString> expected;
    };
    const QList<Case> cases {
        { { { "applicationUrl", "https://a.test" }, { "application_url", "https://b.test" } }, "https://a.test" },
        { { { "application_url", "https://b.test" } }, "https://b.test" },
        { { { "applicationUrl", 4 } }, "4" },
        { { { "applicationUrl", true } }, "true" },
        { { { "applicationUrl", QJsonValue() } }, std::nullopt },
        { {}, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(c.record, "applicationUrl", "application_url"), c.expected);
}

TEST(DiscoverLogic, ForwardButtonOpensAddressesAsTypedAndSearchesTheRest)
{
    EXPECT_EQ(forwardAddress("token swap"), kSearchAddress + "token%20swap");
    EXPECT_EQ(forwardAddress("https://x.test/a b"), "https://x.test/a b");
    EXPECT_EQ(forwardAddress("httpfoo"), "httpfoo");
    EXPECT_EQ(forwardAddress(""), std::nullopt);
    // The search's address follows the configuration (a local world's stand-in).
    Config::instance().set(
        QStringLiteral("browser.search.google.searchUrl"), QStringLiteral("http://127.0.0.1:9/s?q="));
    EXPECT_EQ(forwardAddress("token swap"), "http://127.0.0.1:9/s?q=token%20swap");
    Config::instance().reload();
}

TEST(DiscoverLogic, TapsOpenLeaveOrAnnounceComingSoon)
{
    EXPECT_EQ(itemTap(std::nullopt, std::nullopt, true), Tap::Nothing);
    EXPECT_EQ(itemTap(QString(), std::nullopt, true), Tap::Nothing);
    EXPECT_EQ(itemTap("https://a.test", "4", true), Tap::External);
    EXPECT_EQ(itemTap("https://a.test", "4", false), Tap::Open); // popular cards stay in the app
    EXPECT_EQ(itemTap("https://a.test", "1", true), Tap::Open);
    EXPECT_EQ(itemTap("dapp://a", std::nullopt, true), Tap::ComingSoon);
}

TEST(DiscoverLogic, DappsOpenOnEthereumElseOnSolana)
{
    auto chain = [](qint64 cId, qint64 family, qint64 network) {
        auto c = std::make_shared<ChainBean>();
        c->cId = cId;
        c->chainId = family;
        c->networkId = network;
        return c;
    };
    const QList<std::shared_ptr<ChainBean>> chains { chain(1, 60, 56), chain(2, 60, 1), chain(3, 501, 101) };
    AccountBean account;
    auto address = [](qint64 cId) {
        auto a = std::make_shared<AddressBean>();
        a->cId = cId;
        return a;
    };
    account.addresses->append(address(3));
    EXPECT_EQ(target(chains, account, 1)->chain->cId, 3); // no Ethereum address: Solana
    account.addresses->append(address(2));
    EXPECT_EQ(target(chains, account, 1)->chain->cId, 2);
    EXPECT_EQ(target(chains, account, 56)->chain->cId, 3); // the banners' chain 56 has no address here
    EXPECT_FALSE(target(chains, std::nullopt, 1));
    EXPECT_FALSE(target({ chain(2, 60, 1) }, AccountBean(), 1));
}

TEST(DiscoverLogic, UntypedEntriesGroupUnderUnknown)
{
    const DappEntity entity = DappEntity::fromJson(QJsonObject { { "findList",
        QJsonArray { QJsonObject { { "projectType", "" }, { "isPopular", "1" } },
            QJsonObject { { "project_type", "DeFi" } }, QJsonObject { { "projectType", "" } } } } });
    ASSERT_TRUE(entity.byProjectType);
    ASSERT_EQ(entity.byProjectType->size(), 2);
    EXPECT_EQ(entity.byProjectType->at(0).first, QStringLiteral("unknown"));
    EXPECT_EQ(entity.byProjectType->at(0).second.size(), 2);
    EXPECT_EQ(entity.popularList->size(), 1);
    EXPECT_FALSE(entity.bannerList && !entity.bannerList->isEmpty());
}
