// The loopback IM server against plain sockets that speak the frame format.
#include "imserver/FakeImServer.h"

#include "harness/TestPaths.h"
#include "harness/TestSupport.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>

using testsupport::runUntil;

namespace {
// A bare client: writes packets as frames and collects the packets it reads.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { read(); });
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    bool connected()
    {
        return runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const QJsonObject& p) { socket.write(FakeImServer::frame(QJsonDocument(p).toJson())); }
    int login(const QString& uid, const QString& token)
    {
        const QJsonObject info { { "loginUserId", uid }, { "loginToken", token }, { "firstLoginTime", 0 } };
        const int before = int(packets.size());
        send(FakeImServer::packet(
            0, QString::fromUtf8(QJsonDocument(info).toJson()), uid, "0", true, FakeImServer::newFingerPrint()));
        // The response, which what the server sends again at a login follows.
        QJsonObject response;
        const auto responded = [&] {
            for (qsizetype i = before; i < packets.size(); ++i) {
                if (packets.at(i).value("type").toInt() == 50) {
                    response = packets.at(i);
                    return true;
                }
            }
            return false;
        };
        if (!runUntil(responded))
            return -1;
        if (response.value("QoS").toBool())
            send(FakeImServer::packet(4, response.value("fp").toString(), uid, "0", false, std::nullopt));
        return QJsonDocument::fromJson(response.value("dataContent").toString().toUtf8())
            .object()
            .value("code")
            .toInt(-1);
    }
    QList<QJsonObject> ofType(int type) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& p : packets) {
            if (p.value("type").toInt() == type)
                out.append(p);
        }
        return out;
    }

    QTcpSocket socket;
    QList<QJsonObject> packets;

private:
    void read()
    {
        buffer += socket.readAll();
        while (buffer.size() >= 4) {
            const qint32 length = qFromBigEndian<qint32>(buffer.constData());
            if (buffer.size() < 4 + length)
                return;
            packets.append(QJsonDocument::fromJson(buffer.mid(4, length)).object());
            buffer.remove(0, 4 + length);
        }
    }
    QByteArray buffer;
};

class FakeImServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listen(0)); }
    std::unique_ptr<RawClient> client(const QString& uid)
    {
        auto c = std::make_unique<RawClient>(server.port());
        EXPECT_TRUE(c->connected());
        if (!uid.isEmpty()) {
            EXPECT_EQ(c->login(uid, "t-" + uid), 0);
        }
        return c;
    }
    FakeImServer server;
};
}

TEST_F(FakeImServerTest, LoginCodes)
{
    server.setToken("1", "t-1");
    auto a = client({});
    EXPECT_EQ(a->login("1", "wrong"), 1025);
    EXPECT_EQ(a->login("1", "t-1"), 0);
    EXPECT_EQ(a->login("", "x"), 1025);
    server.setForcedLoginCode(7);
    EXPECT_EQ(a->login("1", "t-1"), 7);
}

TEST_F(FakeImServerTest, RelaysBetweenOnlineUsersAndKeepsForOfflineOnes)
{
    auto a = client("1");
    auto b = client("2");
    const QJsonObject toB = FakeImServer::commonData("1", "2", "hello", 3);
    a->send(toB);
    a->send(FakeImServer::commonData("1", "3", "later", 3));
    ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() == 1; }));
    EXPECT_EQ(b->ofType(2)[0].value("fp"), toB.value("fp")) << "relayed with the sender's fingerprint";
    ASSERT_TRUE(runUntil([&] { return a->ofType(4).size() == 2; })) << "the server acknowledges both";
    ASSERT_EQ(server.offlineMessages("3").size(), 1);
    EXPECT_EQ(server.offlineMessages("3")[0].value("dataContent").toString(), "later");
}

TEST_F(FakeImServerTest, PendingPacketsKeepTheirOrderWhenOneInTheMiddleIsAcknowledged)
{
    server.setAckMode(FakeImServer::AckMode::Never);
    auto b = client("2");
    ASSERT_TRUE(runUntil([&] { return server.unacknowledged("2").isEmpty(); }));
    QList<QJsonObject> sent;
    for (const char* text : { "one", "two", "three" }) {
        sent << FakeImServer::commonData("0", "2", text, 46);
        ASSERT_TRUE(server.sendPacket("2", sent.last()));
    }
    ASSERT_TRUE(server.sendPacket("2", sent[0])) << "sent again: still pending once";
    EXPECT_EQ(server.unacknowledged("2"), sent);
    b->send(FakeImServer::packet(4, sent[1].value("fp").toString(), "2", "0", false, std::nullopt));
    ASSERT_TRUE(runUntil([&] { return server.unacknowledged("2").size() == 2; }));
    EXPECT_EQ(server.unacknowledged("2"), (QList<QJsonObject> { sent[0], sent[2] }));
}

