// A live voice room's stream is its speakers' voices: the meeting server asks
// the conference server to push the room's mix from the media server to the
// RTMP server, and what a listener gets from its HLS playlist holds the
// speakers' tones, or silence while nobody speaks; the push ends with the live.
// A listener's player hears a speaker's change within three seconds, and
// the live comes in the short segments that keep him close behind. A live
// webinar's stream is its conference: its voices with its cameras side by
// side, played once it is on the air and ended when everyone has left.
#include "ConferenceToken.h"
#include "FakeConferenceServer.h"
#include "FakeMeetingServer.h"
#include "MediaServerSuite.h"
#include "NginxRtmpServer.h"
#include "PictureFiles.h"
#include "RoomForwarder.h"
#include "SoundFiles.h"
#include "conference/ConferaMeetView.h"
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"
#include "media/MediaPlayer.h"
#include "os/Config.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <opus/opus.h>

namespace {

// Before main, while the program has one thread.
QString networkProblem;
const bool kInOwnNetwork = ownnetwork::enterLoopbackOnlyNetwork(&networkProblem);

using soundfiles::kRate;

constexpr const char* kMeeting = "live1";
// The conference room the app's speakers join for that voice room: its room
// id "room-live1" as the app cleans it.
constexpr const char* kConferenceRoom = "roomlive1";

double rms(const std::vector<double>& s)
{
    double sum = 0;
    for (double v : s)
        sum += v * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

class VoiceRoomStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString why;
        if (!rtmpserver::NginxRtmpServer::isAvailable(&why))
            suite_.skip = why;
        else
            suite_.start(kInOwnNetwork, networkProblem);
    }
    static void TearDownTestSuite() { suite_.stop(); }
    void SetUp() override
    {
        if (!suite_.skip.isEmpty())
            GTEST_SKIP() << suite_.skip.toStdString();
        janus_ = suite_.janus;
        ASSERT_TRUE(dir_.isValid());
        QString why;
        ASSERT_TRUE(nginx_.start(&why)) << why.toStdString();
        conference_.setMediaServer(janus_->webSocketUrl(), janus_->httpUrl(), janus_->adminKey());
        ASSERT_TRUE(conference_.listen());
        meeting_.setStreamBases(QStringLiteral("http://127.0.0.1:%1/hls").arg(nginx_.httpPort()),
            QStringLiteral("rtmp://127.0.0.1:%1/live").arg(nginx_.rtmpPort()));
        meeting_.setConference(conference_.serverUrl(), janus_->adminKey());
        ASSERT_TRUE(meeting_.listen());
        meeting_.createRoom(QLatin1String(kMeeting), QStringLiteral("host"));
    }
    void TearDown() override
    {
        speakers_.clear();
        meeting_.close();
        conference_.close();
    }

    // A speaker on a seat: the app's conference view in the voice room's
    // conference room (or another's), its camera on when it has a picture.
    void speak(const QString& name, double hz, const QString& room = QLatin1String(kConferenceRoom),
        const std::optional<picturefiles::Quarters>& camera = std::nullopt)
    {
        const QString mic = dir_.filePath(name + QStringLiteral("-mic.wav"));
        testsupport::writeFile(mic, soundfiles::tone(hz));
        conference::ConferaMeetConferenceOptions::Builder options;
        if (camera) {
            // A meeting's participant, with the meeting server's token that names the user.
            const QString picture = dir_.filePath(name + QStringLiteral("-camera.png"));
            picturefiles::pattern(*camera).save(picture);
            options.setVideoMuted(false)
                .setConfigOverride(QStringLiteral("media.cameraFile"), picture)
                .setToken(fakeconference::signToken(
                    { room, name, name, QString(), false }, fakeconference::kLoopbackTokenSecret));
        }
        options.setServerURL(QUrl(conference_.serverUrl()))
            .setRoom(room)
            .setUserInfo({ name, name + QStringLiteral("@tolvana.app"), {} })
            .setConfigOverride(QStringLiteral("media.microphoneFile"), mic)
            .setConfigOverride(
                QStringLiteral("media.speakerFile"), dir_.filePath(name + QStringLiteral("-speaker.wav")));
        auto view = std::make_unique<conference::ConferaMeetView>();
        view->join(options.build());
        speakers_.push_back(std::move(view));
    }
    bool allJoined() const
    {
        for (const auto& v : speakers_)
            if (v->state() != conference::ConferaMeetView::State::Joined)
                return false;
        return true;
    }

