#include "WalletDbTestSupport.h"
#include "os/JsonRead.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/DappBean.h"
#include "wallet/model/DappEntity.h"
#include "wallet/model/SymbolTran.h"
#include "wallet/model/TokenBean.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace walletdbtest;

namespace {

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(WalletRecords, ChainIconAndAllChains)
{
    ChainBean evm;
    evm.chainId = 60;
    evm._iconUrl = QStringLiteral("https://icons/$address.png");
    const QString lower = QStringLiteral("0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed");
    EXPECT_EQ(evm.iconUrl(lower), QStringLiteral("https://icons/0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed.png"));
    ChainBean tron = evm;
    tron.chainId = 195;
    EXPECT_EQ(tron.iconUrl(QStringLiteral("TXyz")), QStringLiteral("https://icons/TXyz.png"));
    tron._iconUrl = QStringLiteral("https://icons/fixed.png");
    EXPECT_EQ(tron.iconUrl(QStringLiteral("TXyz")), QStringLiteral("https://icons/fixed.png"));

    const auto all = ChainBean::all();
    EXPECT_EQ(all->cId, -1);
    EXPECT_EQ(all->chainName, QStringLiteral("全部"));
    EXPECT_EQ(all->customerType, 1);
    EXPECT_NE(all, ChainBean::all()); // identity: every call is a new chain
}

TEST(WalletRecords, EqualityRules)
{
    AccountBean a;
    a.accountId = 7;
    a.accountContent = QStringLiteral("secret words");
    a.accountPwd = QStringLiteral("v2$hash");
    EXPECT_EQ(a.walletName(), QStringLiteral("钱包 7"));
    AccountBean b = AccountBean::clone(a);
    b.accountId = 8;
    b.valuation = QStringLiteral("12.5");
    EXPECT_TRUE(a == b); // id and valuation are not compared
    EXPECT_EQ(qHash(a), qHash(b));
    AccountBean c = a;
    c.addresses = std::make_shared<QList<std::shared_ptr<AddressBean>>>(*a.addresses);
    EXPECT_FALSE(a == c); // same content, another list object
    // The text form never carries the secret or the password hash.
    EXPECT_FALSE(a.toString().contains(QStringLiteral("secret")));
    EXPECT_FALSE(a.toString().contains(QStringLiteral("v2$")));

    TokenBean t1, t2;
    t1.cId = t2.cId = 1;
    t1.address = QStringLiteral("0xAbC");
    t2.address = QStringLiteral("0xabc");
    EXPECT_FALSE(t1 == t2);
    t2.address = t1.address;
    EXPECT_TRUE(t1 == t2);

    AssetBean x, y;
    x.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(5, 18));
    y.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(5, 18));
    EXPECT_FALSE(x == y); // the same amount, but another amount object
    y.amount = x.amount;
    EXPECT_TRUE(x == y);
    y.tokenId = 3;
    EXPECT_FALSE(x == y);
}

