// The version 1 URI, the payload cipher and a whole session through the
// loopback bridge, the test playing the dapp with the session key.
#include "WcBridgeFake.h"
#include "dapp/walletconnect/WCCipher.h"
#include "dapp/walletconnect/WCConfig.h"
#include "dapp/walletconnect/WalletConnectSessionStorage.h"
#include "dapp/walletconnect/WalletConnectV1Client.h"
#include "harness/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QWebSocket>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("3f6a1a5b0c4e7d8f9a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e6f7a8b9c0d1e2f");

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

TEST(WalletConnectUri, ParsesTheVersionOneForm)
{
    const WCConfig c
        = WCConfig::fromUrl(QStringLiteral("wc:8a5e5bdc@1?bridge=https%3A%2F%2Fbridge.example&key=") + kKey);
    EXPECT_EQ(c.handshakeTopic, QStringLiteral("8a5e5bdc"));
    EXPECT_EQ(c.version, 1);
    EXPECT_EQ(c.bridge, QStringLiteral("wss://bridge.example"));
    EXPECT_EQ(c.key, kKey);
    EXPECT_EQ(c.peerId.size(), 36);
    EXPECT_FALSE(c.toString().contains(kKey)) << "the key never shows";

    struct Bridge {
        const char* given;
        const char* expected;
    };
    for (const Bridge& b : { Bridge { "http%3A%2F%2F127.0.0.1%3A5000", "ws://127.0.0.1:5000" },
             Bridge { "wss%3A%2F%2Fb.example", "wss://b.example" } }) {
        const WCConfig d = WCConfig::fromUrl(QStringLiteral("wc:t@1?key=00&bridge=") + QLatin1String(b.given));
        EXPECT_EQ(d.bridge, QLatin1String(b.expected));
    }
    for (const char* bad : { "wc:t@1?key=00", "wc:t@1?bridge=x", "wc:t@1", "wc:t@x?bridge=x&key=00",
             "wc:t@1?bridge=x&key=00&", "wc:t?@1bridge=x&key=00" })
        EXPECT_THROW(WCConfig::fromUrl(QLatin1String(bad)), std::invalid_argument) << bad;
}

TEST(WalletConnectUri, TellsValidTextsAndTheirVersion)
{
    struct Case {
        const char* text;
        bool valid;
        std::optional<qint64> version;
    };
    const Case cases[] = {
        { "  wc:abc@2?relay-protocol=irn&symKey=00  ", true, 2 },
        { "wc:abc@1?bridge=x&key=y", true, 1 },
        { "wc:abc?x=1", false, std::nullopt },
        { "WC:abc@1?bridge=x", false, std::nullopt },
        { "wc:a?b@1", true, std::nullopt },
        { "wc:abc@v2?x", true, std::nullopt },
        { "", false, std::nullopt },
    };
    for (const Case& c : cases) {
        const QString text = QLatin1String(c.text);
        EXPECT_EQ(WalletConnectSessionStorage::isValidWalletConnectUri(text), c.valid) << c.text;
        EXPECT_EQ(WalletConnectSessionStorage::parseWalletConnectVersion(text), c.version) << c.text;
        EXPECT_EQ(WalletConnectSessionStorage::isWalletConnectV2Uri(text), c.version == 2) << c.text;
    }
}

TEST(WalletConnectCipher, RoundTripsWithFreshIvsAndRefusesATamperedPayload)
{
    const QString plain = QStringLiteral("{\"id\":1,\"method\":\"personal_sign\",\"params\":[\"0x68\"]} ü");
    const QJsonObject a = WCCipher::encrypt(plain, kKey);
    const QJsonObject b = WCCipher::encrypt(plain, kKey);
    EXPECT_NE(a.value("data"), b.value("data"));
    EXPECT_NE(a.value("iv"), b.value("iv"));
    EXPECT_EQ(a.value("hmac").toString().size(), 64);
    EXPECT_EQ(WCCipher::decrypt(a, kKey), plain);

    QJsonObject tampered = a;
    QString data = a.value("data").toString();
    data[0] = data[0] == u'0' ? u'1' : u'0';
    tampered.insert(QStringLiteral("data"), data);
    EXPECT_THROW(WCCipher::decrypt(tampered, kKey), std::runtime_error);
    QJsonObject notHex = a;
    notHex.insert(QStringLiteral("iv"), QStringLiteral("zz"));
    EXPECT_THROW(WCCipher::decrypt(notHex, kKey), std::runtime_error);
}

// The dapp: its own socket on the bridge, subscribed to its own id.
struct Dapp {
    QWebSocket socket;
    QString peerId = QStringLiteral("dapp-peer-1");
    QList<QJsonObject> received; // decrypted bodies

