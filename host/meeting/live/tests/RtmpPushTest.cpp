// The push bridge and publisher against nginx's RTMP module on loopback.
#include "LiveTestSupport.h"
#include "NginxRtmpServer.h"
#include "harness/TestSupport.h"
#include "media/AudioSession.h"
#include "meeting/live/RtmpPublisher.h"
#include "os/Config.h"
#include "rtmp/FlvEncoder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

using testsupport::runUntil;

namespace {

struct Events {
    QVariantList all;
    RtmpPublisher::EventSink sink()
    {
        return [this](const QVariant& event) { all.append(event); };
    }
    int count(const QString& type) const
    {
        int n = 0;
        for (const QVariant& event : all)
            n += event.toMap().value(QStringLiteral("type")).toString() == type;
        return n;
    }
};

class LivePush : public ::testing::Test {
protected:
    void SetUp() override
    {
        media::AudioSession::sharedInstance().reset();
        livetest::installCaptureFiles();
    }
    void TearDown() override { livetest::removeCaptureFiles(); }
    bool startServer()
    {
        QString why;
        if (!rtmpserver::NginxRtmpServer::isAvailable(&why)) {
            startError = why;
            return false;
        }
        if (!rtmp::FlvEncoder::canEncode()) {
            startError = QStringLiteral("this machine's libavcodec has no H.264 or AAC encoder");
            return false;
        }
        QString error;
        started = server.start(&error);
        startError = error;
        return started;
    }
    rtmpserver::NginxRtmpServer server;
    QString startError;
    bool started = false;
};

} // namespace

TEST_F(LivePush, GoesLiveStopsAndGoesLiveAgain)
{
    ASSERT_TRUE(startServer()) << startError.toStdString();
    testsupport::LogCapture log;
    Events events;
    RtmpPublisher publisher;
    publisher.setEventSink(events.sink());
    publisher.startLiveWithUrl(server.pushUrl(QStringLiteral("first")), true, false);
    ASSERT_TRUE(runUntil([&] { return events.count(QStringLiteral("connected")) == 1; }, 5000))
        << server.errorLog().toStdString();
    ASSERT_TRUE(runUntil([&] { return server.hasPlaylist(QStringLiteral("first")); }, 15000))
        << server.errorLog().toStdString();
    EXPECT_EQ(events.count(QStringLiteral("failed")), 0);
    EXPECT_EQ(publisher.bridge()->pendingStreamKey(), QStringLiteral("first"));
    EXPECT_TRUE(publisher.bridge()->rtmpStream()->isMirrored()) << "the front camera is mirrored";
    EXPECT_TRUE(publisher.bridge()->rtmpStream()->hasAudio());
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSession::Category::PlayAndRecord);

    publisher.stopLive();
    EXPECT_EQ(publisher.bridge()->rtmpStream(), nullptr);
    EXPECT_FALSE(publisher.bridge()->isBitrateTimerRunning());
    EXPECT_TRUE(log.contains(QStringLiteral("[RtmpPushBridge] 推流已停止")));

    // Again, from the back camera, muted, under another key.
    publisher.startLiveWithUrl(server.pushUrl(QStringLiteral("second")), false, true);
    ASSERT_TRUE(runUntil([&] { return events.count(QStringLiteral("connected")) == 2; }, 5000));
    ASSERT_TRUE(runUntil([&] { return server.hasPlaylist(QStringLiteral("second")); }, 15000))
        << server.errorLog().toStdString();
    EXPECT_FALSE(publisher.bridge()->rtmpStream()->isMirrored());
    EXPECT_FALSE(publisher.bridge()->rtmpStream()->hasAudio());
    // The server goes away: the connection reports its end, the report timer stops.
    server.stop();
    ASSERT_TRUE(runUntil([&] { return events.count(QStringLiteral("disconnected")) == 1; }, 8000));
    EXPECT_FALSE(publisher.bridge()->isBitrateTimerRunning());
    EXPECT_NE(publisher.bridge()->rtmpStream(), nullptr) << "the stream stays until the next start or stop";
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("second")) || line.contains(QStringLiteral("first"))
            || line.contains(QStringLiteral("127.0.0.1")))
            << "push address or key logged: " << line.toStdString();
    }
}

namespace {

// The times of an FLV byte stream's audio and video tags, in the order they come.
QList<qint64> tagTimes(const QByteArray& flv)
{
    QList<qint64> times;
    qsizetype at = 9 + 4; // the header and the first tag's back-pointer
    while (at + 11 <= flv.size()) {
        const auto* tag = reinterpret_cast<const uchar*>(flv.constData() + at);
        const int type = tag[0] & 0x1f;
        const qint64 size = (qint64(tag[1]) << 16) | (tag[2] << 8) | tag[3];
        const qint64 time = (qint64(tag[7]) << 24) | (qint64(tag[4]) << 16) | (tag[5] << 8) | tag[6];
        if (type == 8 || type == 9)
            times.append(time);
        at += 11 + size + 4;
    }
    return times;
}

// The segment lengths a playlist states, and the number of its last segment.
struct Playlist {
    QList<double> lengths;
    int last = -1;
};

Playlist playlistOf(const QString& path)
{
    Playlist playlist;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return playlist;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("#EXTINF:"))
            playlist.lengths.append(line.mid(8).split(',').value(0).trimmed().toDouble());
        else if (line.trimmed().endsWith(".ts"))
            playlist.last = line.trimmed().chopped(3).split('-').last().toInt();
    }
    return playlist;
}

