// The version 2 service with our wallet client against the public dapp
// client, both on the loopback relay: pairing, the session approved with the
// wallet's namespace, a personal signature the dapp verifies, answers by
// id, refusals and disconnects with their codes.
#include "WcNodeDapp.h"
#include "WcRelayFake.h"
#include "dapp/walletconnect/WalletConnectPrompts.h"
#include "dapp/walletconnect/WalletConnectV2Service.h"
#include "harness/TestSupport.h"
#include "os/Clock.h"
#include "wallet/core/Keccak256.h"
#include "walletconnect/WcCrypto.h"
#include "walletconnect/WcWalletClient.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

namespace {

// A well-known test key and its address.
const QString kKey = QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
const QString kAddress = QStringLiteral("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");

struct Wallet {
    std::unique_ptr<WalletConnectV2Service> service;
    QList<QVariantMap> messages;
    QList<WalletConnectLifecycleEvent> events;
    QList<QVariantMap> states;
};

std::unique_ptr<Wallet> walletFor(const QString& uri, const QUrl& relay, const QString& store)
{
    auto w = std::make_unique<Wallet>();
    w->service = std::make_unique<WalletConnectV2Service>(kAddress, 56, uri);
    w->service->setClientSettings({ QStringLiteral("loopback"), relay, store });
    Wallet* raw = w.get();
    w->service->setStateSink([raw](QVariantMap state) -> QCoro::Task<void> {
        raw->states << state;
        co_return;
    });
    QObject::connect(
        w->service.get(), &WalletConnectClient::message, [raw](const QVariantMap& m) { raw->messages << m; });
    QObject::connect(w->service.get(), &WalletConnectClient::lifecycle,
        [raw](const WalletConnectLifecycleEvent& e) { raw->events << e; });
    return w;
}

QString personalSignature(const QString& messageHex)
{
    const QByteArray message = QByteArray::fromHex(messageHex.mid(2).toLatin1());
    const QByteArray digest = Keccak256::hash("\x19"
                                              "Ethereum Signed Message:\n"
        + QByteArray::number(message.size()) + message);
    return QStringLiteral("0x") + WalletConnectPrompts::signDigest(digest, PrivateKey::fromHex(kKey));
}

bool has(const QList<WalletConnectLifecycleEvent>& events, WalletConnectLifecycleType type)
{
    return std::any_of(
        events.begin(), events.end(), [type](const WalletConnectLifecycleEvent& e) { return e.type == type; });
}

TEST(WalletConnectV2, ServesTheDappClientFromPairingToDisconnect)
{
    WcRelayFake relay;
    ASSERT_TRUE(relay.listen());
    WcNodeDapp dapp;
    QString error;
    ASSERT_TRUE(dapp.start(relay.url(), error)) << error.toStdString();

    // Pairing and the proposal.
    dapp.send({ { "cmd", "connect" } });
    const std::optional<QJsonObject> uriLine = dapp.next("uri");
    ASSERT_TRUE(uriLine && uriLine->contains("uri")) << dapp.errors().toStdString();
    const QString uri = uriLine->value("uri").toString();
    EXPECT_TRUE(uri.startsWith("wc:") && uri.contains("@2?") && uri.contains("symKey=")) << uri.toStdString();
    std::unique_ptr<Wallet> wallet = walletFor(uri, relay.url(), QStringLiteral("wc.test.approve"));
    QCoro::waitFor(wallet->service->connect());
    ASSERT_TRUE(testsupport::runUntil([&] { return !wallet->messages.isEmpty(); }, 30000));
    const QVariantMap proposal = wallet->messages.takeFirst();
    EXPECT_EQ(proposal.value("method").toString(), QStringLiteral("wc_sessionRequest"));
    const QVariantMap peerMeta = proposal.value("params").toList().value(0).toMap().value("peerMeta").toMap();
    EXPECT_EQ(peerMeta.value("name").toString(), QStringLiteral("Loopback Dapp"));
    EXPECT_EQ(peerMeta.value("url").toString(), QStringLiteral("https://dapp.example"));

    // Approved: the dapp sees the wallet's account and its methods.
    QCoro::waitFor(wallet->service->approveSession(true, { kAddress }, 56));
    const std::optional<QJsonObject> approved = dapp.next("approved");
    ASSERT_TRUE(approved && approved->contains("approved"))
        << approved.value_or(QJsonObject()).value("failure").toString().toStdString();
    const QJsonObject eip155 = approved->value("approved").toObject().value("eip155").toObject();
    EXPECT_EQ(eip155.value("accounts").toArray(), QJsonArray { QStringLiteral("eip155:56:") + kAddress });
    for (const QString& m : WalletConnectV2Service::methods())
        EXPECT_TRUE(eip155.value("methods").toArray().contains(m)) << m.toStdString();
    EXPECT_EQ(approved->value("peer").toObject().value("name").toString(), QStringLiteral("Nimbo Wallet"));
    EXPECT_TRUE(has(wallet->events, WalletConnectLifecycleType::sessionApproved));
    ASSERT_FALSE(wallet->states.isEmpty());
    EXPECT_EQ(wallet->states.last().value("sessions").toList().size(), 1);
    EXPECT_FALSE(QJsonDocument::fromVariant(wallet->states.last()).toJson().contains(kKey.toLatin1()));

    // A personal signature the dapp checks against the account.
    dapp.send({ { "cmd", "request" }, { "method", "personal_sign" },
        { "params", QJsonArray { "0x48656c6c6f2c20646170702e", "$account" } } });
    ASSERT_TRUE(testsupport::runUntil([&] { return !wallet->messages.isEmpty(); }, 30000));
    const QVariantMap sign = wallet->messages.takeFirst();
    EXPECT_EQ(sign.value("method").toString(), QStringLiteral("personal_sign"));
    EXPECT_EQ(sign.value("chainId").toString(), QStringLiteral("eip155:56"));
    const QString message = sign.value("params").toList().value(0).toString();
    QCoro::waitFor(wallet->service->request(personalSignature(message), sign.value("id").toLongLong()));
    const std::optional<QJsonObject> signedLine = dapp.next("result");
    ASSERT_TRUE(signedLine && signedLine->contains("result"));
    EXPECT_TRUE(signedLine->value("verified").toBool()) << "the dapp recovers the wallet's address";

    // A refusal without a message, then one with.
    for (const std::optional<QString>& reason :
        { std::optional<QString>(), std::optional<QString>("send transaction failed") }) {
        dapp.send({ { "cmd", "request" }, { "method", "eth_sendTransaction" },
            { "params",
                QJsonArray { QJsonObject { { "from", "$account" }, { "to", kAddress }, { "value", "0x1" } } } } });
        ASSERT_TRUE(testsupport::runUntil([&] { return !wallet->messages.isEmpty(); }, 30000));
        QCoro::waitFor(wallet->service->rejectRequest(reason, wallet->messages.takeFirst().value("id").toLongLong()));
        const std::optional<QJsonObject> refused = dapp.next("error");
        ASSERT_TRUE(refused && refused->contains("error"));
        EXPECT_EQ(refused->value("error").toObject().value("code").toInt(), 4001);
        EXPECT_EQ(refused->value("error").toObject().value("message").toString(),
            reason.value_or(QStringLiteral("Reject by the user")));
    }
    // Nothing pending: nothing is sent.
    const auto before = relay.published().size();
    QCoro::waitFor(wallet->service->request(QStringLiteral("0x00")));
    EXPECT_EQ(relay.published().size(), before);

    // The wallet ends the session: the dapp hears of it.
    QCoro::waitFor(wallet->service->killSession());
    const std::optional<QJsonObject> deleted = dapp.next("deleted");
    ASSERT_TRUE(deleted && deleted->contains("deleted"));
    EXPECT_EQ(deleted->value("deleted").toString(), approved->value("topic").toString());
    EXPECT_FALSE(wallet->service->currentSession());
}

// A dapp client back on the relay after its connection dropped (a publish
// that took too long on a busy machine) is handed the messages of its topics
// again, its own proposal among them, and reads that one as a new proposal:
// it goes on serving the session, and it asks no host off loopback about the
// proposal (the test main fails a test that looks one up).
TEST(WalletConnectV2, TheDappClientBackOnTheRelayReachesOnlyTheRelay)
{
    WcRelayFake relay;
    ASSERT_TRUE(relay.listen());
    WcNodeDapp dapp;
    QString error;
    ASSERT_TRUE(dapp.start(relay.url(), error)) << error.toStdString();
    dapp.send({ { "cmd", "connect" } });
    const std::optional<QJsonObject> uriLine = dapp.next("uri");
    ASSERT_TRUE(uriLine && uriLine->contains("uri")) << dapp.errors().toStdString();
    std::unique_ptr<Wallet> wallet = walletFor(uriLine->value("uri").toString(), relay.url(), "wc.test.reconnect");
    QCoro::waitFor(wallet->service->connect());
    ASSERT_TRUE(testsupport::runUntil([&] { return !wallet->messages.isEmpty(); }, 30000));
    wallet->messages.clear();
    QCoro::waitFor(wallet->service->approveSession(true, { kAddress }, 56));
    ASSERT_TRUE(dapp.next("approved").value_or(QJsonObject()).contains("approved"));

    dapp.send({ { "cmd", "reconnect" } });
    ASSERT_TRUE(dapp.next("reconnected").value_or(QJsonObject()).contains("reconnected"))
        << dapp.errors().toStdString();
    // A signature after it: the dapp has read what the relay handed it again
    // by the time its answer comes back.
    dapp.send(
        { { "cmd", "request" }, { "method", "personal_sign" }, { "params", QJsonArray { "0x6261636b", "$account" } } });
    ASSERT_TRUE(testsupport::runUntil([&] { return !wallet->messages.isEmpty(); }, 30000));
    const QVariantMap sign = wallet->messages.takeFirst();
    QCoro::waitFor(wallet->service->request(
        personalSignature(sign.value("params").toList().value(0).toString()), sign.value("id").toLongLong()));
    const std::optional<QJsonObject> signedLine = dapp.next("result");
    ASSERT_TRUE(signedLine && signedLine->contains("result")) << dapp.errors().toStdString();
    EXPECT_TRUE(signedLine->value("verified").toBool());
}

TEST(WalletConnectV2, ARefusedProposalAndADappThatLeaves)
{
    WcRelayFake relay;
    ASSERT_TRUE(relay.listen());
    WcNodeDapp dapp;
    QString error;
    ASSERT_TRUE(dapp.start(relay.url(), error)) << error.toStdString();

    // Refused: the dapp's approval fails with the rejection code.
    dapp.send({ { "cmd", "connect" } });
    std::optional<QJsonObject> uriLine = dapp.next("uri");
    ASSERT_TRUE(uriLine && uriLine->contains("uri")) << dapp.errors().toStdString();
    std::unique_ptr<Wallet> refusing = walletFor(uriLine->value("uri").toString(), relay.url(), "wc.test.refuse");
    QCoro::waitFor(refusing->service->connect());
    ASSERT_TRUE(testsupport::runUntil([&] { return !refusing->messages.isEmpty(); }, 30000));
    QCoro::waitFor(refusing->service->approveSession(false, {}, 56));
    const std::optional<QJsonObject> rejected = dapp.next("rejected");
    ASSERT_TRUE(rejected && rejected->contains("rejected"));
    EXPECT_EQ(rejected->value("rejected").toObject().value("code").toInt(), 5000);
    EXPECT_TRUE(has(refusing->events, WalletConnectLifecycleType::sessionRejected));
    // No proposal pending: a second answer sends nothing.
    const auto before = relay.published().size();
    QCoro::waitFor(refusing->service->approveSession(true, {}, 56));
    EXPECT_EQ(relay.published().size(), before);

    // Approved, then the dapp leaves: the wallet hears the topic.
    dapp.send({ { "cmd", "connect" } });
    uriLine = dapp.next("uri");
    ASSERT_TRUE(uriLine && uriLine->contains("uri"));
    std::unique_ptr<Wallet> wallet = walletFor(uriLine->value("uri").toString(), relay.url(), "wc.test.leave");
    QCoro::waitFor(wallet->service->connect());
    ASSERT_TRUE(testsupport::runUntil([&] { return !wallet->messages.isEmpty(); }, 30000));
    QCoro::waitFor(wallet->service->approveSession(true, {}, 56));
    const std::optional<QJsonObject> approved = dapp.next("approved");
    ASSERT_TRUE(approved && approved->contains("approved"));
    dapp.send({ { "cmd", "disconnect" } });
    ASSERT_TRUE(
        testsupport::runUntil([&] { return has(wallet->events, WalletConnectLifecycleType::disconnected); }, 30000));
    EXPECT_EQ(wallet->events.last().topic, approved->value("topic").toString());
    EXPECT_FALSE(wallet->service->currentSession());

    // Detached: later events reach nobody.
    QCoro::waitFor(wallet->service->disconnect());
    const auto events = wallet->events.size();
    QCoro::waitFor(wallet->service->killSession());
    EXPECT_EQ(wallet->events.size(), events);
}

// A dapp that speaks to the relay itself: it makes the pairing URI, sends a
// session proposal of its own making and reads what the wallet answers.
class RawDapp {
public:
    explicit RawDapp(const QUrl& relay)
    {
        symKey_ = wc::randomBytes(32);
        topic_ = wc::topicOf(symKey_);
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
            if (frame.value("method").toString() != QLatin1String("irn_subscription"))
                return;
            const QString message
                = frame.value("params").toObject().value("data").toObject().value("message").toString();
            try {
                answers << QJsonDocument::fromJson(wc::open(symKey_, message).plain).object();
            } catch (const std::exception&) {
            }
        });
        socket_.open(relay);
        testsupport::runUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; });
        call("irn_subscribe", { { "topic", topic_ } });
    }
    QString uri(qint64 expiry) const
    {
        return QStringLiteral("wc:%1@2?relay-protocol=irn&symKey=%2&expiryTimestamp=%3")
            .arg(topic_, QString::fromLatin1(symKey_.toHex()))
            .arg(expiry);
    }
    void propose(qint64 id, const QJsonObject& required, const QJsonObject& optional)
    {
        const QJsonObject proposer { { "publicKey", QString::fromLatin1(wc::generateKeyPair().publicKey.toHex()) },
            { "metadata",
                QJsonObject { { "name", "Raw Dapp" }, { "description", "" }, { "url", "https://raw.example" },
                    { "icons", QJsonArray() } } } };
        const QJsonObject propose { { "id", id }, { "jsonrpc", "2.0" }, { "method", "wc_sessionPropose" },
            { "params",
                QJsonObject { { "relays", QJsonArray { QJsonObject { { "protocol", "irn" } } } },
                    { "proposer", proposer }, { "requiredNamespaces", required }, { "optionalNamespaces", optional },
                    { "expiryTimestamp", Clock::current().nowMs() / 1000 + 300 } } } };
        call("irn_publish",
            { { "topic", topic_ }, { "message", wc::seal(symKey_, QJsonDocument(propose).toJson()) }, { "ttl", 300 },
                { "tag", 1100 } });
    }
    QList<QJsonObject> answers;