    void connectTo(const QUrl& url)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
            const QJsonObject payload = QJsonDocument::fromJson(frame.value("payload").toString().toUtf8()).object();
            received << QJsonDocument::fromJson(WCCipher::decrypt(payload, kKey).toUtf8()).object();
        });
        socket.open(url);
        ASSERT_TRUE(testsupport::runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.sendTextMessage(compact({ { "topic", peerId }, { "type", "sub" }, { "payload", "" } }));
    }
    void publish(const QString& topic, const QJsonObject& body)
    {
        socket.sendTextMessage(compact({ { "topic", topic }, { "type", "pub" }, { "silent", true },
            { "payload", compact(WCCipher::encrypt(compact(body), kKey)) } }));
    }
};

TEST(WalletConnectV1, ServesASessionAndItsRequestsThroughTheBridge)
{
    WcBridgeFake bridge;
    ASSERT_TRUE(bridge.listen());
    Dapp dapp;
    dapp.connectTo(bridge.url());
    // The dapp asks before the wallet is there: the bridge keeps it.
    const QJsonObject session { { "id", 1001 }, { "jsonrpc", "2.0" }, { "method", "wc_sessionRequest" },
        { "params",
            QJsonArray { QJsonObject { { "peerId", dapp.peerId },
                { "peerMeta", QJsonObject { { "name", "Loopback Dapp" }, { "url", "http://127.0.0.1" } } },
                { "chainId", 1 } } } } };
    dapp.publish(QStringLiteral("handshake-1"), session);

    const WCConfig config = WCConfig::fromUrl(QStringLiteral("wc:handshake-1@1?bridge=%1&key=%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(bridge.url().toString())), kKey));
    WalletConnectV1Client client(new WalletConnectWs(config));
    QList<QVariantMap> messages;
    QList<WalletConnectLifecycleEvent> events;
    QObject::connect(&client, &WalletConnectClient::message, [&](const QVariantMap& m) { messages << m; });
    QObject::connect(
        &client, &WalletConnectClient::lifecycle, [&](const WalletConnectLifecycleEvent& e) { events << e; });

    ASSERT_TRUE(testsupport::runUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0].value("method").toString(), QStringLiteral("wc_sessionRequest"));
    EXPECT_EQ(client.ws().remotePeerId(), dapp.peerId);
    EXPECT_EQ(client.ws().lastRequestId(), 1001);
    ASSERT_GE(events.size(), 2);
    EXPECT_EQ(events[0].type, WalletConnectLifecycleType::connecting);
    EXPECT_EQ(events[1].type, WalletConnectLifecycleType::connected);

    QCoro::waitFor(client.approveSession(true, { QStringLiteral("0xabc") }, 56));
    ASSERT_TRUE(testsupport::runUntil([&] { return dapp.received.size() == 1; }));
    const QJsonObject answer = dapp.received[0];
    EXPECT_EQ(answer.value("id").toInteger(), 1001);
    const QJsonObject result = answer.value("result").toObject();
    EXPECT_TRUE(result.value("approved").toBool());
    EXPECT_EQ(result.value("chainId").toInteger(), 56);
    EXPECT_EQ(result.value("accounts").toArray(), QJsonArray { "0xabc" });
    EXPECT_EQ(result.value("peerId").toString(), config.peerId);
    EXPECT_EQ(events.last().type, WalletConnectLifecycleType::sessionApproved);

    // Two requests in flight: each answer carries the id of the one it answers.
    dapp.publish(config.peerId,
        { { "id", 7 }, { "jsonrpc", "2.0" }, { "method", "personal_sign" },
            { "params", QJsonArray { "0x68", "0xabc" } } });
    dapp.publish(
        config.peerId, { { "id", 8 }, { "jsonrpc", "2.0" }, { "method", "eth_chainId" }, { "params", QJsonArray {} } });
    ASSERT_TRUE(testsupport::runUntil([&] { return messages.size() == 3; }));
    QCoro::waitFor(client.request(QStringLiteral("0xsig"), 7));
    QCoro::waitFor(client.rejectRequest(QStringLiteral("nope"), 8));
    QCoro::waitFor(client.requestDynamic(QJsonValue(QStringLiteral("ignored"))));
    ASSERT_TRUE(testsupport::runUntil([&] { return dapp.received.size() == 4; }));
    EXPECT_EQ(dapp.received[1].value("id").toInteger(), 7);
    EXPECT_EQ(dapp.received[1].value("result").toString(), QStringLiteral("0xsig"));
    EXPECT_EQ(dapp.received[2].value("id").toInteger(), 8);
    EXPECT_EQ(dapp.received[2].value("error").toObject().value("code").toInt(), -32000);
    EXPECT_EQ(dapp.received[2].value("error").toObject().value("message").toString(), QStringLiteral("nope"));
    EXPECT_EQ(events.last().type, WalletConnectLifecycleType::requestRejected);
    EXPECT_EQ(dapp.received[3].value("id").toInteger(), 8) << "without an id: the latest request";
    EXPECT_TRUE(dapp.received[3].value("result").isNull());

    // Bad frames: one error each, nothing else, the socket stays open.
    const int before = int(events.size());
    bridge.sendRaw(config.peerId, compact({ { "topic", config.peerId }, { "payload", "" } }));
    bridge.sendRaw(config.peerId, QStringLiteral("not json"));
    QJsonObject forged = WCCipher::encrypt(QStringLiteral("{}"), kKey);
    forged.insert("hmac", QString(64, u'0'));
    bridge.sendRaw(config.peerId, compact({ { "topic", config.peerId }, { "payload", compact(forged) } }));
    // A list decrypts fine and is dropped without an event.
    bridge.sendRaw(config.peerId,
        compact(
            { { "topic", config.peerId }, { "payload", compact(WCCipher::encrypt(QStringLiteral("[1]"), kKey)) } }));
    dapp.publish(config.peerId, { { "id", "x" }, { "method", "eth_accounts" } });
    // Numbers beyond 64 bits, or with a fraction, are no ids either.
    dapp.publish(config.peerId, { { "id", 1e19 }, { "method", "eth_accounts" } });
    dapp.publish(config.peerId, { { "id", -1e30 }, { "method", "eth_accounts" } });
    dapp.publish(config.peerId, { { "id", 9.5 }, { "method", "eth_accounts" } });
    ASSERT_TRUE(testsupport::runUntil([&] { return messages.size() == 7; }));
    ASSERT_EQ(events.size(), before + 3);
    for (int i = before; i < events.size(); ++i)
        EXPECT_EQ(events[i].type, WalletConnectLifecycleType::error);
    EXPECT_EQ(client.ws().lastRequestId(), 8) << "an id that is no number leaves the last one";

    // Ending: a refusal with nulls, then nothing after the disconnect.
    QCoro::waitFor(client.killSession());
    ASSERT_TRUE(testsupport::runUntil([&] { return dapp.received.size() == 5; }));
    const QJsonObject killed = dapp.received[4].value("result").toObject();
    EXPECT_FALSE(killed.value("approved").toBool());
    EXPECT_TRUE(killed.value("accounts").isNull());
    EXPECT_TRUE(killed.value("chainId").isNull());
    EXPECT_EQ(events.last().type, WalletConnectLifecycleType::sessionRejected);
    QCoro::waitFor(client.disconnect());
    EXPECT_EQ(events.last().type, WalletConnectLifecycleType::disconnected);
    const int after = int(events.size());
    QCoro::waitFor(client.rejectRequest(std::nullopt));
    EXPECT_EQ(events.size(), after);
}

TEST(WalletConnectV1, RepliesBeforeTheDappNamedItselfReachNobody)
{
    WcBridgeFake bridge;
    ASSERT_TRUE(bridge.listen());
    const WCConfig config = WCConfig::fromUrl(QStringLiteral("wc:h@1?bridge=%1&key=%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(bridge.url().toString())), kKey));
    WalletConnectWs ws(config);
    QList<WalletConnectLifecycleEvent> events;
    QObject::connect(&ws, &WalletConnectWs::lifecycle, [&](const WalletConnectLifecycleEvent& e) { events << e; });
    ASSERT_TRUE(testsupport::runUntil([&] { return bridge.subscriberCount(config.peerId) == 1; }));
    EXPECT_EQ(ws.lastRequestId(), -1);
    ws.request(QStringLiteral("0x1"));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().type, WalletConnectLifecycleType::error);
    EXPECT_EQ(events.last().message, QStringLiteral("peerId missing"));
    EXPECT_TRUE(bridge.publishedTopics().isEmpty());
}

TEST(WalletConnectV1, AnUnreachableBridgeReportsAnError)
{
    // A port nobody listens on any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    WalletConnectWs ws(WCConfig::fromUrl(QStringLiteral("wc:h@1?bridge=%1&key=%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(url.toString())), kKey)));
    QList<WalletConnectLifecycleEvent> events;
    QObject::connect(&ws, &WalletConnectWs::lifecycle, [&](const WalletConnectLifecycleEvent& e) { events << e; });
    ASSERT_TRUE(testsupport::runUntil([&] {
        return std::any_of(events.begin(), events.end(),
            [](const WalletConnectLifecycleEvent& e) { return e.type == WalletConnectLifecycleType::error; });
    }));
    EXPECT_EQ(events.first().type, WalletConnectLifecycleType::connecting);
}

} // namespace