    // The host starts or stops the live through the meeting server's route.
    bool stream(bool start, const QString& meeting = QLatin1String(kMeeting))
    {
        QNetworkAccessManager net;
        QNetworkRequest request(QUrl(
            meeting_.apiBaseUrl() + QStringLiteral("/meetings/%1/stream/%2").arg(meeting, start ? "start" : "stop")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = net.post(request, QByteArrayLiteral(R"({"host_id":"host"})"));
        const bool done = testsupport::runUntil([&] { return reply->isFinished(); });
        const bool ok = done && reply->error() == QNetworkReply::NoError;
        if (!ok)
            ADD_FAILURE() << reply->errorString().toStdString() << " " << reply->readAll().toStdString();
        reply->deleteLater();
        return ok;
    }

    // Two seconds of what a listener gets at the live edge of the room's HLS
    // playlist, decoded as ffmpeg decodes it, at the room's rate.
    std::vector<double> listen(const QString& key = QLatin1String(kMeeting))
    {
        if (!testsupport::runUntil([&] { return nginx_.hasPlaylist(key); }, 15000)) {
            ADD_FAILURE() << "no playlist: " << nginx_.errorLog().toStdString();
            return {};
        }
        // A read that meets the seam of a push that started again (its
        // timestamps begin anew) ends early; the one after it is whole.
        std::vector<double> s;
        for (int attempt = 0; attempt < 3 && s.size() <= size_t(kRate); ++attempt)
            s = listenOnce(attempt == 2, key);
        return s;
    }

    // ffmpeg reading the stream's playlist, with these arguments after its
    // input; whether it ended within 20 s (else it is stopped), and what it said.
    bool decode(const QString& key, const QStringList& output, QString* said = nullptr)
    {
        return runTool(QStringLiteral("ffmpeg"),
            QStringList { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                QStringLiteral("error"), QStringLiteral("-i"), nginx_.hlsUrl(key) }
                + output,
            said);
    }

    // One of the media framework's tools run to its end; whether it ended
    // within 20 s (else it is stopped), and what it said.
    static bool runTool(const QString& program, const QStringList& arguments, QString* said = nullptr)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(program, arguments);
        const bool ended = testsupport::runUntil([&] { return tool.state() == QProcess::NotRunning; }, 20000);
        if (!ended) {
            tool.kill();
            tool.waitForFinished();
        }
        if (said)
            *said = QString::fromLocal8Bit(tool.readAll());
        return ended;
    }

    // One read of two seconds; `judged`: a short or failed one fails the test.
    std::vector<double> listenOnce(bool judged, const QString& key)
    {
        const QString out = dir_.filePath(QStringLiteral("heard-%1.wav").arg(++heard_));
        QString said;
        const bool ended = decode(key,
            { QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-ac"), QStringLiteral("1"),
                QStringLiteral("-ar"), QString::number(kRate), QStringLiteral("-f"), QStringLiteral("s16le"),
                QStringLiteral("-y"), out + QStringLiteral(".pcm") },
            &said);
        testsupport::writeFile(out, soundfiles::wav(testsupport::readFile(out + QStringLiteral(".pcm")), kRate, 1));
        QString problem;
        std::vector<double> s = soundfiles::samples(out, &problem);
        if (judged)
            EXPECT_TRUE(ended && problem.isEmpty() && s.size() > size_t(kRate))
                << problem.toStdString() << said.toStdString();
        return s;
    }

    // A picture of the stream at its live edge, as ffmpeg decodes it; null when none came.
    QImage look(const QString& key)
    {
        const QString out = dir_.filePath(QStringLiteral("seen-%1.png").arg(++heard_));
        decode(key, { QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-y"), out });
        return QImage(out);
    }

    static inline mediaserversuite::Suite suite_;
    janusserver::JanusServer* janus_ = nullptr;
    QTemporaryDir dir_;
    rtmpserver::NginxRtmpServer nginx_;
    fakeconference::FakeConferenceServer conference_;
    fakemeeting::FakeMeetingServer meeting_;
    std::vector<std::unique_ptr<conference::ConferaMeetView>> speakers_;
    int heard_ = 0;
};

// The last second heard holds both speakers' tones, 440 and 880 Hz, far
// above a tone nobody speaks.
void expectBothTones(const std::vector<double>& s)
{
    const size_t window = kRate;
    const size_t from = s.size() - window;
    const double off = soundfiles::power(s, from, window, 660);
    EXPECT_GT(soundfiles::power(s, from, window, 440), 100 * off);
    EXPECT_GT(soundfiles::power(s, from, window, 880), 100 * off);
}

// What a GET of the address answers; empty when nothing came.
QByteArray fetched(const QString& url)
{
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(url)));
    testsupport::runUntil([&] { return reply->isFinished(); });
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// The status route's word on a meeting's stream: whether it plays.
bool playsNow(const fakemeeting::FakeMeetingServer& meeting, const QString& id)
{
    const QByteArray answer = fetched(meeting.apiBaseUrl() + QStringLiteral("/meetings/%1/stream/status").arg(id));
    return QJsonDocument::fromJson(answer).object().value("data").toObject().value("is_live").toBool();
}

// A live playlist as a player reads it: the number of its first segment and
// each segment's name and length.
struct Playlist {
    struct Segment {
        QString name;
        double seconds = 0;
    };
    Playlist() = default;
    explicit Playlist(const QByteArray& body)
        : text(QString::fromUtf8(body))
    {
        double seconds = -1;
        for (const QString& raw : text.split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1String("#EXT-X-MEDIA-SEQUENCE:")))
                sequence = line.mid(22).toLongLong();
            else if (line.startsWith(QLatin1String("#EXTINF:")))
                seconds = line.mid(8).section(QLatin1Char(','), 0, 0).toDouble();
            else if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')) && seconds >= 0) {
                segments.push_back({ line, seconds });
                seconds = -1;
            }
        }
    }
    QString text;
    qint64 sequence = 0;
    std::vector<Segment> segments;
};

