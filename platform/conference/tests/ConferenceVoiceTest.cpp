// Voices through the media server's audio bridge: each participant's
// microphone file is a tone of its own, and each speaker file must hold the
// others' tones and never its own.
#include "ConferenceToken.h"
#include "FakeConferenceServer.h"
#include "JanusServer.h"
#include "LoopbackTools.h"
#include "MediaServerSuite.h"
#include "OwnNetwork.h"
#include "SoundFiles.h"
#include "StallWatch.h"
#include "conference/ConferaMeetView.h"
#include "conference/ConferenceMedia.h"
#include "conference/ConferenceWire.h"
#include "harness/RunQueueWatch.h"
#include "harness/TestSupport.h"
#include "media/MediaPlayer.h"
#include "os/Config.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <mutex>

using conference::VoiceDevices;
using conference::VoiceRoute;
using conference::VoiceSession;

namespace {

// The making of the connections' key, held while a test says so. GStreamer's
// DTLS element makes the key with OpenSSL's RSA_generate_key_ex; the program
// exports its own (CMakeLists.txt), which the element finds first, and which
// waits while the key is held before it hands over to OpenSSL's.
class KeyHold {
public:
    void arm()
    {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Whether the key's making has reached the hold.
    bool reached()
    {
        const std::lock_guard lock(mutex_);
        return reached_;
    }
    // Called where the key is made: waits while it is held, for at most a
    // minute (a test that fails before it lets go does not hang the program).
    void pass()
    {
        std::unique_lock lock(mutex_);
        if (!held_)
            return;
        reached_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::minutes(1), [this] { return !held_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool reached_ = false;
};

KeyHold& keyHold()
{
    static KeyHold hold;
    return hold;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int RSA_generate_key_ex(
    struct rsa_st* rsa, int bits, struct bignum_st* e, struct bn_gencb_st* cb)
{
    keyHold().pass();
    using Make = int (*)(rsa_st*, int, bignum_st*, bn_gencb_st*);
    static const Make openssl = [] {
        void* found = dlsym(RTLD_NEXT, "RSA_generate_key_ex");
        if (!found)
            if (void* crypto = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_NOLOAD))
                found = dlsym(crypto, "RSA_generate_key_ex");
        return reinterpret_cast<Make>(found);
    }();
    return openssl ? openssl(rsa, bits, e, cb) : 0;
}

namespace {

// Before main, while the program has one thread.
QString networkProblem;
const bool kInOwnNetwork = ownnetwork::enterLoopbackOnlyNetwork(&networkProblem);

using soundfiles::kRate;
using soundfiles::peak;
using soundfiles::power;
using soundfiles::samples;
using soundfiles::tone;

double rms(const std::vector<double>& s, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / double(count));
}

// How long after sample `at` the sound stopped for good, in milliseconds; and
// whether it stopped at least half a second before the end.
struct Silence {
    double afterMs = 0;
    bool lasting = false;
};
Silence silenceAfter(const std::vector<double>& s, size_t at)
{
    size_t lastLoud = at;
    for (size_t i = s.size(); i-- > at;)
        if (std::abs(s[i]) > 0.02) {
            lastLoud = i;
            break;
        }
    const size_t tail = s.size() - kRate / 2;
    return { double(lastLoud - at) * 1000 / kRate, lastLoud < tail && rms(s, tail, kRate / 2) < 0.005 };
}

struct Participant {
    double hz;
    QString speaker;
    std::unique_ptr<VoiceSession> session;
    bool joined = false;
    QString failure;
    std::map<qint64, bool> talking; // as the room last said, by participant
};

class ConferenceVoiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { suite_.start(kInOwnNetwork, networkProblem); }
    static void TearDownTestSuite() { suite_.stop(); }
    void SetUp() override
    {
        if (!suite_.skip.isEmpty())
            GTEST_SKIP() << suite_.skip.toStdString();
        janus_ = suite_.janus;
        mediaserversuite::Suite::limitIceToTheServersAddress();
        ASSERT_TRUE(dir_.isValid());
        QString why;
        media_ = conference::conferenceMedia(&why);
        ASSERT_TRUE(media_) << why.toStdString();
        room_ = ++lastRoom_;
        ASSERT_TRUE(janusserver::createAudioRoom(
            janus_->httpUrl(), janus_->adminKey(), room_, QStringLiteral("room-pin"), QString(), &why))
            << why.toStdString();
    }
    void TearDown() override { people_.clear(); }

    // Without a microphone file the voice takes the system's input.
    Participant& join(double hz, bool muted = false, bool withSpeakerFile = true, bool withMicrophoneFile = true,
        const QString& speakerFile = {})
    {
        auto p = std::make_unique<Participant>();
        p->hz = hz;
        const int n = int(people_.size()) + 1;
        const QString mic = withMicrophoneFile ? dir_.filePath(QStringLiteral("mic-%1.wav").arg(n)) : QString();
        if (!mic.isEmpty())
            testsupport::writeFile(mic, tone(hz));
        p->speaker = !speakerFile.isEmpty() ? speakerFile
            : withSpeakerFile               ? dir_.filePath(QStringLiteral("speaker-%1.wav").arg(n))
                                            : QString();
        VoiceRoute route;
        route.server = QUrl(janus_->webSocketUrl());
        route.room = room_;
        route.participant = 100 + n;
        route.pin = QStringLiteral("room-pin");
        route.display = QStringLiteral("P%1").arg(n);
        route.muted = muted;
        Participant* raw = p.get();
        p->session = media_->joinVoice(route, VoiceDevices { mic, p->speaker },
            { [raw] { raw->joined = true; }, [raw](const QString& why) { raw->failure = why; },
                [raw](qint64 id, bool talking) { raw->talking[id] = talking; }, {} });
        people_.push_back(std::move(p));
        return *raw;
    }

    bool allJoined() const
    {
        for (const auto& p : people_)
            if (!p->joined)
                return false;
        return true;
    }
    std::string failures() const
    {
        std::string all;
        for (const auto& p : people_)
            all += p->failure.toStdString() + "; ";
        return all + janus_->output().right(3000).toStdString();
    }

    // Runs until every speaker file holds `seconds` more of sound than now.
    bool hearFor(double seconds)
    {
        QStringList files;
        for (const auto& p : people_)
            files << p->speaker;
        return filesGrow(files, seconds);
    }
    // The silence in `file` after sample `at`, listening on until it lasts or
    // ten seconds have played. It comes within tens of milliseconds here; the
    // long bound is for a machine so busy that sound arrives late, so that the
    // test says whether a mute acts on the mix, not how fast (the benchmark
    // measures that).
    static Silence silenceIn(const QString& file, size_t at)
    {
        Silence silence;
        for (int waited = 0; waited < 20 && !silence.lasting; ++waited) {
            if (!filesGrow({ file }, 0.5))
                break;
            QString problem;
            silence = silenceAfter(samples(file, &problem), at);
        }
        return silence;
    }
    // The loudest tone of the last half second of `file`, listening on while
    // it is not hz, for at most five more seconds of sound: a voice that just
    // came in, or came back, may start with a gap or a jump in the mix, which
    // moves a half second's peak by a step. Which tone is heard is what counts.
    static double toneHeard(const QString& file, double hz)
    {
        double heard = 0;
        for (int waited = 0; waited < 20; ++waited) {
            QString problem;
            const std::vector<double> s = samples(file, &problem);
            if (s.size() >= size_t(kRate / 2)) {
                heard = peak(s, s.size() - kRate / 2, kRate / 2);
                if (heard == hz)
                    return heard;
            }
            if (!filesGrow({ file }, 0.25))
                break;
        }
        return heard;
    }
    // The samples a speaker file holds by its size, without reading it:
    // what is waited on while it grows (the callers read it whole after).
    static size_t sampleCount(const QString& file)
    {
        const qint64 bytes = QFileInfo(file).size();
        return bytes > 44 ? size_t(bytes - 44) / 2 : 0;
    }
    static bool filesGrow(const QStringList& files, double seconds)
    {
        std::map<QString, size_t> start;
        for (const QString& f : files)
            start[f] = sampleCount(f);
        return testsupport::runUntil(
            [&] {
                for (const QString& f : files)
                    if (sampleCount(f) < start[f] + size_t(seconds * kRate))
                        return false;
                return true;
            },
            10000 + int(seconds * 1000));
    }

    // A meeting's view of the conference server's room "standup", speaking
    // `hz`, its speaker file "<name>-speaker.wav"; the host with a host's token.
    std::unique_ptr<conference::ConferaMeetView> meetingView(const fakeconference::FakeConferenceServer& server,
        const QString& name, double hz, bool host, const QString& room = QStringLiteral("standup"))
    {
        const QString mic = dir_.filePath(name + QStringLiteral("-mic.wav"));
        testsupport::writeFile(mic, tone(hz));
        conference::ConferaMeetConferenceOptions::Builder options;
        options.setServerURL(QUrl(server.serverUrl()))
            .setRoom(room)
            .setUserInfo({ name, name + QStringLiteral("@tolvana.app"), {} })
            .setConfigOverride(QStringLiteral("media.microphoneFile"), mic)
            .setConfigOverride(
                QStringLiteral("media.speakerFile"), dir_.filePath(name + QStringLiteral("-speaker.wav")));
        if (host)
            options.setToken(fakeconference::signToken(
                { room, QStringLiteral("1"), name, QString(), true }, fakeconference::kLoopbackTokenSecret));
        auto v = std::make_unique<conference::ConferaMeetView>();
        v->join(options.build());
        return v;
    }

    static inline mediaserversuite::Suite suite_;
    janusserver::JanusServer* janus_ = nullptr;
    static inline qint64 lastRoom_ = 4000;
    QTemporaryDir dir_;
    conference::ConferenceMedia* media_ = nullptr;
    qint64 room_ = 0;
    std::vector<std::unique_ptr<Participant>> people_;
};

// The local addresses of every UDP socket of this network (IPv4 and IPv6), as
// the kernel lists them: "127.0.0.1", "::1", "::ffff:10.213.0.1", "0.0.0.0".
QStringList udpAddresses()
{
    QStringList addresses;
    for (const ownnetwork::UdpSocket& socket : ownnetwork::udpSockets())
        addresses << socket.address;
    return addresses;
}

// Each hears everyone else's tone and not its own, with two and three in the room.
TEST_F(ConferenceVoiceTest, EachHearsTheOthersAndNotItself)
{
    for (const std::vector<double>& tones :
        { std::vector<double> { 440, 880 }, std::vector<double> { 440, 660, 880 } }) {
        SCOPED_TRACE(tones.size());
        people_.clear();
        for (double hz : tones)
            join(hz);
        ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000)) << failures();
        ASSERT_TRUE(hearFor(1.0)) << failures();
        for (const auto& p : people_) {
            QString problem;
            const std::vector<double> s = samples(p->speaker, &problem);
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
            const size_t window = kRate / 2;
            const size_t from = s.size() - window;
            const double own = power(s, from, window, p->hz);
            for (const auto& other : people_) {
                if (other == p)
                    continue;
                // Its own voice in the mix would be as strong as the others'; what
                // is left of it is the codec's harmonics of the others (880 is
                // twice 440), well below them.
                EXPECT_GT(power(s, from, window, other->hz), 20 * own)
                    << p->hz << " Hz hears " << other->hz << " Hz above its own";
            }
            if (tones.size() == 2)
                EXPECT_EQ(peak(s, from, window), tones[0] + tones[1] - p->hz);
        }
    }
}

// One steady voice in a call of three arrives whole at both listeners: at
// most one 20 ms frame a minute is lost or stretched on the way. Listened to
// for a whole minute, since one hole in half a minute would count as two a
// minute already. A hole that came just after the sound's way (the threads
// it passes through here and in the media server) was held up for longer
// than the bridge's buffer covers is the machine's, not the voice's: it is
// told, and not counted. On a quiet machine nothing waits that long, and
// every hole counts.
TEST_F(ConferenceVoiceTest, ASteadyVoiceArrivesWithoutHoles)
{
    constexpr double kTalker = 440;
    constexpr double kSeconds = 60;
    // The bridge holds two packets (40 ms) of each voice, and as little as
    // one more than it takes when it mixes: held up 20 ms, it may run dry.
    constexpr double kHeldUpMs = 20;
    // From a hold-up to the holes it makes: the bridge's buffer and its mix,
    // the jitter buffer, and the bridge's dropping what overflows its buffer
    // when what was held up comes at once.
    constexpr double kHeldUpToHoleMs = 100;
    join(kTalker);
    const Participant& first = join(0);
    const Participant& second = join(0);
    // The sound's way: here the microphone's feed, the encoder, the queue
    // and the encryption before the sender, the receiver and the jitter
    // buffer; in the media server each participant's media loop and the
    // room's mixer.
    janusserver::StallWatch watch(
        { { 0, QStringLiteral("this program"),
              { QStringLiteral("voice mic"), QStringLiteral("mic:"), QStringLiteral("queue"), QStringLiteral("dtlsenc"),
                  QStringLiteral("nicesrc"), QStringLiteral("rtpjitterbuffer") } },
            { janus_->processId(), QStringLiteral("the media server"),
                { QStringLiteral("hloop"), QStringLiteral("mixer") } } },
        { first.speaker, second.speaker });
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000)) << failures();
    ASSERT_EQ(toneHeard(first.speaker, kTalker), kTalker) << failures();
    ASSERT_EQ(toneHeard(second.speaker, kTalker), kTalker) << failures();
    std::map<const Participant*, size_t> from;
    for (const Participant* p : { &first, &second })
        from[p] = sampleCount(p->speaker);
    const testsupport::RunQueueWatch busy;
    ASSERT_TRUE(filesGrow({ first.speaker, second.speaker }, kSeconds)) << failures();
    const double load = busy.perProcessor();
    for (const Participant* p : { &first, &second }) {
        SCOPED_TRACE(p->speaker.toStdString());
        QString problem;
        const std::vector<double> s = samples(p->speaker, &problem);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        const soundfiles::Holes holes = soundfiles::holes(s, from[p], size_t(kSeconds * kRate), kTalker);
        EXPECT_GE(holes.seconds, kSeconds - 0.1);
        int counted = 0;
        QStringList told;
        for (const size_t at : holes.at) {
            // When the hole's frame was all in the file.
            const double writtenMs = watch.reachedMs(p->speaker, at + kRate / 50);
            const janusserver::StallWatch::HeldUp held
                = writtenMs >= 0 ? watch.heldUpBefore(writtenMs, kHeldUpToHoleMs) : janusserver::StallWatch::HeldUp {};
            QString hole = QStringLiteral("at %1 s").arg(double(at - from[p]) / kRate, 0, 'f', 2);
            if (held.ms >= kHeldUpMs) {
                hole += QStringLiteral(" after a hold-up of %1 ms (%2)").arg(held.ms, 0, 'f', 0).arg(held.steps);
            } else {
                ++counted;
                hole += held.steps.isEmpty() ? QStringLiteral(" (counted)")
                                             : QStringLiteral(" (counted; %1)").arg(held.steps);
            }
            told << hole;
        }
        const double perMinute = holes.seconds > 0 ? counted * 60 / holes.seconds : 0;
        const std::string which = p == &first ? "First" : "Second";
        RecordProperty("holesPerMinute" + which, std::to_string(perMinute));
        RecordProperty("holesExcused" + which, holes.count - counted);
        RecordProperty("holes" + which, told.join(QStringLiteral("; ")).toStdString());
        // While the machine had more threads ready to run than processors,
        // a voice waited its turn in threads nobody can watch: there the
        // figure is told only.
        RecordProperty("readyPerProcessor", std::to_string(load));
        if (load >= 1.0) {
            std::cout << "[ figures ] " << counted << " holes in " << holes.seconds << " s with " << load
                      << " threads ready to run per processor, not held to the bound: "
                      << told.join(QStringLiteral("; ")).toStdString() << std::endl;
            continue;
        }
        EXPECT_LE(perMinute, 1.0) << counted << " holes in " << holes.seconds << " s, besides " << holes.count - counted
                                  << " after the machine held the sound up"
                                  << (janusserver::StallWatch::canWatch()
                                             ? ""
                                             : " (this kernel does not tell how long threads wait to run)")
                                  << ": " << told.join(QStringLiteral("; ")).toStdString();
    }
}

