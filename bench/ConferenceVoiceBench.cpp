// Mouth to ear through the media server: a click in A's microphone file to
// its arrival in B's speaker file, both participants of one audio bridge room
// over WebRTC, for join prebuffers of 1, 2 (the app's) and 6 packets; and the
// holes per minute a steady voice has at each listener (SteadyVoice). Each iteration is
// one click: A joins afresh and the first click it speaks once connected is
// timed; the counters give the median, the least and the most of them. Needs a
// network of its own (run as root): the media server gathers no candidates on
// loopback.
//
// The bridge mixes on a beat of 20 ms, so a click waits there from nothing to
// a whole beat, by where it meets the beat. A microphone paced on the
// machine's clock meets it at one point for as long as it runs; joining
// afresh for each click puts A's clicks at every point of the beat, as the
// floor's sender slips along it, so that the two sides measure the same wait.
//
// The floor, run first: the same room and prebuffer driven bare, a sender
// that encodes Opus frames and puts them in RTP itself and a receiver that
// decodes what comes back, both plain-RTP participants of the bridge on
// loopback, nothing else in the way. MouthToEar's "x_floor" is its median over
// the floor's median of the same prebuffer.
//   build/bench/conference_voice_bench
#include "JanusServer.h"
#include "OwnNetwork.h"
#include "SoundFiles.h"
#include "conference/ConferenceMedia.h"
#include "harness/TestPaths.h"
#include "os/Config.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <opus/opus.h>

namespace {

using Clock = std::chrono::steady_clock;

QString networkProblem;
const bool kInOwnNetwork = ownnetwork::enterLoopbackOnlyNetwork(&networkProblem);

janusserver::JanusServer* janus = nullptr;
conference::ConferenceMedia* media = nullptr;
QTemporaryDir* dir = nullptr;
qint64 lastRoom = 9000;
std::map<int, double> floorMedianMs; // by prebuffer

template <class Done> bool spinUntil(Done done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// A click is heard where a loud sample follows half a second of quiet.
struct ClickEar {
    size_t quiet = 0;
    bool onset(double sample)
    {
        const bool loud = std::abs(sample) > 0.1;
        const bool click = loud && quiet > size_t(soundfiles::kRate / 2);
        quiet = loud ? 0 : quiet + 1;
        return click;
    }
};

// The counters of a run of clicks (seconds each); the median in milliseconds.
double report(benchmark::State& state, std::vector<double> latencies)
{
    if (latencies.empty())
        return 0;
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2] * 1000;
    state.counters["median_ms"] = median;
    state.counters["min_ms"] = latencies.front() * 1000;
    state.counters["max_ms"] = latencies.back() * 1000;
    return median;
}

constexpr int kFrame = soundfiles::kRate / 50; // 20 ms, as the app's encoder sends
constexpr int kOpusType = 111;

// A participant of the room that speaks plain RTP from one loopback socket:
// the bridge sends the mix to the socket's port and takes our packets from
// it. Joins over the HTTP API and waits for the bridge's own port.
class BarePeer {
public:
    bool join(qint64 room, qint64 id, int prebuffer, QString* why)
    {
        if (!socket_.bind(QHostAddress::LocalHost, 0)) {
            *why = QStringLiteral("no socket");
            return false;
        }
        const auto created = janusserver::postJanus(janus->httpUrl(), { { "janus", "create" } }, why);
        if (!created)
            return false;
        session_ = janus->httpUrl() + QLatin1Char('/')
            + QString::number(created->value("data").toObject().value("id").toInteger());
        const auto attached = janusserver::postJanus(
            session_, { { "janus", "attach" }, { "plugin", "janus.plugin.audiobridge" } }, why);
        if (!attached)
            return false;
        const QString handle
            = session_ + QLatin1Char('/') + QString::number(attached->value("data").toObject().value("id").toInteger());
        const QJsonObject body { { "request", "join" }, { "room", room }, { "id", id }, { "prebuffer", prebuffer },
            { "rtp",
                QJsonObject {
                    { "ip", "127.0.0.1" }, { "port", int(socket_.localPort()) }, { "payload_type", kOpusType } } } };
        if (!janusserver::postJanus(handle, { { "janus", "message" }, { "body", body } }, why))
            return false;
        // The join is answered by an event: long-poll the session for it.
        QNetworkAccessManager net;
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            QNetworkReply* reply = net.get(QNetworkRequest(QUrl(session_ + QStringLiteral("?maxev=1"))));
            spinUntil([&] { return reply->isFinished(); }, 35000);
            const QJsonObject event = QJsonDocument::fromJson(reply->readAll()).object();
            reply->deleteLater();
            const QJsonObject data = event.value("plugindata").toObject().value("data").toObject();
            if (data.value("audiobridge").toString() == QLatin1String("joined") && data.contains("rtp")) {
                bridgePort_ = quint16(data.value("rtp").toObject().value("port").toInt());
                return bridgePort_ != 0;
            }
            if (data.contains("error")) {
                *why = data.value("error").toString();
                return false;
            }
        }
        *why = QStringLiteral("the bridge did not answer the join");
        return false;
    }
    void leave()
    {
        if (!session_.isEmpty())
            janusserver::postJanus(session_, { { "janus", "destroy" } });
        session_.clear();
    }
    ~BarePeer() { leave(); }