// Two speakers on their seats: the listener hears both tones in the stream,
// and nothing of a tone neither of them speaks.
TEST_F(VoiceRoomStreamTest, TheListenerHearsTheSpeakers)
{
    speak(QStringLiteral("ada"), 440);
    speak(QStringLiteral("bob"), 880);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000));
    ASSERT_TRUE(stream(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.isForwarding(QLatin1String(kConferenceRoom)); }));
    const std::vector<double> s = listen();
    ASSERT_FALSE(s.empty());
    expectBothTones(s);
    const size_t window = kRate;
    const double p = soundfiles::peak(s, s.size() - window, window);
    EXPECT_TRUE(p == 440 || p == 880) << p;
}

// A listener plays the room's stream as the app plays it (on a player of its
// own thread, into its speaker file) and hears the speaker stop within three
// seconds of his mute: the stream's segments are short and hold every stream
// they announce, so the player starts a few segments from the live edge as
// soon as it opens the live.
TEST_F(VoiceRoomStreamTest, TheListenerHearsTheSpeakerWithinThreeSeconds)
{
    speak(QStringLiteral("ada"), 880);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000));
    ASSERT_TRUE(stream(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.isForwarding(QLatin1String(kConferenceRoom)); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return nginx_.hasPlaylist(QLatin1String(kMeeting)); }, 15000));

    const QString ear = dir_.filePath(QStringLiteral("listener-speaker.wav"));
    Config::instance().set(QStringLiteral("media.speakerFile"), ear);
    media::MediaPlayer listener(media::MediaPlayer::Threading::Own);
    Config::instance().set(QStringLiteral("media.speakerFile"), QString());
    listener.setSource(QUrl(nginx_.hlsUrl(QLatin1String(kMeeting))));
    listener.play();
    // The level of the 880 Hz tone in the last fifth of a second the listener heard.
    const auto toneNow = [&] {
        QString problem;
        const std::vector<double> s = soundfiles::samples(ear, &problem);
        const size_t window = kRate / 5;
        if (s.size() < 2 * window)
            return -1.0;
        const size_t from = s.size() - window;
        return soundfiles::power(s, from, window, 880) / (1e-12 + soundfiles::power(s, from, window, 660));
    };
    ASSERT_TRUE(testsupport::runUntil([&] { return toneNow() > 100; }, 30000))
        << "the listener never heard the speaker";
    // A few seconds of listening: whatever the player held at its start has played.
    QElapsedTimer settle;
    settle.start();
    ASSERT_TRUE(testsupport::runUntil([&] { return settle.elapsed() > 3000 && toneNow() > 100; }, 10000));

    QElapsedTimer lag;
    speakers_.front()->setAudioMuted(true);
    lag.start();
    const bool silent = testsupport::runUntil([&] { return toneNow() >= 0 && toneNow() < 10; }, 20000);
    const qint64 heardAfter = lag.elapsed();
    std::printf("the listener heard the mute %lld ms after it\n", static_cast<long long>(heardAfter));
    ASSERT_TRUE(silent) << "the listener still hears the speaker";
    EXPECT_LE(heardAfter, 3000);
}

