// The wallet's own pages through the real program on the local world: the
// demo wallet imported, its receive code read back from the screen, a
// transfer on the local EVM node and one on the local Solana runtime from
// the transfer page, each then listed among the records, a network added
// once its node answered (and refused for a node of a network the wallet
// already has), and the wallet deleted behind its password.
#include "AnvilNode.h"
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "harness/TestSupport.h"
#include "media/QrCode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>
#include <memory>

using journeys::areaOf;
using journeys::JourneyApp;

namespace {

using BigInt = boost::multiprecision::cpp_int;

const QString kRecipient = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");
const QString kPassword = QStringLiteral("123456");
// A fresh account of the Solana runtime: 32 bytes, none of them its keys'.
const QString kSolanaRecipient = QStringLiteral("USxhdMQhkMoYC52vEK6giwuQeu2F5SWuXeqS3EeyidB");

class WalletPagesJourney : public journeys::Journey {
protected:
    BigInt balanceOf(const QString& address) { return journeys::evmBalance(world().manifest(), address); }
    QString evmUrl() { return journeys::evmNodeUrl(world().manifest()); }
    // What the address holds on the world's Solana runtime, in lamports (-1 when it does not answer).
    qint64 lamportsOf(const QString& address)
    {
        const QJsonValue value = solanaCall(QStringLiteral("getBalance"), { address })[QStringLiteral("value")];
        return value.isDouble() ? qint64(value.toDouble()) : -1;
    }
    // From the home's send action: the coin whose row holds `coin`, `amount`
    // to `to`, confirmed with the password; ends on the sent transfer's
    // detail, back on the home. Shots "transfer-<shot>" and on.
    static void sendFromTransferPage(
        JourneyApp& app, const QString& coin, const QString& amount, const QString& to, const QString& shot)
    {
        const auto must = [&](bool done) {
            return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
        };
        // As a person does: the coin's balance is on the home before the send.
        const auto holdsCoin
            = [&](const QString& text, const QStringList&) { return text.contains(coin, Qt::CaseInsensitive); };
        ASSERT_GE(app.waitForRow(QStringLiteral("walletHome.assets"), holdsCoin), 0) << app.error().toStdString();
        ASSERT_TRUE(must(app.tap("walletHome.send")));
        const int row = app.waitForRow(QStringLiteral("selectCoin.list"), holdsCoin);
        ASSERT_GE(row, 0) << app.error().toStdString();
        ASSERT_TRUE(must(app.tapRow(QStringLiteral("selectCoin.list"), row)));
        // The page is drawn anew once the fee is estimated: what is typed before that would not show.
        ASSERT_TRUE(must(app.waitForText(
            "transfer.fee", [](const QString& fee) { return fee.section(QLatin1Char(' '), 0, 0).toDouble() > 0; })));
        ASSERT_TRUE(must(app.type("transfer.amount", amount)));
        ASSERT_TRUE(must(app.type("transfer.recipient", to)));
        ASSERT_TRUE(app.shot(QStringLiteral("transfer-") + shot));
        ASSERT_TRUE(must(app.tap("transfer.confirm")));
        ASSERT_TRUE(must(app.waitFor("transfer.password")));
        ASSERT_TRUE(must(app.type("transfer.password", kPassword)));
        ASSERT_TRUE(must(app.tap("transfer.password.confirm")));
        ASSERT_TRUE(must(app.waitFor("confirm.ok")));
        ASSERT_TRUE(app.shot(QStringLiteral("transfer-confirm-") + shot));
        ASSERT_TRUE(must(app.tap("confirm.ok")));
        ASSERT_TRUE(must(app.waitFor("TranInfoPage")));
        ASSERT_TRUE(app.shot(QStringLiteral("transfer-sent-") + shot));
        ASSERT_TRUE(must(app.tap("appBar.back")));
    }
    // The records tab lists a transfer of `moved` ("1.25 ETH") to `to`; back on the home.
    static void expectListed(JourneyApp& app, const QString& to, const QString& moved, const QString& shot)
    {
        ASSERT_TRUE(app.tap("walletHome.records")) << app.error().toStdString();
        ASSERT_GE(app.waitForRow(QStringLiteral("transactionList.list"),
                      [&](const QString& row, const QStringList&) {
                          return row.contains(to, Qt::CaseInsensitive) && row.contains(moved);
                      }),
            0)
            << app.error().toStdString();
        ASSERT_TRUE(app.shot(QStringLiteral("records-") + shot));
        ASSERT_TRUE(app.tap("walletMain.tab0")) << app.error().toStdString();
    }
    // The world's Solana runtime asked directly: the call's result (undefined when it did not answer).
    QJsonValue solanaCall(const QString& method, const QJsonArray& params)
    {
        const QString url
            = world()
                  .manifest()[QStringLiteral("servers")][QStringLiteral("solana")][QStringLiteral("addresses")][0]
                  .toString();
        QNetworkAccessManager network;
        QNetworkRequest request { QUrl(url) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QJsonObject ask { { "jsonrpc", "2.0" }, { "id", 1 }, { "method", method }, { "params", params } };
        std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(ask).toJson()));
        if (!testsupport::runUntil([&] { return reply->isFinished(); }, 10000))
            return QJsonValue::Undefined;
        return QJsonDocument::fromJson(reply->readAll())[QStringLiteral("result")];
    }
};

} // namespace

