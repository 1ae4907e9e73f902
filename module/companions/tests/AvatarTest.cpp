#include "companions/Avatar.h"

#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "os/Config.h"

#include <QBuffer>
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
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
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
        server.route("GET", "/ok.png", [](const fakehttp::Request&) { return fakehttp::Response::make(200, png(), "image/png"); });
        server.route("GET", "/gone.png", [](const fakehttp::Request&) { return fakehttp::Response::text("no", 404); });
        server.route("GET", "/junk.png", [](const fakehttp::Request&) { return fakehttp::Response::make(200, "not a picture", "image/png"); });
        server.route("GET", "/flaky.png", [](const fakehttp::Request&) { return fakehttp::Response::make(200, png(), "image/png"); });
    }
    QString url(const QString& path) const { return server.baseUrl() + path; }
};

} // namespace

TEST(LetterAvatar, LetterColourAndSize)
{
    const QList<std::tuple<QString, QString, QString>> names {
        { "alice", "A", "#52c41a" }, { "", "?", "#1890ff" }, { QStringLiteral("张三"), QStringLiteral("张"), "#1890ff" },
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
    EXPECT_EQ(companions::userAvatarUrl("12"), "http://im.test/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=12&enforceDawnload=1");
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