// What a listener's player starts from, as the live server gives it: the
// live comes in segments of about half a second (cut at the first key
// picture after half a second, the push giving one every quarter), and its
// playlist holds three seconds of them. A listener starts a segment or two
// behind the live edge, so longer segments or key pictures further apart put
// him further behind the room however busy the machine is, and a longer
// playlist lengthens the room's reckoning of that delay.
TEST_F(VoiceRoomStreamTest, TheLiveComesInHalfSecondSegmentsWithAKeyPictureEveryQuarter)
{
    speak(QStringLiteral("ada"), 880);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000));
    ASSERT_TRUE(stream(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.isForwarding(QLatin1String(kConferenceRoom)); }));
    const QString url = nginx_.hlsUrl(QLatin1String(kMeeting));
    // At its full length once its first segment has left it.
    Playlist playlist;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            playlist = Playlist(fetched(url));
            return playlist.sequence > 0;
        },
        30000))
        << playlist.text.toStdString();
    double listed = 0;
    double longest = 0;
    for (const Playlist::Segment& segment : playlist.segments) {
        listed += segment.seconds;
        longest = std::max(longest, segment.seconds);
    }
    EXPECT_LE(longest, 0.75) << "long segments\n" << playlist.text.toStdString();
    EXPECT_LE(listed, 3.5) << "a long playlist\n" << playlist.text.toStdString();

    // The newest segment's pictures, in order, each at most a little over a
    // quarter second (a picture lasts a fiftieth) after a key picture.
    ASSERT_FALSE(playlist.segments.empty());
    const QString newest = QUrl(url).resolved(QUrl(playlist.segments.back().name)).toString();
    QString said;
    ASSERT_TRUE(runTool(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v"),
            QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,flags"), QStringLiteral("-of"),
            QStringLiteral("csv=p=0"), newest },
        &said));
    std::optional<double> key;
    double furthest = 0;
    int pictures = 0;
    for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(','));
        const double at = fields.value(0).toDouble();
        if (!key || fields.value(1).startsWith(QLatin1Char('K')))
            key = at;
        furthest = std::max(furthest, at - *key);
        ++pictures;
    }
    EXPECT_GE(pictures, 20) << said.toStdString();
    EXPECT_LE(furthest, 0.3) << "pictures far from a key picture in " << newest.toStdString() << "\n"
                             << said.toStdString();
}

