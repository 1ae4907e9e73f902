// Sequential chat sends at the machine's speed (counter "ratio" = system /
// baseline, target <= 5). The server, the friend and the bare relay run on a
// thread of their own (bench/ImBenchFarSide.h), so that the main thread and
// the figures belong to this process's IM client:
//   SequentialSend   one text from this process's IM client to a friend through
//                    the loopback IM server, until it reached the friend, came
//                    back acknowledged and was stored;
//   baseline         the packet the client writes for the same text relayed
//                    over raw loopback sockets: written by A, passed on to B
//                    and answered to A by the relay.
#include "ImBenchClient.h"
#include "ImBenchFarSide.h"
#include "ImBenchSupport.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MsgBody4Friend.h"
#include "im/store/MyDataBase.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTcpSocket>
#include <atomic>

namespace {
const QString kMe = imbench::kClientUser;
const QString kFriend = imbench::kClientFriend;

using imbench::FarSide;
using imbench::pump;
using imbench::takeFrames;

// The packet the client writes for a text, as the far side's relay gets it.
QByteArray packetFor(const QString& text)
{
    const QJsonObject p = FakeImServer::commonData(kMe, kFriend,
        MsgBody4Friend::constructFriendChatMsgBody(kMe, kFriend, text, 0).toJSON(), 3, FakeImServer::newFingerPrint());
    return QJsonDocument(p).toJson(QJsonDocument::Compact);
}

// A raw socket to the far side's relay, which passes what it gets on to a raw
// receiver on the far side and answers with an acknowledgement.
struct BareRelay {
    explicit BareRelay(FarSide& far)
        : far_(far)
    {
        a.connectToHost(QHostAddress::LocalHost, far.relayPort);
        pump([&] { return a.state() == QAbstractSocket::ConnectedState; });
        a.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        far.run([&] {
            receiver = std::make_unique<QTcpSocket>();
            receiver->connectToHost(QHostAddress::LocalHost, far.relayPort);
            receiver->waitForConnected();
            receiver->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(receiver.get(), &QTcpSocket::readyRead, receiver.get(), [this] {
                bBuffer += receiver->readAll();
                received.fetch_add(int(takeFrames(bBuffer).size()));
            });
        });
        pump([&] {
            bool both = false;
            far.run([&] { both = far.relayB != nullptr; });
            return both;
        });
    }
    ~BareRelay()
    {
        far_.run([&] { receiver.reset(); });
    }
    void roundTrip(const QByteArray& packet)
    {
        const int atB = received.load() + 1;
        int atA = 0;
        a.write(FakeImServer::frame(packet));
        pump([&] {
            if (a.bytesAvailable()) {
                aBuffer += a.readAll();
                atA += int(takeFrames(aBuffer).size());
            }
            return atA > 0 && received.load() >= atB;
        });
    }

    FarSide& far_;
    QTcpSocket a;
    QByteArray aBuffer;
    std::unique_ptr<QTcpSocket> receiver; // on the far side's thread
    QByteArray bBuffer; // far side only
    std::atomic<int> received { 0 };
};

// The IM client logged in at the far side's server, with its friend online.
struct LoggedInClient {
    LoggedInClient()
        : client(far.imPort, far.restBase)
    {
        ok = client.loggedIn() && far.logInFriend();
    }
    void send(const QString& text)
    {
        const int before = far.peer->receivedCount();
        bool reported = false;
        MessageSender::sendPlainTextMessageAsync(
            kFriend, text, std::nullopt, [&reported](const QVariant&, const QVariant&) { reported = true; });
        const auto provider = IMClientManager::sharedInstance().getMessagesProvider();
        pump([&] {
            if (!reported || far.peer->receivedCount() == before)
                return false;
            const auto list = provider->getMessages(kFriend);
            return list->get(list->count() - 1)->sendStatus == 1;
        });
        MyDataBase::waitForWrites();
    }

    FarSide far;
    imbench::ImClient client;
    bool ok = false;
};
} // namespace

static void SequentialSend(benchmark::State& state)
{
    LoggedInClient client;
    if (!client.ok) {
        state.SkipWithError("no login");
        return;
    }
    BareRelay relay(client.far);
    int n = 0;
    QString text;
    QByteArray packet;
    imbench::compare(
        state, [&] { relay.roundTrip(packet); }, [&] { client.send(text); },
        [&] {
            text = imbench::messageText(n++);
            packet = packetFor(text);
        });
}
BENCHMARK(SequentialSend)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
