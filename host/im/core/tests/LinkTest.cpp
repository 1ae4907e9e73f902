// Login, link state and server packets over a real loopback connection.
#include "ImCoreFixture.h"
#include "im/core/AutoReLoginDaemon.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/ConfigEntity.h"
#include "im/core/KeepAliveDaemon.h"
#include "im/core/LocalDataSender.h"
#include "im/core/LocalSocketProvider.h"
#include "im/core/QoS4ReciveDaemon.h"
#include "im/core/QoS4SendDaemon.h"
#include "os/DispatchQueue.h"
#include "os/Reachability.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSemaphore>

using testsupport::runUntil;

namespace {
ClientCoreSDK& core()
{
    return ClientCoreSDK::sharedInstance();
}
LocalDataSender& sender()
{
    return LocalDataSender::sharedInstance();
}
QJsonObject contentOf(const QJsonObject& packet)
{
    return QJsonDocument::fromJson(packet.value("dataContent").toString().toUtf8()).object();
}
}

using LinkTest = ImCoreFixture;

TEST_F(LinkTest, AcceptedLoginIsAcknowledgedAndStartsTheDaemons)
{
    server->setFirstLoginTime(1650000000000LL);
    ASSERT_EQ(login(), 0);
    settle();

    const auto logins = server->receivedOfType(0);
    ASSERT_EQ(logins.size(), 1);
    const QJsonObject info = contentOf(logins[0]);
    EXPECT_EQ(info.value("loginUserId").toString(), uid);
    EXPECT_EQ(info.value("loginToken").toString(), token);
    EXPECT_EQ(info.value("firstLoginTime").toInteger(), 0);
    EXPECT_FALSE(info.contains("extra"));
    EXPECT_FALSE(logins[0].contains("retryCount"));
    EXPECT_EQ(logins[0].value("to").toString(), "0");

    EXPECT_EQ(acksAtServer().size(), 1) << "the login response asked for QoS";
    EXPECT_TRUE(core().isConnectedToServer());
    EXPECT_TRUE(core().isLoginHasInit());
    EXPECT_TRUE(KeepAliveDaemon::sharedInstance().isKeepAliveRunning());
    EXPECT_TRUE(QoS4SendDaemon::sharedInstance().isRunning());
    EXPECT_TRUE(QoS4ReciveDaemon::sharedInstance().isRunning());
    EXPECT_FALSE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
    EXPECT_EQ(core().getCurrentLoginInfo()->firstLoginTime, 1650000000000LL);
}

TEST_F(LinkTest, RefusedLoginIsNotAcknowledgedAndNotRetried)
{
    server->setForcedLoginCode(1025);
    ASSERT_EQ(login(), 1025);
    ASSERT_TRUE(runUntil([&] { return server->connectionCount() == 0; })) << "the client closes after a refusal";
    EXPECT_TRUE(acksAtServer().isEmpty());
    EXPECT_FALSE(core().isConnectedToServer());
    advanceRaw(6000);
    EXPECT_EQ(server->countOfType(0), 1);
    EXPECT_EQ(events->linkCloses, 0);
}

TEST_F(LinkTest, WrongTokenIsRefusedByTheServer)
{
    server->setToken(uid, QStringLiteral("another"));
    EXPECT_EQ(login(), 1025);
}

TEST_F(LinkTest, ReLoginKeepsTheFirstLoginTimeOfTheFirstSuccess)
{
    server->setFirstLoginTime(111);
    ASSERT_EQ(login(), 0);
    server->setFirstLoginTime(222);
    server->dropConnection(uid);
    ASSERT_TRUE(runUntil([&] { return events->linkCloses == 1; }));
    advanceRaw(2000);
    ASSERT_TRUE(runUntil([&] { return events->loginCodes.size() == 2; }));
    EXPECT_EQ(contentOf(server->receivedOfType(0).last()).value("firstLoginTime").toInteger(), 111);
    EXPECT_EQ(core().getCurrentLoginInfo()->firstLoginTime, 111);
}

TEST_F(LinkTest, FirstLoginWithoutAServerIsNotRetried)
{
    server->close();
    EXPECT_EQ(sender().sendLogin(loginInfo()), 0) << "the connect request itself is accepted";
    testsupport::drainEvents(20);
    advanceRaw(6000);
    testsupport::drainEvents(20);
    EXPECT_FALSE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
    EXPECT_TRUE(events->calls.isEmpty());

    // A new route while never logged in starts nothing either.
    Reachability::instance().setStatusForTesting(Reachability::ReachableViaWWAN);
    testsupport::drainEvents(20);
    advanceRaw(6000);
    EXPECT_FALSE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
    EXPECT_TRUE(events->calls.isEmpty());

    ConfigEntity::setServerIp(QString());
    EXPECT_EQ(sender().sendLogin(loginInfo()), 205);
}