// The media server goes away while the room is live and comes back: the push
// starts again into the same stream, and a speaker who takes a seat after it
// is heard by the listener.
TEST_F(VoiceRoomStreamTest, TheLiveGoesOnWhenTheMediaServerComesBack)
{
    conference_.setMediaCheckInterval(100);
    speak(QStringLiteral("ada"), 440);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000));
    ASSERT_TRUE(stream(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.isForwarding(QLatin1String(kConferenceRoom)); }));
    ASSERT_FALSE(listen().empty());
    const qint64 before = conference_.forwarder(QLatin1String(kConferenceRoom))->processId();

    janus_->stop();
    QString why;
    ASSERT_TRUE(janus_->start(&why)) << why.toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            const janusserver::RoomForwarder* f = conference_.forwarder(QLatin1String(kConferenceRoom));
            return f && f->isRunning() && f->processId() != before;
        },
        10000))
        << "the push did not start again";
    speak(QStringLiteral("bob"), 880);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000));
    // Only the new push carries the second speaker, who came after the restart;
    // the live edge may still hold a segment from before the seat was taken.
    // A player starts a few segments behind the live edge.
    const bool heard = testsupport::runUntil(
        [&] {
            const std::vector<double> s = listen();
            if (s.size() <= size_t(kRate))
                return false;
            const size_t window = kRate;
            const size_t from = s.size() - window;
            return soundfiles::power(s, from, window, 880) > 100 * soundfiles::power(s, from, window, 660);
        },
        30000);
    EXPECT_TRUE(heard) << "the second speaker is not in the stream";
}

// Live with nobody on a seat, the stream plays silence, not a tone; once the
// live stops the push has ended, its ffmpeg with it.
TEST_F(VoiceRoomStreamTest, AnEmptyRoomStreamsSilenceAndThePushEndsWithTheLive)
{
    ASSERT_TRUE(stream(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.isForwarding(QLatin1String(kConferenceRoom)); }));
    const std::vector<double> s = listen();
    ASSERT_FALSE(s.empty());
    EXPECT_LT(rms(s), 0.002);

    const qint64 pid = conference_.forwarder(QLatin1String(kConferenceRoom))->processId();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(stream(false));
    ASSERT_TRUE(testsupport::runUntil([&] { return !conference_.forwarder(QLatin1String(kConferenceRoom)); }));
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "ffmpeg still runs";
    EXPECT_EQ(conference_.mediaRoom(QLatin1String(kConferenceRoom)), 0) << "the empty room is kept";
}

