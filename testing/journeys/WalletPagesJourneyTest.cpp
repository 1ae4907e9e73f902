// The wallet's own pages through the real program on the local world: the
// demo wallet imported, its receive code read back from the screen, a
// transfer on the local EVM node and one on the local Solana runtime from
// the transfer page, each then listed among the records, a network added
// once its node answered (and refused for a node of a network the wallet
// already has), and the wallet deleted behind its password.
#include "AnvilNode.h"
#include "DemoWalletSends.h"
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "PrivateDisplay.h"
#include "harness/TestSupport.h"
#include "media/QrCode.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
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
// Fresh accounts of the Tron and Sui nodes.
const QString kTronRecipient = QStringLiteral("T9yD14Nj9j7xAB4dbGeiX9h8unkKHxuWwb");
const QString kSuiRecipient = QStringLiteral("0x5555555555555555555555555555555555555555555555555555555555555555");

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
    // From the finance home: the demo wallet imported by its words, on the wallet home.
    void importDemoWallet(JourneyApp& app)
    {
        const auto must = [&](bool done) {
            return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
        };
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
    }
    // From the home's receive action to the receive page of the EVM network.
    static void openEvmReceive(JourneyApp& app)
    {
        const auto must = [&](bool done) {
            return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
        };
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
    }
    // The wallet's address on the chain whose row starts with `chain` (any
    // case), as its receive page shows it; back on the home.
    static QString receiveAddress(JourneyApp& app, const QString& chain)
    {
        if (!app.tap("walletHome.receive") || !app.waitFor("receiveSelect.tabs") || !app.tap("tabBar.tab1"))
            return {};
        const int row = app.waitForRow(QStringLiteral("receiveChains.list"),
            [&](const QString& text, const QStringList&) { return text.startsWith(chain, Qt::CaseInsensitive); });
        if (row < 0 || !app.tapRow(QStringLiteral("receiveChains.list"), row) || !app.waitFor("receive.qr"))
            return {};
        const QString address = app.text("receive.address");
        app.shot(QStringLiteral("receive-") + chain);
        return app.tap("appBar.back") && app.waitFor("walletHome.receive") ? address : QString();
    }
    // From the home's wallet row, the wallet list: the wallet whose row names
    // `name` becomes the current one; back on the home.
    static void switchWallet(JourneyApp& app, const QString& name, const QString& shot)
    {
        ASSERT_TRUE(app.tap("walletHome.wallet")) << app.error().toStdString();
        const int row = app.waitForRow(QStringLiteral("walletManager.list"),
            [&](const QString& text, const QStringList&) { return text.startsWith(name); });
        ASSERT_GE(row, 0) << app.error().toStdString();
        ASSERT_TRUE(app.shot(QStringLiteral("wallets-") + shot));
        ASSERT_TRUE(app.tapRow(QStringLiteral("walletManager.list"), row)) << app.error().toStdString();
        ASSERT_TRUE(app.waitForText("walletHome.walletName", [&](const QString& t) { return t.contains(name); }))
            << app.error().toStdString();
    }
    // From the home's send action: the coin whose row holds `coin`, `amount`
    // to `to` (then edited by `keys` in the field, when given, and the
    // confirmation checked to name `confirmed`), confirmed with the password;
    // ends on the sent transfer's detail (where `onDetail` runs), back on the
    // home. Shots "transfer-<shot>" and on.
    static void sendFromTransferPage(JourneyApp& app, const QString& coin, const QString& amount, const QString& to,
        const QString& shot, const QStringList& keys = {}, const QString& confirmed = {},
        const std::function<void()>& onDetail = {})
    {
        const auto must = [&](bool done) {
            return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
        };
        // As a person does: the coin's balance is on the home before the send.
        const auto holdsCoin
            = [&](const QString& text, const QStringList&) { return text.contains(coin, Qt::CaseInsensitive); };
        // The coin's own row ("Tether" holds "eth" too): its first line is the symbol.
        const auto coinRow = [&](const QString& text, const QStringList&) {
            return text.section(QLatin1Char('\n'), 0, 0).compare(coin, Qt::CaseInsensitive) == 0;
        };
        // Its row with what it holds, the third line (a wallet given coins from outside shows them once read).
        const int held
            = app.waitForRow(QStringLiteral("walletHome.assets"), [&](const QString& text, const QStringList& parts) {
                  return coinRow(text, parts)
                      && text.section(QLatin1Char('\n'), 2, 2).remove(QLatin1Char(',')).toDouble() > 0;
              });
        ASSERT_GE(held, 0) << app.error().toStdString();
        const QString before = journeys::rowTexts(app, QStringLiteral("walletHome.assets")).value(held);
        ASSERT_TRUE(must(app.tap("walletHome.send")));
        const int row = app.waitForRow(QStringLiteral("selectCoin.list"), holdsCoin);
        ASSERT_GE(row, 0) << app.error().toStdString();
        ASSERT_TRUE(must(app.tapRow(QStringLiteral("selectCoin.list"), row)));
        // The page is drawn anew once the fee is estimated: what is typed before that would not show.
        ASSERT_TRUE(must(app.waitForText(
            "transfer.fee", [](const QString& fee) { return fee.section(QLatin1Char(' '), 0, 0).toDouble() > 0; })));
        ASSERT_TRUE(must(app.type("transfer.amount", amount)));
        for (const QString& key : keys)
            ASSERT_TRUE(must(app.key("transfer.amount", key)));
        ASSERT_TRUE(must(app.type("transfer.recipient", to)));
        ASSERT_TRUE(app.shot(QStringLiteral("transfer-") + shot));
        ASSERT_TRUE(must(app.tap("transfer.confirm")));
        ASSERT_TRUE(must(app.waitFor("transfer.password")));
        ASSERT_TRUE(must(app.type("transfer.password", kPassword)));
        ASSERT_TRUE(must(app.tap("transfer.password.confirm")));
        ASSERT_TRUE(must(app.waitFor("confirm.ok")));
        ASSERT_TRUE(app.shot(QStringLiteral("transfer-confirm-") + shot));
        if (!confirmed.isEmpty())
            EXPECT_EQ(app.text("confirm.amount"), confirmed) << "the amount as it is sent";
        ASSERT_TRUE(must(app.tap("confirm.ok")));
        ASSERT_TRUE(must(app.waitFor("TranInfoPage")));
        ASSERT_TRUE(app.shot(QStringLiteral("transfer-sent-") + shot));
        if (onDetail) {
            onDetail();
            if (::testing::Test::HasFatalFailure())
                return;
        }
        ASSERT_TRUE(must(app.tap("appBar.back")));
        // Back on the home, the coin shows what it holds after the transfer, without a pull-down.
        EXPECT_GE(
            app.waitForRow(QStringLiteral("walletHome.assets"),
                [&](const QString& text, const QStringList& parts) { return coinRow(text, parts) && text != before; }),
            0)
            << "the home still shows " << before.toStdString();
    }
    // On the sent transfer's detail: it ends as done, and its fee row reads
    // `fee` (what the node charged, "0.000021 ETH").
    static void expectDone(JourneyApp& app, const QString& fee, const QString& shot)
    {
        const auto must = [&](bool done) {
            return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
        };
        EXPECT_TRUE(must(app.waitForText(
            "tranInfo.subtitle", [](const QString& t) { return t.endsWith(QStringLiteral("成功")); }, 30000)))
            << "the record follows the chain to its end: "
            << app.text(QStringLiteral("tranInfo.subtitle")).toStdString();
        EXPECT_TRUE(must(app.waitForText(
            "tranInfo.row2.value", [&](const QString& t) { return QString(t).remove(QChar(0x200B)) == fee; })))
            << "the fee the node charged, " << fee.toStdString()
            << ", shown: " << app.text(QStringLiteral("tranInfo.row2.value")).remove(QChar(0x200B)).toStdString();
        ASSERT_TRUE(app.shot(QStringLiteral("transfer-done-") + shot));
    }
    // `units` of a coin of `decimals` as the detail shows amounts: exact, at least two decimals.
    static QString exact(const BigInt& units, int decimals, const QString& symbol)
    {
        QString digits = QString::fromStdString(units.str()).rightJustified(decimals + 1, QLatin1Char('0'));
        QString fraction = digits.right(decimals);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        return digits.left(digits.size() - decimals) + QLatin1Char('.') + fraction.leftJustified(2, QLatin1Char('0'))
            + QLatin1Char(' ') + symbol;
    }
    // The records tab lists a transfer of `moved` ("1.25 ETH") to `to`; with
    // `onRecord`, its row opens its detail, where `onRecord` runs. Back on the home.
    static void expectListed(JourneyApp& app, const QString& to, const QString& moved, const QString& shot,
        const std::function<void()>& onRecord = {})
    {
        ASSERT_TRUE(app.tap("walletHome.records")) << app.error().toStdString();
        const int row
            = app.waitForRow(QStringLiteral("transactionList.list"), [&](const QString& row, const QStringList&) {
                  return row.contains(to, Qt::CaseInsensitive) && row.contains(moved);
              });
        ASSERT_GE(row, 0) << app.error().toStdString();
        ASSERT_TRUE(app.shot(QStringLiteral("records-") + shot));
        if (onRecord) {
            // The list is made again whenever a record changes (a new block
            // counts a confirmation): the row is found again on the list
            // that shows when the tap comes.
            const auto opened = [&] {
                const int now = app.waitForRow(
                    QStringLiteral("transactionList.list"), [&](const QString& row, const QStringList&) {
                        return row.contains(to, Qt::CaseInsensitive) && row.contains(moved);
                    });
                return now >= 0 && app.tapRow(QStringLiteral("transactionList.list"), now);
            };
            ASSERT_TRUE(testsupport::runUntil(opened, JourneyApp::kWaitMs)) << app.error().toStdString();
            ASSERT_TRUE(app.waitFor("TranInfoPage")) << app.error().toStdString();
            onRecord();
            if (::testing::Test::HasFatalFailure())
                return;
            ASSERT_TRUE(app.tap("appBar.back")) << app.error().toStdString();
            ASSERT_TRUE(app.waitGone("TranInfoPage")) << app.error().toStdString();
        }
        ASSERT_TRUE(app.tap("walletMain.tab0")) << app.error().toStdString();
    }
    // A JSON body posted to a node of the world: its answer (empty when it did not answer).
    static QJsonObject post(const QString& url, const QJsonObject& body)
    {
        QNetworkAccessManager network;
        QNetworkRequest request { QUrl(url) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson()));
        if (!testsupport::runUntil([&] { return reply->isFinished(); }, 10000))
            return {};
        return QJsonDocument::fromJson(reply->readAll()).object();
    }
    QString nodeUrl(const char* server)
    {
        return world()
            .manifest()[QStringLiteral("servers")][QLatin1String(server)][QStringLiteral("addresses")][0]
            .toString();
    }
    // What the address holds on the world's Tron node, in sun.
    qint64 sunOf(const QString& address)
    {
        return qint64(post(nodeUrl("tron") + QStringLiteral("/wallet/getaccount"),
            { { "address", address }, { "visible", true } })[QStringLiteral("balance")]
                .toDouble());
    }
    // What the address holds on the world's Sui node, in MIST.
    qint64 mistOf(const QString& address)
    {
        const QJsonObject answer = post(nodeUrl("sui"),
            { { "jsonrpc", "2.0" }, { "id", 1 }, { "method", "suix_getBalance" },
                { "params", QJsonArray { address } } });
        return answer[QStringLiteral("result")][QStringLiteral("totalBalance")].toString().toLongLong();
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

    importDemoWallet(app);
    if (HasFatalFailure())
        return;
    // What the wallet holds is valued at the world's rates.
    EXPECT_TRUE(must(app.waitForText("walletHome.total", [](const QString& total) {
        return total.startsWith(QLatin1String("$ ")) && total.contains(QRegularExpression(QStringLiteral("[1-9]")));
    })));
    ASSERT_TRUE(app.shot("wallet-home"));

    // The add-token sheet's network picker opens above the sheet and returns to it, the form kept.
    ASSERT_TRUE(must(app.tap("walletHome.tokens")));
    ASSERT_TRUE(must(app.tap("tokenList.add")));
    ASSERT_TRUE(must(app.waitFor("addAsset.network")));
    const QString noNetwork = app.text("addAsset.networkText");
    ASSERT_TRUE(must(app.type("addAsset.name", QStringLiteral("Kept"))));
    ASSERT_TRUE(must(app.tap("addAsset.network")));
    ASSERT_TRUE(must(app.waitFor("selectChain.row0")));
    ASSERT_TRUE(app.shot("add-token-network"));
    ASSERT_TRUE(must(app.tap("selectChain.row0")));
    ASSERT_TRUE(must(app.waitForText("addAsset.networkText", [&](const QString& t) { return t != noNetwork; })));
    EXPECT_EQ(app.text("addAsset.name"), QStringLiteral("Kept"));
    ASSERT_TRUE(app.shot("add-token-picked"));
    // The world's USDT contract pasted all in lower case, as explorers write it: no checksum, a valid
    // address; the node's answer fills its precision and the token is added.
    const QString usdt = world()
                             .manifest()[QStringLiteral("servers")][QStringLiteral("evm")][QStringLiteral("addresses")]
                             .toArray()
                             .at(1)
                             .toString()
                             .toLower();
    ASSERT_FALSE(usdt.isEmpty());
    ASSERT_TRUE(must(app.type("addAsset.contract", usdt)));
    ASSERT_TRUE(must(app.waitForText("addAsset.precision", [](const QString& t) { return t == QLatin1String("6"); })));
    ASSERT_TRUE(must(app.tap("addAsset.add")));
    EXPECT_TRUE(app.waitGone("addAsset", 10000)) << "refused: " << app.text("toastText").toStdString();
    ASSERT_TRUE(app.shot("add-token-lower-case"));
    // The wallet already lists that token: the lower-case text is the same contract, not a second row.
    EXPECT_EQ(journeys::rowTexts(app, QStringLiteral("tokenList.list")).filter(QStringLiteral("USDT")).size(), 1)
        << journeys::rowTexts(app, QStringLiteral("tokenList.list")).join(QLatin1Char('|')).toStdString();
    if (app.find("addAsset").value("visible").toBool())
        ASSERT_TRUE(must(app.tap("sheet.close")));
    ASSERT_TRUE(must(app.waitGone("addAsset")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("walletHome.receive")));

    // Receive, by network: the code on the screen reads back as the address shown.
    openEvmReceive(app);
    if (HasFatalFailure())
        return;
    const QString shownAddress = app.text("receive.address");
    const QList<media::DecodedCode> codes = media::decodeQrCodes(areaOf(app.lastShot(), app.find("receive.qr")));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, shownAddress) << "the code holds the address alone";
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // Send 1.25 ETH on the local node from the transfer page; it is listed among the records.
    const QJsonObject own = world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("addresses")].toObject();
    const QString evmOwner = own[QStringLiteral("evm")].toString();
    const BigInt before = balanceOf(kRecipient);
    const BigInt ownerBefore = balanceOf(evmOwner);
    sendFromTransferPage(app, QStringLiteral("eth"), QStringLiteral("1.25"), kRecipient, QStringLiteral("eth"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(
        testsupport::runUntil([&] { return balanceOf(kRecipient) - before == BigInt("1250000000000000000"); }, 20000))
        << "1.25 ETH arrived on the node";
    // The world's node makes a block every second, as a chain does: twelve
    // of them later the record opened from the list is done, with the gas the node took.
    const BigInt gas = ownerBefore - balanceOf(evmOwner) - BigInt("1250000000000000000");
    expectListed(app, kRecipient, QStringLiteral("1.25 ETH"), QStringLiteral("eth"),
        [&] { expectDone(app, exact(gas, 18, QStringLiteral("ETH")), QStringLiteral("eth")); });
    if (HasFatalFailure())
        return;

    // Send 0.5 SOL on the local Solana runtime, its recent fees those of a busy network; it is listed too.
    // Typed as 1.5 and its first digit deleted, the field holds ".5": the confirmation names 0.5 SOL.
    solanaCall(QStringLiteral("test_setPriorityFees"), QJsonArray { QJsonValue(QJsonArray { 0, 1000 }) });
    const QString solanaOwner = own[QStringLiteral("solana")].toString();
    const qint64 lamportsBefore = lamportsOf(solanaOwner);
    sendFromTransferPage(app, QStringLiteral("sol"), QStringLiteral("1.5"), kSolanaRecipient, QStringLiteral("sol"),
        { QStringLiteral("Home"), QStringLiteral("Delete") }, QStringLiteral("0.5 SOL"), [&] {
            ASSERT_TRUE(testsupport::runUntil([&] { return lamportsOf(kSolanaRecipient) == 500'000'000; }, 20000));
            const qint64 fee = lamportsBefore - lamportsOf(solanaOwner) - 500'000'000;
            EXPECT_GT(fee, 5000) << "the priority fee is paid too";
            expectDone(app, exact(fee, 9, QStringLiteral("SOL")), QStringLiteral("sol"));
        });
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(testsupport::runUntil([&] { return lamportsOf(kSolanaRecipient) == 500'000'000; }, 20000))
        << "0.5 SOL arrived on the runtime";
    expectListed(app, kSolanaRecipient, QStringLiteral("0.50 SOL"), QStringLiteral("sol"));
    if (HasFatalFailure())
        return;

    // 1.5 TRX on the local Tron node, where a transfer on the free bandwidth burns nothing, and
    // 0.75 SUI on the local Sui node, which takes its gas less the storage rebate.
    struct NodeSend {
        const char* coin;
        const char* amount;
        QString owner, to;
        qint64 units;
        int decimals;
        const char* symbol;
        bool burns;
        std::function<qint64(const QString&)> held;
    };
    const NodeSend sends[] = {
        { "trx", "1.5", own[QStringLiteral("tron")].toString(), kTronRecipient, 1'500'000, 6, "TRX", false,
            [&](const QString& address) { return sunOf(address); } },
        { "sui", "0.75", own[QStringLiteral("sui")].toString(), kSuiRecipient, 750'000'000, 9, "SUI", true,
            [&](const QString& address) { return mistOf(address); } },
    };
    for (const NodeSend& send : sends) {
        const QString coin = QString::fromLatin1(send.coin);
        const qint64 ownerBefore = send.held(send.owner);
        sendFromTransferPage(app, coin, QString::fromLatin1(send.amount), send.to, coin, {}, {}, [&] {
            ASSERT_TRUE(testsupport::runUntil([&] { return send.held(send.to) == send.units; }, 20000)) << send.coin;
            const qint64 fee = ownerBefore - send.held(send.owner) - send.units;
            EXPECT_TRUE(send.burns ? fee > 0 : fee == 0) << send.coin << " fee " << fee;
            expectDone(app, exact(fee, send.decimals, QString::fromLatin1(send.symbol)), coin);
        });
        if (HasFatalFailure())
            return;
    }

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

TEST_F(WalletPagesJourney, EveryWalletSendsWithItsPasswordBeforeAndAfterARestart)
{
    if (!startLoggedIn(QStringLiteral("two-wallets")))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };

    // A new wallet, its EVM address given coins on the node.
    ASSERT_TRUE(must(app.tap("financeHeader.web3Tab")));
    journeys::createWallet(app, kPassword);
    if (HasFatalFailure())
        return;
    const QString created = app.text("walletHome.walletName");
    openEvmReceive(app);
    if (HasFatalFailure())
        return;
    const QString createdAddress = app.text("receive.address");
    ASSERT_TRUE(createdAddress.startsWith(QLatin1String("0x"))) << createdAddress.toStdString();
    journeys::evmNodeCall(world().manifest(), QStringLiteral("anvil_setBalance"),
        { createdAddress, QStringLiteral("0x8ac7230489e80000") });
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // The demo wallet imported as a second one, behind the password of the first.
    ASSERT_TRUE(must(app.tap("walletHome.wallet")));
    ASSERT_TRUE(must(app.tap("walletManager.add")));
    ASSERT_TRUE(must(app.tap("walletManager.add1")));
    ASSERT_TRUE(must(app.waitFor("importPage.secret")));
    const QString words = world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString();
    ASSERT_TRUE(must(app.type("importPage.secret", words)));
    ASSERT_TRUE(must(app.tap("importPage.confirm")));
    ASSERT_TRUE(must(app.waitFor("importPage.existingPassword")));
    ASSERT_TRUE(must(app.type("importPage.existingPassword", kPassword)));
    ASSERT_TRUE(must(app.tap("importPage.existingPassword.confirm")));
    ASSERT_TRUE(must(app.waitFor("walletManager.list")));
    ASSERT_TRUE(app.shot("imported"));
    const int importedRow = app.waitForRow(QStringLiteral("walletManager.list"),
        [&](const QString& text, const QStringList&) { return !text.startsWith(created); });
    ASSERT_GE(importedRow, 0) << app.error().toStdString();
    const QString imported = journeys::rowTexts(app, QStringLiteral("walletManager.list"))
                                 .value(importedRow)
                                 .section(QStringLiteral("  ✎"), 0, 0);
    ASSERT_FALSE(imported.isEmpty());
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletManager.list"), importedRow)));
    ASSERT_TRUE(must(app.waitForText("walletHome.walletName", [&](const QString& t) { return t == imported; })));

    // Each wallet sends with the one password, before a restart and after it.
    BigInt expected = balanceOf(kRecipient);
    const auto sendFromBoth = [&](JourneyApp& program, const QString& round) {
        switchWallet(program, imported, round + QStringLiteral("-imported"));
        if (::testing::Test::HasFatalFailure())
            return;
        sendFromTransferPage(program, QStringLiteral("eth"), QStringLiteral("0.25"), kRecipient, round + "-imported");
        if (::testing::Test::HasFatalFailure())
            return;
        switchWallet(program, created, round + QStringLiteral("-created"));
        if (::testing::Test::HasFatalFailure())
            return;
        sendFromTransferPage(program, QStringLiteral("eth"), QStringLiteral("0.5"), kRecipient, round + "-created");
        if (::testing::Test::HasFatalFailure())
            return;
        expected += BigInt("750000000000000000");
        EXPECT_TRUE(testsupport::runUntil([&] { return balanceOf(kRecipient) == expected; }, 20000))
            << "both transfers of the " << round.toStdString() << " round arrived on the node";
    };
    sendFromBoth(app, QStringLiteral("first"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(must(app.stop()));

    JourneyApp& again = launch(QStringLiteral("two-wallets-again"));
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("financeHeader")) << again.error().toStdString();
    ASSERT_TRUE(again.tap("financeHeader.web3Tab")) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("walletHome.receive")) << again.error().toStdString();
    sendFromBoth(again, QStringLiteral("again"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(again.stop());
}

// The bridge's route on the local world is a swap of the world's USDT on its
// EVM network, traded while the home shows Solana only: both tokens from the
// coin picker, a quote, the confirm, the approval and the deposit signed and
// sent on the local node, the order paid out by the bridge (less its fee) and
// listed in the history, the approval and the deposit among the wallet's
// records with the node's fees, and at the next start the deposit's hash in
// the history opening the network's explorer at that hash.
TEST_F(WalletPagesJourney, TheBridgeSwapsUsdtOnTheLocalNetworkFromQuoteToHistory)
{
    if (!startLoggedIn(QStringLiteral("bridge")))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    const QJsonObject manifest = world().manifest();
    const QString owner
        = manifest[QStringLiteral("demoWallet")][QStringLiteral("addresses")][QStringLiteral("evm")].toString();
    const QJsonArray evm
        = manifest[QStringLiteral("servers")][QStringLiteral("evm")][QStringLiteral("addresses")].toArray();
    const QString token = evm.at(1).toString();
    const QString contract = evm.at(2).toString();
    ASSERT_FALSE(owner.isEmpty() || token.isEmpty() || contract.isEmpty());
    // balanceOf(holder) of the world's USDT, in its 6-decimal unit.
    const auto usdtOf = [&](const QString& holder) {
        const QString data
            = QStringLiteral("0x70a08231") + holder.mid(2).toLower().rightJustified(64, QLatin1Char('0'));
        const QString answer = journeys::evmNodeCall(manifest, QStringLiteral("eth_call"),
            { QJsonObject { { "to", token }, { "data", data } }, QStringLiteral("latest") })
                                   .toString();
        return BigInt(answer.toStdString());
    };
    const BigInt ownerBefore = usdtOf(owner);
    const BigInt bridgeBefore = usdtOf(contract);
    ASSERT_GT(ownerBefore, 0);

    importDemoWallet(app);
    if (HasFatalFailure())
        return;
    // The home shows Solana only; the trade tab still trades what the wallet holds on the EVM network.
    pickWalletNetwork(app, QStringLiteral("Solana"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(must(app.tap("walletMain.tab1")));
    ASSERT_TRUE(must(app.waitFor("bridge.sourceToken")));
    // The routes read (the page's veil gone): the main button asks for an amount.
    ASSERT_TRUE(
        must(app.waitForText("bridge.submit", [](const QString& t) { return t == QStringLiteral("请输入数量"); })));
    const auto shownUsdt = [&] {
        const QString shown = app.text(QStringLiteral("bridge.balance"));
        return shown.endsWith(QLatin1String(" USDT")) ? shown.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(','))
                                                      : QString();
    };
    EXPECT_TRUE(testsupport::runUntil([&] { return shownUsdt().toDouble() > 0; }, JourneyApp::kWaitMs));
    EXPECT_EQ(shownUsdt().toDouble(), double(ownerBefore) / 1e6)
        << "shown " << app.text(QStringLiteral("bridge.balance")).toStdString() << ", the node holds " << ownerBefore;
    ASSERT_TRUE(app.shot("bridge"));
    // Each side's token from the coin picker.
    const auto pick = [&](const char* side, const QString& coin, const QString& shot) {
        ASSERT_TRUE(must(app.tap(QLatin1String(side))));
        const int row = app.waitForRow(QStringLiteral("selectCoin.list"),
            [&](const QString& text, const QStringList&) { return text.startsWith(coin); });
        ASSERT_GE(row, 0) << app.error().toStdString();
        ASSERT_TRUE(app.shot(QStringLiteral("pick-") + shot));
        ASSERT_TRUE(must(app.tapRow(QStringLiteral("selectCoin.list"), row)));
        ASSERT_TRUE(must(app.waitGone("selectCoin.list")));
        ASSERT_TRUE(must(app.waitForText(QLatin1String(side), [&](const QString& t) { return t.startsWith(coin); })))
            << "the side shows the picked coin";
    };
    pick("bridge.sourceToken", QStringLiteral("USDT"), QStringLiteral("source"));
    if (HasFatalFailure())
        return;
    // The bridge pays USDT only: the network's own coin as the target is no swap it offers, nothing is quoted in it.
    pick("bridge.targetToken", QStringLiteral("ETH"), QStringLiteral("target-coin"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(must(app.type("bridge.amount", QStringLiteral("12"))));
    ASSERT_TRUE(
        must(app.waitForText("bridge.submit", [](const QString& t) { return t == QStringLiteral("不可兑换"); })));
    EXPECT_FALSE(app.find(QStringLiteral("bridge.submit"))[QStringLiteral("enabled")].toBool());
    EXPECT_EQ(app.text(QStringLiteral("bridge.expected")), QStringLiteral("0")) << "no amount of ETH is promised";
    ASSERT_TRUE(app.shot("refused-coin"));
    pick("bridge.targetToken", QStringLiteral("USDT"), QStringLiteral("target"));
    if (HasFatalFailure())
        return;

    // The quote: the route's fee off the amount, and the approval and the deposit estimated on the node.
    ASSERT_TRUE(must(app.waitForText("bridge.expected", [](const QString& t) { return t == QLatin1String("11"); })));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return app.text(QStringLiteral("value"), QStringLiteral("bridge.estimate.签名次数")) == "2"; },
        JourneyApp::kWaitMs))
        << "the allowance is short, so the approval is a second signature: " << app.error().toStdString();
    ASSERT_TRUE(
        must(app.waitForText("bridge.submit", [](const QString& t) { return t == QStringLiteral("立即兑换"); })));
    ASSERT_TRUE(app.shot("quoted"));
    // "0.000155 ETH": what the approval and the deposit are expected to cost.
    const auto coinsOf = [](const QString& shown) {
        const QString number = shown.section(QLatin1Char(' '), 0, 0);
        return shown.endsWith(QLatin1String(" ETH")) ? number.toDouble() : 0.0;
    };
    const double quotedGas = coinsOf(app.text(QStringLiteral("value"), QStringLiteral("bridge.estimate.预估 Gas 费")));
    const double quotedApproval = coinsOf(app.text(QStringLiteral("value"), QStringLiteral("bridge.estimate.授权")));
    EXPECT_GT(quotedApproval, 0) << "the approval's cost is quoted";
    EXPECT_GT(quotedGas, quotedApproval) << "the gas quoted holds the deposit's too";
    const BigInt ethBefore = balanceOf(owner);

    // The confirm, then the order is followed until the bridge has paid it out.
    ASSERT_TRUE(must(app.tap("bridge.submit")));
    ASSERT_TRUE(must(app.waitFor("bridge.confirm.ok")));
    ASSERT_TRUE(app.shot("confirm"));
    ASSERT_TRUE(must(app.tap("bridge.confirm.ok")));
    // In the words the history gives an order's state, not the bridge's own word.
    ASSERT_TRUE(must(app.waitForText(
        "bridge.status", [](const QString& t) { return t == QStringLiteral("跨链状态: 成功"); }, 60000)));
    ASSERT_TRUE(app.shot("done"));
    // The deposit's hash: the last one the page sent.
    const QString deposit = app.text(QStringLiteral("bridge.hash")).section(QStringLiteral(": "), 1).trimmed();
    ASSERT_TRUE(deposit.startsWith(QLatin1String("0x"))) << deposit.toStdString();
    // The page's own side follows the wallet's refreshed balance.
    EXPECT_TRUE(must(
        app.waitForText("bridge.balance", [](const QString& t) { return t.startsWith(QLatin1String("899999")); })));
    ASSERT_TRUE(app.shot("balance-after"));
    EXPECT_EQ(usdtOf(contract) - bridgeBefore, BigInt(12000000)) << "the deposit holds the whole amount";
    EXPECT_EQ(ownerBefore - usdtOf(owner), BigInt(1000000)) << "12 USDT out, 11 back: the route's fee of 1";
    // The gas the node took for both transactions is about what was quoted
    // (an estimate: the gas price moves, and the deposit is counted before its approval).
    const double paidGas = double(ethBefore - balanceOf(owner)) / 1e18;
    EXPECT_GT(paidGas, 0);
    EXPECT_TRUE(quotedGas > paidGas / 2 && quotedGas < paidGas * 2)
        << "quoted " << quotedGas << " ETH, paid " << paidGas << " ETH";

    // The history lists the order as done.
    ASSERT_TRUE(must(app.tap("bridge.history")));
    const int order = app.waitForRow(QStringLiteral("bridgeHistory.list"), [](const QString& text, const QStringList&) {
        return text.contains(QStringLiteral("成功")) && text.contains(QLatin1String("12"));
    });
    ASSERT_GE(order, 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("history"));

    // The wallet home holds what the node holds: the fee less.
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitGone("bridgeHistory.list")));
    ASSERT_TRUE(must(app.tap("walletMain.tab0")));
    pickWalletNetwork(app, QStringLiteral("全部"));
    if (HasFatalFailure())
        return;
    const int held = app.waitForRow(QStringLiteral("walletHome.assets"), [](const QString& text, const QStringList&) {
        return text.contains(QLatin1String("USD"))
            && QString(text).remove(QLatin1Char(',')).contains(QLatin1String("899999"));
    });
    EXPECT_GE(held, 0) << journeys::rowTexts(app, QStringLiteral("walletHome.assets")).join(" / ").toStdString();
    ASSERT_TRUE(app.shot("home-after"));

    // The records hold the swap's two transactions as the node holds them:
    // the approval, a call to the token, and the deposit of 12 USDT to the
    // bridge; each opens its detail, which ends done with the fee the node charged.
    const auto doneWithNodesFee = [&](const QString& shot) {
        const QString hash = app.text(QStringLiteral("tranInfo.row5.value")).remove(QChar(0x200B));
        ASSERT_TRUE(hash.startsWith(QLatin1String("0x"))) << hash.toStdString();
        const BigInt fee = journeys::evmFeeOf(manifest, hash);
        ASSERT_GT(fee, 0) << "the node holds " << hash.toStdString();
        expectDone(app, exact(fee, 18, QStringLiteral("ETH")), shot);
    };
    expectListed(app, contract, QStringLiteral("12"), QStringLiteral("deposit"),
        [&] { doneWithNodesFee(QStringLiteral("deposit")); });
    if (HasFatalFailure())
        return;
    // The approval is a call of the token's contract, not a transfer of no ETH.
    expectListed(app, token, QStringLiteral("合约调用"), QStringLiteral("approval"), [&] {
        EXPECT_TRUE(app.text(QStringLiteral("tranInfo.subtitle")).startsWith(QStringLiteral("合约调用")))
            << app.text(QStringLiteral("tranInfo.subtitle")).toStdString();
        doneWithNodesFee(QStringLiteral("approval"));
    });
    if (HasFatalFailure())
        return;
    // The payout the bridge sent is there too, as received.
    expectListed(app, evm.at(3).toString(), QStringLiteral("11"), QStringLiteral("payout"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(app.stop());

    // The next start, on a display whose system browser notes what it is
    // asked to open: the deposit's hash in the history opens the network's
    // explorer (as the wallet back end's chain table names it) at that hash.
    journeys::PrivateDisplay display;
    QString why;
    const QString screen = display.start(&why);
    ASSERT_FALSE(screen.isEmpty()) << why.toStdString();
    QTemporaryDir browserDir;
    ASSERT_TRUE(browserDir.isValid());
    const QString opened = browserDir.filePath(QStringLiteral("opened"));
    const QString browser = browserDir.filePath(QStringLiteral("xdg-open"));
    {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(opened).toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    JourneyApp again(QStringLiteral("bridge-explorer"), world().configPath(), home_.path());
    again.setDisplay(screen);
    again.setEnvironment(QStringLiteral("PATH"), browserDir.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    again.setEnvironment(QStringLiteral("DEFAULT_BROWSER"), browser);
    again.setEnvironment(QStringLiteral("BROWSER"), browser);
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("financeHeader.web3Tab")) << again.error().toStdString();
    ASSERT_TRUE(again.tap("financeHeader.web3Tab")) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("walletMain.tab1")) << again.error().toStdString();
    ASSERT_TRUE(again.tap("walletMain.tab1")) << again.error().toStdString();
    // The routes read (the page's veil gone): the main button asks for an amount.
    ASSERT_TRUE(again.waitForText("bridge.submit", [](const QString& t) { return t == QStringLiteral("请输入数量"); }))
        << again.error().toStdString();
    ASSERT_TRUE(again.tap("bridge.history")) << again.error().toStdString();
    const int listed
        = again.waitForRow(QStringLiteral("bridgeHistory.list"), [](const QString& text, const QStringList& parts) {
              return text.contains(QLatin1String("12")) && parts.contains(QStringLiteral("sourceHash"));
          });
    ASSERT_GE(listed, 0) << again.error().toStdString();
    ASSERT_TRUE(again.tapRow(QStringLiteral("bridgeHistory.list"), listed, QStringLiteral("sourceHash")))
        << again.error().toStdString();
    EXPECT_TRUE(testsupport::runUntil([&] { return QFile::exists(opened); }, JourneyApp::kWaitMs))
        << "nothing was opened; the program said:\n"
        << again.output().right(3000).toStdString();
    ASSERT_TRUE(again.shot("explorer"));
    const QString explorer
        = manifest[QStringLiteral("servers")][QStringLiteral("wallet")][QStringLiteral("addresses")][0].toString()
        + QStringLiteral("/scan");
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(opened)).trimmed().toStdString(),
        (explorer + QStringLiteral("/tx/") + deposit).toStdString());
    EXPECT_TRUE(again.stop());
}

// Coins sent to a new wallet from outside on each of its four chains (by
// another device holding the demo wallet's words) are in its records as
// received, each with its amount and coin, once the home has read the chains.
TEST_F(WalletPagesJourney, CoinsReceivedOnEveryChainAreOnTheHomeAndThoseOfTheEvmAndTronChainsInTheRecords)
{
    if (!startLoggedIn(QStringLiteral("received-everywhere")))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    ASSERT_TRUE(must(app.tap("financeHeader.web3Tab")));
    journeys::createWallet(app, kPassword);
    if (HasFatalFailure())
        return;
    struct Receipt {
        const char* chain; // as the world's manifest names it
        const char* row; // how its row starts on the receive page
        quint64 amount;
        const char* shown;
        const char* symbol;
        // The records list what the back end lists of the EVM and Tron
        // chains; a Solana or Sui address's refresh reads its balances only.
        bool listed;
        QString address = {};
    };
    Receipt receipts[] = {
        { "evm", "Local EVM", 100000000000000000, "0.1", "ETH", true },
        { "tron", "Tron", 1000000, "1", "TRX", true },
        { "solana", "Solana", 200000000, "0.2", "SOL", false },
        { "sui", "Sui", 300000000, "0.3", "SUI", false },
    };
    for (Receipt& r : receipts) {
        r.address = receiveAddress(app, QLatin1String(r.row));
        ASSERT_FALSE(r.address.isEmpty()) << r.chain << ": " << app.error().toStdString();
    }
    const QJsonObject demo = world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("addresses")].toObject();
    for (const Receipt& r : receipts) {
        const QString chain = QLatin1String(r.chain);
        const QString node = nodeUrl(r.chain);
        QString why;
        const QString id
            = world::sendFromDemoWallet({ chain, node, demo[chain].toString() }, r.address, r.amount, &why);
        ASSERT_FALSE(id.isEmpty()) << r.chain << ": " << why.toStdString();
        ASSERT_TRUE(testsupport::runUntil([&] { return !world::receiptOf(chain, node, id).isEmpty(); }, 20000))
            << r.chain;
        EXPECT_EQ(world::balanceOf(chain, node, r.address), QString::number(r.amount)) << r.chain;
    }

    // A look at a coin's page and back: the home reads the chains again.
    const int first
        = app.waitForRow(QStringLiteral("walletHome.assets"), [](const QString&, const QStringList&) { return true; });
    ASSERT_GE(first, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletHome.assets"), first)));
    ASSERT_TRUE(must(app.waitFor("mutilCoin")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitGone("mutilCoin")));
    // Once the home shows every coin received, the chains have been read.
    for (const Receipt& r : receipts)
        EXPECT_GE(app.waitForRow(QStringLiteral("walletHome.assets"),
                      [&](const QString& text, const QStringList&) {
                          return text.section(QLatin1Char('\n'), 0, 0) == QLatin1String(r.symbol)
                              && text.section(QLatin1Char('\n'), 2, 2).toDouble()
                              == QString::fromLatin1(r.shown).toDouble();
                      }),
            0)
            << r.symbol << " on the home: "
            << journeys::rowTexts(app, QStringLiteral("walletHome.assets")).join(" / ").toStdString();
    ASSERT_TRUE(app.shot("home-received"));

    ASSERT_TRUE(must(app.tap("walletHome.records")));
    // "+ 0.20 SOL": received, its amount and its coin.
    const auto receiptRow = [&](const Receipt& r, const QString& text) {
        const QString from = demo[QLatin1String(r.chain)].toString();
        const QStringList lines = QString(text).remove(QChar(0x200B)).split(QLatin1Char('\n'));
        const auto amount = std::find_if(
            lines.cbegin(), lines.cend(), [](const QString& line) { return line.startsWith(QLatin1String("+ ")); });
        return lines.value(0) == QStringLiteral("收款") && amount != lines.cend()
            && amount->section(QLatin1Char(' '), 1, 1).toDouble() == QString::fromLatin1(r.shown).toDouble()
            && amount->section(QLatin1Char(' '), 2, 2) == QLatin1String(r.symbol)
            && text.contains(from, Qt::CaseInsensitive);
    };
    for (const Receipt& r : receipts) {
        if (!r.listed)
            continue;
        const int row = app.waitForRow(QStringLiteral("transactionList.list"),
            [&](const QString& text, const QStringList&) { return receiptRow(r, text); });
        EXPECT_GE(row, 0) << "no receipt of " << r.shown << " " << r.symbol << " among "
                          << journeys::rowTexts(app, QStringLiteral("transactionList.list")).join(" / ").toStdString();
    }
    const QStringList rows = journeys::rowTexts(app, QStringLiteral("transactionList.list"));
    for (const Receipt& r : receipts)
        if (!r.listed)
            EXPECT_TRUE(
                std::none_of(rows.cbegin(), rows.cend(), [&](const QString& text) { return receiptRow(r, text); }))
                << r.symbol << " is listed: " << rows.join(" / ").toStdString();
    ASSERT_TRUE(app.shot("records-received"));
    EXPECT_TRUE(app.stop());
}

// A world that keeps its chains: a person who quits (the app and the world)
// and comes back finds the coins where they left them.
using KeptChainsJourney = journeys::OnKeptWorld<WalletPagesJourney>;

// A send, then the app and the world quit and start again on the same
// folders, and a second send: the node holds both (the first with its
// receipt), the home shows what the wallet holds after both, and the records
// list both, the first still done with the fee the node charged.
TEST_F(KeptChainsJourney, BothSendsAroundARestartOfTheWorldAreOnTheNodeAndInTheRecords)
{
    if (!startLoggedIn(QStringLiteral("kept-chains")))
        return;
    JourneyApp& app = *app_;
    importDemoWallet(app);
    if (HasFatalFailure())
        return;
    const QString owner
        = world()
              .manifest()[QStringLiteral("demoWallet")][QStringLiteral("addresses")][QStringLiteral("evm")]
              .toString();
    const BigInt start = balanceOf(kRecipient);
    QString firstHash;
    sendFromTransferPage(app, QStringLiteral("eth"), QStringLiteral("0.25"), kRecipient, QStringLiteral("before"), {},
        {}, [&] { firstHash = app.text(QStringLiteral("tranInfo.row5.value")).remove(QChar(0x200B)); });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(firstHash.startsWith(QLatin1String("0x"))) << firstHash.toStdString();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return balanceOf(kRecipient) == start + BigInt("250000000000000000"); }, 20000));
    const BigInt left = balanceOf(owner);
    ASSERT_TRUE(app.stop());

    renewWorld();
    ASSERT_TRUE(world().error().isEmpty()) << world().error().toStdString();
    EXPECT_EQ(balanceOf(owner), left) << "the world funds the demo wallet only once";
    ASSERT_GT(journeys::evmFeeOf(world().manifest(), firstHash), 0) << "the node holds the first send's receipt";

    JourneyApp& again = launch(QStringLiteral("kept-chains-again"));
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("financeHeader")) << again.error().toStdString();
    ASSERT_TRUE(again.tap("financeHeader.web3Tab")) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("walletHome.receive")) << again.error().toStdString();
    sendFromTransferPage(again, QStringLiteral("eth"), QStringLiteral("0.5"), kRecipient, QStringLiteral("after"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(
        testsupport::runUntil([&] { return balanceOf(kRecipient) == start + BigInt("750000000000000000"); }, 20000))
        << "both sends are on the node";

    const QJsonObject manifest = world().manifest();
    expectListed(again, kRecipient, QStringLiteral("0.25"), QStringLiteral("first"), [&] {
        expectDone(
            again, exact(journeys::evmFeeOf(manifest, firstHash), 18, QStringLiteral("ETH")), QStringLiteral("first"));
    });
    if (HasFatalFailure())
        return;
    expectListed(again, kRecipient, QStringLiteral("0.5"), QStringLiteral("second"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(again.stop());
}