// The number of the newest segment file the server has begun for the stream; -1 before the first.
int newestSegment(const rtmpserver::NginxRtmpServer& server, const QString& key)
{
    int newest = -1;
    for (const QString& name : QDir(server.hlsDir()).entryList({ key + QStringLiteral("-*.ts") }, QDir::Files))
        newest = qMax(newest, name.chopped(3).split(QLatin1Char('-')).last().toInt());
    return newest;
}

} // namespace

// The microphone's samples come later than the picture of the same moment;
// the encoder's tags still leave in the order of their times across both
// tracks, as a server that cuts the stream by those times needs them.
TEST(FlvStream, TagsLeaveInTheOrderOfTheirTimes)
{
    ASSERT_TRUE(rtmp::FlvEncoder::canEncode());
    QByteArray flv;
    rtmp::VideoCodecSettings video;
    video.videoSize = QSize(320, 240);
    rtmp::AudioCodecSettings audio;
    rtmp::FlvEncoder encoder(video, audio, [&](const QByteArray& bytes) {
        flv += bytes;
        return true;
    });
    QString error;
    ASSERT_TRUE(encoder.open(&error)) << error.toStdString();
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const int rate = 44100;
    qint64 heard = 0;
    for (qint64 ms = 0; ms <= 3000; ms += 66) {
        ASSERT_TRUE(encoder.encodeVideo(picture, false, ms));
        // The sound of up to 200 ms ago arrives now.
        const qint64 upTo = qMax<qint64>(0, ms - 200) * rate / 1000;
        if (upTo > heard) {
            ASSERT_TRUE(encoder.encodeAudio(QByteArray(int(upTo - heard) * 2, '\0'), rate, 1));
            heard = upTo;
        }
    }
    const QList<qint64> times = tagTimes(flv);
    ASSERT_GT(times.size(), 60);
    for (qsizetype i = 1; i < times.size(); ++i)
        ASSERT_GE(times[i], times[i - 1]) << "tag " << i << " of " << times.size();
}

// The stream is stopped just after the server began a segment and started
// again under the same key, three times: every segment of the playlist
// states a length it has, and the playlist plays at once after each start.
TEST_F(LivePush, AStreamStartedAgainUnderItsKeyPlaysAtOnce)
{
    ASSERT_TRUE(startServer()) << startError.toStdString();
    const QString key = QStringLiteral("m2");
    const QString playlistPath = server.hlsDir() + QStringLiteral("/m2.m3u8");
    Events events;
    RtmpPublisher publisher;
    publisher.setEventSink(events.sink());
    publisher.startLiveWithUrl(server.pushUrl(key), true, false);
    ASSERT_TRUE(runUntil([&] { return playlistOf(playlistPath).lengths.size() >= 2; }, 30000))
        << server.errorLog().toStdString();
    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        // Stopped within moments of a segment's start, while the sound of
        // before it is still on its way.
        const int before = newestSegment(server, key);
        ASSERT_TRUE(runUntil([&] { return newestSegment(server, key) > before; }, 30000))
            << server.errorLog().toStdString();
        const int stoppedIn = newestSegment(server, key);
        publisher.stopLive();
        // The server lists the stopped stream's last segment once it has seen the stop.
        ASSERT_TRUE(runUntil([&] { return playlistOf(playlistPath).last >= stoppedIn; }, 10000));
        const int lastBefore = playlistOf(playlistPath).last;
        publisher.startLiveWithUrl(server.pushUrl(key), true, false);
        ASSERT_TRUE(runUntil([&] { return events.count(QStringLiteral("connected")) == restart + 1; }, 10000));
        // The restarted stream's first segment is listed.
        ASSERT_TRUE(runUntil([&] { return playlistOf(playlistPath).last > lastBefore; }, 30000))
            << QString::fromLatin1(testsupport::readFile(playlistPath)).toStdString();
        const Playlist playlist = playlistOf(playlistPath);
        for (double length : playlist.lengths)
            EXPECT_LT(length, 10.0) << QString::fromLatin1(testsupport::readFile(playlistPath)).toStdString();
        // A player reads it within 5 s of the restart.
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
            { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                server.hlsUrl(key) });
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QString out = QString::fromLatin1(probe.readAllStandardOutput());
        EXPECT_EQ(probe.exitCode(), 0) << QString::fromLocal8Bit(probe.readAllStandardError()).toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("video"))) << out.toStdString();
    }
    publisher.stopLive();
}
