// WalletConnect through the real program: the demo wallet scans a dapp's
// version 1 connection code from the album, approves the session the dapp
// (played here, with the session key, on a loopback bridge) asks for, and
// signs its message.
#include "JourneyApp.h"
#include "WcBridgeFake.h"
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

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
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

    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
};

TEST_F(WalletConnectJourney, AScannedDappIsApprovedAndGetsItsSignature)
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
    const QString picture = home_.filePath(QStringLiteral("walletconnect.png"));
    ASSERT_TRUE(media::makeQrImage(uri, 400).save(picture));

    app_ = std::make_unique<JourneyApp>(QStringLiteral("walletconnect"), world().configPath(), home_.path());
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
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
    ASSERT_TRUE(must(app.waitFor("walletHome.scan")));

    // The dapp's code, scanned from the album.
    ASSERT_TRUE(must(app.tap("walletHome.scan")));
    ASSERT_TRUE(must(app.tap("scanCamera.album")));
    ASSERT_TRUE(must(app.type("fileNameEdit", picture)));
    ASSERT_TRUE(must(app.key("fileNameEdit", "Return")));

    // The session dialog names the dapp and where it comes from; approved.
    ASSERT_TRUE(must(app.waitFor("alert2.first")));
    ASSERT_TRUE(app.shot("walletconnect-session"));
    ASSERT_TRUE(must(app.tap("alert2.first")));
    ASSERT_TRUE(testsupport::runUntil([&] { return !received.isEmpty(); }, 20000));
    const QJsonObject session = received[0].value("result").toObject();
    EXPECT_TRUE(session.value("approved").toBool());
    ASSERT_EQ(session.value("accounts").toArray().size(), 1);
    const QString account = session.value("accounts").toArray().first().toString();
    EXPECT_TRUE(account.startsWith(QLatin1String("0x")));
    const QString walletId = session.value("peerId").toString();
    ASSERT_FALSE(walletId.isEmpty());
    ASSERT_TRUE(must(app.waitForText("walletConnect.name", [](const QString& t) { return t == "Loopback Swap"; })));
    ASSERT_TRUE(must(app.waitForText("walletConnect.signed", [](const QString& t) { return t == "0"; })));
    ASSERT_TRUE(app.shot("walletconnect-page"));

    // A message signature, confirmed.
    publish(walletId,
        { { "id", 2 }, { "jsonrpc", "2.0" }, { "method", "personal_sign" },
            { "params", QJsonArray { "0x48656c6c6f", account } } });
    ASSERT_TRUE(must(app.waitFor("alert2.first")));
    ASSERT_TRUE(app.shot("walletconnect-sign"));
    ASSERT_TRUE(must(app.tap("alert2.first")));
    ASSERT_TRUE(testsupport::runUntil([&] { return received.size() >= 2; }, 20000));
    EXPECT_EQ(received[1].value("id").toInteger(), 2);
    EXPECT_EQ(received[1].value("result").toString().size(), 2 + 130) << "a 65-byte signature";
    ASSERT_TRUE(must(app.waitForText("walletConnect.signed", [](const QString& t) { return t == "1"; })));

    // Disconnecting tells the dapp and leaves the page.
    ASSERT_TRUE(must(app.tap("walletConnect.disconnect")));
    ASSERT_TRUE(testsupport::runUntil([&] { return received.size() >= 3; }, 20000));
    EXPECT_FALSE(received[2].value("result").toObject().value("approved").toBool());
    ASSERT_TRUE(must(app.waitGone("walletConnect.disconnect")));
}

} // namespace