    void send(const unsigned char* opus, int size)
    {
        QByteArray packet(12, '\0');
        packet[0] = char(0x80);
        packet[1] = char(kOpusType);
        qToBigEndian<quint16>(seq_++, packet.data() + 2);
        qToBigEndian<quint32>(stamp_, packet.data() + 4);
        qToBigEndian<quint32>(ssrc_, packet.data() + 8);
        stamp_ += kFrame;
        packet.append(reinterpret_cast<const char*>(opus), size);
        socket_.writeDatagram(packet, QHostAddress::LocalHost, bridgePort_);
    }
    // The Opus payloads that came in since last asked.
    std::vector<QByteArray> received()
    {
        std::vector<QByteArray> payloads;
        while (socket_.hasPendingDatagrams()) {
            const QByteArray d = socket_.receiveDatagram().data();
            if (d.size() < 12)
                continue;
            qsizetype at = 12 + 4 * (d[0] & 0x0f);
            if (d[0] & 0x10) // a header extension
                at += 4 + 4 * qsizetype(qFromBigEndian<quint16>(d.constData() + at + 2));
            if (at < d.size())
                payloads.push_back(d.mid(at));
        }
        return payloads;
    }

private:
    QUdpSocket socket_;
    QString session_;
    quint16 bridgePort_ = 0;
    quint16 seq_ = 0;
    quint32 stamp_ = 0;
    const quint32 ssrc_ = QRandomGenerator::global()->generate();
};