// A call's media (the media server's and each participant's ICE, and the
// bridge's forward of the room) binds loopback and the network's own media
// address only: nothing on the machine's other addresses or on every address.
TEST_F(ConferenceVoiceTest, ACallsMediaListensOnlyOnLoopbackAndTheMediaAddress)
{
    QString why;
    // The machine's other interface, as a LAN address would be.
    ASSERT_TRUE(ownnetwork::addInterface(QStringLiteral("tolvana-lan"), QStringLiteral("10.213.9.9"), &why))
        << why.toStdString();
    join(440);
    join(880);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000)) << failures();
    ASSERT_TRUE(hearFor(0.5)) << failures();
    auto admin = janusserver::JanusAdmin::attach(
        janus_->httpUrl(), QStringLiteral("janus.plugin.audiobridge"), &why, janus_->adminKey());
    ASSERT_TRUE(admin) << why.toStdString();
    const auto forward
        = admin->request({ { "request", "rtp_forward" }, { "room", room_ }, { "admin_key", janus_->adminKey() },
                             { "host", "127.0.0.1" }, { "port", int(loopback::freePort()) }, { "codec", "opus" } },
            &why);
    admin->detach();
    ASSERT_TRUE(forward && forward->contains("stream_id")) << why.toStdString();
    ASSERT_TRUE(hearFor(0.5)) << failures();

    const QSet<QString> allowed { QStringLiteral("127.0.0.1"), QStringLiteral("::1"),
        QStringLiteral("::ffff:127.0.0.1"), QLatin1String(ownnetwork::kIceAddress),
        QStringLiteral("::ffff:") + QLatin1String(ownnetwork::kIceAddress) };
    const QStringList bound = udpAddresses();
    EXPECT_TRUE(bound.contains(QLatin1String(ownnetwork::kIceAddress))) << bound.join(' ').toStdString();
    for (const QString& address : bound)
        EXPECT_TRUE(allowed.contains(address)) << "media bound on " << address.toStdString();
}

