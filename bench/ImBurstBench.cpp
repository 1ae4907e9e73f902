// Bursts of chat messages at the machine's speed. The loopback IM server, the
// REST endpoint and the friend run on a thread of their own, so that the main
// thread and the figures belong to this process's IM client. Each case runs
// the same work bare in the same run (counter "ratio" = system / bare) and
// reports, for the client:
//   longest_turn_ms   the longest turn of the main thread (a timer on it that
//                     measures how late it fires)                     target <= 16
//   longest_turn_cpu_ms  the main thread's own processor time in its longest
//                     turn (the rest of a turn is the machine's other load)
//   heap_peak_MB      heap in use at its largest, less that before the burst
//   heap_after_MB     heap in use once settled (writes stored, the event loop
//                     idle), less that before the burst               target <= 2 (BurstOut)
//   rss_after_MB      resident memory once settled, less that before
//   sqlite_after_MB   of heap_after_MB, what SQLite holds: its page caches,
//                     which fill up to their fixed size during a first burst
//   stored            messages the burst left in the chat's table, counted by
//                     fingerprint (N when nothing was lost or stored twice)
//   resent            copies the client's QoS daemon sent again for want of
//                     an acknowledgement in time (0 when the server keeps up)
// "Before" is after a warm-up burst of 1,000, which makes what is made once
// (prepared statements, the chat's window, the recent-chat row).
//
//   BurstOut/N    N texts sent to the friend, 100 per turn of the event loop,
//                 until each reached the friend, was acknowledged and stored;
//                 bare: the same frames (made with plain formatting) written
//                 on a raw socket through a raw relay (to a raw receiver, acknowledged back), the rows
//                 inserted and their state updated in transactions of 1,000.
//   BurstIn/N     N texts from the friend arriving as one burst, until each was
//                 acknowledged and stored; bare: the same frames read off a raw
//                 socket, parsed, acknowledged and inserted in transactions of 1,000.
//   OfflinePull/N N messages waiting at login, pulled and stored; bare: the same
//                 reply fetched over HTTP, parsed and inserted in one transaction.
//                 Both are served the same reply, made before either is timed.
#include "ImBenchClient.h"
#include "ImBenchFarSide.h"
#include "ImBenchSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/client/QueryOfflineChatMsgAsync.h"
#include "im/core/QoS4SendDaemon.h"
#include "im/providers/AlarmsProvider.h"
#include "im/store/MsgBody4Friend.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "imserver/FakeImServer.h"
#include "imserver/PeerClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <malloc.h>
#include <optional>
#include <sqlite3.h>