void Floor(benchmark::State& state)
{
    const int prebuffer = int(state.range(0));
    const qint64 room = ++lastRoom;
    QString why;
    auto admin = janusserver::JanusAdmin::attach(janus->httpUrl(), QStringLiteral("janus.plugin.audiobridge"), &why);
    const auto created = admin
        ? admin->request({ { "request", "create" }, { "room", room }, { "admin_key", janus->adminKey() },
                             { "sampling_rate", 48000 }, { "allow_rtp_participants", true } },
              &why)
        : std::nullopt;
    if (admin)
        admin->detach();
    if (!created || created->value("audiobridge").toString() != QLatin1String("created")) {
        state.SkipWithError(("no room: " + why).toUtf8().constData());
        return;
    }
    BarePeer mouth;
    BarePeer listener;
    if (!listener.join(room, 2, prebuffer, &why) || !mouth.join(room, 1, prebuffer, &why)) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(soundfiles::kRate, 1, OPUS_APPLICATION_AUDIO, &error);
    OpusEncoder* quietEncoder = opus_encoder_create(soundfiles::kRate, 1, OPUS_APPLICATION_AUDIO, &error);
    OpusDecoder* decoder = opus_decoder_create(soundfiles::kRate, 1, &error);
    // A second of the click file, frame by frame, spoken on time.
    const QByteArray click = soundfiles::click().mid(44);
    const auto* pcm = reinterpret_cast<const qint16*>(click.constData());
    const Clock::time_point start = Clock::now();
    long frame = 0;
    Clock::time_point clickSent;
    ClickEar ear;
    std::vector<double> latencies;
    std::vector<opus_int16> frameIn(kFrame);
    std::vector<opus_int16> frameOut(kFrame * 6);
    unsigned char encoded[1500];
    for (auto _ : state) {
        bool heard = false;
        Clock::time_point arrival;
        spinUntil(
            [&] {
                // A frame goes out as its 20 ms begin, as the app's microphone file
                // hands them over. Each second the frames slip 1 ms against the
                // bridge's 20 ms mixing beat, so that the clicks meet the beat at
                // every point of it and the floor is not one lucky or unlucky phase.
                const auto due = [&](long f) { return start + std::chrono::milliseconds(20 * f + f / 50); };
                while (Clock::now() >= due(frame)) {
                    const int at = int(frame % 50) * kFrame;
                    for (int i = 0; i < kFrame; ++i)
                        frameIn[size_t(i)] = qFromLittleEndian<qint16>(pcm + at + i);
                    const int n = opus_encode(encoder, frameIn.data(), kFrame, encoded, sizeof encoded);
                    if (at == 0)
                        clickSent = due(frame);
                    if (n > 0)
                        mouth.send(encoded, n);
                    // B speaks silence, as its quiet microphone file does in the app's path.
                    std::fill(frameIn.begin(), frameIn.end(), 0);
                    const int q = opus_encode(quietEncoder, frameIn.data(), kFrame, encoded, sizeof encoded);
                    if (q > 0)
                        listener.send(encoded, q);
                    ++frame;
                }
                mouth.received(); // the mix without A's own voice: nothing of interest
                for (const QByteArray& payload : listener.received()) {
                    const int n = opus_decode(decoder, reinterpret_cast<const unsigned char*>(payload.constData()),
                        opus_int32(payload.size()), frameOut.data(), int(frameOut.size()), 0);
                    for (int i = 0; i < n && !heard; ++i) {
                        if (ear.onset(frameOut[size_t(i)] / 32768.0)) {
                            heard = true;
                            arrival = Clock::now();
                        }
                    }
                }
                return heard;
            },
            5000);
        if (!heard) {
            state.SkipWithError("no click arrived");
            break;
        }
        const double latency = std::chrono::duration<double>(arrival - clickSent).count();
        latencies.push_back(latency);
        state.SetIterationTime(latency);
    }
    opus_encoder_destroy(encoder);
    opus_encoder_destroy(quietEncoder);
    opus_decoder_destroy(decoder);
    floorMedianMs[prebuffer] = report(state, latencies);
}
BENCHMARK(Floor)->Arg(1)->Arg(2)->Arg(6)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void MouthToEar(benchmark::State& state)
{
    const qint64 room = ++lastRoom;
    QString why;
    if (!janusserver::createAudioRoom(janus->httpUrl(), janus->adminKey(), room, {}, {}, &why)) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    const QString clickFile = dir->filePath(QStringLiteral("click.wav"));
    const QString quietFile = dir->filePath(QStringLiteral("quiet.wav"));
    {
        QFile f(clickFile);
        f.open(QIODevice::WriteOnly);
        f.write(soundfiles::click());
        QFile q(quietFile);
        q.open(QIODevice::WriteOnly);
        q.write(soundfiles::tone(0));
    }
    const QString ear = dir->filePath(QStringLiteral("ear-%1.wav").arg(room));
    const auto join = [&](qint64 id, const QString& mic, const QString& speaker, bool* joined) {
        conference::VoiceRoute route;
        route.server = QUrl(janus->webSocketUrl());
        route.room = room;
        route.participant = id;
        route.display = QString::number(id);
        route.prebuffer = int(state.range(0));
        return media->joinVoice(route, { mic, speaker }, { [joined] { *joined = true; }, {}, {}, {} });
    };
    bool listening = false;
    const auto b = join(2, quietFile, ear, &listening);
    if (!spinUntil([&] { return listening; }, 10000)) {
        state.SkipWithError("B's voice did not join");
        return;
    }
    QFile in(ear);
    qint64 at = 44;
    ClickEar clicks;
    // The time B's speaker file gains the first click after `after`.
    const auto hear = [&](Clock::time_point after, Clock::time_point* arrival) {
        if (!in.isOpen() && !in.open(QIODevice::ReadOnly))
            return false;
        if (in.size() <= at)
            return false;
        in.seek(at);
        const QByteArray bytes = in.read(in.size() - at);
        const qsizetype n = bytes.size() / 2;
        at += n * 2;
        const Clock::time_point now = Clock::now();
        for (qsizetype i = 0; i < n; ++i) {
            if (clicks.onset(qFromLittleEndian<qint16>(bytes.constData() + 2 * i) / 32768.0) && now > after) {
                *arrival = now;
                at = at - (n - i) * 2 + 2;
                return true;
            }
        }
        return false;
    };
    std::vector<double> latencies;
    qint64 mouthId = 100;
    for (auto _ : state) {
        // A joins afresh for each click: its microphone starts at a new point of
        // the bridge's mixing beat each time, as the floor's clicks slip along it.
        bool talking = false;
        ++mouthId;
        const auto a = join(mouthId, clickFile, dir->filePath(QStringLiteral("mouth-%1.wav").arg(mouthId)), &talking);
        // The click file starts the moment A's microphone opens: click k is spoken k seconds later.
        if (!spinUntil([&] { return a->isMicrophoneOpen(); }, 10000)) {
            state.SkipWithError("A's microphone did not open");
            return;
        }
        const Clock::time_point spoken = Clock::now();
        if (!spinUntil([&] { return talking; }, 10000)) {
            state.SkipWithError("A's voice did not join");
            return;
        }
        // The first click spoken once A is heard: those before wait for the connection.
        const auto connected = std::chrono::duration<double>(Clock::now() - spoken).count();
        const Clock::time_point first = spoken + std::chrono::seconds(qint64(std::ceil(connected)));
        Clock::time_point arrival;
        if (!spinUntil([&] { return hear(first, &arrival); }, 5000)) {
            state.SkipWithError("no click arrived");
            return;
        }
        const double sinceFirst = std::chrono::duration<double>(arrival - spoken).count();
        const double latency = sinceFirst - std::floor(sinceFirst);
        latencies.push_back(latency);
        state.SetIterationTime(latency);
    }
    const double median = report(state, latencies);
    if (const auto floor = floorMedianMs.find(int(state.range(0))); floor != floorMedianMs.end() && floor->second > 0)
        state.counters["x_floor"] = median / floor->second;
}
BENCHMARK(MouthToEar)->Arg(1)->Arg(2)->Arg(6)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Holes per minute in a steady voice, beside the mouth-to-ear figures: one
// talker's tone for 20 s in a call of three, the 20 ms frames lost or
// stretched at each listener counted (soundfiles::holes). 0 is the app's
// join prebuffer.
void SteadyVoice(benchmark::State& state)
{
    const qint64 room = ++lastRoom;
    QString why;
    if (!janusserver::createAudioRoom(janus->httpUrl(), janus->adminKey(), room, {}, {}, &why)) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    constexpr double kHz = 440;
    constexpr double kSeconds = 20;
    const QString toneFile = dir->filePath(QStringLiteral("tone.wav"));
    const QString quietFile = dir->filePath(QStringLiteral("quiet-steady.wav"));
    for (const auto& [path, content] :
        { std::pair { toneFile, soundfiles::tone(kHz) }, std::pair { quietFile, soundfiles::tone(0) } }) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    double perMinute = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<conference::VoiceSession>> voices;
        QStringList ears;
        int joined = 0;
        for (int id = 1; id <= 3; ++id) {
            conference::VoiceRoute route;
            route.server = QUrl(janus->webSocketUrl());
            route.room = room;
            route.participant = id;
            route.display = QString::number(id);
            if (state.range(0) > 0)
                route.prebuffer = int(state.range(0));
            const QString ear = dir->filePath(QStringLiteral("steady-%1-%2.wav").arg(room).arg(id));
            if (id > 1)
                ears << ear;
            voices.push_back(
                media->joinVoice(route, { id == 1 ? toneFile : quietFile, ear }, { [&] { ++joined; }, {}, {}, {} }));
        }
        const auto length = [](const QString& ear) {
            QString problem;
            return soundfiles::samples(ear, &problem).size();
        };
        // Two seconds to settle, then the steady part.
        if (!spinUntil([&] { return joined == 3 && length(ears[0]) > 2 * soundfiles::kRate; }, 15000)) {
            state.SkipWithError("the voices did not join");
            return;
        }
        std::vector<size_t> from;
        for (const QString& ear : ears)
            from.push_back(length(ear));
        const size_t count = size_t(kSeconds * soundfiles::kRate);
        spinUntil([&] { return length(ears[0]) >= from[0] + count && length(ears[1]) >= from[1] + count; },
            int(kSeconds * 1000) + 10000);
        int holes = 0;
        double seconds = 0;
        for (int i = 0; i < ears.size(); ++i) {
            QString problem;
            const soundfiles::Holes h
                = soundfiles::holes(soundfiles::samples(ears[i], &problem), from[size_t(i)], count, kHz);
            holes += h.count;
            seconds += h.seconds;
        }
        perMinute = seconds > 0 ? holes * 60 / seconds : 0;
        state.SetIterationTime(kSeconds);
    }
    state.counters["holes_per_min"] = perMinute;
}
BENCHMARK(SteadyVoice)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // Another bundle's media library may be measured by naming its folder.
    if (qEnvironmentVariableIsEmpty("TOLVANA_BUNDLE"))
        qputenv("TOLVANA_BUNDLE", testpaths::inBuild(QStringLiteral("bin")).toUtf8());
    QCoreApplication app(argc, argv);
    if (!kInOwnNetwork) {
        std::fprintf(stderr, "needs a network of its own (run as root): %s\n", qPrintable(networkProblem));
        return 1;
    }
    QString why;
    janusserver::JanusServer server;
    QTemporaryDir files;
    if (!ownnetwork::addIceInterface(&why) || !server.start(&why) || !(media = conference::conferenceMedia(&why))) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    // The participants gather where the server does.
    Config::instance().set(
        QStringLiteral("media.iceAddresses"), QStringList { QLatin1String(ownnetwork::kIceAddress) });
    janus = &server;
    dir = &files;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