private:
    void call(const char* method, const QJsonObject& params)
    {
        socket_.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject { { "id", ++id_ }, { "jsonrpc", "2.0" },
                                                { "method", QLatin1String(method) }, { "params", params } })
                    .toJson(QJsonDocument::Compact)));
    }
    QWebSocket socket_;
    QByteArray symKey_;
    QString topic_;
    qint64 id_ = 0;
};

// Whether a task fails; it runs on the event loop to its end.
bool fails(QCoro::Task<void> task)
{
    std::optional<bool> failed;
    [](QCoro::Task<void> t, std::optional<bool>* out) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
            *out = false;
        } catch (const std::exception&) {
            *out = true;
        }
    }(std::move(task), &failed);
    EXPECT_TRUE(testsupport::runUntil([&] { return failed.has_value(); }, 15000));
    return failed.value_or(false);
}

std::optional<WalletConnectLifecycleEvent> errorOf(const Wallet& wallet)
{
    for (const WalletConnectLifecycleEvent& e : wallet.events)
        if (e.type == WalletConnectLifecycleType::error)
            return e;
    return std::nullopt;
}

TEST(WalletConnectV2, AProposalThatCannotBeAnsweredIsAProposalError)
{
    WcRelayFake relay;
    ASSERT_TRUE(relay.listen());
    // Proposals the wallet on the chain 56 cannot serve: the dapp is refused with the reason's code.
    struct Case {
        const char* what;
        QJsonObject required;
        int code;
    };
    const QList<Case> cases {
        { "another chain", { { "eip155", QJsonObject { { "chains", QJsonArray { "eip155:1" } } } } },
            wc::WalletClient::kUnsupportedChains },
        { "a method it does not serve",
            { { "eip155",
                QJsonObject {
                    { "chains", QJsonArray { "eip155:56" } }, { "methods", QJsonArray { "eth_signTransaction" } } } } },
            wc::WalletClient::kUnsupportedMethods },
        { "another namespace", { { "solana", QJsonObject { { "chains", QJsonArray { "solana:main" } } } } },
            wc::WalletClient::kUnsupportedNamespaceKey },
    };
    int round = 0;
    for (const Case& c : cases) {
        RawDapp dapp(relay.url());
        std::unique_ptr<Wallet> wallet = walletFor(dapp.uri(QDateTime::currentSecsSinceEpoch() + 300), relay.url(),
            QStringLiteral("wc.test.unmet%1").arg(round++));
        QCoro::waitFor(wallet->service->connect());
        dapp.propose(77, c.required, {});
        ASSERT_TRUE(testsupport::runUntil([&] { return errorOf(*wallet).has_value(); }, 15000)) << c.what;
        EXPECT_EQ(errorOf(*wallet)->errorCode, c.code) << c.what;
        EXPECT_TRUE(wallet->messages.isEmpty()) << "nothing to ask the user: " << c.what;
        ASSERT_TRUE(testsupport::runUntil([&] { return !dapp.answers.isEmpty(); }, 15000)) << c.what;
        EXPECT_EQ(dapp.answers.first().value("id").toInteger(), 77) << c.what;
        EXPECT_EQ(dapp.answers.first().value("error").toObject().value("code").toInt(), c.code) << c.what;
    }
}