namespace {
using imbench::FarSide;
using imbench::takeFrames;
const QString kMe = imbench::kClientUser;
const QString kFriend = imbench::kClientFriend;
constexpr int kWarmUp = 1000;
constexpr int kSendsPerTurn = 100;
constexpr int kRowsPerCommit = 1000;
constexpr int kBurstTimeoutMs = 300000;

double megabytes(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

QJsonObject offlineRow(int n)
{
    return QJsonObject { { "user_uid", kFriend }, { "nickName", kFriend }, { "friend_user_uid", kMe },
        { "msg_type", 0 }, { "msg_content", imbench::messageText(n) },
        { "history_time2", QString::number(1'700'000'000'000LL + n * 1000LL) },
        { "msg_content2", FakeImServer::newFingerPrint() } };
}

QJsonObject chatPacket(int n)
{
    const QString body = MsgBody4Friend::constructFriendChatMsgBody(kFriend, kMe, imbench::messageText(n), 0).toJSON();
    return FakeImServer::commonData(kFriend, kMe, body, 3);
}

// The bare side's packets, made with plain formatting (the texts need no
// escapes): a chat text as the client writes it, and an acknowledgement.
QByteArray barePacket(const QString& from, const QString& to, int n, const QByteArray& fp)
{
    const QByteArray f = from.toUtf8();
    const QByteArray t = to.toUtf8();
    return "{\"bridge\":false,\"type\":2,\"from\":\"" + f + "\",\"to\":\"" + t
        + "\",\"QoS\":true,\"typeu\":3,\"sm\":-1,\"dataContent\":\"{\\\"f\\\":\\\"" + f + "\\\",\\\"t\\\":\\\"" + t
        + "\\\",\\\"m\\\":\\\"" + imbench::messageText(n).toUtf8() + "\\\",\\\"cy\\\":0,\\\"ty\\\":0}\",\"fp\":\"" + fp
        + "\"}";
}

QByteArray bareAck(const QString& from, const QString& to, const QByteArray& fp)
{
    return "{\"bridge\":false,\"type\":4,\"from\":\"" + from.toUtf8() + "\",\"to\":\"" + to.toUtf8()
        + "\",\"QoS\":false,\"typeu\":-1,\"sm\":-1,\"dataContent\":\"" + fp + "\"}";
}

// The bare side on the main thread: a raw socket to the far side's relay (and
// a raw receiver behind it, on the far side) and a bare message table.
struct BareSide {
    explicit BareSide(FarSide& far)
        : table(QStringLiteral("bare-burst.db"))
    {
        a.connectToHost(QHostAddress::LocalHost, far.relayPort);
        imbench::wait([&] { return a.state() == QAbstractSocket::ConnectedState; });
        a.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        far.run([&] {
            receiver = std::make_unique<QTcpSocket>();
            receiver->connectToHost(QHostAddress::LocalHost, far.relayPort);
            receiver->waitForConnected();
            QObject::connect(receiver.get(), &QTcpSocket::readyRead, receiver.get(), [this] {
                bBuffer += receiver->readAll();
                received.fetch_add(int(takeFrames(bBuffer).size()));
            });
        });
        imbench::wait([&] {
            bool both = false;
            far.run([&] { both = far.relayB != nullptr; });
            return both;
        });
        sqlite3_prepare_v2(table.db(), "UPDATE chat_msg SET send_status = 1 WHERE finger_print_of_protocal = ?", -1,
            &updateStatus, nullptr);
    }
    ~BareSide() { sqlite3_finalize(updateStatus); }
    void dropReceiver(FarSide& far)
    {
        far.run([&] { receiver.reset(); });
    }

    QTcpSocket a;
    imbench::BareChatTable table;
    sqlite3_stmt* updateStatus = nullptr;
    std::unique_ptr<QTcpSocket> receiver; // on the far side's thread
    QByteArray bBuffer; // far side only
    std::atomic<int> received { 0 };
    int row = 0;
};

// Waits until the client's queued work has run, the event loop is idle and
// the far side holds no packet waiting for an acknowledgement, then gives
// freed pages back, so that what is left is what the client holds.
void settle(FarSide& far)
{
    imbench::wait([&] {
        MyDataBase::waitForWrites();
        bool idle = false;
        far.run(
            [&] { idle = far.server->unacknowledged(kMe).isEmpty() && far.server->unacknowledged(kFriend).isEmpty(); });
        return idle;
    });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    MyDataBase::waitForWrites();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    malloc_trim(0);
}

int storedRows(const QString& peer)
{
    int rows = -1;
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        const auto q = db.executeQuery(
            QStringLiteral("SELECT COUNT(DISTINCT finger_print_of_protocal) FROM chat_msg WHERE _acount_uid = ? AND "
                           "_uid = ?"),
            { kMe, peer });
        if (q && q->next())
            rows = int(q->longForColumn(0));
    });
    return rows;
}

// Sends count texts, kSendsPerTurn per turn of the event loop; true once each
// was reported, reached the friend and was acknowledged.
bool sendBurst(FarSide& far, int count, int& next)
{
    const int atFriend = far.peer->receivedCount() + count;
    int reported = 0;
    int queued = 0;
    std::function<void()> sendSome = [&] {
        for (int i = 0; i < kSendsPerTurn && queued < count; ++i, ++queued)
            MessageSender::sendPlainTextMessageAsync(kFriend, imbench::messageText(next++), std::nullopt,
                [&reported](const QVariant&, const QVariant&) { ++reported; });
        if (queued < count)
            QTimer::singleShot(0, sendSome);
    };
    sendSome();
    return imbench::wait(
        [&] {
            return reported == count && far.peer->receivedCount() >= atFriend
                && QoS4SendDaemon::sharedInstance().size() == 0;
        },
        kBurstTimeoutMs);
}

