// The IM server's red packets against the finance fake's accounts: who may
// claim, once each, shares that add up to the total, the payment from the
// sender's balance and the claims' credits.
#include "harness/TestSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#ifdef TOLVANA_HAS_FAKE_FINANCE
#include "financefake/FakeFinance.h"

using namespace fakehttp;

namespace {
class RedPacketWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(imServer.listen());
        ASSERT_TRUE(financeServer.listen());
        rest.redPackets().setFinance(QUrl(financeServer.baseUrl()));
        for (int i = 0; i < 4; ++i) {
            const QString uid = QStringLiteral("40000%1").arg(i + 1);
            rest.addUser(QJsonObject { { "user_uid", uid } }, QStringLiteral("im-%1").arg(uid));
            product.insert(uid, finance.issueTokens(email(uid)).value("token").toString());
        }
        // 400004 is outside the group.
        rest.addGroup(QJsonObject { { "g_id", "g1" } }, { "400001", "400002", "400003" });
        finance.ledger().setBalance(email("400001"), "USDT", "100");
    }
    static QString email(const QString& uid) { return uid + QStringLiteral("@tolvana.test"); }
    // The call's returnValue, parsed.
    QJsonObject call(int action, const QString& uid, QJsonObject data)
    {
        if (action == 0 || action == 7) {
            data.insert("im_uid", uid);
            data.insert("tolvana_token", product.value(uid));
        }
        const QJsonObject body { { "processorId", 1018 }, { "jobDispatchId", 27 }, { "actionId", action },
            { "device", 1 }, { "token", QStringLiteral("im-%1").arg(uid) },
            { "newData", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)) } };
        QNetworkRequest request { QUrl(imServer.baseUrl() + FakeImRest::kPath) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        EXPECT_TRUE(testsupport::runUntil([&] { return reply->isFinished(); }));
        const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return QJsonDocument::fromJson(envelope.value("returnValue").toString().toUtf8()).object();
    }
    QString createPaid(const QJsonObject& data)
    {
        const QJsonObject made = call(0, "400001", data);
        EXPECT_EQ(made.value("code").toInt(), 0) << made.value("message").toString().toStdString();
        const QString id = made.value("packet_id").toString();
        EXPECT_TRUE(testsupport::runUntil([&] { return call(5, "400001", { { "packet_id", id } })["status"] == 1; }));
        return id;
    }
    QString balance(const QString& uid) { return finance.ledger().balance(email(uid), "USDT"); }

    HttpServer imServer;
    HttpServer financeServer;
    FakeImRest rest { imServer };
    fakefinance::FakeFinance finance { financeServer };
    QNetworkAccessManager nam;
    QHash<QString, QString> product; // uid -> product token
};
} // namespace

TEST_F(RedPacketWorld, LuckyAndNormalPacketsAreClaimedOnceEachAndAddUpToTheirTotal)
{
    struct Case {
        int type;
        const char* total;
        int count;
    } cases[] = { { 2, "10.00000000", 3 }, { 1, "0.10000000", 3 }, { 2, "0.03000000", 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString before = balance("400001");
        const QString id = createPaid({ { "group_id", "g1" }, { "amount", c.total }, { "currency", "USDT" },
            { "count", c.count }, { "type", c.type } });
        qint64 sum = 0;
        for (const char* uid : { "400002", "400003", "400001" }) {
            const QJsonObject won = call(7, uid, { { "packet_id", id } });
            ASSERT_EQ(won.value("code").toInt(), 0) << uid;
            sum += *FakeRedPackets::units(won.value("claim_amount").toString());
            // The server's answer decides: a second claim is refused.
            EXPECT_EQ(call(7, uid, { { "packet_id", id } }).value("code").toInt(), 409) << uid;
        }
        EXPECT_EQ(sum, *FakeRedPackets::units(c.total));
        const QJsonObject status = call(5, "400002", { { "packet_id", id } });
        EXPECT_EQ(status.value("status").toInt(), 2);
        EXPECT_EQ(status.value("claimed_count").toInt(), 3);
        EXPECT_TRUE(status.value("already_claimed").toBool());
        const QJsonArray rows = call(8, "400002", { { "packet_id", id } }).value("records").toArray();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows.at(0).toArray().at(1).toString(), "400002");
        EXPECT_EQ(rows.at(0).toArray().size(), 4);
        // The money went from the sender into the packet and out to the claimers.
        EXPECT_TRUE(testsupport::runUntil([&] { return finance.packetLeft(id) == QStringLiteral("0.00"); }));
        EXPECT_EQ(*FakeRedPackets::units(before) - *FakeRedPackets::units(balance("400001")),
            *FakeRedPackets::units(c.total) - *FakeRedPackets::units(rows.at(2).toArray().at(2).toString()));
    }
    EXPECT_EQ(call(0, "400001", { { "group_id", "g1" }, { "amount", "0.02" }, { "count", 3 }, { "type", 2 } })
                  .value("code")
                  .toInt(),
        1);
}

