#include "companions/Avatar.h"

#include "harness/ImageBytes.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "os/Clock.h"
#include "os/Config.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

using companions::AvatarCache;
using companions::LetterAvatar;

namespace {

QByteArray png()
{
    return testsupport::pngBytes(Qt::red);
}

// A picture that lets whatever lies behind it show through.
QByteArray clearPng()
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Pictures {
    fakehttp::HttpServer server;
    Pictures()
    {
        EXPECT_TRUE(server.listen());
        server.route("GET", "/ok.png",
            [](const fakehttp::Request&) { return fakehttp::Response::make(200, png(), "image/png"); });
        server.route("GET", "/gone.png", [](const fakehttp::Request&) { return fakehttp::Response::text("no", 404); });
        server.route("GET", "/junk.png",
            [](const fakehttp::Request&) { return fakehttp::Response::make(200, "not a picture", "image/png"); });
        server.route("GET", "/flaky.png",
            [](const fakehttp::Request&) { return fakehttp::Response::make(200, png(), "image/png"); });
        server.route("GET", "/big.png", [](const fakehttp::Request&) {
            return fakehttp::Response::make(200, testsupport::pngBytes(Qt::red, 1200), "image/png");
        });
        server.route("GET", "/blue.png", [](const fakehttp::Request&) {
            return fakehttp::Response::make(200, testsupport::pngBytes(Qt::blue), "image/png");
        });
        server.route("GET", "/clear.png",
            [](const fakehttp::Request&) { return fakehttp::Response::make(200, clearPng(), "image/png"); });
    }
    QString url(const QString& path) const { return server.baseUrl() + path; }
};

} // namespace

TEST(LetterAvatar, LetterColourAndSize)
{
    const QList<std::tuple<QString, QString, QString>> names {
        { "alice", "A", "#52c41a" },
        { "", "?", "#1890ff" },
        { QStringLiteral("张三"), QStringLiteral("张"), "#1890ff" },
        { QStringLiteral("😀x"), QStringLiteral("😀"), LetterAvatar::color(QStringLiteral("😀")).name() },
    };
    for (const auto& [name, letter, colour] : names) {
        EXPECT_EQ(LetterAvatar::letter(name), letter) << name.toStdString();
        EXPECT_EQ(LetterAvatar::color(name).name(), colour) << name.toStdString();
    }
    const QList<std::pair<double, double>> sizes { { 40, 18 }, { 20, 11 }, { 100, 45 } };
    for (const auto& [size, font] : sizes)
        EXPECT_DOUBLE_EQ(LetterAvatar::fontSize(size), font) << size;
    EXPECT_EQ(companions::userAvatarCacheKey("7"), "avatar_u_7");
    EXPECT_EQ(companions::groupAvatarCacheKey("9"), "avatar_g_9");
    EXPECT_EQ(companions::userAvatarUrl(""), "");
    Config::instance().set("imrest.baseUrl", "http://im.test/");
    EXPECT_EQ(companions::userAvatarUrl("12"),
        "http://im.test/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=12&enforceDawnload=1");
    // An id cannot add query parameters.
    EXPECT_EQ(companions::userAvatarUrl("1&x=2"),
        "http://im.test/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=1%26x%3D2&enforceDawnload=1");
    Config::instance().reload();
}

TEST(AvatarCache, BlocksPicturesThatFailForGoodForThirtyMinutes)
{
    testsupport::VirtualTime time;
    Pictures pictures;
    AvatarCache cache;
    for (const QString path : { "/gone.png", "/junk.png" }) {
        const QString key = "blocked" + path;
        EXPECT_TRUE(cache.picture(pictures.url(path), key).isNull());
        ASSERT_TRUE(testsupport::runUntil([&] { return cache.isBlocked(key); })) << path.toStdString();
        const int asked = pictures.server.requestCount(path);
        EXPECT_TRUE(cache.picture(pictures.url(path), key).isNull());
        testsupport::drainEvents();
        EXPECT_EQ(pictures.server.requestCount(path), asked);
        time.advance(AvatarCache::kBlockMs + 1);
        EXPECT_FALSE(cache.isBlocked(key));
        cache.picture(pictures.url(path), key);
        ASSERT_TRUE(testsupport::runUntil([&] { return pictures.server.requestCount(path) == asked + 1; }));
        ASSERT_TRUE(testsupport::runUntil([&] { return cache.isBlocked(key); }));
    }
    // A failed connection is no reason to stop asking: the next build tries again.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/x.png").arg(closed.serverPort());
    closed.close();
    testsupport::LogCapture logs;
    cache.picture(unreachable, "flaky");
    ASSERT_TRUE(testsupport::runUntil([&] { return logs.contains("[AvatarCache] ERROR"); }));
    EXPECT_FALSE(cache.isBlocked("flaky"));
    QSignalSpy ready(&cache, &AvatarCache::pictureReady);
    cache.picture(pictures.url("/flaky.png"), "flaky");
    ASSERT_TRUE(testsupport::runUntil([&] { return ready.count() == 1; }));
    EXPECT_FALSE(cache.picture(pictures.url("/flaky.png"), "flaky").isNull());
}