// With A muted, B hears silence within a moment; unmuted, A is back.
TEST_F(ConferenceVoiceTest, MutedParticipantIsSilentInTheMix)
{
    Participant& a = join(440);
    Participant& b = join(880);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000)) << failures();
    ASSERT_TRUE(hearFor(0.5)) << failures();
    // The room says who talks: everyone hears it of everyone.
    ASSERT_TRUE(testsupport::runUntil([&] { return b.talking[101] && a.talking[102] && a.talking[101]; }, 5000));
    a.session->setMuted(true);
    EXPECT_FALSE(a.session->isMicrophoneOpen());
    QString problem;
    const size_t mutedAt = samples(b.speaker, &problem).size();
    // The mute reaches the bridge and the mix drains in a moment.
    const Silence silence = silenceIn(b.speaker, mutedAt);
    EXPECT_TRUE(silence.lasting) << failures();
    RecordProperty("muteToSilenceMs", int(silence.afterMs));
    EXPECT_TRUE(testsupport::runUntil([&] { return !b.talking[101]; }, 5000)) << "a muted participant stops talking";
    EXPECT_TRUE(b.talking[102]);

    a.session->setMuted(false);
    EXPECT_TRUE(a.session->isMicrophoneOpen());
    ASSERT_TRUE(hearFor(1.0)) << failures();
    EXPECT_EQ(toneHeard(b.speaker, 440), 440);
}