TEST(WalletRecords, BackEndReplyRecords)
{
    const SymbolTran empty = SymbolTran::fromJson(object(R"({"total": 0})"));
    EXPECT_FALSE(empty.result.has_value());

    const SymbolTran tran = SymbolTran::fromJson(object(R"({"list": [
        {"ucnat_id": 5, "chainUserAddress": "0xme", "hash": "0xh", "value": 9007199254740993, "tokenDecimal": 6,
         "contractAddress": "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", "created_at": "2024", "isError": null}]})"));
    ASSERT_EQ(tran.result->size(), 1);
    const SymbolTranResult& r = tran.result->first();
    EXPECT_EQ(r.ucnatId, QStringLiteral("5"));
    EXPECT_EQ(r.chainUserAddress, QStringLiteral("0xme"));
    EXPECT_EQ(r.tokenDecimal, QStringLiteral("6"));
    EXPECT_EQ(r.value, QStringLiteral("9007199254740993")); // 2^53 + 1, not rounded through a double
    EXPECT_EQ(r.contractAddress, QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"));
    EXPECT_FALSE(r.isError.has_value());
    EXPECT_EQ(r.toJson().value(QStringLiteral("ucnat_id")).toString(), QStringLiteral("5"));
    EXPECT_EQ(r.toJson().value(QStringLiteral("created_at")).toString(), QStringLiteral("2024"));
    EXPECT_TRUE(tran.toJson().value(QStringLiteral("result")).isArray());
    EXPECT_THROW(SymbolTran::fromJson(object(R"({"list": [1]})")), WalletCoreError);

    const DappEntity dapps = DappEntity::fromJson(object(R"({"bannerList": [{"id": 1}, 3], "findList": [
        {"name": "a", "isPopular": "1", "projectType": "dex"}, {"name": "b"}, {"name": "c", "projectType": ""},
        {"name": "d", "projectType": "dex"}, "junk"]})"));
    EXPECT_EQ(dapps.bannerList->size(), 1);
    EXPECT_EQ(dapps.findList->size(), 4);
    EXPECT_EQ(dapps.popularList->size(), 1);
    ASSERT_EQ(dapps.byProjectType->size(), 2);
    EXPECT_EQ(dapps.byProjectType->at(0).first, QStringLiteral("dex"));
    EXPECT_EQ(dapps.byProjectType->at(0).second.size(), 2);
    EXPECT_EQ(dapps.byProjectType->at(1).first, QStringLiteral("unknown"));
    EXPECT_EQ(dapps.byProjectType->at(1).second.size(), 2);
    EXPECT_FALSE(DappEntity::fromJson(object(R"({"findList": {}})")).findList.has_value());

    const DappBean groups = DappBean::fromJson(object(R"({"Hot": [{"n": 1}], "BSC": []})"));
    EXPECT_EQ(groups.hot->size(), 1);
    EXPECT_FALSE(groups.eth.has_value());
    EXPECT_EQ(groups.toJson().keys(), (QStringList { QStringLiteral("BSC"), QStringLiteral("Hot") }));
}

TEST_F(WalletDbTest, RecordsFromStoredRowsDecodeSecrets)
{
    await(manager().accountDao().addAccount(
        QString(), QStringLiteral("words of the wallet"), QStringLiteral("v2$x"), 1, QStringLiteral("normal")));
    const Account row = await(manager().accountDao().getAccountList()).value(0);
    EXPECT_NE(row.content(), QStringLiteral("words of the wallet")); // protected at rest
    const AccountBean account
        = AccountBean::fromTable(row, std::make_shared<QList<std::shared_ptr<AddressBean>>>(), codec);
    EXPECT_EQ(account.accountContent, QStringLiteral("words of the wallet"));
    EXPECT_EQ(account.valuation, QStringLiteral("0.0"));
}

TEST(NodeQuantities, AreExactNonNegativeIntegers)
{
    using BigInt = boost::multiprecision::cpp_int;
    struct Case {
        const char* json; // the value, as a node sends it
        std::optional<BigInt> value;
    } cases[] = {
        { "5000", BigInt(5000) },
        { "0", BigInt(0) },
        { "9007199254740993", BigInt("9007199254740993") }, // 2^53 + 1: no double holds it
        { "9223372036854775807", BigInt("9223372036854775807") },
        { "\"18446744073709551615\"", BigInt("18446744073709551615") },
        { "\"0100\"", BigInt(100) },
        { "\"0x10\"", BigInt(16) },
        { "2.0", BigInt(2) },
        { "-1", std::nullopt },
        { "\"-1\"", std::nullopt },
        { "1.5", std::nullopt },
        { "1e300", std::nullopt },
        { "18446744073709551616", std::nullopt }, // beyond 64 bits: a double, maybe rounded
        { "\"12 \"", std::nullopt },
        { "null", std::nullopt },
        { "true", std::nullopt },
        { "[1]", std::nullopt },
    };
    for (const Case& c : cases) {
        const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + c.json + "]").array().at(0);
        EXPECT_EQ(quantityOf(value), c.value) << c.json;
    }
}