TEST_F(RedPacketWorld, OnlyTheChosenMemberOrTheReceiverMayClaim)
{
    const QString exclusive = createPaid({ { "group_id", "g1" }, { "amount", "1.00000000" }, { "count", 1 },
        { "type", 3 }, { "exclusive_uid", "400003" } });
    for (const char* other : { "400002", "400001", "400004" }) {
        const QJsonObject refused = call(7, other, { { "packet_id", exclusive } });
        EXPECT_EQ(refused.value("code").toInt(), 403) << other;
        EXPECT_FALSE(refused.value("message").toString().isEmpty());
    }
    EXPECT_EQ(call(7, "400003", { { "packet_id", exclusive } }).value("claim_amount").toString(), "1");

    const QString single
        = createPaid({ { "receiver_uid", "400002" }, { "amount", "2.50000000" }, { "count", 1 }, { "type", 1 } });
    EXPECT_EQ(call(7, "400003", { { "packet_id", single } }).value("code").toInt(), 403);
    EXPECT_EQ(call(7, "400001", { { "packet_id", single } }).value("code").toInt(), 403);
    EXPECT_EQ(call(7, "400002", { { "packet_id", single } }).value("claim_amount").toString(), "2.5");
    EXPECT_TRUE(testsupport::runUntil([&] { return balance("400002") == QStringLiteral("2.50"); }));
    // A chosen member outside the group is refused at creation.
    EXPECT_NE(
        call(0, "400001", { { "group_id", "g1" }, { "amount", "1" }, { "type", 3 }, { "exclusive_uid", "400004" } })
            .value("code")
            .toInt(),
        0);
}

TEST_F(RedPacketWorld, AShortBalanceRefusesTheCreationAndAnExpiredPacketRefusesClaims)
{
    // Answered once the debit is refused, with the account's own words.
    const QJsonObject made
        = call(0, "400001", { { "group_id", "g1" }, { "amount", "500.00000000" }, { "count", 2 }, { "type", 2 } });
    EXPECT_EQ(made.value("code").toInt(), 1);
    EXPECT_EQ(made.value("message").toString(), QStringLiteral("余额不足"));
    ASSERT_EQ(rest.redPackets().packetIds().size(), 1);
    const QString unpaid = rest.redPackets().packetIds().last();
    const QJsonObject status = call(5, "400001", { { "packet_id", unpaid } });
    EXPECT_EQ(status.value("status").toInt(), 0);
    EXPECT_EQ(status.value("pay_error").toString(), QStringLiteral("余额不足"));
    EXPECT_EQ(
        call(7, "400002", { { "packet_id", unpaid } }).value("message").toString(), QStringLiteral("红包尚未生效"));
    EXPECT_EQ(balance("400001"), "100.00");

    // A creation that is answered is paid already.
    const QJsonObject paid
        = call(0, "400001", { { "receiver_uid", "400002" }, { "amount", "1" }, { "count", 1 }, { "type", 1 } });
    EXPECT_EQ(call(5, "400001", { { "packet_id", paid.value("packet_id").toString() } }).value("status").toInt(), 1);
    EXPECT_EQ(balance("400001"), "99.00");

    const QString id = createPaid({ { "group_id", "g1" }, { "amount", "4" }, { "count", 2 }, { "type", 1 } });
    EXPECT_EQ(call(7, "400002", { { "packet_id", id } }).value("code").toInt(), 0);
    rest.redPackets().expire(id);
    EXPECT_EQ(call(5, "400002", { { "packet_id", id } }).value("status").toInt(), 3);
    EXPECT_TRUE(
        call(7, "400003", { { "packet_id", id } }).value("message").toString().contains(QStringLiteral("已过期")));
}