// Without a speaker file the room's sound goes to the system's output; where
// there is none (as on this machine), the voice says it cannot play sound and
// still sends and joins.
TEST_F(ConferenceVoiceTest, WithoutASpeakerFileTheSystemOutputPlaysOrItSaysItCannot)
{
    testsupport::LogCapture log;
    Participant& a = join(440, false, false);
    Participant& b = join(880);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000)) << failures();
    EXPECT_TRUE(a.failure.isEmpty()) << a.failure.toStdString();
    EXPECT_EQ(a.session->canPlaySound(), !log.contains(QStringLiteral("cannot play sound")));
    RecordProperty("canPlaySound", a.session->canPlaySound() ? "yes" : "no");
    ASSERT_TRUE(filesGrow({ b.speaker }, 1.0));
    EXPECT_EQ(toneHeard(b.speaker, 440), 440);
    EXPECT_TRUE(a.failure.isEmpty()) << a.failure.toStdString();
}

// Without a microphone file the voice takes the system's input; where that
// gives no sound (no device, or a default device that opens and records
// nothing, as on a machine without a sound card) the voice still joins,
// sending silence, and its person hears the others.
TEST_F(ConferenceVoiceTest, AVoiceWhoseInputGivesNoSoundJoinsAndHearsTheOthers)
{
    Participant& a = join(0, false, true, false);
    Participant& b = join(880);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000)) << failures();
    EXPECT_TRUE(a.failure.isEmpty()) << a.failure.toStdString();
    ASSERT_TRUE(filesGrow({ a.speaker, b.speaker }, 1.0)) << failures();
    EXPECT_EQ(toneHeard(a.speaker, 880), 880);
}