void bareSendBurst(FarSide& far, BareSide& bare, int count)
{
    const int atB = bare.received.load() + count;
    const int acksAt = count;
    int acks = 0;
    QByteArray aBuffer;
    QList<QByteArray> ackedFps;
    QObject context;
    QObject::connect(&bare.a, &QTcpSocket::readyRead, &context, [&] {
        aBuffer += bare.a.readAll();
        for (const QByteArray& frame : takeFrames(aBuffer)) {
            ackedFps
                << QJsonDocument::fromJson(frame).object().value(QStringLiteral("dataContent")).toString().toUtf8();
            ++acks;
        }
        if (ackedFps.size() >= kRowsPerCommit || acks == acksAt) {
            bare.table.exec("BEGIN");
            for (const QByteArray& fp : std::as_const(ackedFps)) {
                sqlite3_bind_text(bare.updateStatus, 1, fp.constData(), int(fp.size()), SQLITE_STATIC);
                sqlite3_step(bare.updateStatus);
                sqlite3_reset(bare.updateStatus);
            }
            bare.table.exec("COMMIT");
            ackedFps.clear();
        }
    });
    int sent = 0;
    std::function<void()> sendSome = [&] {
        bare.table.exec("BEGIN");
        for (int i = 0; i < kSendsPerTurn && sent < count; ++i, ++sent) {
            const QByteArray fp = "BARE-" + QByteArray::number(bare.row);
            bare.a.write(FakeImServer::frame(barePacket(kMe, kFriend, sent, fp)));
            bare.table.insert(kMe, kFriend, bare.row++);
        }
        bare.table.exec("COMMIT");
        if (sent < count)
            QTimer::singleShot(0, sendSome);
    };
    sendSome();
    imbench::wait([&] { return acks == acksAt && bare.received.load() >= atB; }, kBurstTimeoutMs);
    Q_UNUSED(far)
}

void bareReceiveBurst(FarSide& far, BareSide& bare, int count)
{
    far.bareAcks = 0;
    int handled = 0;
    QByteArray buffer;
    QObject context;
    QObject::connect(&bare.a, &QTcpSocket::readyRead, &context, [&] {
        buffer += bare.a.readAll();
        const QList<QByteArray> frames = takeFrames(buffer);
        for (qsizetype from = 0; from < frames.size(); from += kRowsPerCommit) {
            bare.table.exec("BEGIN");
            for (qsizetype i = from; i < std::min(frames.size(), from + kRowsPerCommit); ++i) {
                const QJsonObject p = QJsonDocument::fromJson(frames.at(i)).object();
                const QJsonObject body
                    = QJsonDocument::fromJson(p.value(QStringLiteral("dataContent")).toString().toUtf8()).object();
                benchmark::DoNotOptimize(body.size());
                bare.a.write(
                    FakeImServer::frame(bareAck(kMe, kFriend, p.value(QStringLiteral("fp")).toString().toUtf8())));
                bare.table.insert(kMe, kFriend, bare.row++);
                ++handled;
            }
            bare.table.exec("COMMIT");
        }
    });
    far.runLater([&far, count] {
        for (int i = 0; i < count; ++i)
            far.relayA->write(FakeImServer::frame(QJsonDocument(chatPacket(i)).toJson(QJsonDocument::Compact)));
    });
    imbench::wait([&] { return handled == count && far.bareAcks.load() == count; }, kBurstTimeoutMs);
}

bool receiveBurst(FarSide& far, int count)
{
    const int acksAt = far.acksFromClient.load() + count;
    far.runLater([&far, count] {
        for (int i = 0; i < count; ++i)
            far.server->sendPacket(kMe, chatPacket(i));
    });
    const bool done = imbench::wait([&] { return far.acksFromClient.load() >= acksAt; }, kBurstTimeoutMs);
    if (!done)
        qWarning("burst in: %d of %d acknowledged", far.acksFromClient.load() - (acksAt - count), count);
    return done;
}

QByteArray offlineReply(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(offlineRow(i));
    return fakehttp::RestReply::ok(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))).toBody();
}

void bareOfflinePull(FarSide& far, BareSide& bare)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(far.restBase + QStringLiteral("/bare-offline")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = manager.post(request, QByteArrayLiteral("{}"));
    imbench::wait([&] { return reply->isFinished(); }, kBurstTimeoutMs);
    const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
    const QJsonArray rows
        = QJsonDocument::fromJson(envelope.value(QStringLiteral("returnValue")).toString().toUtf8()).array();
    bare.table.exec("BEGIN");
    for (const QJsonValue& row : rows) {
        benchmark::DoNotOptimize(row.toObject().value(QStringLiteral("msg_content")).toString());
        bare.table.insert(kMe, kFriend, bare.row++);
    }
    bare.table.exec("COMMIT");
    delete reply;
}