// "红包已过期，未领取金额将退回": a packet whose time is up is expired at the
// next look, whoever looks, and its sender has back what nobody claimed, once.
TEST_F(RedPacketWorld, APacketExpiresWhenItsTimeIsUpAndTheSenderHasTheRestBack)
{
    qint64 now = 1'700'000'000'000;
    rest.redPackets().setClock([&now] { return now; });
    rest.redPackets().setLifetimeMs(24 * 3600 * 1000);
    const QString group = createPaid({ { "group_id", "g1" }, { "amount", "6" }, { "count", 3 }, { "type", 1 } });
    const QString single
        = createPaid({ { "receiver_uid", "400002" }, { "amount", "1.5" }, { "count", 1 }, { "type", 1 } });
    EXPECT_EQ(balance("400001"), "92.50");
    EXPECT_EQ(call(7, "400002", { { "packet_id", group } }).value("claim_amount").toString(), "2");

    now += 24 * 3600 * 1000 - 1;
    EXPECT_EQ(call(5, "400003", { { "packet_id", group } }).value("status").toInt(), 1) << "not yet";
    now += 1;
    EXPECT_EQ(call(5, "400003", { { "packet_id", group } }).value("status").toInt(), 3);
    EXPECT_EQ(call(5, "400002", { { "packet_id", single } }).value("status").toInt(), 3);
    EXPECT_TRUE(
        call(7, "400003", { { "packet_id", group } }).value("message").toString().contains(QStringLiteral("已过期")));
    EXPECT_TRUE(
        call(7, "400002", { { "packet_id", single } }).value("message").toString().contains(QStringLiteral("已过期")));
    // 4 of the group's 6 and the whole 1.5 come back; the claimer keeps hers.
    EXPECT_TRUE(testsupport::runUntil([&] { return balance("400001") == QStringLiteral("98.00"); }))
        << balance("400001").toStdString();
    EXPECT_EQ(balance("400002"), "2.00");
    EXPECT_EQ(finance.packetLeft(group), QStringLiteral("0.00"));

    // Once only, and only to the payer.
    rest.redPackets().expire(group);
    call(5, "400001", { { "packet_id", group } });
    for (const char* uid : { "400001", "400002" }) {
        QNetworkRequest request { QUrl(financeServer.baseUrl() + "/api/redpacket/refund") };
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + product.value(uid).toUtf8());
        QNetworkReply* reply = nam.post(request, QJsonDocument(QJsonObject { { "packet_id", group } }).toJson());
        ASSERT_TRUE(testsupport::runUntil([&] { return reply->isFinished(); }));
        EXPECT_NE(QJsonDocument::fromJson(reply->readAll()).object().value("code").toInt(), 200) << uid;
        reply->deleteLater();
    }
    EXPECT_EQ(balance("400001"), "98.00");
    EXPECT_EQ(balance("400002"), "2.00");
}

// Without a look at it, a packet still expires at its end (a short time here).
TEST_F(RedPacketWorld, AnUnclaimedPacketGoesBackAtItsEndWithoutBeingAskedFor)
{
    rest.redPackets().setLifetimeMs(300);
    const QJsonObject made
        = call(0, "400001", { { "receiver_uid", "400002" }, { "amount", "3" }, { "count", 1 }, { "type", 1 } });
    ASSERT_EQ(made.value("code").toInt(), 0) << made.value("message").toString().toStdString();
    const QString id = made.value("packet_id").toString();
    EXPECT_TRUE(testsupport::runUntil([&] { return balance("400001") == QStringLiteral("100.00"); }, 20000));
    EXPECT_EQ(rest.redPackets().packet(id).value("status").toInt(), 3);
}
#endif
