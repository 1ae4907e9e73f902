// WalletConnect through the real program: the demo wallet's camera reads a
// dapp's connection code, the WalletConnect page asks the user to approve
// the dapp, and the dapp's requests are confirmed and answered. Version 2
// with the public dapp client on the loopback relay (a signature the dapp
// verifies and a transaction the local EVM node mines), version 1 with the
// test playing the dapp on the loopback bridge.
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "WcBridgeFake.h"
#include "WcNodeDapp.h"
#include "WcRelayFake.h"
#include "dapp/walletconnect/WCCipher.h"
#include "harness/LocalWorldTest.h"
#include "harness/TestSupport.h"
#include "media/QrCode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <memory>

using journeys::JourneyApp;

namespace {

const QString kPassword = QStringLiteral("123456");
const QString kKey = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0");
const QString kRecipient = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The confirmation of a dapp request: the dapp sheet, or the two-button
// alert where the sheets are not built in; empty when neither comes.
QString confirmationOf(JourneyApp& app)
{
    for (int round = 0; round < 60; ++round) {
        for (const char* name : { "dappDialog.confirm", "alert2.first" }) {
            if (app.waitFor(QLatin1String(name), 500))
                return QLatin1String(name);
        }
    }
    return {};
}

class WalletConnectJourney : public testsupport::LocalWorldTest {
protected:
    void TearDown() override
    {
        if (!app_)
            return;
        EXPECT_EQ(app_->outsideAttempts(), QStringList()) << "what the program tried to reach off loopback";
        if (HasFailure())
            std::cerr << "The program said:\n" << app_->output().right(6000).toStdString() << std::endl;
    }

    // The program on the world, its camera showing the code of `uri` and its
    // WalletConnect relay `relay`; logged in, the demo wallet imported, and
    // the wallet's scanner opened on the code.
    JourneyApp* scanInWallet(const QString& journey, const QString& uri, const QUrl& relay = {})
    {
        const QString picture = home_.filePath(QStringLiteral("walletconnect.png"));
        if (!media::makeQrImage(uri, 400).save(picture))
            return nullptr;
        QJsonObject config = QJsonDocument::fromJson(testsupport::readFile(world().configPath())).object();
        config.insert(QStringLiteral("media.cameraFile"), picture);
        if (!relay.isEmpty()) {
            config.insert(QStringLiteral("walletConnect.relayUrl"), relay.toString());
            config.insert(QStringLiteral("walletConnect.projectId"), QStringLiteral("loopback"));
        }
        const QString configPath = home_.filePath(QStringLiteral("walletconnect-config.json"));
        testsupport::writeFile(configPath, QJsonDocument(config).toJson());
        app_ = std::make_unique<JourneyApp>(journey, configPath, home_.path());
        JourneyApp& app = *app_;
        [&] {
            const auto must = [&](bool done) {
                return done ? ::testing::AssertionSuccess()
                            : ::testing::AssertionFailure() << app.error().toStdString();
            };
            ASSERT_TRUE(must(app.start()));
            ASSERT_TRUE(must(app.waitFor("onboarding.skipButton")));
            ASSERT_TRUE(must(app.tap("onboarding.skipButton")));
            ASSERT_TRUE(must(app.waitFor("login.emailField")));
            ASSERT_TRUE(must(app.type("login.emailField", QStringLiteral("demo@tolvana.app"))));
            ASSERT_TRUE(must(app.tap("login.sendCodeButton")));
            ASSERT_TRUE(must(app.type("login.codeField", QStringLiteral("123456"))));
            ASSERT_TRUE(must(app.tap("login.loginButton")));
            ASSERT_TRUE(must(app.waitFor("financeHeader")));
            ASSERT_TRUE(must(app.tap("financeHeader.web3Tab")));
            ASSERT_TRUE(must(app.waitFor("intro.import")));
            ASSERT_TRUE(must(app.tap("intro.import")));
            ASSERT_TRUE(must(app.waitFor("importPage.secret")));
            const QString words
                = world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString();
            ASSERT_FALSE(words.isEmpty());
            ASSERT_TRUE(must(app.type("importPage.secret", words)));
            ASSERT_TRUE(must(app.type("importPage.password", kPassword)));
            ASSERT_TRUE(must(app.type("importPage.repeat", kPassword)));
            ASSERT_TRUE(must(app.tap("importPage.confirm")));
            ASSERT_TRUE(must(app.waitFor("walletHome.scan")));
            ASSERT_TRUE(must(app.tap("walletHome.scan")));
        }();
        return ::testing::Test::HasFatalFailure() ? nullptr : &app;
    }

    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
};

TEST_F(WalletConnectJourney, TheDappClientIsApprovedSignedForAndSendsATransaction)
{
    WcRelayFake relay;
    ASSERT_TRUE(relay.listen());
    WcNodeDapp dapp;
    QString error;
    ASSERT_TRUE(dapp.start(relay.url(), error)) << error.toStdString();
    dapp.send({ { "cmd", "connect" } });
    const std::optional<QJsonObject> uri = dapp.next("uri");
    ASSERT_TRUE(uri && uri->contains("uri")) << dapp.errors().toStdString();

    JourneyApp* started = scanInWallet(QStringLiteral("walletconnect2"), uri->value("uri").toString(), relay.url());
    if (!started)
        return;
    JourneyApp& app = *started;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };

    // The session dialog names the dapp and where it comes from; approved.
    ASSERT_TRUE(must(app.waitFor("alert2.first")));
    ASSERT_TRUE(app.shot("walletconnect-session"));
    ASSERT_TRUE(must(app.tap("alert2.first")));
    const std::optional<QJsonObject> approved = dapp.next("approved");
    ASSERT_TRUE(approved && approved->contains("approved"));
    const QJsonArray accounts
        = approved->value("approved").toObject().value("eip155").toObject().value("accounts").toArray();
    ASSERT_EQ(accounts.size(), 1);
    const QStringList caip10 = accounts.first().toString().split(QLatin1Char(':'));
    ASSERT_EQ(caip10.size(), 3);
    ASSERT_TRUE(must(app.waitForText("walletConnect.name", [](const QString& t) { return t == "Loopback Dapp"; })));
    ASSERT_TRUE(
        must(app.waitForText("walletConnect.url", [](const QString& t) { return t == "https://dapp.example"; })));
    ASSERT_TRUE(app.shot("walletconnect-page"));

    // A message signature the dapp verifies.
    dapp.send({ { "cmd", "request" }, { "method", "personal_sign" },
        { "params", QJsonArray { "0x48656c6c6f2c20646170702e", "$account" } } });
    QString confirm = confirmationOf(app);
    ASSERT_FALSE(confirm.isEmpty());
    ASSERT_TRUE(app.shot("walletconnect-sign"));
    EXPECT_EQ(app.text("dappDialog.text"), QStringLiteral("Hello, dapp.")) << "the message reads as its text";
    ASSERT_TRUE(must(app.tap(confirm)));
    const std::optional<QJsonObject> signature = dapp.next("result");
    ASSERT_TRUE(signature && signature->contains("result"));
    EXPECT_TRUE(signature->value("verified").toBool());

    // A message that is no text is refused as invalid, and the person sees no sheet for it.
    dapp.send({ { "cmd", "request" }, { "method", "personal_sign" },
        { "params", QJsonArray { QJsonObject { { "a", 1 } }, "$account" } } });
    const std::optional<QJsonObject> refused = dapp.next("error");
    ASSERT_TRUE(refused && refused->contains("error")) << (refused ? compact(*refused).toStdString() : "nothing");
    EXPECT_EQ(refused->value("error").toObject().value("code").toInt(), -32602);
    EXPECT_FALSE(app.waitFor("dappDialog.confirm", 0)) << "a sheet for a message the wallet cannot sign";