// A home of its own (a fresh message database), one client logged in at the
// far side, its friend online.
struct Burst {
    Burst()
        : home(homeFor(dir))
        , client(far.imPort, far.restBase)
    {
        ok = client.loggedIn() && far.logInFriend();
    }
    void measureBefore()
    {
        settle(far);
        heapBefore = imbench::heapInUse();
        rssBefore = imbench::residentBytes();
        sqliteBefore = sqlite3_memory_used();
        resentBefore = QoS4SendDaemon::sharedInstance().resentCount();
    }
    void report(benchmark::State& state, const imbench::MainTurnProbe& probe, double systemSeconds, double bareSeconds)
    {
        settle(far);
        state.counters["longest_turn_ms"] = probe.longestTurnMs();
        state.counters["longest_turn_cpu_ms"] = probe.longestTurnCpuMs();
        state.counters["heap_peak_MB"] = megabytes(probe.peakHeap() - heapBefore);
        state.counters["heap_after_MB"] = megabytes(imbench::heapInUse() - heapBefore);
        state.counters["rss_after_MB"] = megabytes(imbench::residentBytes() - rssBefore);
        state.counters["sqlite_after_MB"] = megabytes(sqlite3_memory_used() - sqliteBefore);

        // Copies the client sent again: the server's acknowledgements fell behind.
        state.counters["resent"] = QoS4SendDaemon::sharedInstance().resentCount() - resentBefore;
        state.counters["system_s"] = systemSeconds;
        state.counters["bare_s"] = bareSeconds;
        state.counters["ratio"] = bareSeconds > 0 ? systemSeconds / bareSeconds : 0;
    }

    static QString homeFor(const QTemporaryDir& dir)
    {
        qputenv("TOLVANA_HOME", dir.path().toUtf8());
        return dir.path();
    }

    QTemporaryDir dir { QDir::tempPath() + QStringLiteral("/tolvana-burst-XXXXXX") };
    QString home;
    FarSide far;
    imbench::ImClient client;
    bool ok = false;
    qint64 heapBefore = 0;
    qint64 rssBefore = 0;
    qint64 sqliteBefore = 0;
    int resentBefore = 0;
};

// What a case does around the shared frame of runCase.
struct Case {
    std::function<void(Burst&)> warmUp;
    std::function<void(Burst&, BareSide&)> bare; // timed
    std::function<void(Burst&)> beforeSystem; // after "before" is measured, untimed
    std::function<bool(Burst&)> system; // timed under the probe; false when it did not complete
};

// Per repetition: a fresh client, warmed up; the bare work timed; then the
// system's, under the probe, until it and its writes are done.
void runCase(benchmark::State& state, const Case& c)
{
    for (auto _ : state) {
        Burst burst;
        if (!burst.ok) {
            state.SkipWithError("no login");
            return;
        }
        c.warmUp(burst);
        double bareSeconds = 0;
        {
            BareSide bare(burst.far);
            const auto t0 = std::chrono::steady_clock::now();
            c.bare(burst, bare);
            bareSeconds = secondsSince(t0);
            bare.dropReceiver(burst.far);
        }
        const int storedBefore = storedRows(kFriend);
        burst.measureBefore();
        if (c.beforeSystem)
            c.beforeSystem(burst);
        imbench::MainTurnProbe probe;
        const auto t0 = std::chrono::steady_clock::now();
        const bool done = c.system(burst);
        probe.stop();
        MyDataBase::waitForWrites();
        const double systemSeconds = secondsSince(t0);
        burst.report(state, probe, systemSeconds, bareSeconds);
        state.counters["stored"] = storedRows(kFriend) - storedBefore;
        if (!done)
            state.SkipWithError("the burst did not complete");
    }
}
} // namespace

static void BurstOut(benchmark::State& state)
{
    const int count = int(state.range(0));
    int next = 0;
    runCase(state,
        Case {
            [&](Burst& b) {
                next = 0;
                sendBurst(b.far, kWarmUp, next);
            },
            [&](Burst& b, BareSide& bare) { bareSendBurst(b.far, bare, count); },
            {},
            [&](Burst& b) { return sendBurst(b.far, count, next); },
        });
}
BENCHMARK(BurstOut)->Arg(5000)->Arg(50000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond);

static void BurstIn(benchmark::State& state)
{
    const int count = int(state.range(0));
    runCase(state,
        Case {
            [](Burst& b) { receiveBurst(b.far, kWarmUp); },
            [&](Burst& b, BareSide& bare) { bareReceiveBurst(b.far, bare, count); },
            {},
            [&](Burst& b) { return receiveBurst(b.far, count); },
        });
}
BENCHMARK(BurstIn)->Arg(5000)->Arg(50000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond);

