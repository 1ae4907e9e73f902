// The bridge's payout against a node that mines a little after it answers.
#include "bridgefake/NodePayout.h"

#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const QString kBridge = QStringLiteral("0x00000000000000000000000000000000000000b1");
const QString kToken = QStringLiteral("0x00000000000000000000000000000000000000c2");
const QString kReceiver = QStringLiteral("0x00000000000000000000000000000000000000d3");

// A JSON-RPC node whose transactions have no receipt for their first looks,
// as a node that mines each send just after answering it.
struct SlowMiningNode {
    fakehttp::HttpServer server;
    QMap<QString, int> looksBeforeMined { { QStringLiteral("0xdeposit"), 3 }, { QStringLiteral("0xpayout"), 2 } };
    QMap<QString, QString> statusOf { { QStringLiteral("0xdeposit"), QStringLiteral("0x1") },
        { QStringLiteral("0xpayout"), QStringLiteral("0x1") } };
    int receiptLooks = 0;

    SlowMiningNode()
    {
        server.route("POST", QStringLiteral("/"), [this](const fakehttp::Request& request) {
            const QJsonObject call = QJsonDocument::fromJson(request.body).object();
            const QString method = call.value(QLatin1String("method")).toString();
            const QJsonArray params = call.value(QLatin1String("params")).toArray();
            QJsonValue result;
            if (method == QLatin1String("eth_getTransactionReceipt")) {
                ++receiptLooks;
                const QString hash = params.at(0).toString();
                if (looksBeforeMined.value(hash) > 0)
                    --looksBeforeMined[hash];
                else
                    result = QJsonObject { { QStringLiteral("status"), statusOf.value(hash) },
                        { QStringLiteral("to"), hash == QLatin1String("0xdeposit") ? kBridge : kToken } };
            } else if (method == QLatin1String("eth_call")) {
                result = QStringLiteral("0x6"); // decimals()
            } else if (method == QLatin1String("eth_sendTransaction")) {
                result = QStringLiteral("0xpayout");
            }
            const QJsonObject answer { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                { QStringLiteral("id"), call.value(QLatin1String("id")) }, { QStringLiteral("result"), result } };
            return fakehttp::Response::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        });
        server.listen();
    }
};

} // namespace

TEST(NodePayout, WaitsForTheNodeToMineTheDepositAndThePayoutBeforeJudgingThem)
{
    const struct {
        const char* what;
        QString depositStatus;
        QString payoutStatus;
        QString hash;
        QString paidOrReason;
    } cases[] = {
        { "both go through", "0x1", "0x1", "0xpayout", "11" },
        { "the deposit reverted", "0x0", "0x1", "", "the deposit did not succeed" },
        { "the payout reverted", "0x1", "0x0", "", "the treasury's transfer failed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlowMiningNode node;
        node.statusOf[QStringLiteral("0xdeposit")] = c.depositStatus;
        node.statusOf[QStringLiteral("0xpayout")] = c.payoutStatus;
        fakebridge::NodePayout payout(
            node.server.baseUrl() + QStringLiteral("/"), QStringLiteral("0x00000000000000000000000000000000000000e4"));
        bool done = false;
        QString hash;
        QString paidOrReason;
        payout.pay(
            { QStringLiteral("0xdeposit"), kBridge, kToken, kReceiver, QStringLiteral("12"), QStringLiteral("1") },
            [&](const QString& h, const QString& p) {
                done = true;
                hash = h;
                paidOrReason = p;
            });
        ASSERT_TRUE(testsupport::runUntil([&] { return done; }, 10000));
        EXPECT_EQ(hash.toStdString(), c.hash.toStdString());
        EXPECT_EQ(paidOrReason.toStdString(), c.paidOrReason.toStdString());
        EXPECT_GE(node.receiptLooks, c.depositStatus == QLatin1String("0x1") ? 7 : 4) << "looked until mined";
    }
}
