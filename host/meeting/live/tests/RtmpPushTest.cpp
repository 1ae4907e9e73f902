// The push bridge and publisher against nginx's RTMP module on loopback.
#include "LiveTestSupport.h"
#include "NginxRtmpServer.h"
#include "harness/TestSupport.h"
#include "media/AudioSession.h"
#include "meeting/live/RtmpPublisher.h"
#include "os/Config.h"
#include "rtmp/FlvEncoder.h"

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