TEST_F(WalletPagesJourney, ReceiveSendAddANetworkAndDeleteTheWallet)
{
    if (!startLoggedIn(QStringLiteral("walletpages")))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };

    // The demo wallet, imported by its words.
    ASSERT_TRUE(must(app.tap("financeHeader.web3Tab")));
    ASSERT_TRUE(must(app.waitFor("intro.import")));
    ASSERT_TRUE(must(app.tap("intro.import")));
    ASSERT_TRUE(must(app.waitFor("importPage.secret")));
    const QString words = world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString();
    ASSERT_FALSE(words.isEmpty());
    ASSERT_TRUE(must(app.type("importPage.secret", words)));
    ASSERT_TRUE(must(app.type("importPage.password", kPassword)));
    ASSERT_TRUE(must(app.type("importPage.repeat", kPassword)));
    ASSERT_TRUE(must(app.tap("importPage.confirm")));
    ASSERT_TRUE(must(app.waitFor("walletHome.receive")));
    ASSERT_TRUE(app.shot("wallet-home"));

    // Receive, by network: the code on the screen reads back as the address shown.
    ASSERT_TRUE(must(app.tap("walletHome.receive")));
    ASSERT_TRUE(must(app.waitFor("receiveSelect.tabs")));
    ASSERT_TRUE(app.shot("receive-select"));
    ASSERT_TRUE(must(app.tap("tabBar.tab1")));
    const int ethereum
        = app.waitForRow(QStringLiteral("receiveChains.list"), [](const QString& text, const QStringList&) {
              return text.contains(QLatin1String("EVM")) || text.startsWith(QLatin1String("Ethereum"));
          });
    ASSERT_GE(ethereum, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("receiveChains.list"), ethereum)));
    ASSERT_TRUE(must(app.waitFor("receive.qr")));
    ASSERT_TRUE(app.shot("receive"));
    const QString shownAddress = app.text("receive.address");
    const QList<media::DecodedCode> codes = media::decodeQrCodes(areaOf(app.lastShot(), app.find("receive.qr")));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, shownAddress) << "the code holds the address alone";
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // Send 1.25 ETH on the local node from the transfer page; it is listed among the records.
    const BigInt before = balanceOf(kRecipient);
    sendFromTransferPage(app, QStringLiteral("eth"), QStringLiteral("1.25"), kRecipient, QStringLiteral("eth"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(
        testsupport::runUntil([&] { return balanceOf(kRecipient) - before == BigInt("1250000000000000000"); }, 20000))
        << "1.25 ETH arrived on the node";
    expectListed(app, kRecipient, QStringLiteral("1.25 ETH"), QStringLiteral("eth"));
    if (HasFatalFailure())
        return;

    // Send 0.5 SOL on the local Solana runtime, its recent fees those of a busy network; it is listed too.
    solanaCall(QStringLiteral("test_setPriorityFees"), QJsonArray { QJsonValue(QJsonArray { 0, 1000 }) });
    sendFromTransferPage(app, QStringLiteral("sol"), QStringLiteral("0.5"), kSolanaRecipient, QStringLiteral("sol"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(testsupport::runUntil([&] { return lamportsOf(kSolanaRecipient) == 500'000'000; }, 20000))
        << "0.5 SOL arrived on the runtime";
    expectListed(app, kSolanaRecipient, QStringLiteral("0.50 SOL"), QStringLiteral("sol"));
    if (HasFatalFailure())
        return;

    // A network by its node: the world's node is a network the wallet has; a node of its own is added.
    evmnode::AnvilNode other;
    ASSERT_TRUE(other.start()) << other.error().toStdString();
    other.rpc(QStringLiteral("anvil_setChainId"), QJsonArray { 4242 });
    ASSERT_TRUE(must(app.tap("walletHome.settings")));
    ASSERT_TRUE(must(app.waitFor("setting.item3")));
    ASSERT_TRUE(app.shot("settings"));
    ASSERT_TRUE(must(app.tap("setting.item3")));
    ASSERT_TRUE(must(app.waitFor("chainManager.tabs")));
    ASSERT_TRUE(app.shot("networks"));
    ASSERT_TRUE(must(app.tap("tabBar.tab1")));
    ASSERT_TRUE(must(app.tap("chainManager.add")));
    ASSERT_TRUE(must(app.waitFor("addChain.name")));
    ASSERT_TRUE(must(app.type("addChain.name", QStringLiteral("Local4242"))));
    ASSERT_TRUE(must(app.type("addChain.rpcUrl", evmUrl())));
    ASSERT_TRUE(must(app.tap("addChain.save")));
    ASSERT_TRUE(must(app.waitGone("wallet.loadingDialog")));
    EXPECT_TRUE(app.waitFor("addChain.save", 3000)) << "refused: the node is a network the wallet has";
    ASSERT_TRUE(must(app.type("addChain.rpcUrl", other.url())));
    ASSERT_TRUE(must(app.type("addChain.chainId", QStringLiteral("4242"))));
    ASSERT_TRUE(app.shot("add-network"));
    ASSERT_TRUE(must(app.tap("addChain.save")));
    ASSERT_TRUE(must(app.waitGone("addChain.save")));
    const int added = app.waitForRow(QStringLiteral("chainManager.custom"),
        [](const QString& text, const QStringList&) { return text.startsWith(QLatin1String("Local4242")); });
    ASSERT_GE(added, 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("networks-custom"));
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("chainManager.custom"), added)));
    ASSERT_TRUE(app.waitForText("chainNode.latency", [](const QString& t) { return t.endsWith(QLatin1String(" ms")); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("network-node"));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("chainManager.tabs")));
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // The wallet page from the wallet list; deleting needs the password.
    ASSERT_TRUE(must(app.waitFor("setting.wallet")));
    ASSERT_TRUE(must(app.tap("setting.wallet")));
    const int wallet = app.waitForRow(QStringLiteral("walletManager.list"),
        [](const QString&, const QStringList& parts) { return parts.contains(QLatin1String("title")); });
    ASSERT_GE(wallet, 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-list"));
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletManager.list"), wallet, QStringLiteral("title"))));
    ASSERT_TRUE(must(app.waitFor("accountManager.delete")));
    ASSERT_TRUE(app.shot("wallet-page"));
    ASSERT_TRUE(must(app.tap("accountManager.delete")));
    ASSERT_TRUE(must(app.waitFor("normalDialog.button")));
    ASSERT_TRUE(must(app.tap("normalDialog.button")));
    ASSERT_TRUE(must(app.waitFor("accountManager.deletePassword")));
    ASSERT_TRUE(must(app.type("accountManager.deletePassword", QStringLiteral("654321"))));
    ASSERT_TRUE(must(app.tap("accountManager.deletePassword.confirm")));
    EXPECT_TRUE(app.waitFor("accountManager.deletePassword.confirm", 3000)) << "a wrong password deletes nothing";
    ASSERT_TRUE(must(app.type("accountManager.deletePassword", kPassword)));
    ASSERT_TRUE(app.shot("delete-wallet"));
    ASSERT_TRUE(must(app.tap("accountManager.deletePassword.confirm")));
    ASSERT_TRUE(must(app.waitFor("intro.import"))) << "with no wallet left the intro comes back";
    ASSERT_TRUE(app.shot("wallet-deleted"));
    EXPECT_TRUE(app.stop()) << "the program leaves cleanly on SIGTERM";
}