TEST_F(LinkTest, ConnectWithoutAServerHostKeepsTheEarlierCompletion)
{
    core().initCore();
    LocalSocketProvider& provider = LocalSocketProvider::sharedInstance();
    auto ran = std::make_shared<QStringList>();
    provider.setConnectionObserver([ran](bool ok) { *ran << QStringLiteral("earlier:%1").arg(ok); });
    ConfigEntity::setServerIp(QString());
    QString error;
    EXPECT_EQ(provider.tryConnectToHost(&error, provider.resetLocalSocket(), [ran](bool) { *ran << "refused"; }), 205);
    ConfigEntity::setServerIp(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(provider.tryConnectToHost(&error, provider.getLocalSocket(), {}), 0);
    EXPECT_TRUE(runUntil([&] { return !ran->isEmpty(); }));
    EXPECT_EQ(*ran, QStringList { "earlier:1" });
    provider.setConnectionObserver({});
}

TEST_F(LinkTest, BodiesUpToTheMaximumArriveAndBadHeadersEndTheLink)
{
    ASSERT_EQ(login(), 0);
    QJsonObject packet
        = FakeImServer::packet(2, QStringLiteral("big"), QStringLiteral("7"), uid, false, std::nullopt, 3);
    QByteArray body = QJsonDocument(packet).toJson(QJsonDocument::Compact);
    body.append(QByteArray(61440 - body.size(), ' '));
    ASSERT_EQ(body.size(), 61440);
    server->sendRaw(uid, FakeImServer::frame(body));
    ASSERT_TRUE(runUntil([&] { return events->messages.size() == 1; }));
    EXPECT_EQ(events->messages[0].content, "big");

    const char* badHeaders[] = { "0000f001", "00000000", "ffffffff", "80000000" };
    for (const char* header : badHeaders) {
        SCOPED_TRACE(header);
        if (!core().isConnectedToServer()) {
            core().releaseCore();
            ASSERT_EQ(login(), 0);
        }
        const int closes = events->linkCloses;
        server->sendRaw(uid, QByteArray::fromHex(header) + QByteArray(8, '{'));
        ASSERT_TRUE(runUntil([&] { return events->linkCloses == closes + 1; }));
        EXPECT_FALSE(core().isConnectedToServer());
        EXPECT_TRUE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
    }
}

// A burst that arrives at once is handled a bounded batch per turn of the
// event loop: other work runs in between, and every frame arrives once, in order.
TEST_F(LinkTest, ABurstIsHandledInBoundedBatchesInOrder)
{
    ASSERT_EQ(login(), 0);
    const int total = LocalSocketProvider::kFramesPerTurn * 20;
    QByteArray burst;
    for (int i = 0; i < total; ++i) {
        const QJsonObject packet
            = FakeImServer::packet(2, QString::number(i), QStringLiteral("7"), uid, false, std::nullopt, 3);
        burst += FakeImServer::frame(QJsonDocument(packet).toJson(QJsonDocument::Compact));
    }
    // Work queued while a frame is handled waits for at most the rest of the
    // batch: a read that comes in meanwhile joins the next batch instead of
    // adding one of its own to the same turn.
    bool queued = false;
    qsizetype longestWait = 0;
    events->afterMessage = [&] {
        if (std::exchange(queued, true))
            return;
        const qsizetype at = events->messages.size();
        DispatchQueue::main().async([&, at] {
            queued = false;
            longestWait = std::max(longestWait, events->messages.size() - at);
        });
    };
    server->sendRaw(uid, burst);
    ASSERT_TRUE(runUntil([&] { return events->messages.size() >= total; }));
    settle();
    events->afterMessage = nullptr;
    EXPECT_LE(longestWait, LocalSocketProvider::kFramesPerTurn);
    ASSERT_EQ(events->messages.size(), total);
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(events->messages[i].content, QString::number(i)) << i;
}

TEST_F(LinkTest, UnreadablePacketsAreDroppedAndTheLinkStays)
{
    ASSERT_EQ(login(), 0);
    testsupport::LogCapture log;
    const QByteArray bodies[] = { "[1,2,3]", "not json", R"({"type":"2","dataContent":"x"})",
        // Data from nobody with nothing in it.
        R"({"bridge":null,"type":2,"dataContent":null,"from":null,"to":null,"fp":null,"QoS":null,"typeu":null})",
        R"({"type":2,"dataContent":"x","from":null,"to":null})", R"({"type":2,"from":"7","to":"400123"})",
        QJsonDocument(FakeImServer::packet(52, QStringLiteral("not an object"), "0", uid, false, std::nullopt))
            .toJson(),
        QJsonDocument(FakeImServer::packet(53, QStringLiteral("{}"), "0", uid, false, std::nullopt)).toJson() };
    for (const QByteArray& body : bodies)
        server->sendRaw(uid, FakeImServer::frame(body));
    settle();
    EXPECT_TRUE(core().isConnectedToServer());
    EXPECT_TRUE(events->messages.isEmpty());
    EXPECT_TRUE(events->errors.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("收到的服务端消息类型：53，但目前该类型客户端不支持解析和处理！")));
}