static void OfflinePull(benchmark::State& state)
{
    const int count = int(state.range(0));
    auto pull = [](int rows) {
        const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
        const int at = alarms->getChatMessageFlagNum(kFriend) + rows;
        QueryOfflineChatMsgAsync::doIt(QString(), nullptr);
        return imbench::wait([&] { return alarms->getChatMessageFlagNum(kFriend) >= at; }, kBurstTimeoutMs);
    };
    runCase(state,
        Case {
            [&](Burst& b) {
                b.far.run([&] {
                    for (int i = 0; i < kWarmUp; ++i)
                        b.far.rest->addOfflineMessage(kMe, offlineRow(i));
                });
                pull(kWarmUp);
                // Both sides are served the same bytes, made before either
                // is timed: the figures are the client's, not the server's.
                b.far.run([&] { b.far.bareOfflineReply = offlineReply(count); });
            },
            [&](Burst& b, BareSide& bare) { bareOfflinePull(b.far, bare); },
            [&](Burst& b) {
                b.far.run([&] {
                    b.far.rest->on(1008, 4, 8, [reply = b.far.bareOfflineReply](const fakehttp::RestCall&) {
                        return fakehttp::RestReply::body(reply);
                    });
                });
            },
            [&](Burst&) { return pull(count); },
        });
}
BENCHMARK(OfflinePull)->Arg(1000)->Arg(5000)->Arg(50000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond);

// From the login request to the end of the login (the client's answer in
// and its roster read), with count messages waiting for it, then the offline
// pull the login starts, until every message is stored. Each repetition in a
// fresh home. The server hands out the pull's reply made before anything is
// timed (once; later pulls find nothing), as OfflinePull does: the figures are
// the client's, not the time the test server takes to write a thousand rows.
// Counters: login_ms and login_longest_turn_ms, pull_ms and
// pull_longest_turn_ms (targets <= 16 for both turns), each with the main
// thread's own processor time in that turn (..._cpu_ms: what is left of a
// turn is the machine's other load); bare_ms, one bare transaction of the
// same rows, and pull_ratio = pull_ms / bare_ms (target
// <= 3) and login_pull_ratio from the login request.
static void LoginAndPull(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tolvana-login-XXXXXX"));
        qputenv("TOLVANA_HOME", dir.path().toUtf8());
        FarSide far;
        far.run([&] {
            far.rest->on(1008, 4, 8,
                [reply = offlineReply(count), none = offlineReply(0), served = false](
                    const fakehttp::RestCall&) mutable {
                    const QByteArray& body = served ? none : reply;
                    served = true;
                    return fakehttp::RestReply::body(body);
                });
        });
        double bareSeconds = 0;
        {
            imbench::BareChatTable bare(QStringLiteral("bare-login.db"));
            const auto t0 = std::chrono::steady_clock::now();
            bare.exec("BEGIN");
            for (int i = 0; i < count; ++i)
                bare.insert(kMe, kFriend, i);
            bare.exec("COMMIT");
            bareSeconds = secondsSince(t0);
        }
        // The login starts from a turn of its own once the probe ticks, so
        // that the probe sees the login's first turn too.
        auto loginProbe = std::make_unique<imbench::MainTurnProbe>();
        QElapsedTimer ticking;
        ticking.start();
        imbench::wait([&] { return ticking.elapsed() >= 10; });
        std::optional<imbench::ImClient> client;
        double loginSeconds = 0;
        QTimer::singleShot(0, [&] {
            const auto t0 = std::chrono::steady_clock::now();
            client.emplace(far.imPort, far.restBase);
            loginSeconds = secondsSince(t0);
        });
        imbench::wait([&] { return client.has_value(); }, kBurstTimeoutMs);
        loginProbe->stop();
        if (!client->loggedIn()) {
            state.SkipWithError("no login");
            return;
        }
        imbench::MainTurnProbe pullProbe;
        const auto t1 = std::chrono::steady_clock::now();
        const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
        const bool pulled
            = imbench::wait([&] { return alarms && alarms->getChatMessageFlagNum(kFriend) >= count; }, kBurstTimeoutMs);
        MyDataBase::waitForWrites();
        const double pullSeconds = secondsSince(t1);
        pullProbe.stop();
        state.counters["login_ms"] = loginSeconds * 1e3;
        state.counters["login_longest_turn_ms"] = loginProbe->longestTurnMs();
        state.counters["login_longest_turn_cpu_ms"] = loginProbe->longestTurnCpuMs();
        state.counters["pull_ms"] = pullSeconds * 1e3;
        state.counters["pull_longest_turn_ms"] = pullProbe.longestTurnMs();
        state.counters["pull_longest_turn_cpu_ms"] = pullProbe.longestTurnCpuMs();
        state.counters["bare_ms"] = bareSeconds * 1e3;
        state.counters["pull_ratio"] = bareSeconds > 0 ? pullSeconds / bareSeconds : 0;
        state.counters["login_pull_ratio"] = bareSeconds > 0 ? (loginSeconds + pullSeconds) / bareSeconds : 0;
        state.counters["stored"] = storedRows(kFriend);
        if (!pulled)
            state.SkipWithError("the pull did not complete");
    }
}
BENCHMARK(LoginAndPull)->Arg(1000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
