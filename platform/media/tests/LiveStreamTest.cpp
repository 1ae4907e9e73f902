// A live stream whose server stops sending in the middle of a segment holds
// the media framework's read for as long as it stays silent: a player on its
// own thread is stopped, given another source and ended while that read
// waits, and the caller's thread goes on at once each time. A live playlist that no longer grows is asked for
// again and again while a player holds it, and never again once the player
// has stopped or ended. Pictures reach a main thread that falls behind one
// at a time, the newest, however many the player made meanwhile.
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "media/FrameSource.h"
#include "media/MediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Serves a live playlist of two segments on loopback: the first whole, the
// second announced and never sent.
class StallingStream {
public:
    explicit StallingStream(QByteArray segment)
        : segment_(std::move(segment))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                held_.push_back(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    ~StallingStream()
    {
        for (QTcpSocket* socket : held_)
            socket->abort();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/live.m3u8").arg(server_.serverPort())); }
    bool stalled() const { return stalled_; }

private:
    void answer(QTcpSocket* socket)
    {
        request_[socket] += socket->readAll();
        const QByteArray request = request_[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        request_[socket].clear();
        const QByteArray path = request.split(' ').value(1);
        if (path.endsWith("live.m3u8")) {
            send(socket, "application/vnd.apple.mpegurl",
                "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                "#EXTINF:2.0,\ns0.ts\n#EXTINF:2.0,\ns1.ts\n");
        } else if (path.endsWith("s0.ts")) {
            send(socket, "video/mp2t", segment_);
        } else if (path.endsWith("s1.ts")) {
            // The segment begins and its bytes never come.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: 1000000\r\n\r\n");
            socket->write(segment_.left(188 * 4));
            stalled_ = true;
        } else {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    }
    static void send(QTcpSocket* socket, const char* type, const QByteArray& body)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(type)
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QByteArray segment_;
    QTcpServer server_;
    std::vector<QTcpSocket*> held_;
    std::map<QTcpSocket*, QByteArray> request_;
    bool stalled_ = false;
};

// A live playlist of one segment that never grows (its push ended, its
// server still serves it), counting how often it is asked for.
class StillPlaylist {
public:
    explicit StillPlaylist(QByteArray segment)
        : segment_(std::move(segment))
    {
        server_.route("GET", QStringLiteral("/live.m3u8"), [this](const fakehttp::Request&) {
            ++asked_;
            return fakehttp::Response::make(200,
                "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.0,\ns0.ts\n",
                "application/vnd.apple.mpegurl");
        });
        server_.route("GET", QStringLiteral("/s0.ts"),
            [this](const fakehttp::Request&) { return fakehttp::Response::make(200, segment_, "video/mp2t"); });
        server_.listen();
    }
    QUrl url() const { return QUrl(server_.baseUrl() + QStringLiteral("/live.m3u8")); }
    int asked() const { return asked_; }

private:
    QByteArray segment_;
    fakehttp::HttpServer server_;
    int asked_ = 0;
};

// What ffmpeg makes of one of its own test sources into `name` in `dir`,
// with the output options given; empty when it fails.
QString ffmpegMade(const QString& dir, const QString& name, const QString& source, const QStringList& options)
{
    const QString out = dir + QLatin1Char('/') + name;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        QStringList { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source }
            + options + QStringList { QStringLiteral("-y"), out });
    if (!testsupport::runUntil([&] { return ffmpeg.state() == QProcess::NotRunning; }, 30000) || ffmpeg.exitCode() != 0)
        return {};
    return out;
}

// A second of a moving picture as one segment of a live stream: the player
// shows it, so it reads on to the playlist's end.
QByteArray pictureSegment(const QString& dir)
{
    const QString made = ffmpegMade(dir, QStringLiteral("picture.ts"),
        QStringLiteral("testsrc=size=160x120:rate=25:duration=1"), { QStringLiteral("-f"), QStringLiteral("mpegts") });
    return made.isEmpty() ? QByteArray() : testsupport::readFile(made);
}

// Two seconds of a tone as one segment of a live stream.
QByteArray toneSegment(const QString& dir)
{
    const QString made = ffmpegMade(dir, QStringLiteral("tone.ts"), QStringLiteral("sine=frequency=440:duration=2"),
        { QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("mpegts") });
    return made.isEmpty() ? QByteArray() : testsupport::readFile(made);
}

// Four seconds of a moving test picture at 25 pictures a second.
QString testMovie(const QString& dir)
{
    return ffmpegMade(dir, QStringLiteral("movie.mp4"), QStringLiteral("testsrc=size=320x240:rate=25:duration=4"),
        { QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p") });
}

// Every case needs ffmpeg for its streams and a folder for them.
class LiveStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

// Ends the program when the main thread does not come back from a call in a
// few seconds: a player that holds it there holds it for good.
class MainThreadWatch {
public:
    MainThreadWatch()
        : watcher_([this] {
            std::unique_lock lock(mutex_);
            while (!done_) {
                const std::string doing = doing_;
                const bool back
                    = wake_.wait_for(lock, std::chrono::seconds(5), [&] { return done_ || doing_ != doing; });
                if (!back && !doing.empty()) {
                    std::fprintf(stderr, "the main thread waits in the player's %s\n", doing.c_str());
                    std::_Exit(1);
                }
            }
        })
    {
    }
    ~MainThreadWatch()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    template <typename F> void call(const std::string& what, F fn)
    {
        set(what);
        fn();
        set({});
    }

private:
    void set(const std::string& what)
    {
        {
            std::lock_guard lock(mutex_);
            doing_ = what;
        }
        wake_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string doing_;
    bool done_ = false;
    std::thread watcher_;
};

} // namespace

TEST_F(LiveStream, APlayerOnItsOwnThreadLetsGoOfAStalledReadAtOnce)
{
    const QByteArray segment = toneSegment(dir.path());
    ASSERT_FALSE(segment.isEmpty());
    StallingStream stream(segment);
    MainThreadWatch watch;

    auto* player = new media::MediaPlayer(media::MediaPlayer::Threading::Own);
    watch.call("start", [&] {
        player->setSource(stream.url());
        player->play();
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return stream.stalled(); }, 20000))
        << "the second segment was not asked for";

    // Each call comes back while the read still waits.
    watch.call("stop", [&] { player->stop(); });
    watch.call("setSource", [&] {
        player->setSource(QUrl());
        player->setSource(stream.url());
        player->play();
    });
    EXPECT_EQ(player->playbackState(), media::MediaPlayer::State::Stopped) << "what the call changes comes later";
    watch.call("end", [&] { delete player; });
    // The main thread goes on turning its loop.
    int turns = 0;
    EXPECT_TRUE(testsupport::runUntil([&] { return ++turns > 20; }, 2000));
}

TEST_F(LiveStream, APlaylistThatNoLongerGrowsIsAskedForNoMoreOnceItsPlayerStopsOrEnds)
{
    const QByteArray segment = pictureSegment(dir.path());
    ASSERT_FALSE(segment.isEmpty());
    for (const bool ends : { false, true }) {
        SCOPED_TRACE(ends ? "the player ends" : "the player stops");
        StillPlaylist stream(segment);
        auto* player = new media::MediaPlayer(media::MediaPlayer::Threading::Own);
        QObject::connect(player, &media::MediaPlayer::frameReady, player, [] { });
        player->setSource(stream.url());
        player->play();
        // The framework waits for the next segment, asking for the playlist twice a target duration.
        ASSERT_TRUE(testsupport::runUntil([&] { return stream.asked() >= 4; }, 30000))
            << "the playlist was asked for " << stream.asked() << " times";
        if (ends)
            delete player;
        else
            player->stop();
        const int before = stream.asked();
        // Four more target durations: a player that went on would ask eight times.
        QElapsedTimer quiet;
        quiet.start();
        testsupport::runUntil([&] { return quiet.elapsed() > 4000; }, 5000);
        // One request may have been on its way when the player let go.
        EXPECT_LE(stream.asked() - before, 1) << "asked " << stream.asked() - before << " times afterwards";
        if (!ends)
            delete player;
    }
}

// A live playlist of six segments: the player starts from its next to
// newest one, as near the live edge as it can without waiting, not three
// segments behind it.
TEST_F(LiveStream, ALiveStreamStartsNearItsLiveEdge)
{
    const QByteArray segment = pictureSegment(dir.path());
    ASSERT_FALSE(segment.isEmpty());
    fakehttp::HttpServer server;
    QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-MEDIA-SEQUENCE:10\n#EXT-X-TARGETDURATION:1\n";
    for (int i = 10; i < 16; ++i) {
        playlist += "#EXTINF:1.0,\ns" + QByteArray::number(i) + ".ts\n";
        server.route("GET", QStringLiteral("/s%1.ts").arg(i),
            [&segment](const fakehttp::Request&) { return fakehttp::Response::make(200, segment, "video/mp2t"); });
    }
    server.route("GET", QStringLiteral("/live.m3u8"), [&playlist](const fakehttp::Request&) {
        return fakehttp::Response::make(200, playlist, "application/vnd.apple.mpegurl");
    });
    ASSERT_TRUE(server.listen());
    media::MediaPlayer player(media::MediaPlayer::Threading::Own);
    QObject::connect(&player, &media::MediaPlayer::frameReady, &player, [] { });
    player.setSource(QUrl(server.baseUrl() + QStringLiteral("/live.m3u8")));
    player.play();
    QStringList segments;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            segments.clear();
            for (const fakehttp::Request& r : server.requests()) {
                if (r.path.endsWith(QLatin1String(".ts")))
                    segments << r.path;
            }
            return !segments.isEmpty();
        },
        20000));
    EXPECT_EQ(segments.first(), QStringLiteral("/s14.ts")) << segments.join(' ').toStdString();
    player.stop();
}

TEST_F(LiveStream, AMainThreadThatFallsBehindIsHandedTheNewestPictureOnly)
{
    const QString movie = testMovie(dir.path());
    ASSERT_FALSE(movie.isEmpty());
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QObject>(int& frames)> make;
    };
    const auto player = [&](media::MediaPlayer::Threading threading) {
        return [&movie, threading](int& frames) -> std::unique_ptr<QObject> {
            auto made = std::make_unique<media::MediaPlayer>(threading);
            QObject::connect(made.get(), &media::MediaPlayer::frameReady, made.get(), [&frames] { ++frames; });
            made->setSource(QUrl::fromLocalFile(movie));
            made->play();
            return made;
        };
    };
    const Case cases[] = {
        { "a player on the caller's thread", player(media::MediaPlayer::Threading::Caller) },
        { "a player on its own thread", player(media::MediaPlayer::Threading::Own) },
        { "a camera that plays a file",
            [&movie](int& frames) -> std::unique_ptr<QObject> {
                std::unique_ptr<media::FrameSource> camera = media::FrameSource::fromFile(movie);
                QObject::connect(camera.get(), &media::FrameSource::frameReady, camera.get(), [&frames] { ++frames; });
                camera->start();
                return camera;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int frames = 0;
        const std::unique_ptr<QObject> source = c.make(frames);
        ASSERT_TRUE(testsupport::runUntil([&] { return frames >= 3; }, 20000)) << "no pictures";
        // The main thread is busy for a second, while about 25 pictures are made.
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 1000) { }
        const int before = frames;
        QCoreApplication::processEvents();
        EXPECT_LE(frames - before, 2) << "pictures handed over at once";
        // And the pictures go on coming.
        EXPECT_TRUE(testsupport::runUntil([&] { return frames >= before + 5; }, 10000));
    }
}
