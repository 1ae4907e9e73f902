// Sequential chat messages at the machine's speed, against the same trip done
// bare (counter "ratio" = system / baseline, target <= 3, and "cpu_ratio" the
// same for the processor time of the client's threads against the bare
// client's, target <= 3: the test server's and the friend's threads are left
// out of the one, the raw relay's out of the other, and "process_cpu_ratio"
// keeps both). The server and the
// friend run on a thread of their own (bench/ImBenchFarSide.h), so that the
// main thread belongs to this process's IM client:
//   SequentialSend     one text from this process's IM client to a friend
//                      through the loopback IM server, until it reached the
//                      friend, came back acknowledged and was stored;
//   SequentialReceive  one text from the friend to this process's IM client,
//                      until the client stored it and its acknowledgement
//                      reached the server;
//   baseline           the same packet over a raw threaded relay of loopback
//                      sockets (bench/RawRelay.h: the same four hops, nothing
//                      parsed) and one bare insert of its row; "x_raw_relay" is
//                      the system's time over the relay's alone.
#include "ImBenchClient.h"
#include "ImBenchFarSide.h"
#include "ImBenchSupport.h"
#include "RawRelay.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/core/QoS4SendDaemon.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MsgBody4Friend.h"
#include "im/store/MyDataBase.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <chrono>

namespace {
const QString kMe = imbench::kClientUser;
const QString kFriend = imbench::kClientFriend;

using imbench::FarSide;

// Every change a step waits for comes with an event to the main thread (the
// client's own, or the far side's wake when its friend or server has an
// acknowledgement), so the wait looks on its own only as a safeguard.
constexpr int kWaitMs = 5000;
constexpr int kLookMs = 20;

// The packet the client writes for a text, as the far side's relay gets it.
QByteArray packetFor(const QString& text)
{
    const QJsonObject p = FakeImServer::commonData(kMe, kFriend,
        MsgBody4Friend::constructFriendChatMsgBody(kMe, kFriend, text, 0).toJSON(), 3, FakeImServer::newFingerPrint());
    return QJsonDocument(p).toJson(QJsonDocument::Compact);
}

// The bare side: the raw relay and one insert of the row into a bare copy of the table.
struct BareTrip {
    void run(const QByteArray& framed, int n)
    {
        const auto start = std::chrono::steady_clock::now();
        relay.roundTrip(framed);
        relaySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        table.insert(kMe, kFriend, n);
    }
    // The system's time over the relay's alone.
    void report(benchmark::State& state) const
    {
        const double relayUs = relaySeconds / double(state.iterations()) * 1e6;
        state.counters["raw_relay_us"] = relayUs;
        if (relayUs > 0)
            state.counters["x_raw_relay"] = state.counters["system_us"].value / relayUs;
    }

    imbench::RawRelay relay;
    imbench::BareChatTable table { QStringLiteral("bare-send.db") };
    double relaySeconds = 0;
};

// The IM client logged in at the far side's server, with its friend online.
struct LoggedInClient {
    LoggedInClient()
        : client(far.imPort, far.restBase)
    {
        ok = client.loggedIn() && far.logInFriend();
    }
    void receive(const QString& content)
    {
        const int acked = far.acksFromClient.load() + 1;
        far.runPeerLater([this, content] { far.peer->sendCommonData(kMe, content, 0); });
        imbench::wait([&] { return far.acksFromClient.load() >= acked; }, kWaitMs, kLookMs);
        MyDataBase::waitForWrites();
    }
    void send(const QString& text)
    {
        const int before = far.peer->receivedCount();
        bool reported = false;
        MessageSender::sendPlainTextMessageAsync(
            kFriend, text, std::nullopt, [&reported](const QVariant&, const QVariant&) { reported = true; });
        const auto provider = IMClientManager::sharedInstance().getMessagesProvider();
        // Sleeping between events, as the app's main thread does: its processor
        // time is the client's work, not the wait's.
        imbench::wait(
            [&] {
                if (!reported || far.peer->receivedCount() == before)
                    return false;
                const auto list = provider->getMessages(kFriend);
                return list->get(list->count() - 1)->sendStatus == 1;
            },
            kWaitMs, kLookMs);
        MyDataBase::waitForWrites();
    }

    FarSide far;
    imbench::ImClient client;
    bool ok = false;
};
} // namespace

// Each message against its bare trip: step(client, payload) is the system's
// side, with the payload made from the message's text before it is timed.
static void sequential(benchmark::State& state, const std::function<QString(const QString& text)>& payloadOf,
    const std::function<void(LoggedInClient&, const QString& payload)>& step)
{
    LoggedInClient client;
    if (!client.ok) {
        state.SkipWithError("no login");
        return;
    }
    BareTrip bare;
    const int resentBefore = QoS4SendDaemon::sharedInstance().resentCount();
    int n = 0;
    QString payload;
    QByteArray framed;
    imbench::compare(
        state, [&] { bare.run(framed, n); }, [&] { step(client, payload); },
        [&] {
            const QString text = imbench::messageText(++n);
            payload = payloadOf(text);
            framed = imbench::RawRelay::frame(packetFor(text));
        },
        [&] { return client.far.cpuSeconds(); },
        [&] { return bare.relay.cpuSeconds([](pthread_t t) { return imbench::threadCpuSeconds(t); }); });
    bare.report(state);
    // Copies the client sent again: the server's acknowledgements fell behind.
    state.counters["resent"] = QoS4SendDaemon::sharedInstance().resentCount() - resentBefore;
}

static void SequentialSend(benchmark::State& state)
{
    sequential(
        state, [](const QString& text) { return text; },
        [](LoggedInClient& client, const QString& text) { client.send(text); });
}
BENCHMARK(SequentialSend)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

static void SequentialReceive(benchmark::State& state)
{
    sequential(
        state,
        [](const QString& text) { return MsgBody4Friend::constructFriendChatMsgBody(kFriend, kMe, text, 0).toJSON(); },
        [](LoggedInClient& client, const QString& content) { client.receive(content); });
}
BENCHMARK(SequentialReceive)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