// A meeting through the conference server: the join answer names the media
// room, each view's voice goes there and each hears the other; the host's mute
// of another silences that one in the mix, and after a kick nothing of the
// kicked participant reaches the room.
TEST_F(ConferenceVoiceTest, AMeetingsVoicesFollowTheConferenceAndItsHost)
{
    fakeconference::FakeConferenceServer server;
    server.setMediaServer(janus_->webSocketUrl(), janus_->httpUrl(), janus_->adminKey());
    ASSERT_TRUE(server.listen());
    const auto view = [&](const QString& name, double hz, bool host) { return meetingView(server, name, hz, host); };
    const auto hostView = view(QStringLiteral("host"), 880, true);
    struct Dominant : conference::ConferaMeetViewDelegate {
        QStringList seen;
        void dominantSpeakerChanged(const QVariantMap& data) override
        {
            seen << data.value(QStringLiteral("participantId")).toString();
        }
    } dominant;
    hostView->setDelegate(&dominant);
    const auto guestView = view(QStringLiteral("guest"), 440, false);
    const QString hostEar = dir_.filePath(QStringLiteral("host-speaker.wav"));
    const QString guestEar = dir_.filePath(QStringLiteral("guest-speaker.wav"));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return hostView->state() == conference::ConferaMeetView::State::Joined
            && guestView->state() == conference::ConferaMeetView::State::Joined;
    }));
    EXPECT_NE(server.mediaRoom(QStringLiteral("standup")), 0);
    ASSERT_TRUE(filesGrow({ hostEar, guestEar }, 1.0)) << janus_->output().right(3000).toStdString();
    QString problem;
    EXPECT_EQ(toneHeard(hostEar, 440), 440);
    EXPECT_EQ(toneHeard(guestEar, 880), 880);

    // The host's command silences the guest in the host's ear in a moment.
    const auto silencedBy = [&](const char* command) {
        const size_t at = samples(hostEar, &problem).size();
        hostView->sendCommand(
            QLatin1String(command), { { QStringLiteral("participantId"), guestView->participantId() } });
        const Silence silence = silenceIn(hostEar, at);
        EXPECT_TRUE(silence.lasting) << command;
        const std::string name(command);
        RecordProperty(name.substr(name.rfind('.') + 1) + "_toSilenceMs", int(silence.afterMs));
    };
    // Both talk: the guest has been the dominant speaker; muted, the host is.
    EXPECT_TRUE(testsupport::runUntil([&] { return dominant.seen.contains(guestView->participantId()); }));
    silencedBy(conference::wire::kMuteParticipant);
    EXPECT_TRUE(guestView->isAudioMuted());
    ASSERT_FALSE(dominant.seen.isEmpty());
    EXPECT_EQ(dominant.seen.last(), hostView->participantId()) << dominant.seen.join(' ').toStdString();
    // Unmuted by the guest, the guest is heard again; then the kick.
    guestView->setAudioMuted(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return !guestView->isAudioMuted(); }));
    ASSERT_TRUE(filesGrow({ hostEar }, 1.0));
    EXPECT_EQ(toneHeard(hostEar, 440), 440);
    silencedBy(conference::wire::kKickParticipant);
    EXPECT_EQ(guestView->state(), conference::ConferaMeetView::State::Ended);
    EXPECT_FALSE(guestView->isMicrophoneCapturing());
    hostView->setDelegate(nullptr);
}

// A media server that asks for tokens answers only the operator and the
// participants the conference server lets in, while they are in: nobody else
// lists its rooms or the people in them, and no participant finds a room by
// listing.
TEST_F(ConferenceVoiceTest, OnlyTheConferencesParticipantsReachAMediaServerThatAsksForTokens)
{
    janusserver::JanusServer guarded;
    guarded.setTokensRequired(true);
    QString why;
    ASSERT_TRUE(guarded.start(&why)) << why.toStdString();
    fakeconference::FakeConferenceServer server;
    server.setMediaServer(guarded.webSocketUrl(), guarded.httpUrl(), guarded.adminKey(), guarded.adminUrl());
    ASSERT_TRUE(server.listen());
    const auto hostView = meetingView(server, QStringLiteral("host"), 880, true);
    auto guestView = meetingView(server, QStringLiteral("guest"), 440, false);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return hostView->state() == conference::ConferaMeetView::State::Joined
            && guestView->state() == conference::ConferaMeetView::State::Joined;
    }));
    const QString hostEar = dir_.filePath(QStringLiteral("host-speaker.wav"));
    const QString guestEar = dir_.filePath(QStringLiteral("guest-speaker.wav"));
    ASSERT_TRUE(filesGrow({ hostEar, guestEar }, 1.0)) << guarded.output().right(3000).toStdString();
    EXPECT_EQ(toneHeard(hostEar, 440), 440);
    EXPECT_EQ(toneHeard(guestEar, 880), 880);

    const qint64 room = server.mediaRoom(QStringLiteral("standup"));
    ASSERT_NE(room, 0);
    const QString hostToken = server.member(hostView->participantId())->mediaToken;
    const QString guestToken = server.member(guestView->participantId())->mediaToken;
    const auto ask = [&](const QString& token, const QJsonObject& body) -> std::optional<QJsonObject> {
        auto handle = janusserver::JanusAdmin::attach(
            guarded.httpUrl(), QStringLiteral("janus.plugin.audiobridge"), &why, token);
        if (!handle)
            return std::nullopt;
        const auto answer = handle->request(body, &why);
        handle->detach();
        return answer;
    };
    const QJsonObject list { { "request", "list" } };
    const QJsonObject participants { { "request", "listparticipants" }, { "room", room } };
    for (const QString& token : { QString(), QStringLiteral("made-up") }) {
        SCOPED_TRACE(token.toStdString());
        EXPECT_FALSE(ask(token, list));
        EXPECT_FALSE(ask(token, participants));
    }
    const auto listed = ask(hostToken, list);
    ASSERT_TRUE(listed) << why.toStdString();
    EXPECT_TRUE(listed->value("list").toArray().isEmpty()) << QJsonDocument(*listed).toJson().toStdString();
    // Gone from the conference, a participant's token opens nothing.
    EXPECT_TRUE(ask(guestToken, list));
    guestView.reset();
    ASSERT_TRUE(testsupport::runUntil([&] { return server.members(QStringLiteral("standup")).size() == 1; }));
    EXPECT_FALSE(ask(guestToken, list));
}

} // namespace

