// Sequential chat sends at the machine's speed (counter "ratio" = system /
// baseline, target <= 5):
//   SequentialSend   one text from this process's IM client to a friend through
//                    the loopback IM server, until it reached the friend, came
//                    back acknowledged and was stored;
//   baseline         the same size of frame relayed over raw loopback sockets:
//                    written by A, passed on to B and answered to A by the relay.
#include "ImBenchClient.h"
#include "ImBenchSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/core/TCPFrameCodec.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MyDataBase.h"
#include "imserver/FakeImServer.h"
#include "imserver/PeerClient.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

namespace {
const QString kMe = imbench::kClientUser;
const QString kFriend = imbench::kClientFriend;

using imbench::pump;

// Frames of a 4-byte big-endian length and a body, read off a buffer.
QList<QByteArray> takeFrames(QByteArray& buffer)
{
    QList<QByteArray> frames;
    while (buffer.size() >= 4) {
        const qint32 length = qFromBigEndian<qint32>(buffer.constData());
        if (buffer.size() < 4 + length)
            break;
        frames << buffer.mid(4, length);
        buffer.remove(0, 4 + length);
    }
    return frames;
}

// Two raw clients and a relay between them, all on loopback.
struct BareRelay {
    BareRelay()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                sides << s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { relay(s); });
            }
        });
        a.connectToHost(QHostAddress::LocalHost, server.serverPort());
        pump([&] { return a.state() == QAbstractSocket::ConnectedState && sides.size() == 1; });
        b.connectToHost(QHostAddress::LocalHost, server.serverPort());
        pump([&] { return b.state() == QAbstractSocket::ConnectedState && sides.size() == 2; });
        a.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        b.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    // From A: passed on to B, and an acknowledgement back to A.
    void relay(QTcpSocket* from)
    {
        QByteArray& buffer = buffers[from];
        buffer += from->readAll();
        for (const QByteArray& frame : takeFrames(buffer)) {
            sides.at(1)->write(TCPFrameCodec::encodeFrame(frame));
            from->write(TCPFrameCodec::encodeFrame(QByteArrayLiteral("{\"type\":4}")));
        }
    }
    void roundTrip(const QByteArray& body)
    {
        int atB = 0;
        int atA = 0;
        a.write(TCPFrameCodec::encodeFrame(body));
        pump([&] {
            if (b.bytesAvailable()) {
                bBuffer += b.readAll();
                atB += int(takeFrames(bBuffer).size());
            }
            if (a.bytesAvailable()) {
                aBuffer += a.readAll();
                atA += int(takeFrames(aBuffer).size());
            }
            return atA > 0 && atB > 0;
        });
    }

    QTcpServer server;
    QList<QTcpSocket*> sides;
    QHash<QTcpSocket*, QByteArray> buffers;
    QTcpSocket a;
    QTcpSocket b;
    QByteArray aBuffer;
    QByteArray bBuffer;
};

// The IM client logged in at the loopback server, with one friend online.
struct LoggedInClient {
    LoggedInClient()
    {
        server.listen(0);
        http.listen();
        for (const QString& uid : { kMe, kFriend }) {
            rest.addUser(QJsonObject { { "user_uid", uid }, { "nickname", uid } }, imbench::tokenOf(uid));
            server.setToken(uid, imbench::tokenOf(uid));
        }
        rest.addFriends(kMe, kFriend);
        server.setAckMode(FakeImServer::AckMode::Immediate);
        client = std::make_unique<imbench::ImClient>(server.port(), http.baseUrl());
        peer.login(server.port(), kFriend, imbench::tokenOf(kFriend));
        pump([&] { return peer.isLoggedIn(); });
    }
    void send(const QString& text)
    {
        const qsizetype before = peer.messages().size();
        bool reported = false;
        MessageSender::sendPlainTextMessageAsync(
            kFriend, text, std::nullopt, [&reported](const QVariant&, const QVariant&) { reported = true; });
        const auto provider = IMClientManager::sharedInstance().getMessagesProvider();
        pump([&] {
            if (!reported || peer.messages().size() == before)
                return false;
            const auto list = provider->getMessages(kFriend);
            return list->get(list->count() - 1)->sendStatus == 1;
        });
        MyDataBase::waitForWrites();
    }

    FakeImServer server;
    fakehttp::HttpServer http;
    fakehttp::FakeImRest rest { http };
    PeerClient peer;
    std::unique_ptr<imbench::ImClient> client;
};
} // namespace

static void SequentialSend(benchmark::State& state)
{
    LoggedInClient client;
    BareRelay relay;
    int n = 0;
    QString text;
    imbench::compare(
        state,
        [&] {
            // A frame of the size the client writes for this text.
            relay.roundTrip(QByteArray(300 + text.toUtf8().size(), 'x'));
        },
        [&] { client.send(text); }, [&] { text = imbench::messageText(n++); });
}
BENCHMARK(SequentialSend)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