TEST(WalletConnectV2, AnExpiredProposalOrPairingIsAProposalError)
{
    WcRelayFake relay;
    ASSERT_TRUE(relay.listen());
    testsupport::VirtualTime time(QDateTime::currentMSecsSinceEpoch());
    RawDapp dapp(relay.url());
    std::unique_ptr<Wallet> wallet
        = walletFor(dapp.uri(Clock::current().nowMs() / 1000 + 300), relay.url(), QStringLiteral("wc.test.expire"));
    QCoro::waitFor(wallet->service->connect());
    dapp.propose(78, {}, { { "eip155", QJsonObject { { "chains", QJsonArray { "eip155:56" } } } } });
    ASSERT_TRUE(time.runUntil([&] { return !wallet->messages.isEmpty(); }));
    EXPECT_FALSE(errorOf(*wallet));
    // Unanswered for five minutes: the proposal is gone, and an answer sends nothing.
    time.advance(300 * 1000);
    ASSERT_TRUE(errorOf(*wallet));
    EXPECT_EQ(errorOf(*wallet)->errorCode, wc::WalletClient::kExpired);
    EXPECT_EQ(errorOf(*wallet)->message, QStringLiteral("Proposal expired"));
    const auto before = relay.published().size();
    EXPECT_TRUE(fails(wallet->service->approveSession(true, {}, 56)));
    EXPECT_EQ(relay.published().size(), before);

    // A pairing URI that has expired: a proposal error, and the connect fails.
    RawDapp late(relay.url());
    std::unique_ptr<Wallet> expired
        = walletFor(late.uri(Clock::current().nowMs() / 1000 - 1), relay.url(), QStringLiteral("wc.test.late"));
    EXPECT_TRUE(fails(expired->service->connect()));
    ASSERT_TRUE(errorOf(*expired));
    EXPECT_EQ(errorOf(*expired)->errorCode, wc::WalletClient::kPairingFailed);
    EXPECT_TRUE(errorOf(*expired)->message->contains(QLatin1String("expired")));
}