TEST_F(LinkTest, DuplicateServerPacketIsAcknowledgedAgainButDeliveredOnce)
{
    ASSERT_EQ(login(), 0);
    const QString fp = FakeImServer::newFingerPrint();
    QJsonObject packet = FakeImServer::commonData(QStringLiteral("7"), uid, QStringLiteral("hello"), 3, fp);
    packet.insert("bridge", true);
    server->sendPacket(uid, packet);
    server->sendPacket(uid, packet);
    settle();

    ASSERT_EQ(events->messages.size(), 1);
    EXPECT_EQ(events->messages[0].fp, fp);
    EXPECT_EQ(events->messages[0].from, "7");
    EXPECT_EQ(events->messages[0].typeu, 3);
    QList<QJsonObject> acks;
    for (const QJsonObject& a : acksAtServer()) {
        if (a.value("dataContent").toString() == fp)
            acks.append(a);
    }
    ASSERT_EQ(acks.size(), 2);
    for (const QJsonObject& a : acks) {
        EXPECT_FALSE(a.contains("fp"));
        EXPECT_FALSE(a.value("QoS").toBool(true));
        EXPECT_TRUE(a.value("bridge").toBool()) << "the ACK mirrors the packet's bridge flag";
        EXPECT_EQ(a.value("from").toString(), uid);
        EXPECT_EQ(a.value("to").toString(), "7");
    }

    // Forgotten once last seen 600000 ms ago (purged every 300 s): a copy after that is new again.
    advance(600000);
    server->sendPacket(uid, packet);
    settle();
    EXPECT_EQ(events->messages.size(), 2);
}

TEST_F(LinkTest, KickoutReleasesTheCoreBeforeTheEvents)
{
    ASSERT_EQ(login(), 0);
    server->kickout(uid, 1, QStringLiteral("elsewhere"));
    ASSERT_TRUE(runUntil([&] { return events->linkCloses == 1; }));
    EXPECT_EQ(events->calls.mid(1), (QStringList { "kickout:1", "linkClose:-1" }));
    EXPECT_EQ(events->kickouts[0].reason, "elsewhere");
    EXPECT_FALSE(events->coreStartedAtKickout);
    EXPECT_FALSE(core().isInitialed());
    advanceRaw(6000);
    testsupport::drainEvents(10);
    EXPECT_EQ(server->countOfType(0), 1) << "no re-login after a kick-out";
    EXPECT_EQ(events->linkCloses, 1);
}

TEST_F(LinkTest, NotLoggedInErrorStopsKeepAliveAndLogsInAgain)
{
    ASSERT_EQ(login(), 0);
    server->sendError(uid, 301, QStringLiteral("not logged in"));
    ASSERT_TRUE(runUntil([&] { return events->errors.size() == 1; }));
    EXPECT_EQ(events->errors[0], qMakePair(301, QStringLiteral("not logged in")));
    EXPECT_FALSE(KeepAliveDaemon::sharedInstance().isKeepAliveRunning());
    EXPECT_FALSE(core().isLoginHasInit());

    advanceRaw(1000);
    testsupport::drainEvents(10);
    EXPECT_EQ(server->countOfType(0), 1);
    advanceRaw(1000);
    ASSERT_TRUE(runUntil([&] { return events->loginCodes.size() == 2; })) << "re-login 2 s after the error";
    EXPECT_EQ(server->connectionCount(), 1) << "the connected socket is reused";
    EXPECT_TRUE(KeepAliveDaemon::sharedInstance().isKeepAliveRunning());
    EXPECT_FALSE(AutoReLoginDaemon::sharedInstance().isAutoReLoginRunning());
}

TEST_F(LinkTest, OtherErrorsOnlyReachTheListener)
{
    ASSERT_EQ(login(), 0);
    server->sendError(uid, 500, QStringLiteral("busy"));
    ASSERT_TRUE(runUntil([&] { return events->errors.size() == 1; }));
    advance(4000);
    EXPECT_EQ(server->countOfType(0), 1);
    EXPECT_TRUE(core().isConnectedToServer());
    EXPECT_TRUE(KeepAliveDaemon::sharedInstance().isKeepAliveRunning());
}

