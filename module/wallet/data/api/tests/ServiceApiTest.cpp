#include "wallet/data/api/ServiceAPi.h"

#include "WalletDbTestSupport.h"
#include "wallet/core/WalletCoreError.h"
#include "walletfake/FakeWalletBackend.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace walletdbtest;
using fakewallet::FakeWalletBackend;

namespace {

const QString kSecret = QStringLiteral("Q7fRk2LmZp9XwN4cVb8TyH3sJd6GaE1uKo5iWq0zPl2xMn7BvC9rTy4UeSa8DfGh");

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class ServiceApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        settings.env = QStringLiteral("dev");
        settings.testBaseUrl = server.baseUrl();
        settings.releaseBaseUrl = QStringLiteral("http://127.0.0.1:1");
        settings.signSecret = kSecret;
    }

    ServiceAPi::Dependencies deps()
    {
        ServiceAPi::Dependencies d;
        d.localeKey = [] { return QStringLiteral("en"); };
        d.staticChains = [this] { return staticChains; };
        d.chainOf = [this](qint64 cId) { return chains.value(cId); };
        return d;
    }

    StaticTableChain staticChain(const char* scnId, const char* networkId, const char* chainId)
    {
        StaticTableChain c;
        c.scnId = QString::fromLatin1(scnId);
        c.networkId = QString::fromLatin1(networkId);
        c.chainID = QString::fromLatin1(chainId);
        return c;
    }

    fakehttp::HttpServer server;
    FakeWalletBackend backend { server, kSecret };
    ServiceApiSettings settings;
    QList<StaticTableChain> staticChains;
    QHash<qint64, std::shared_ptr<ChainBean>> chains;
};

} // namespace

// The worked example: "sign" and absent fields are left out, lists join with
// "|", keys sort by code units, and the secret follows the text directly.
TEST(ServiceApiSigning, WorkedExampleAndKeyOrder)
{
    const ServiceAPi::Fields fields { { QStringLiteral("b"), QStringLiteral("2") },
        { QStringLiteral("a"), QVariantList { QStringLiteral("x"), QVariant(), QStringLiteral("y") } },
        { QStringLiteral("sign"), QStringLiteral("z") }, { QStringLiteral("c"), QVariant() } };
    const ServiceAPi::Fields body = ServiceAPi::buildSignedBody(fields, 1700000000123, QStringLiteral("SECRET"));
    ASSERT_EQ(body.size(), 4);
    EXPECT_EQ(body.at(0).first, QStringLiteral("b"));
    EXPECT_EQ(body.at(1).first, QStringLiteral("a"));
    EXPECT_EQ(ServiceAPi::normalise(body.at(1).second), QStringLiteral("x||y"));
    EXPECT_EQ(body.at(2), qMakePair(QStringLiteral("timestamp"), QVariant(QStringLiteral("1700000000123"))));
    const QByteArray input = "a=x||y&b=2&timestamp=1700000000123SECRET";
    EXPECT_EQ(body.at(3).second.toString(),
        QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex().toUpper()));

    const QByteArray sorted = "Z=1&a=2&sv_ids=1,2,3,4&timestamp=5K";
    EXPECT_EQ(ServiceAPi::generateSign(
                  { { QStringLiteral("timestamp"), QStringLiteral("5") },
                      { QStringLiteral("sv_ids"), QStringLiteral("1,2,3,4") },
                      { QStringLiteral("a"), QStringLiteral("2") }, { QStringLiteral("Z"), QStringLiteral("1") } },
                  QStringLiteral("K")),
        QString::fromLatin1(QCryptographicHash::hash(sorted, QCryptographicHash::Md5).toHex().toUpper()));
}