// Packets sent to the push's port from anywhere but the room's forward, from
// the machine's other address or another loopback port, never reach the
// stream: the listener hears the speaker and nothing of the stranger's tone.
TEST_F(VoiceRoomStreamTest, PacketsFromAnotherSenderDoNotReachTheStream)
{
    speak(QStringLiteral("ada"), 440);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000));
    ASSERT_TRUE(stream(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.isForwarding(QLatin1String(kConferenceRoom)); }));
    const quint16 port = conference_.forwarder(QLatin1String(kConferenceRoom))->port();
    ASSERT_NE(port, 0);

    // A stranger's loud 1 kHz tone as plain Opus RTP, 20 ms a packet, sent to
    // the port on each of the machine's addresses.
    constexpr int kFrame = kRate / 50;
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(kRate, 1, OPUS_APPLICATION_AUDIO, &error);
    ASSERT_TRUE(encoder);
    QUdpSocket fromLoopback;
    QUdpSocket fromOther;
    ASSERT_TRUE(fromLoopback.bind(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(fromOther.bind(QHostAddress(QLatin1String(ownnetwork::kIceAddress)), 0));
    quint16 seq = 0;
    quint32 stamp = 0;
    long sent = 0;
    QTimer stranger;
    QObject::connect(&stranger, &QTimer::timeout, [&] {
        std::vector<opus_int16> pcm(kFrame);
        for (int i = 0; i < kFrame; ++i)
            pcm[size_t(i)] = opus_int16(25000 * std::sin(2 * M_PI * 1000.0 * double(sent * kFrame + i) / kRate));
        unsigned char encoded[1500];
        const int n = opus_encode(encoder, pcm.data(), kFrame, encoded, sizeof encoded);
        QByteArray packet(12, '\0');
        packet[0] = char(0x80);
        packet[1] = char(111);
        qToBigEndian<quint16>(seq++, packet.data() + 2);
        qToBigEndian<quint32>(stamp, packet.data() + 4);
        qToBigEndian<quint32>(0x5eed, packet.data() + 8);
        stamp += kFrame;
        packet.append(reinterpret_cast<const char*>(encoded), qMax(n, 0));
        fromLoopback.writeDatagram(packet, QHostAddress::LocalHost, port);
        // Half the numbers away: whichever the forward's are, one of the two
        // runs ahead of them, as a stranger who wants to be heard sends.
        qToBigEndian<quint16>(quint16(seq + 0x8000), packet.data() + 2);
        fromOther.writeDatagram(packet, QHostAddress(QLatin1String(ownnetwork::kIceAddress)), port);
        ++sent;
    });
    stranger.start(20);
    // What is listened to was sent well after the stranger began.
    testsupport::runUntil([&] { return sent >= 150; }, 10000);
    const std::vector<double> s = listen();
    stranger.stop();
    opus_encoder_destroy(encoder);
    ASSERT_FALSE(s.empty());
    const size_t window = kRate;
    const size_t from = s.size() - window;
    const double off = soundfiles::power(s, from, window, 660);
    EXPECT_GT(soundfiles::power(s, from, window, 440), 100 * off) << "the speaker is not in the stream";
    EXPECT_LT(soundfiles::power(s, from, window, 1000), 10 * off) << "the stranger's tone is in the stream";
    EXPECT_TRUE(conference_.isForwarding(QLatin1String(kConferenceRoom)));
}

// Only the operator may start a push, and only to this machine.
TEST_F(VoiceRoomStreamTest, APushIsRefusedWithoutTheOperatorsKeyOrToAnotherMachine)
{
    meeting_.setConference(conference_.serverUrl(), QStringLiteral("not-the-key"));
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.append(text); });
    ASSERT_TRUE(stream(true));
    const bool refused
        = testsupport::runUntil([&] { return !warnings.filter(QStringLiteral("not the operator")).isEmpty(); });
    qInstallMessageHandler(before);
    EXPECT_TRUE(refused) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(conference_.isForwarding(QLatin1String(kConferenceRoom)));
    for (const char* to : { "rtmp://192.0.2.1/live/x", "rtmp://example.org/live/x", "http://127.0.0.1:1/live/x" }) {
        QString why;
        EXPECT_FALSE(conference_.forward(QLatin1String(kConferenceRoom), QLatin1String(to), &why)) << to;
        EXPECT_TRUE(why.contains(QLatin1String("this machine"))) << why.toStdString();
    }
    EXPECT_EQ(conference_.mediaRoom(QLatin1String(kConferenceRoom)), 0);
}