    // A transfer the local node mines once confirmed.
    dapp.send({ { "cmd", "request" }, { "method", "eth_sendTransaction" },
        { "params",
            QJsonArray {
                QJsonObject { { "from", "$account" }, { "to", kRecipient }, { "value", "0x2386f26fc10000" } } } } });
    confirm = confirmationOf(app);
    ASSERT_FALSE(confirm.isEmpty());
    ASSERT_TRUE(app.shot("walletconnect-send"));
    ASSERT_TRUE(must(app.tap(confirm)));
    const std::optional<QJsonObject> sent = dapp.next("result");
    ASSERT_TRUE(sent && sent->contains("result")) << (sent ? compact(*sent).toStdString() : "nothing");
    const QString hash = sent->value("result").toString();
    ASSERT_TRUE(hash.startsWith("0x"));
    QJsonValue receipt;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            receipt = journeys::evmNodeCall(world().manifest(), QStringLiteral("eth_getTransactionReceipt"), { hash });
            return receipt.isObject();
        },
        30000));
    EXPECT_EQ(receipt.toObject().value("status").toString(), QStringLiteral("0x1"));
    EXPECT_EQ(receipt.toObject().value("from").toString().toLower(), caip10[2].toLower());

    // Disconnecting tells the dapp and leaves the page.
    ASSERT_TRUE(must(app.tap("walletConnect.disconnect")));
    const std::optional<QJsonObject> deleted = dapp.next("deleted");
    ASSERT_TRUE(deleted && deleted->contains("deleted"));
    ASSERT_TRUE(must(app.waitGone("walletConnect.disconnect")));
}

TEST_F(WalletConnectJourney, AVersionOneDappIsApprovedAndGetsItsSignature)
{
    WcBridgeFake bridge;
    ASSERT_TRUE(bridge.listen());
    // The dapp: subscribed to its own id, its session request waiting on the bridge.
    const QString dappId = QStringLiteral("journey-dapp");
    QWebSocket dapp;
    QList<QJsonObject> received;
    QObject::connect(&dapp, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        const QJsonObject payload = QJsonDocument::fromJson(frame.value("payload").toString().toUtf8()).object();
        received << QJsonDocument::fromJson(WCCipher::decrypt(payload, kKey).toUtf8()).object();
    });
    dapp.open(bridge.url());
    ASSERT_TRUE(testsupport::runUntil([&] { return dapp.state() == QAbstractSocket::ConnectedState; }));
    dapp.sendTextMessage(compact({ { "topic", dappId }, { "type", "sub" }, { "payload", "" } }));
    const auto publish = [&](const QString& topic, const QJsonObject& body) {
        dapp.sendTextMessage(compact({ { "topic", topic }, { "type", "pub" }, { "silent", true },
            { "payload", compact(WCCipher::encrypt(compact(body), kKey)) } }));
    };
    publish(QStringLiteral("journey-handshake"),
        { { "id", 1 }, { "jsonrpc", "2.0" }, { "method", "wc_sessionRequest" },
            { "params",
                QJsonArray { QJsonObject { { "peerId", dappId }, { "chainId", 56 },
                    { "peerMeta",
                        QJsonObject { { "name", "Loopback Swap" }, { "url", "https://swap.example" },
                            { "description", "a dapp of the journey" }, { "icons", QJsonArray {} } } } } } } });
    const QString uri = QStringLiteral("wc:journey-handshake@1?bridge=%1&key=%2")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(bridge.url().toString())), kKey);

    JourneyApp* started = scanInWallet(QStringLiteral("walletconnect1"), uri);
    if (!started)
        return;
    JourneyApp& app = *started;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    ASSERT_TRUE(must(app.waitFor("alert2.first")));
    ASSERT_TRUE(must(app.tap("alert2.first")));
    ASSERT_TRUE(testsupport::runUntil([&] { return !received.isEmpty(); }, 30000));
    const QJsonObject session = received[0].value("result").toObject();
    EXPECT_TRUE(session.value("approved").toBool());
    ASSERT_EQ(session.value("accounts").toArray().size(), 1);
    const QString account = session.value("accounts").toArray().first().toString();
    const QString walletId = session.value("peerId").toString();
    ASSERT_FALSE(walletId.isEmpty());
    ASSERT_TRUE(must(app.waitForText("walletConnect.name", [](const QString& t) { return t == "Loopback Swap"; })));
    ASSERT_TRUE(must(app.waitForText("walletConnect.signed", [](const QString& t) { return t == "0"; })));

    publish(walletId,
        { { "id", 2 }, { "jsonrpc", "2.0" }, { "method", "personal_sign" },
            { "params", QJsonArray { "0x48656c6c6f", account } } });
    const QString confirm = confirmationOf(app);
    ASSERT_FALSE(confirm.isEmpty());
    ASSERT_TRUE(must(app.tap(confirm)));
    ASSERT_TRUE(testsupport::runUntil([&] { return received.size() >= 2; }, 30000));
    EXPECT_EQ(received[1].value("id").toInteger(), 2);
    EXPECT_EQ(received[1].value("result").toString().size(), 2 + 130) << "a 65-byte signature";
    ASSERT_TRUE(must(app.waitForText("walletConnect.signed", [](const QString& t) { return t == "1"; })));
    ASSERT_TRUE(app.shot("walletconnect-signed"));

    ASSERT_TRUE(must(app.tap("walletConnect.disconnect")));
    ASSERT_TRUE(testsupport::runUntil([&] { return received.size() >= 3; }, 30000));
    EXPECT_FALSE(received[2].value("result").toObject().value("approved").toBool());
    ASSERT_TRUE(must(app.waitGone("walletConnect.disconnect")));
}

