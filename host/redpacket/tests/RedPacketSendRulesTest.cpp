// The send sheet's rules without widgets: counts, totals and hints, the send
// checks in their order, the currencies offered, the create request, the
// message content and the reading of the create and status replies.
#include "redpacket/RedPacketSendRules.h"

#include "app/LanguageManager.h"
#include "redpacket/RedPacketAmounts.h"
#include "redpacket/RedPacketPayment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
using Rules = RedPacketSendRules;

Rules group(int type, const QString& amount, const QString& count, int members = 5)
{
    Rules r(Rules::Group, QStringLiteral("g1"), members);
    r.setCurrentType(type);
    r.amountText = amount;
    r.countText = count;
    return r;
}

QJsonObject parsed(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}
} // namespace

class RedPacketRules : public ::testing::Test {
protected:
    void SetUp() override { LanguageManager::provideAppTexts(); }
};

TEST_F(RedPacketRules, CountTotalAndHintFollowTheTypeWithExactAmounts)
{
    struct Case {
        Rules rules;
        int count;
        const char* total;
        const char* hint;
    } cases[] = {
        { group(Rules::Lucky, "5", ""), 1, "5 USDT", "共1个红包，随机金额" },
        { group(Rules::Normal, "0.5", "3"), 3, "1.50 USDT", "共3个红包，每人 0.50 USDT" },
        { group(Rules::Normal, "0.1", "3"), 3, "0.30 USDT", "共3个红包，每人 0.10 USDT" },
        { group(Rules::Lucky, "  12.5abc", "-4"), 1, "12.50 USDT", "共1个红包，随机金额" },
        { group(Rules::Exclusive, "7", "9"), 1, "7 USDT", "仅指定成员可领取" },
        { group(Rules::Lucky, "1,5", "2"), 2, "1 USDT", "共2个红包，随机金额" },
        { group(9, "3", "2"), 2, "0 USDT", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules.amountText.toStdString());
        EXPECT_EQ(c.rules.packetCount(), c.count);
        EXPECT_EQ(c.rules.totalLine(), QString::fromUtf8(c.total));
        EXPECT_EQ(c.rules.hintLine(), QString::fromUtf8(c.hint));
    }
    Rules single(Rules::Single, QStringLiteral("400002"));
    single.amountText = QStringLiteral("12.5");
    single.countText = QStringLiteral("7");
    EXPECT_EQ(single.packetCount(), 1);
    EXPECT_EQ(single.hintLine(), QStringLiteral("私聊红包"));
    EXPECT_EQ(single.amountTitle(), QStringLiteral("红包金额"));
    EXPECT_FALSE(single.showsTypeRow() || single.showsCountRow() || single.showsMemberRow());
}

TEST_F(RedPacketRules, SendChecksStopAtTheFirstFailure)
{
    struct Case {
        Rules rules;
        bool im;
        bool token;
        const char* error; // empty: passes
    } cases[] = {
        { group(Rules::Lucky, "", "2"), true, true, "请输入红包金额" },
        { group(Rules::Lucky, "abc", "2"), true, true, "红包金额必须大于0" },
        { group(Rules::Normal, "700", "3"), true, true, "红包总金额不能超过2000" },
        { group(Rules::Lucky, "2000", "2"), true, true, "" },
        { group(Rules::Lucky, "2000.01", "2"), true, true, "红包总金额不能超过2000" },
        { group(Rules::Lucky, "1", "6"), true, true, "红包个数不能超过群成员数" },
        { group(Rules::Lucky, "1", "5"), true, true, "" },
        { group(Rules::Lucky, "0.02", "3"), true, true, "红包金额过小，每个红包至少0.01" },
        { group(Rules::Lucky, "0.03", "3"), true, true, "" },
        { group(Rules::Normal, "0.001", "3"), true, true, "" },
        { group(Rules::Exclusive, "1", "99"), true, true, "请选择红包接收者" },
        { group(Rules::Lucky, "1", "2"), false, false, "IM 用户未登录" },
        { group(Rules::Lucky, "1", "2"), true, false, "请先登录 Tolvana 钱包" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules.amountText.toStdString() + " / " + c.rules.countText.toStdString());
        EXPECT_EQ(c.rules.check(c.im, c.token).error, QString::fromUtf8(c.error));
    }
    Rules single(Rules::Single, QStringLiteral("400002"));
    single.amountText = QStringLiteral("2000.00000001");
    EXPECT_EQ(single.check(true, true).error, QStringLiteral("红包总金额不能超过2000"));
    // The normal packet's total is what is confirmed and sent.
    const Rules::CheckResult normal = group(Rules::Normal, "0.1", "3").check(true, true);
    EXPECT_EQ(normal.confirmed.amount.toString(), "0.3");
    EXPECT_EQ(normal.confirmed.greeting, QStringLiteral("恭喜发财，大吉大利"));
}