// A live webinar: the server streams its conference, the two participants'
// voices and their cameras side by side, and says it plays only once its
// playlist does; when both have left the conference the stream is off the
// air, the meeting no longer live and the push ended.
TEST_F(VoiceRoomStreamTest, AWebinarsStreamIsItsConferenceUntilEveryoneHasLeft)
{
    const QString id = QStringLiteral("web1");
    const QString conferenceRoom = QStringLiteral("roomweb1"); // "room-web1" as the app cleans it
    fakemeeting::Room& room = meeting_.createRoom(id, QStringLiteral("host"));
    room.record = QJsonObject { { "meeting_id", id }, { "room_id", room.roomId }, { "host_id", "host" },
        { "meeting_type", "webinar" }, { "start_time", QDateTime::currentMSecsSinceEpoch() - 60'000 },
        { "duration", 60 } };
    const picturefiles::Quarters ada { QColor(220, 40, 40), QColor(40, 200, 60), QColor(40, 60, 220),
        QColor(230, 220, 40) };
    const picturefiles::Quarters bob { QColor(240, 240, 240), QColor(200, 40, 200), QColor(40, 210, 210),
        QColor(240, 140, 30) };
    speak(QStringLiteral("ada"), 440, conferenceRoom, ada);
    speak(QStringLiteral("bob"), 880, conferenceRoom, bob);
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000));
    ASSERT_TRUE(stream(true, id));
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.isForwarding(conferenceRoom); }));
    EXPECT_TRUE(!nginx_.hasPlaylist(id) || playsNow(meeting_, id)) << "said to play before its playlist does";
    ASSERT_TRUE(testsupport::runUntil([&] { return playsNow(meeting_, id); }, 30000))
        << nginx_.errorLog().toStdString();
    EXPECT_TRUE(nginx_.hasPlaylist(id));

    // Both cameras, each in its half, in whichever order.
    QImage seen;
    const auto bothShown = [&](const QImage& picture) {
        if (picture.isNull())
            return false;
        const int w = picture.width() / 2;
        const int h = picture.height() / 2;
        const QImage left = picture.copy(0, h / 2, w, h);
        const QImage right = picture.copy(w, h / 2, w, h);
        return (picturefiles::shows(left, ada) && picturefiles::shows(right, bob))
            || (picturefiles::shows(left, bob) && picturefiles::shows(right, ada));
    };
    const bool pictured = testsupport::runUntil(
        [&] {
            seen = look(id);
            return bothShown(seen);
        },
        40000);
    if (!seen.isNull())
        seen.save(
            QDir(testpaths::inBuild(QStringLiteral("screenshots"))).filePath(QStringLiteral("webinar-stream.png")));
    EXPECT_TRUE(pictured) << "the stream's picture is not both cameras";
    const std::vector<double> s = listen(id);
    ASSERT_FALSE(s.empty());
    expectBothTones(s);

    const qint64 pid = conference_.forwarder(conferenceRoom)->processId();
    speakers_.front()->leave();
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.members(conferenceRoom).size() == 1; }));
    EXPECT_EQ(meeting_.room(id).liveStatus, QStringLiteral("live")) << "one is still there";
    speakers_.back()->leave();
    ASSERT_TRUE(testsupport::runUntil([&] { return meeting_.room(id).liveStatus == QLatin1String("stopped"); }))
        << "still live after everyone left";
    EXPECT_FALSE(playsNow(meeting_, id));
    ASSERT_TRUE(testsupport::runUntil([&] { return !conference_.forwarder(conferenceRoom); }));
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the push's ffmpeg still runs";
}

// A live webinar whose time is up goes off the air though its host is still
// in its conference.
TEST_F(VoiceRoomStreamTest, AWebinarsStreamEndsWithTheMeetingsTime)
{
    const QString id = QStringLiteral("web2");
    const QString conferenceRoom = QStringLiteral("roomweb2");
    fakemeeting::Room& room = meeting_.createRoom(id, QStringLiteral("host"));
    // Its hour is up three seconds from now.
    room.record = QJsonObject { { "meeting_id", id }, { "room_id", room.roomId }, { "host_id", "host" },
        { "meeting_type", "webinar" }, { "start_time", QDateTime::currentMSecsSinceEpoch() - 3'600'000 + 3000 },
        { "duration", 60 } };
    speak(QStringLiteral("host"), 440, conferenceRoom, picturefiles::Quarters {});
    ASSERT_TRUE(testsupport::runUntil([&] { return allJoined(); }, 10000));
    ASSERT_TRUE(stream(true, id));
    ASSERT_TRUE(testsupport::runUntil([&] { return conference_.isForwarding(conferenceRoom); }));
    EXPECT_EQ(meeting_.room(id).liveStatus, QStringLiteral("live"));
    ASSERT_TRUE(testsupport::runUntil([&] { return meeting_.room(id).liveStatus == QLatin1String("stopped"); }, 15000))
        << "still live after the meeting's time";
    ASSERT_TRUE(testsupport::runUntil([&] { return !conference_.forwarder(conferenceRoom); }));
    EXPECT_EQ(conference_.members(conferenceRoom).size(), 1) << "the host was put out";
}

} // namespace