namespace {

// A voice the media server refuses (its room is not there yet) is not left
// silent: it joins again by itself, and once the room is made each hears the other.
TEST_F(ConferenceVoiceTest, AVoiceTheServerRefusedJoinsAgainOnceTheRoomIsThere)
{
    testsupport::LogCapture log;
    room_ = ++lastRoom_; // not made yet
    Participant& a = join(440);
    Participant& b = join(880);
    ASSERT_TRUE(testsupport::runUntil([&] { return log.contains(QStringLiteral("the room refused")); }, 10000))
        << failures();
    EXPECT_FALSE(a.session->isJoined());
    QString why;
    ASSERT_TRUE(janusserver::createAudioRoom(
        janus_->httpUrl(), janus_->adminKey(), room_, QStringLiteral("room-pin"), QString(), &why))
        << why.toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 20000)) << failures();
    ASSERT_TRUE(hearFor(1.0)) << failures();
    for (const Participant* p : { &a, &b }) {
        QString problem;
        const std::vector<double> s = samples(p->speaker, &problem);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        const double other = p == &a ? 880 : 440;
        EXPECT_EQ(toneHeard(p->speaker, other), other);
    }
    EXPECT_TRUE(a.failure.isEmpty() && b.failure.isEmpty()) << failures();
}

} // namespace

