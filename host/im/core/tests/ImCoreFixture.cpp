#include "ImCoreFixture.h"

#include "im/core/AutoReLoginDaemon.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/ConfigEntity.h"
#include "im/core/KeepAliveDaemon.h"
#include "im/core/LocalDataSender.h"
#include "im/core/TCPFrameCodec.h"
#include "os/Reachability.h"

void RecordingListener::onLoginResponse(int code)
{
    calls << QStringLiteral("login:%1").arg(code);
    loginCodes << code;
}

void RecordingListener::onLinkClose(int code)
{
    calls << QStringLiteral("linkClose:%1").arg(code);
    ++linkCloses;
}

void RecordingListener::onKickout(const PKickoutInfo& info)
{
    calls << QStringLiteral("kickout:%1").arg(info.code);
    kickouts << info;
    coreStartedAtKickout = ClientCoreSDK::sharedInstance().isInitialed();
}

void RecordingListener::onRecieveMessageToKeep(
    const QString& fp, const QString& from, const QString& content, int typeu, std::function<void(bool)> kept)
{
    onRecieveMessage(fp, from, content, typeu);
    if (holdKeeps)
        heldKeeps << std::move(kept);
    else
        kept(true);
}

void RecordingListener::onRecieveMessage(const QString& fp, const QString& from, const QString& content, int typeu)
{
    if (typeu == 9999) {
        ++barriers;
        return;
    }
    calls << QStringLiteral("message:%1").arg(fp);
    messages.append({ fp, from, content, typeu });
    if (afterMessage)
        afterMessage();
}

void RecordingListener::onErrorResponse(int code, const QString& msg)
{
    calls << QStringLiteral("error:%1").arg(code);
    errors.append({ code, msg });
}

void RecordingListener::messagesLost(const QList<Protocal>& lostMessages)
{
    calls << QStringLiteral("lost:%1").arg(lostMessages.size());
    lost.append(lostMessages);
}

void RecordingListener::messagesBeReceived(const QString& fp)
{
    acked << fp;
}

void ImCoreFixture::SetUp()
{
    server = std::make_unique<FakeImServer>();
    ASSERT_TRUE(server->listen(0));
    ConfigEntity::setServerIp(QStringLiteral("127.0.0.1"));
    ConfigEntity::setServerPort(server->port());
    ConfigEntity::setSenseMode(1);
    AutoReLoginDaemon::setAUTO_RE_LOGIN_INTERVAL(2000);
    TCPFrameCodec::setTCP_FRAME_MAX_BODY_LENGTH(61440);
    ClientCoreSDK::setSSL(false);
    ClientCoreSDK::setENABLED_DEBUG(true);
    Reachability::instance().setStatusForTesting(Reachability::ReachableViaWiFi);
    events = std::make_shared<RecordingListener>();
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    core.setChatBaseEvent(events);
    core.setChatMessageEvent(events);
    core.setMessageQoSEvent(events);
}

void ImCoreFixture::TearDown()
{
    // Before the virtual clock goes: no daemon timer may outlive it.
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    core.releaseCore();
    core.setChatBaseEvent(nullptr);
    core.setChatMessageEvent(nullptr);
    core.setMessageQoSEvent(nullptr);
    core.setCurrentLoginInfo(std::nullopt);
    ClientCoreSDK::setSSL(false);
    server.reset();
    testsupport::drainEvents();
}

PLoginInfo ImCoreFixture::loginInfo() const
{
    PLoginInfo info;
    info.loginUserId = uid;
    info.loginToken = token;
    return info;
}

int ImCoreFixture::login()
{
    const int before = int(events->loginCodes.size());
    EXPECT_EQ(LocalDataSender::sharedInstance().sendLogin(loginInfo()), 0);
    if (!testsupport::runUntil([&] { return events->loginCodes.size() > before; }))
        return -1000;
    return events->loginCodes.last();
}

void ImCoreFixture::settle()
{
    // Client -> server, then server -> client: TCP keeps each direction in order.
    static int serial = 0;
    const QString mark = QStringLiteral("barrier-%1").arg(++serial);
    LocalDataSender::sharedInstance().sendCommonDataWithStr(
        mark, QStringLiteral("0"), false, std::nullopt, kBarrierTypeu);
    ASSERT_TRUE(testsupport::runUntil([&] {
        const auto data = server->receivedOfType(2);
        return !data.isEmpty() && data.last().value(QStringLiteral("dataContent")).toString() == mark;
    }));
    const int before = events->barriers;
    server->sendPacket(
        uid, FakeImServer::packet(2, mark, QStringLiteral("0"), uid, false, std::nullopt, kBarrierTypeu));
    ASSERT_TRUE(testsupport::runUntil([&] { return events->barriers > before; }));
}

void ImCoreFixture::advance(qint64 ms)
{
    for (qint64 done = 0; done < ms; done += 1000) {
        time.advance(qMin<qint64>(1000, ms - done));
        if (ClientCoreSDK::sharedInstance().isConnectedToServer())
            settle();
    }
}

void ImCoreFixture::advanceRaw(qint64 ms)
{
    time.advance(ms);
}

QList<QJsonObject> ImCoreFixture::clientData() const
{
    QList<QJsonObject> out;
    for (const QJsonObject& p : server->receivedOfType(2)) {
        if (p.value(QStringLiteral("typeu")).toInt() != kBarrierTypeu)
            out.append(p);
    }
    return out;
}