// The home's scanner reads a payment link: the transfer page gets the
// address cut out of it, and the transfer goes to that address.
TEST_F(WalletConnectJourney, APaymentLinkScannedOnTheHomeSendsToItsAddress)
{
    const QString to = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");
    JourneyApp* started = scanInWallet(QStringLiteral("scan-payment-link"),
        QStringLiteral("ethereum:") + to + QStringLiteral("?value=1000000000000000000"));
    if (!started)
        return;
    JourneyApp& app = *started;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    const int eth = app.waitForRow(QStringLiteral("selectCoin.list"),
        [](const QString& text, const QStringList&) { return text.contains(QLatin1String("ETH")); });
    ASSERT_GE(eth, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("selectCoin.list"), eth)));
    ASSERT_TRUE(must(app.waitForText("transfer.recipient", [&](const QString& t) { return t == to; })));
    ASSERT_TRUE(must(app.waitForText(
        "transfer.fee", [](const QString& fee) { return fee.section(QLatin1Char(' '), 0, 0).toDouble() > 0; })));
    ASSERT_TRUE(must(app.type("transfer.amount", QStringLiteral("0.1"))));
    ASSERT_TRUE(app.shot("scanned-transfer"));
    const auto before = journeys::evmBalance(world().manifest(), to);
    ASSERT_TRUE(must(app.tap("transfer.confirm")));
    ASSERT_TRUE(must(app.waitFor("transfer.password")));
    ASSERT_TRUE(must(app.type("transfer.password", kPassword)));
    ASSERT_TRUE(must(app.tap("transfer.password.confirm")));
    ASSERT_TRUE(must(app.waitFor("confirm.ok")));
    ASSERT_TRUE(must(app.tap("confirm.ok")));
    ASSERT_TRUE(must(app.waitFor("TranInfoPage")));
    ASSERT_TRUE(app.shot("scanned-sent"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return journeys::evmBalance(world().manifest(), to) - before == 100000000000000000; }, 20000))
        << "0.1 ETH arrived at the link's address";
}

} // namespace