namespace {

// The process's connections' key is made as the media library loads; here its
// making is held from before that.
class SlowConnectionKey : public ConferenceVoiceTest {
protected:
    void SetUp() override
    {
        keyHold().arm();
        ConferenceVoiceTest::SetUp();
    }
    void TearDown() override
    {
        keyHold().release();
        ConferenceVoiceTest::TearDown();
    }
};

// Two people join one room at once while the key every first offer needs is
// still being made, as on a busy machine: joining does not wait for it, each
// voice says what it waits for, and once the key is there they hear each other.
TEST_F(SlowConnectionKey, TwoJoiningBeforeTheKeyIsMadeSayWhatTheyWaitForAndHearEachOtherOnceItIs)
{
    testsupport::LogCapture log;
    testsupport::VirtualTime time;
    // The voices go while the time they were timed by is still there.
    const auto leave = qScopeGuard([this] { people_.clear(); });
    QElapsedTimer joining;
    joining.start();
    Participant& low = join(440);
    Participant& high = join(880);
    EXPECT_LT(joining.elapsed(), 1000) << "joining waited for the key";
    if (!time.runUntil([] { return keyHold().reached(); }, 1000))
        GTEST_SKIP() << "this program made its connections' key before the test could hold it";

    // Both are in the room and wait for their own offers: both say so at the
    // same report.
    static const QRegularExpression waiting(
        QStringLiteral(R"(voice: not in the room after (\d+) s, waiting for our offer \(the connection's key\))"));
    const auto bothSayTheyWaitForTheKey = [&] {
        std::map<int, int> saidAt;
        for (const QString& line : log.lines()) {
            const QRegularExpressionMatch m = waiting.match(line);
            if (m.hasMatch() && ++saidAt[m.captured(1).toInt()] == 2)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(time.runUntil(bothSayTheyWaitForTheKey, 6000))
        << log.lines().join(QLatin1Char('\n')).toStdString() << failures();
    EXPECT_FALSE(low.joined || high.joined);

    keyHold().release();
    ASSERT_TRUE(time.runUntil([&] { return allJoined(); }, 3000)) << failures();
    EXPECT_EQ(toneHeard(low.speaker, 880), 880) << failures();
    EXPECT_EQ(toneHeard(high.speaker, 440), 440) << failures();
}

// What a person hears changes voice (a seat taken, a meeting joined, the
// stream again after a kick): the speaker file keeps what was heard before,
// and what is heard now follows it, with its header right all along.
TEST_F(ConferenceVoiceTest, TheSpeakerFileKeepsWhatWasHeardWhenTheVoiceChanges)
{
    Participant& first = join(880);
    Participant& listener = join(440);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 20000)) << failures();
    ASSERT_TRUE(hearFor(1.0)) << failures();
    ASSERT_EQ(toneHeard(listener.speaker, 880), 880);
    const QString ear = listener.speaker;
    QString problem;
    const std::vector<double> before = samples(ear, &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    first.session.reset();
    listener.session.reset();
    Participant& next = join(660);
    Participant& again = join(440, false, true, true, ear);
    ASSERT_TRUE(testsupport::runUntil([&] { return next.joined && again.joined; }, 20000)) << failures();
    ASSERT_TRUE(filesGrow({ ear }, 1.0)) << failures();
    EXPECT_EQ(toneHeard(ear, 660), 660) << "the new voice is heard";
    const std::vector<double> after = samples(ear, &problem);
    ASSERT_TRUE(problem.isEmpty()) << "the header is right: " << problem.toStdString();
    ASSERT_GT(after.size(), before.size() + kRate / 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "what was heard before is still there";
}

// A person in a meeting who also plays a stream (the meeting's live in the
// player) hears both at once: the speaker file grows no faster than the time
// that passed, and holds the room's voice and the stream together, neither
// with gaps or jumps where the other's sound came in between.
TEST_F(ConferenceVoiceTest, TheRoomsVoiceAndAPlayersSoundArePlayedTogether)
{
    constexpr double kTalker = 440;
    constexpr double kStream = 1000;
    constexpr size_t kFrame = kRate / 50;
    join(kTalker);
    const Participant& listener = join(0);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000)) << failures();
    ASSERT_EQ(toneHeard(listener.speaker, kTalker), kTalker) << failures();
    // The player's sound goes to the same speaker: three seconds of its tone.
    Config::instance().set(QStringLiteral("media.speakerFile"), listener.speaker);
    const auto unset = qScopeGuard([] { Config::instance().set(QStringLiteral("media.speakerFile"), QString()); });
    QByteArray pcm;
    for (int i = 0; i < 3; ++i)
        pcm += tone(kStream).mid(44);
    const QString stream = dir_.filePath(QStringLiteral("stream.wav"));
    ASSERT_TRUE(testsupport::writeFile(stream, soundfiles::wav(pcm, kRate, 1)));
    const size_t from = sampleCount(listener.speaker);
    QElapsedTimer wall;
    wall.start();
    const testsupport::RunQueueWatch busy;
    media::MediaPlayer player(media::MediaPlayer::Threading::Own);
    player.setSource(QUrl::fromLocalFile(stream));
    player.play();
    ASSERT_TRUE(filesGrow({ listener.speaker }, 3.5)) << failures();
    const double wallSeconds = double(wall.elapsed()) / 1000;
    const double load = busy.perProcessor();
    QString problem;
    const std::vector<double> s = samples(listener.speaker, &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const double heard = double(s.size() - from) / kRate;
    RecordProperty("heardSeconds", std::to_string(heard));
    RecordProperty("wallSeconds", std::to_string(wallSeconds));
    EXPECT_LE(heard, wallSeconds + 0.5) << "the speaker file grew faster than time passed";
    // Where the stream came in: its first 20 ms at a fair level.
    const double level = power(s, from, kRate / 2, kTalker);
    size_t streamFrom = from;
    while (streamFrom + kFrame <= s.size() && power(s, streamFrom, kFrame, kStream) < level / 4)
        streamFrom += kFrame;
    ASSERT_LT(streamFrom + 2 * kRate, s.size()) << "the stream is not heard";
    // Two seconds of both, past the stream's first frame: the stream whole,
    // the voice with no more holes than its way through the network may make
    // on a busy machine (the steady-voice test counts those).
    const size_t window = 2 * kRate;
    const soundfiles::Holes streamHoles = soundfiles::holes(s, streamFrom + kFrame, window, kStream);
    const soundfiles::Holes voiceHoles = soundfiles::holes(s, streamFrom + kFrame, window, kTalker);
    EXPECT_EQ(streamHoles.count, 0) << "gaps or jumps in the stream";
    EXPECT_GT(power(s, streamFrom + kFrame, window, kStream), level / 2);
    // The voice's way through the network waits its turn while the machine
    // has more threads ready to run than processors (see the steady-voice
    // test): there its figures are told only.
    if (load >= 1.0) {
        std::cout << "[ figures ] the voice beside the stream: " << voiceHoles.count << " holes, level "
                  << power(s, streamFrom + kFrame, window, kTalker) / level << " of its own, with " << load
                  << " threads ready to run per processor, not held to the bound" << std::endl;
        return;
    }
    EXPECT_LE(voiceHoles.count, 5) << "gaps or jumps in the voice";
    EXPECT_GT(power(s, streamFrom + kFrame, window, kTalker), level / 2);
}

// A participant that speaks the conference's line itself and takes what the
// join answer tells it of the media rooms, to use it as it likes.
struct WireGuest {
    WireGuest(quint16 port, const QString& room)
    {
        QObject::connect(&line, &QTcpSocket::connected, &line, [this, room] {
            line.write(conference::wire::line({ { QStringLiteral("op"), QStringLiteral("join") },
                { QStringLiteral("room"), room }, { QStringLiteral("displayName"), QStringLiteral("squatter") } }));
        });
        QObject::connect(&line, &QTcpSocket::readyRead, &line, [this] {
            while (line.canReadLine()) {
                const QJsonObject e = QJsonDocument::fromJson(line.readLine()).object();
                if (e.value(QLatin1String("ev")).toString() == QLatin1String("joined"))
                    media = e.value(QLatin1String("media")).toObject();
            }
        });
        line.connectToHost(QHostAddress::LocalHost, port);
    }
    VoiceRoute route(qint64 id) const
    {
        VoiceRoute r;
        r.server = QUrl(media.value(QLatin1String("server")).toString());
        r.room = media.value(QLatin1String("room")).toInteger();
        r.participant = id;
        r.pin = media.value(QLatin1String("pin")).toString();
        r.token = media.value(QLatin1String("token")).toString();
        r.display = QStringLiteral("squatter");
        return r;
    }
    qint64 ownId() const { return media.value(QLatin1String("participant")).toInteger(); }

    QJsonObject media;
    QTcpSocket line;
};

// A participant joins the media room with its own token under the ids that
// the next ones to come would get if ids were counted out, and stays: the
// next one to join is heard all the same, in a moment, and is never told its
// id is taken.
TEST_F(ConferenceVoiceTest, NobodyKeepsTheNextJoinerOutOfTheRoom)
{
    janusserver::JanusServer guarded;
    guarded.setTokensRequired(true);
    QString why;
    ASSERT_TRUE(guarded.start(&why)) << why.toStdString();
    fakeconference::FakeConferenceServer server;
    server.setMediaServer(guarded.webSocketUrl(), guarded.httpUrl(), guarded.adminKey(), guarded.adminUrl());
    ASSERT_TRUE(server.listen());
    const auto hostView = meetingView(server, QStringLiteral("host"), 880, true);
    ASSERT_TRUE(testsupport::runUntil([&] { return hostView->state() == conference::ConferaMeetView::State::Joined; }));
    WireGuest squatter(server.port(), QStringLiteral("standup"));
    ASSERT_TRUE(testsupport::runUntil([&] { return squatter.ownId() != 0; }));
    const QString squatterMic = dir_.filePath(QStringLiteral("squatter-mic.wav"));
    // It says nothing: what counts is whether the guest gets in.
    testsupport::writeFile(squatterMic, soundfiles::wav(QByteArray(kRate * 2, '\0'), kRate, 1));
    // Each seat taken again at once when the room takes it out.
    struct Squat {
        std::unique_ptr<VoiceSession> session;
        bool in = false;
    };
    std::array<Squat, 4> squats;
    std::function<void(size_t)> squat = [&](size_t i) {
        squats[i].session = media_->joinVoice(squatter.route(squatter.ownId() + qint64(i) + 1),
            VoiceDevices { squatterMic, dir_.filePath(QStringLiteral("squatter-%1.wav").arg(i)) },
            { [&squats, i] { squats[i].in = true; },
                [&squats, &squat, i, &squatter](const QString&) {
                    squats[i].in = false;
                    QTimer::singleShot(0, &squatter.line, [&squat, i] { squat(i); });
                },
                {}, {} });
    };
    for (size_t i = 0; i < squats.size(); ++i)
        squat(i);
    ASSERT_TRUE(testsupport::runUntil([&] { return squats.front().in; }, 20000))
        << "the squatter's own token lets it in under a made-up id: " << guarded.output().right(3000).toStdString();

    testsupport::LogCapture log;
    const auto guestView = meetingView(server, QStringLiteral("guest"), 440, false);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return guestView->state() == conference::ConferaMeetView::State::Joined; }));
    QElapsedTimer joined;
    joined.start();
    const QString hostEar = dir_.filePath(QStringLiteral("host-speaker.wav"));
    // Twenty seconds of sound at most: the squatter would keep it out for good.
    double heard = 0;
    for (int tries = 0; tries < 4 && heard != 440; ++tries)
        heard = toneHeard(hostEar, 440);
    EXPECT_EQ(heard, 440) << "the host hears the guest while the squatter stays";
    RecordProperty("joinToHeardMs", int(joined.elapsed()));
    EXPECT_FALSE(log.contains(QStringLiteral("already exists")));
    EXPECT_TRUE(squats.front().in) << "the squatter is still there";
}