TEST(ServiceApiSigning, SuccessCodes)
{
    const struct {
        const char* reply;
        bool success;
    } cases[] = {
        { R"({"code": "success "})", true },
        { R"({"code": 200})", true },
        { R"({"code": "200"})", true },
        { R"({"code": "SUCCESS"})", true },
        { R"({"code": 0})", false },
        { R"({"code": "0"})", false },
        { R"({"code": 200.5})", false },
        { R"({"data": {}})", false },
        { R"({"code": "fail"})", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceAPi::isSuccess(object(c.reply)), c.success) << c.reply;
}

TEST_F(ServiceApiTest, SignedRequestsAreAcceptedAndTablesRead)
{
    testsupport::LogCapture log;
    backend.setStaticTables(
        FakeWalletBackend::sampleTables(QStringLiteral("http://node"), 31337, QStringLiteral("0xabc")));
    ServiceAPi api(settings, deps());
    const QJsonObject tables = await(api.getStaticTable());
    EXPECT_EQ(tables.keys(),
        (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") }));
    EXPECT_EQ(backend.badSignatures(), 0);
    const fakehttp::Request sent = server.requests().last();
    EXPECT_EQ(sent.header("__channel"), QByteArray("1001"));
    EXPECT_EQ(sent.header("__version"), QByteArray("1.0.0"));
    EXPECT_TRUE(sent.header("content-type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(backend.lastForm(FakeWalletBackend::kStaticTables).queryItemValue(QStringLiteral("sv_ids")),
        QStringLiteral("1,2,3,4"));

    backend.setBanners(QJsonArray { QJsonObject { { "id", 1 } }, 5, QJsonObject { { "id", 2 } } });
    EXPECT_EQ(await(api.getHomeBannerList()).size(), 2);
    EXPECT_EQ(
        backend.lastForm(FakeWalletBackend::kBanners).queryItemValue(QStringLiteral("lang")), QStringLiteral("en"));
    // The secret goes into no log line.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(kSecret));
}

TEST_F(ServiceApiTest, FailuresGiveEmptyResultsAndAreLogged)
{
    backend.setStaticTables(FakeWalletBackend::sampleTables(QStringLiteral("http://node"), 1, QString()));
    const struct {
        FakeWalletBackend::Answer answer;
        const char* reason;
    } cases[] = {
        { FakeWalletBackend::Answer::Http500, "ServiceAPI request failed: HTTP status not 200: 500" },
        { FakeWalletBackend::Answer::TooManyRequests, "ServiceAPI request failed: HTTP status not 200: 429" },
        { FakeWalletBackend::Answer::NotJson, "ServiceAPI request failed: Response decode exception" },
        { FakeWalletBackend::Answer::CodeZero, "ServiceAPI request failed: Business code not success" },
    };
    ServiceAPi api(settings, deps());
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        backend.setAnswer(FakeWalletBackend::kStaticTables, c.answer, 1);
        EXPECT_TRUE(await(api.getStaticTable()).isEmpty()) << c.reason;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.reason))) << c.reason;
        EXPECT_TRUE(log.contains(QStringLiteral("URL: ") + server.baseUrl() + FakeWalletBackend::kStaticTables));
    }
    // A wrong secret is refused by the back end: the client sees a failed code.
    ServiceApiSettings wrong = settings;
    wrong.signSecret = QStringLiteral("not the secret");
    ServiceAPi forger(wrong, deps());
    EXPECT_TRUE(await(forger.getStaticTable()).isEmpty());
    EXPECT_EQ(backend.badSignatures(), 1);
    // Nothing listening: a request exception, still an empty result.
    ServiceApiSettings nowhere = settings;
    nowhere.testBaseUrl = QStringLiteral("http://127.0.0.1:1");
    testsupport::LogCapture log;
    EXPECT_TRUE(await(ServiceAPi(nowhere, deps()).getMarketList()).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("ServiceAPI request failed: Request exception")));
}

TEST_F(ServiceApiTest, TransactionListsRatesAndRegistration)
{
    staticChains = { staticChain("5", "1", "195"), staticChain("11", "1", "60"), staticChain("12", "56", "60") };
    backend.setTransactions(QStringLiteral("11"), QStringLiteral("0xMe"),
        QJsonArray { QJsonObject { { "hash", "0xh" }, { "value", "10" },
            { "contractAddress", "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed" } } });
    ServiceAPi api(settings, deps());
    const QList<SymbolTranResult> list = await(api.getTxList(1, QStringLiteral("0xMe"), 42));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().contractAddress, QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"));
    const QUrlQuery form = backend.lastForm(FakeWalletBackend::kTxList);
    EXPECT_EQ(form.queryItemValue(QStringLiteral("scn_id")), QStringLiteral("11")); // the EVM row, not the first row
    EXPECT_EQ(form.queryItemValue(QStringLiteral("startblock")), QStringLiteral("42"));
    // Only a non-EVM static chain carries network 728: nothing is sent.
    staticChains << staticChain("13", "728", "195");
    const int before = server.requestCount(FakeWalletBackend::kTxList);
    EXPECT_TRUE(await(api.getTxList(728, QStringLiteral("T1"), 0)).isEmpty());
    EXPECT_EQ(server.requestCount(FakeWalletBackend::kTxList), before);

    backend.setRates(QJsonObject { { "7", QJsonObject { { "usd", "1.01" } } } }, true);
    const auto rates = await(api.getMarketList());
    ASSERT_EQ(rates.size(), 1);
    EXPECT_EQ(rates.first().first, QStringLiteral("7"));

    EXPECT_FALSE(await(api.registerAddress({})));
    auto bsc = std::make_shared<ChainBean>();
    bsc->chainId = 60;
    bsc->networkId = 56;
    auto eth = std::make_shared<ChainBean>();
    eth->chainId = 60;
    eth->networkId = 1;
    chains = { { 3, bsc }, { 4, eth }, { 5, eth } };
    EXPECT_FALSE(await(api.registerAddress({ { 9, QStringLiteral("0xUnknownChain") } })));
    EXPECT_TRUE(await(api.registerAddress({ { 3, QStringLiteral("0xB") }, { 4, QStringLiteral("0xE1") },
        { 5, QStringLiteral("0xE2") }, { 4, QString() } })));
    ASSERT_EQ(backend.savedAddresses().size(), 1);
    const QUrlQuery saved = backend.savedAddresses().first();
    EXPECT_EQ(saved.queryItemValue(QStringLiteral("scn_ids")), QStringLiteral("12,11"));
    EXPECT_EQ(saved.queryItemValue(QStringLiteral("addresss")), QStringLiteral("0xB,0xE2"));
    EXPECT_EQ(saved.queryItemValue(QStringLiteral("status")), QStringLiteral("1"));
}

TEST_F(ServiceApiTest, LanguageNeedsTheBridgeBeforeSending)
{
    ServiceAPi::Dependencies d = deps();
    d.localeKey = []() -> QString { throw WalletCoreError(QStringLiteral("AppBridge has not been initialized")); };
    ServiceAPi api(settings, d);
    EXPECT_THROW(await(api.getHomeBannerList()), WalletCoreError);
    EXPECT_EQ(server.requestCount(), 0);
}