TEST_F(FakeImServerTest, ResendsUnacknowledgedPacketsAndRelaysPeerAcks)
{
    server.setAckMode(FakeImServer::AckMode::Never);
    server.setRelayPeerAcks(true);
    auto a = client("1");
    auto b = client("2");
    ASSERT_TRUE(runUntil([&] { return server.unacknowledged("2").isEmpty(); }))
        << "the login response was acknowledged";
    const QJsonObject packet = FakeImServer::commonData("0", "2", "notice", 46);
    ASSERT_TRUE(server.sendPacket("2", packet));
    ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() == 1; }));
    EXPECT_EQ(server.resendUnacknowledged("2"), 1);
    ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() == 2; }));
    EXPECT_EQ(b->ofType(2)[1], packet);

    b->send(FakeImServer::packet(4, packet.value("fp").toString(), "2", "0", false, std::nullopt));
    ASSERT_TRUE(runUntil([&] { return server.unacknowledged("2").isEmpty(); }));

    const QJsonObject chat = FakeImServer::commonData("1", "2", "hi", 3);
    a->send(chat);
    ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() == 3; }));
    b->send(FakeImServer::packet(4, chat.value("fp").toString(), "2", "1", false, std::nullopt));
    ASSERT_TRUE(runUntil([&] { return a->ofType(4).size() == 1; }));
    EXPECT_EQ(a->ofType(4)[0].value("dataContent"), chat.value("fp")) << "the peer's ACK reaches the sender";
}

// A link broken on the way of the next packet from a sender: before it
// arrives the receiver never sees it, at the ACK the receiver has it but its
// ACK counts for nothing. Either way the connection closes, the packet waits
// unacknowledged, and the receiver's next login brings it, unchanged and once.
// Packets of other senders before it pass as usual.
TEST_F(FakeImServerTest, ALinkBrokenOnTheWayOfAPacketLeavesItForTheNextLogin)
{
    const struct {
        const char* what;
        FakeImServer::LinkBreak where;
        QString to;
        int arrivedBefore;
    } cases[] = {
        { "before arrival", FakeImServer::LinkBreak::BeforeArrival, "2", 0 },
        { "before the ACK", FakeImServer::LinkBreak::BeforeAck, "3", 1 },
    };
    auto a = client("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = client(c.to);
        server.breakLinkAtNextPacket(c.to, "1", c.where);
        const QJsonObject notice = FakeImServer::commonData("0", c.to, "notice", 46);
        ASSERT_TRUE(server.sendPacket(c.to, notice));
        ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() == 1; }));
        b->send(FakeImServer::packet(4, notice.value("fp").toString(), c.to, "0", false, std::nullopt));
        ASSERT_TRUE(runUntil([&] { return server.unacknowledged(c.to).isEmpty(); }));

        const QJsonObject chat = FakeImServer::commonData("1", c.to, "hi", 3);
        a->send(chat);
        if (c.where == FakeImServer::LinkBreak::BeforeAck) {
            ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() == 2; }));
            b->send(FakeImServer::packet(4, chat.value("fp").toString(), c.to, "1", false, std::nullopt));
        }
        ASSERT_TRUE(runUntil([&] { return b->socket.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(b->ofType(2).size(), 1 + c.arrivedBefore);
        EXPECT_EQ(server.unacknowledged(c.to), QList<QJsonObject> { chat }) << "the notice's ACK counted";

        auto again = client(c.to);
        ASSERT_TRUE(runUntil([&] { return again->ofType(2).size() == 1; }));
        EXPECT_EQ(again->ofType(2)[0], chat);
        // Once: the break was for that one packet.
        again->send(FakeImServer::packet(4, chat.value("fp").toString(), c.to, "1", false, std::nullopt));
        ASSERT_TRUE(runUntil([&] { return server.unacknowledged(c.to).isEmpty(); }));
        a->send(FakeImServer::commonData("1", c.to, "again", 3));
        ASSERT_TRUE(runUntil([&] { return again->ofType(2).size() == 2; }));
        EXPECT_EQ(again->socket.state(), QAbstractSocket::ConnectedState);
    }
}

TEST_F(FakeImServerTest, RelaysOnlyInTheNameOfTheLoggedInUser)
{
    server.setRelayPeerAcks(true);
    auto a = client("1");
    auto b = client("2");
    auto anonymous = client({});
    a->send(FakeImServer::commonData("3", "2", "posing as 3", 3));
    anonymous->send(FakeImServer::commonData("1", "2", "posing as 1", 3));
    server.setGroupMembers("g", { "1", "2" });
    anonymous->send(FakeImServer::commonData("1", "0", QStringLiteral(R"({"t":"g"})"), 44));
    b->send(FakeImServer::packet(4, FakeImServer::newFingerPrint(), "3", "1", false, std::nullopt));
    const QJsonObject real = FakeImServer::commonData("1", "2", "real", 3);
    a->send(real);
    ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() == 1; }));
    EXPECT_EQ(b->ofType(2)[0].value("fp"), real.value("fp"));
    ASSERT_TRUE(runUntil([&] { return a->ofType(4).size() == 1; }));
    EXPECT_EQ(a->ofType(4)[0].value("dataContent"), real.value("fp")) << "no forged peer ACK";
    EXPECT_TRUE(anonymous->ofType(4).isEmpty());
    EXPECT_TRUE(server.offlineMessages("2").isEmpty());
}