// Two conferences on one media server that asks for tokens: a participant of
// one, with its token, asks the audio bridge and the video room for the people
// of the rooms it can think of, and learns of nobody in the other.
TEST_F(ConferenceVoiceTest, AParticipantOfOneConferenceLearnsNothingOfAnother)
{
    janusserver::JanusServer guarded;
    guarded.setTokensRequired(true);
    QString why;
    ASSERT_TRUE(guarded.start(&why)) << why.toStdString();
    fakeconference::FakeConferenceServer server;
    server.setMediaServer(guarded.webSocketUrl(), guarded.httpUrl(), guarded.adminKey(), guarded.adminUrl());
    ASSERT_TRUE(server.listen());
    const auto standup = meetingView(server, QStringLiteral("ada"), 880, true);
    const auto retro = meetingView(server, QStringLiteral("bob"), 440, true, QStringLiteral("retro"));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return standup->state() == conference::ConferaMeetView::State::Joined
            && retro->state() == conference::ConferaMeetView::State::Joined;
    }));
    // Both are in their media rooms.
    ASSERT_TRUE(filesGrow(
        { dir_.filePath(QStringLiteral("ada-speaker.wav")), dir_.filePath(QStringLiteral("bob-speaker.wav")) }, 0.5))
        << guarded.output().right(3000).toStdString();
    const qint64 own = server.mediaRoom(QStringLiteral("standup"));
    ASSERT_NE(own, 0);
    ASSERT_NE(server.mediaRoom(QStringLiteral("retro")), 0);
    const QString token = server.member(standup->participantId())->mediaToken;
    QList<qint64> guesses;
    for (qint64 d = 1; d <= 50; ++d)
        guesses << own + d << own - d << d;
    for (const char* plugin : { "janus.plugin.audiobridge", "janus.plugin.videoroom" }) {
        SCOPED_TRACE(plugin);
        auto handle = janusserver::JanusAdmin::attach(guarded.httpUrl(), QLatin1String(plugin), &why, token);
        ASSERT_TRUE(handle) << why.toStdString();
        QStringList learnt;
        for (const qint64 room : std::as_const(guesses)) {
            if (room == own)
                continue; // where she is, she may see who is there
            const auto answer = handle->request({ { "request", "listparticipants" }, { "room", room } }, &why);
            for (const QJsonValue& p : answer ? answer->value("participants").toArray() : QJsonArray())
                learnt << QStringLiteral("%1 in room %2")
                              .arg(p.toObject().value("display").toVariant().toString())
                              .arg(room);
        }
        // Nor does the plug-in's list of its rooms name the other one.
        const auto rooms = handle->request({ { "request", "list" } }, &why);
        ASSERT_TRUE(rooms) << why.toStdString();
        for (const QJsonValue& r : rooms->value("list").toArray())
            learnt << QStringLiteral("room %1 listed").arg(r.toObject().value("room").toVariant().toString());
        handle->detach();
        EXPECT_TRUE(learnt.isEmpty()) << learnt.join(QStringLiteral(", ")).toStdString();
    }
}

// A voice that the media server does not let in says in the log what it
// waits for, every ten seconds, instead of leaving the speaker silent
// without a word: here a server that takes the connection and never answers.
TEST_F(ConferenceVoiceTest, AVoiceNotLetInSaysWhatItWaitsFor)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    testsupport::LogCapture log;
    testsupport::VirtualTime time;
    VoiceRoute route;
    route.server = QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()));
    route.room = room_;
    route.participant = 101;
    route.display = QStringLiteral("P1");
    bool joined = false;
    const std::unique_ptr<VoiceSession> voice = media_->joinVoice(route,
        VoiceDevices { {}, dir_.filePath(QStringLiteral("speaker.wav")) }, { [&] { joined = true; }, {}, {}, {} });
    ASSERT_TRUE(time.runUntil([&] { return silent.hasPendingConnections(); }));
    const QString said
        = QStringLiteral("[ConferaMeet] voice: not in the room after %1 s, waiting for the media server");
    time.advance(9000);
    EXPECT_FALSE(log.contains(said.arg(10)));
    time.advance(1000);
    EXPECT_TRUE(log.contains(said.arg(10))) << log.lines().join(QLatin1Char('\n')).toStdString();
    time.advance(10000);
    EXPECT_TRUE(log.contains(said.arg(20))) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(joined);
}

} // namespace