TEST_F(LinkTest, ReachabilityChangeDropsTheLinkAndLogsInAgain)
{
    ASSERT_EQ(login(), 0);
    Reachability::instance().setStatusForTesting(Reachability::ReachableViaWWAN);
    ASSERT_TRUE(runUntil([&] { return events->linkCloses == 1; }));
    EXPECT_FALSE(core().isConnectedToServer());
    advanceRaw(2000);
    ASSERT_TRUE(runUntil([&] { return events->loginCodes.size() == 2; }));
    EXPECT_EQ(events->calls, (QStringList { "login:0", "linkClose:-1", "login:0" }));
    EXPECT_TRUE(core().isConnectedToServer());
    EXPECT_EQ(server->countOfType(0), 2);
}

TEST_F(LinkTest, ReleasingACoreNeverStartedRaisesNothing)
{
    core().releaseCore();
    testsupport::drainEvents(10);
    EXPECT_FALSE(core().isInitialed());
    EXPECT_TRUE(events->calls.isEmpty());
    EXPECT_EQ(sender().sendCommonDataWithStr(QStringLiteral("x"), QStringLiteral("7")), 203);
    EXPECT_EQ(QoS4SendDaemon::sharedInstance().size(), 0);
    EXPECT_EQ(sender().sendCommonData(std::nullopt), 4);
    EXPECT_EQ(sender().sendLoginout(), 0) << "no login succeeded: nothing to send";
    EXPECT_EQ(server->connectionCount(), 0);
}

TEST_F(LinkTest, LogoutIsSentAndReleasesTheCore)
{
    ASSERT_EQ(login(), 0);
    EXPECT_EQ(sender().sendLoginout(), 0);
    EXPECT_FALSE(core().isInitialed());
    ASSERT_TRUE(runUntil([&] { return server->countOfType(3) == 1; }));
    const QJsonObject logout = server->receivedOfType(3)[0];
    EXPECT_FALSE(logout.contains("dataContent"));
    EXPECT_EQ(logout.value("from").toString(), uid);
    testsupport::drainEvents(10);
    EXPECT_EQ(events->linkCloses, 0);
}

TEST_F(LinkTest, SendsFromOtherThreadsReachTheServer)
{
    server->setAckMode(FakeImServer::AckMode::Never);
    ASSERT_EQ(login(), 0);
    QSemaphore done;
    int code = -1;
    DispatchQueue::global().async([&] {
        code = sender().sendCommonDataWithStr(QStringLiteral("from a worker"), QStringLiteral("7"), 3);
        done.release();
    });
    ASSERT_TRUE(runUntil([&] { return done.available() == 1; }));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(runUntil([&] { return clientData().size() == 1; }));
    EXPECT_EQ(clientData()[0].value("dataContent").toString(), "from a worker");
    EXPECT_EQ(clientData()[0].value("from").toString(), uid);
    EXPECT_EQ(QoS4SendDaemon::sharedInstance().size(), 1) << "registered for resending";
}

TEST_F(LinkTest, WorkerSendBeforeAnyConnectionFailsAndLeavesTheSocketOnTheMainThread)
{
    core().initCore();
    QSemaphore done;
    int code = -1;
    DispatchQueue::global().async([&] {
        code = sender().sendCommonDataWithStr(QStringLiteral("early"), QStringLiteral("7"), 3);
        done.release();
    });
    ASSERT_TRUE(runUntil([&] { return done.available() == 1; }));
    EXPECT_EQ(code, 3);
    EXPECT_EQ(QoS4SendDaemon::sharedInstance().size(), 0) << "a packet not written is not kept for resending";
    testsupport::drainEvents();
    EXPECT_EQ(LocalSocketProvider::sharedInstance().thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(login(), 0);
}

TEST_F(LinkTest, TokensNeverReachTheLog)
{
    testsupport::LogCapture log;
    ASSERT_EQ(login(), 0);
    core().releaseCore();
    core().initCore();
    // Not connected: the sender logs the packet it could not write.
    EXPECT_EQ(sender().sendLoginImpl(loginInfo()), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("scocket未连接")));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

TEST_F(LinkTest, TlsIsRequiredWhenSwitchedOn)
{
    ClientCoreSDK::setSSL(true);
    EXPECT_EQ(sender().sendLogin(loginInfo()), 0);
    // The plain server reads the TLS hello as a bad frame, and no login ever crosses in the clear.
    ASSERT_TRUE(runUntil([&] { return server->badFrames() == 1; }));
    testsupport::drainEvents(10);
    EXPECT_EQ(server->countOfType(0), 0);
    EXPECT_FALSE(core().isConnectedToServer());
    EXPECT_TRUE(events->calls.isEmpty());
}