TEST_F(FakeImServerTest, ChatBodiesAreRelayedOnlyInTheNameOfTheirSender)
{
    auto a = client("1");
    auto b = client("2");
    auto outsider = client("3");
    server.setGroupMembers("g", { "1", "2" });
    auto body = [](const char* f, const char* t, const char* m) {
        return QString::fromUtf8(QJsonDocument(QJsonObject { { "f", f }, { "t", t }, { "m", m } }).toJson());
    };
    outsider->send(FakeImServer::commonData("3", "0", body("3", "g", "not a member"), 44));
    ASSERT_TRUE(runUntil([&] { return server.countOfType(2) == 1; }));
    // One connection's packets are handled in order: the real ones come last.
    a->send(FakeImServer::commonData("1", "0", body("9", "2", "stranger text posing as 9"), 42));
    a->send(FakeImServer::commonData("1", "0", body("9", "g", "group text posing as 9"), 44));
    a->send(FakeImServer::commonData("1", "0", body("1", "2", "real stranger text"), 42));
    a->send(FakeImServer::commonData("1", "0", body("1", "g", "real group text"), 44));
    ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() >= 2; }));
    QStringList texts;
    for (const QJsonObject& p : b->ofType(2))
        texts << QJsonDocument::fromJson(p.value("dataContent").toString().toUtf8()).object().value("m").toString();
    EXPECT_EQ(texts, QStringList({ "real stranger text", "real group text" }));

    // Nor does a user get to speak for the server straight to another user.
    for (int typeu : { 1, 10, 43, 45, 46, 48 })
        a->send(FakeImServer::commonData("1", "2", body("1", "g", "posing as the server"), typeu));
    a->send(FakeImServer::commonData("1", "2", body("1", "2", "a chat message"), 3));
    ASSERT_TRUE(runUntil([&] { return b->ofType(2).size() >= 3; }));
    EXPECT_EQ(b->ofType(2).size(), 3);
    EXPECT_EQ(b->ofType(2).last().value("typeu").toInt(), 3);
}

TEST_F(FakeImServerTest, BadFramesCloseTheConnection)
{
    for (const char* header : { "00000000", "0000f001", "ffffffff" }) {
        SCOPED_TRACE(header);
        auto c = client({});
        c->socket.write(QByteArray::fromHex(header) + "{}");
        ASSERT_TRUE(runUntil([&] { return c->socket.state() == QAbstractSocket::UnconnectedState; }));
    }
    EXPECT_EQ(server.badFrames(), 3);
}

TEST_F(FakeImServerTest, KeepAlivesAnswerUnlessSilent)
{
    auto a = client("1");
    a->send(FakeImServer::packet(1, "{}", "1", "0", true, FakeImServer::newFingerPrint()));
    ASSERT_TRUE(runUntil([&] { return a->ofType(51).size() == 1; }));
    server.setKeepAliveSilent(true);
    a->send(FakeImServer::packet(1, "{}", "1", "0", true, FakeImServer::newFingerPrint()));
    ASSERT_TRUE(runUntil([&] { return server.countOfType(1) == 2; }));
    // A later packet's answer arrives after where the keep-alive answer would have been.
    a->send(FakeImServer::commonData("1", "0", "x", 5));
    ASSERT_TRUE(runUntil([&] { return a->ofType(4).size() == 1; }));
    EXPECT_EQ(a->ofType(51).size(), 1);
}

TEST(FakeImServerProgram, RefusesPortsItCannotListenOn)
{
    for (const char* port : { "70000", "65536", "-1", "abc" }) {
        SCOPED_TRACE(port);
        QProcess program;
        program.start(testpaths::inBuild(QStringLiteral(FAKE_IMSERVER_PROGRAM)), { QString::fromLatin1(port) });
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_TRUE(
            program.readAllStandardError().contains("usage") || program.readAllStandardOutput().contains("usage"));
    }
}