TEST_F(RedPacketRules, CreateRequestsAndContentKeepTheirMembers)
{
    Rules single(Rules::Single, QStringLiteral("400002"));
    single.amountText = QStringLiteral("12.5");
    const Rules::CreateRequest one = single.createRequest(single.check(true, true).confirmed, "400001", "tok");
    EXPECT_EQ(one.amount, "12.50000000");
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.type, 1);
    EXPECT_FALSE(one.inGroup);
    const QJsonObject content = parsed(single.content(one, "rp1", "T1").toJson());
    EXPECT_EQ(content.keys(),
        QStringList(
            { "amount", "count", "currency", "message", "packet_id", "sender_uid", "status", "trade_no", "type" }));
    EXPECT_TRUE(content.value("amount").isString());
    EXPECT_EQ(content.value("type").toInt(), 1);
    EXPECT_EQ(content.value("status").toInt(), 1);

    Rules normal = group(Rules::Normal, "0.1", "3");
    const Rules::CreateRequest three = normal.createRequest(normal.check(true, true).confirmed, "400001", "tok");
    EXPECT_EQ(three.amount, "0.30000000");
    EXPECT_EQ(three.count, 3);
    EXPECT_EQ(three.type, 1);

    // A member chosen in exclusive mode stays and travels with a lucky packet too.
    Rules exclusive = group(Rules::Exclusive, "4", "");
    exclusive.setExclusiveMember("400004", "Otto");
    const Rules::CreateRequest chosen = exclusive.createRequest(exclusive.check(true, true).confirmed, "400001", "t");
    EXPECT_EQ(chosen.count, 1);
    EXPECT_EQ(chosen.type, 3);
    EXPECT_EQ(chosen.exclusiveUid, "400004");
    EXPECT_EQ(exclusive.confirmTypeLine(), QStringLiteral("类型：专属红包 - Otto"));
    EXPECT_TRUE(exclusive.confirmCountLine(1).isEmpty());
    exclusive.setCurrentType(Rules::Lucky);
    exclusive.countText = QStringLiteral("2");
    const Rules::CreateRequest lucky = exclusive.createRequest(exclusive.check(true, true).confirmed, "400001", "t");
    EXPECT_EQ(lucky.exclusiveUid, "400004");
    const QJsonObject groupContent = parsed(exclusive.content(lucky, "rp2", "T2").toJson());
    EXPECT_EQ(groupContent.size(), 11);
    EXPECT_EQ(groupContent.value("group_id").toString(), "g1");
    EXPECT_EQ(groupContent.value("count").toInt(), 2);
}

TEST_F(RedPacketRules, TheProductAccountOffersItsPositiveBalancesUsdtFirst)
{
    using C = Rules::Currency;
    struct Case {
        const char* body;
        std::optional<QList<C>> offered; // nothing: the balances were not read
    } cases[] = {
        { R"({"code":200,"data":{"usdt_amount":"12.5","kwo_amount":0}})", QList<C> { C { "USDT", "12.50" } } },
        { R"({"code":"200","data":{"hkd_amount":3,"usd_amount":"1"}})",
            QList<C> { C { "HKD", "3" }, C { "USD", "1" } } },
        { R"({"code":200,"data":{"usd_amount":"2","usdt_amount":"0.5","kwo_amount":"7"}})",
            QList<C> { C { "USDT", "0.50" }, C { "KWO", "7" }, C { "USD", "2" } } },
        { R"({"code":200,"data":{"usdt_amount":"0","hkd_amount":0}})", QList<C> { C { "USDT", "0.00" } } },
        { R"({"code":401,"data":{"usdt_amount":"5"}})", std::nullopt },
        { R"({"code":200})", std::nullopt },
        { "not json", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::currenciesFromUserRecord(c.body), c.offered) << c.body;
    Rules rules = group(Rules::Lucky, "1", "1");
    rules.setWalletCurrencies(*Rules::currenciesFromUserRecord(R"({"code":200,"data":{"hkd_amount":3}})"));
    EXPECT_EQ(rules.selectedCurrency(), "HKD");
}

TEST_F(RedPacketRules, CreateAndStatusRepliesDecideThePayment)
{
    EXPECT_EQ(RedPacketPayment::createError(false, {}), QStringLiteral("网络请求失败"));
    EXPECT_EQ(RedPacketPayment::createError(true, "nope"), QStringLiteral("解析响应失败"));
    EXPECT_EQ(RedPacketPayment::createError(true, R"({"code":5})"), QStringLiteral("创建红包失败"));
    EXPECT_EQ(RedPacketPayment::createError(true, R"({"code":5,"message":"余额不足"})"), QStringLiteral("余额不足"));
    EXPECT_EQ(RedPacketPayment::createError(true, R"({"code":0,"packet_id":"rp1"})"), std::nullopt);
    struct Case {
        bool ok;
        const char* reply;
        int status;
    } cases[] = { { true, R"({"code":0,"status":1})", 1 }, { true, R"({"code":0,"status":2})", 2 },
        { true, R"({"code":"0","status":"3"})", 3 }, { true, R"({"code":0,"status":0})", 0 },
        { true, R"({"code":1,"status":1})", 0 }, { true, R"({"code":0})", 0 }, { false, R"({"code":0,"status":1})", 0 },
        { true, "x", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(RedPacketPayment::paidStatus(c.ok, c.reply), c.status) << c.reply;
}

TEST(RedPacketAmounts, ShownAndSentAsExactDecimals)
{
    using namespace redpacketamounts;
    EXPECT_EQ(withCurrency(QStringLiteral("10"), "USDT"), "10 USDT");
    EXPECT_EQ(withCurrency(QStringLiteral("10.5"), "USDT"), "10.50 USDT");
    EXPECT_EQ(withCurrency(QStringLiteral("0.005"), "USDT"), "0.01 USDT");
    EXPECT_EQ(shortest("0.10"), "0.1");
    EXPECT_EQ(shortest("3.00"), "3");
    EXPECT_EQ(shortest(""), "0");
    EXPECT_EQ(shortest("lots"), "lots");
    EXPECT_EQ(eightDecimals(leadingAmount("0.1") * base::Decimal(3)), "0.30000000");
}