TEST(WalletConnectV2, TheFallbackNamespaceNamesTheWalletsChainAndAddress)
{
    WalletConnectV2Service service(QStringLiteral("0xA"), 56, QStringLiteral("wc:t@2?symKey=00"));
    EXPECT_EQ(service.caip2(), QStringLiteral("eip155:56"));
    const wc::Namespaces namespaces = service._buildFallbackNamespaces();
    ASSERT_EQ(namespaces.keys(), QStringList { "eip155" });
    const wc::Namespace& ns = namespaces.value("eip155");
    EXPECT_EQ(ns.accounts, QStringList { "eip155:56:0xA" });
    EXPECT_EQ(ns.methods, WalletConnectV2Service::methods());
    EXPECT_EQ(ns.events, (QStringList { "accountsChanged", "chainChanged" }));
    EXPECT_FALSE(ns.chains.has_value());
}

// A client that goes while a call waits on the relay ends that call: the caller
// hears why and nothing is left waiting (under the leak checker, a waiting
// call would be found at exit). Both waits: for the relay's handshake and for
// its answer.
TEST(WalletConnectV2, ACallWaitingOnTheRelayEndsWhenTheClientGoes)
{
    QTcpServer mute; // takes the connection and never answers the handshake
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    QWebSocketServer silent(QStringLiteral("silent"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QWebSocket*> accepted;
    QStringList frames;
    QObject::connect(&silent, &QWebSocketServer::newConnection, [&] {
        QWebSocket* socket = silent.nextPendingConnection();
        accepted << socket;
        QObject::connect(socket, &QWebSocket::textMessageReceived, [&](const QString& text) { frames << text; });
    });
    const struct {
        const char* name;
        QUrl relay;
        std::function<bool()> waiting;
    } cases[] = {
        { "handshake", QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(mute.serverPort())),
            [&] { return mute.hasPendingConnections(); } },
        { "answer", QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort())),
            [&] { return frames.size() == 1; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = std::make_unique<wc::WalletClient>(QStringLiteral("loopback"),
            wc::Metadata { QStringLiteral("wallet"), {}, QStringLiteral("https://wallet.test"), {}, {}, {} }, c.relay,
            QStringLiteral("wc.test.gone"));
        const QByteArray key = wc::randomBytes(32);
        const QString uri = QStringLiteral("wc:%1@2?relay-protocol=irn&symKey=%2")
                                .arg(wc::topicOf(key), QString::fromLatin1(key.toHex()));
        bool ended = false;
        QString why;
        auto pairing = [](wc::WalletClient* client, QString uri, bool& ended, QString& why) -> QCoro::Task<void> {
            try {
                co_await client->pair(uri);
            } catch (const std::exception& e) {
                why = QString::fromUtf8(e.what());
            }
            ended = true;
        }(client.get(), uri, ended, why);
        ASSERT_TRUE(testsupport::runUntil(c.waiting));
        EXPECT_FALSE(ended);
        client.reset();
        testsupport::drainEvents();
        EXPECT_TRUE(ended);
        EXPECT_EQ(why, QStringLiteral("the client went away"));
    }
    qDeleteAll(accepted);
}

} // namespace