TEST(AvatarCache, OneFilePerKeyAndEvictionOfAUser)
{
    Pictures pictures;
    AvatarCache cache;
    QSignalSpy ready(&cache, &AvatarCache::pictureReady);
    const QString key = companions::userAvatarCacheKey("42");
    EXPECT_TRUE(cache.picture(pictures.url("/ok.png"), key).isNull());
    ASSERT_TRUE(testsupport::runUntil([&] { return ready.count() == 1; }));
    EXPECT_TRUE(QFile::exists(cache.fileFor(key)));
    // Another address under the same key is the same picture, not fetched again.
    EXPECT_FALSE(cache.picture(pictures.url("/other.png"), key).isNull());
    EXPECT_EQ(pictures.server.requestCount("/other.png"), 0);
    cache.evictUser("");
    EXPECT_TRUE(QFile::exists(cache.fileFor(key)));
    cache.evictUser("42");
    EXPECT_FALSE(QFile::exists(cache.fileFor(key)));
    EXPECT_TRUE(cache.picture(pictures.url("/ok.png"), key).isNull());
    ASSERT_TRUE(testsupport::runUntil([&] { return ready.count() == 2; }));
}

TEST(AvatarCache, DecodesAtTheWidthAskedForAndKeepsItsMemoryBounded)
{
    Pictures pictures;
    AvatarCache cache;
    QSignalSpy ready(&cache, &AvatarCache::pictureReady);
    // A 1200 by 1200 picture shown 40 points wide is held 80 pixels wide.
    EXPECT_TRUE(cache.picture(pictures.url("/big.png"), "big", 80).isNull());
    ASSERT_TRUE(testsupport::runUntil([&] { return ready.count() == 1; }));
    EXPECT_EQ(cache.picture(pictures.url("/big.png"), "big", 80).size(), QSize(80, 80));
    EXPECT_LE(cache.memoryBytes(), 80 * 80 * 4);
    // Another width of it comes from its file, not from the server.
    EXPECT_EQ(cache.picture(pictures.url("/big.png"), "big", 88).size(), QSize(88, 88));
    EXPECT_EQ(pictures.server.requestCount("/big.png"), 1);
    // A picture is never made wider than it is.
    cache.picture(pictures.url("/ok.png"), "small", 80);
    ASSERT_TRUE(testsupport::runUntil([&] { return ready.count() == 2; }));
    EXPECT_EQ(cache.picture(pictures.url("/ok.png"), "small", 80).size(), QSize(8, 8));

    // Pictures asked for at their own size (5.5 MB each) still fit the bound.
    for (int i = 0; i < 5; ++i) {
        const QString key = QStringLiteral("full-%1").arg(i);
        QFile file(cache.fileFor(key));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::pngBytes(Qt::red, 1200));
        file.close();
        EXPECT_EQ(cache.picture(QString(), key).width(), 1200);
    }
    EXPECT_GT(cache.memoryBytes(), 1200 * 1200 * 4);
    EXPECT_LE(cache.memoryBytes(), AvatarCache::kMemoryBytes);
}

TEST(AvatarCache, AStaleFileShowsAtOnceAndIsFetchedAgainBehindIt)
{
    testsupport::VirtualTime time;
    const QString key = companions::userAvatarCacheKey("77");
    const auto colourOf
        = [](const QPixmap& pixmap) { return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(2, 2); };
    {
        // A file from an earlier run, older than 6 hours.
        AvatarCache earlier;
        QFile file(earlier.fileFor(key));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png());
        file.close(); // written out before it is dated back
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs() - AvatarCache::kStaleMs - 1000),
                QFileDevice::FileModificationTime));
    }

    // Started again with the server out of reach: the stale picture shows.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/a.png").arg(closed.serverPort());
    closed.close();
    {
        testsupport::LogCapture logs;
        AvatarCache offline;
        EXPECT_EQ(colourOf(offline.picture(unreachable, key, 16)), QColor(Qt::red));
        ASSERT_TRUE(testsupport::runUntil([&] { return logs.contains("[AvatarCache] ERROR"); }))
            << "it was asked for again";
        EXPECT_EQ(colourOf(offline.picture(unreachable, key, 16)), QColor(Qt::red)) << "and still shows";
    }

    // Started again with the server back: the stale picture shows and the
    // fresh one takes its place, without fading in.
    Pictures pictures;
    AvatarCache online;
    QSignalSpy ready(&online, &AvatarCache::pictureReady);
    EXPECT_EQ(colourOf(online.picture(pictures.url("/blue.png"), key, 16)), QColor(Qt::red));
    ASSERT_TRUE(testsupport::runUntil([&] { return ready.count() == 1; }));
    EXPECT_EQ(colourOf(online.picture(pictures.url("/blue.png"), key, 16)), QColor(Qt::blue));
    EXPECT_EQ(online.fadeIn(key), 1.0);
    testsupport::drainEvents();
    EXPECT_EQ(pictures.server.requestCount("/blue.png"), 1) << "fresh again for 6 hours";
}

TEST(CachedAvatar, APictureFadesInOverALightGreyBacking)
{
    testsupport::VirtualTime time;
    Pictures pictures;
    companions::CachedAvatar avatar(40, 6);
    AvatarCache& cache = AvatarCache::of(&avatar);
    QSignalSpy ready(&cache, &AvatarCache::pictureReady);
    avatar.setAvatar(pictures.url("/clear.png"), QStringLiteral("alice"), QStringLiteral("clear"));
    // Left of the letter, inside the rounded corners.
    const auto shown = [&] { return avatar.grab().toImage().pixelColor(5, 20); };
    const QColor letter = LetterAvatar::color(QStringLiteral("alice"));
    const QColor grey(0xEE, 0xEE, 0xEE);
    EXPECT_EQ(shown(), letter);
    ASSERT_TRUE(testsupport::runUntil([&] { return ready.count() == 1; }));
    EXPECT_EQ(shown(), letter) << "the picture starts unseen";
    time.advance(AvatarCache::kFadeInMs / 2);
    const QColor half = shown();
    EXPECT_NE(half, letter);
    EXPECT_NE(half, grey);
    time.advance(AvatarCache::kFadeInMs / 2);
    EXPECT_EQ(shown(), grey) << "a transparent picture shows the backing, not the letter";
    EXPECT_EQ(cache.picture(pictures.url("/clear.png"), QStringLiteral("clear"), 80).width(), 80)
        << "decoded at twice its size";

    // Side by side: a round picture, a transparent one, one that failed, a square one.
    QWidget strip;
    strip.setFixedSize(4 * 48, 48);
    strip.setStyleSheet(QStringLiteral("background: white;"));
    const QList<std::pair<QString, QString>> avatars { { "/blue.png", "blue" }, { "/clear.png", "clear" },
        { "/gone.png", "gone" }, { "/ok.png", "ok" } };
    for (int i = 0; i < avatars.size(); ++i) {
        auto* one = new companions::CachedAvatar(40, i == 0 ? 0 : 6, &strip);
        one->move(4 + 48 * i, 4);
        one->setAvatar(pictures.url(avatars.at(i).first), QStringLiteral("bob"), avatars.at(i).second);
    }
    strip.grab();
    ASSERT_TRUE(testsupport::runUntil([&] { return ready.count() == 3 && cache.isBlocked("gone"); }));
    time.advance(AvatarCache::kFadeInMs);
    testsupport::screenshot(&strip, "avatars-picture-backing-letter");
}
