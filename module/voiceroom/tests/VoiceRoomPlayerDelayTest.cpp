// The listener's live delay, read from the stream's playlist.
#include "voiceroom/VoiceRoomPlayerDelay.h"

#include "RoomTestSupport.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "voiceroom/VoiceRoomPageState.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace voiceroom;

namespace {

QString playlist(int segments, std::optional<QString> target)
{
    QString text = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n");
    if (target)
        text += QStringLiteral("#EXT-X-TARGETDURATION:") + *target + QLatin1Char('\n');
    for (int i = 0; i < segments; ++i)
        text += QStringLiteral("#EXTINF:2.000,\r\nseg%1.ts\n").arg(i);
    return text;
}

} // namespace

TEST(HlsDelay, SegmentsTimesTargetDurationWithinThreeToThirtySeconds)
{
    struct Case {
        int segments;
        std::optional<QString> target;
        std::optional<qint64> delayMs;
    };
    const Case cases[] = {
        { 6, QStringLiteral("2"), 15000 },
        { 1, QStringLiteral("1"), 3000 }, // 2.5 s raised
        { 20, QStringLiteral("6"), 30000 }, // 129 s capped
        { 4, std::nullopt, 16500 }, // 3 s per segment by default
        { 4, QStringLiteral("abc"), 16500 }, // unreadable: back to 3 s
        { 3, QStringLiteral("2.5"), 11250 },
        { 0, QStringLiteral("2"), std::nullopt },
    };
    for (const Case& c : cases) {
        const auto reading = hlsDelayFromPlaylist(playlist(c.segments, c.target));
        ASSERT_EQ(reading.has_value(), c.delayMs.has_value()) << c.segments;
        if (reading)
            EXPECT_EQ(reading->delayMs, *c.delayMs) << c.segments << " " << c.target.value_or("-").toStdString();
    }
    // The last target-duration line wins.
    EXPECT_EQ(
        hlsDelayFromPlaylist(QStringLiteral("#EXT-X-TARGETDURATION:9\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n"))->delayMs,
        5000);

    const QString master = QStringLiteral("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=64000\n#comment\n"
                                          "#EXT-X-STREAM-INF:BANDWIDTH=64000\n%1\n");
    EXPECT_TRUE(isMasterPlaylist(master.arg(QStringLiteral("a.m3u8"))));
    EXPECT_FALSE(isMasterPlaylist(master.arg(QStringLiteral("a.m3u8")) + QStringLiteral("#EXTINF:2,\n")))
        << "a playlist with segments is measured as it is";
    struct Variant {
        const char *playlist, *ref, *expected;
    };
    const Variant variants[] = {
        { "http://h:8080/live/room/index.m3u8", "low/a.m3u8", "http://h:8080/live/room/low/a.m3u8" },
        { "http://h:8080/live/index.m3u8", "/hls/a.m3u8", "http://h:8080/hls/a.m3u8" },
        { "http://h:80/live/index.m3u8", "/hls/a.m3u8", "http://h/hls/a.m3u8" },
        { "https://h:443/live/index.m3u8", "/hls/a.m3u8", "https://h/hls/a.m3u8" },
        { "http://h/live/index.m3u8", "https://cdn/x.m3u8", "https://cdn/x.m3u8" },
    };
    for (const Variant& v : variants)
        EXPECT_EQ(hlsVariantUrl(QUrl(QString::fromLatin1(v.playlist)), master.arg(QString::fromLatin1(v.ref))),
            QUrl(QString::fromLatin1(v.expected)))
            << v.ref;
}

TEST(HlsDelay, MeasuresOncePerPlayerFollowingTheMasterPlaylist)
{
    fakehttp::HttpServer http;
    ASSERT_TRUE(http.listen());
    int masterHits = 0;
    http.route("GET", QStringLiteral("/live/r1/index.m3u8"), [&](const fakehttp::Request&) {
        ++masterHits;
        return fakehttp::Response::make(
            200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=64000\naudio/chunks.m3u8\n", "application/vnd.apple.mpegurl");
    });
    http.route("GET", QStringLiteral("/live/r1/audio/chunks.m3u8"), [&](const fakehttp::Request&) {
        return fakehttp::Response::make(
            200, playlist(6, QStringLiteral("2")).toUtf8(), "application/vnd.apple.mpegurl");
    });
    http.route("GET", QStringLiteral("/live/r2/index.m3u8"),
        [](const fakehttp::Request&) { return fakehttp::Response::text("gone", 404); });
    http.route("GET", QStringLiteral("/live/r3/index.m3u8"),
        [](const fakehttp::Request&) { return fakehttp::Response::text(QByteArray(2 * 1024 * 1024, '#')); });

    roomtest::FakeNative native;
    auto make = [&native] {
        VoiceRoomPageState::Args args;
        args.meeting.meetingId = QStringLiteral("r1");
        args.userId = QStringLiteral("ann");
        args.apiBaseUrl = QStringLiteral("http://127.0.0.1:1/api");
        return std::make_unique<VoiceRoomPageState>(args, &native);
    };
    auto page = make();
    const QString url = http.baseUrl() + QStringLiteral("/live/r1/index.m3u8");
    QCoro::waitFor(measureHlsDelayFromM3u8(page.get(), url));
    EXPECT_EQ(page->_hlsDelayMs, 15000);
    EXPECT_TRUE(page->_hlsDelayMeasured);
    QCoro::waitFor(measureHlsDelayFromM3u8(page.get(), url));
    EXPECT_EQ(masterHits, 1) << "one attempt per player";

    // A refusal and an oversized answer keep the default, and are not tried again.
    for (const char* path : { "/live/r2/index.m3u8", "/live/r3/index.m3u8" }) {
        auto other = make();
        QCoro::waitFor(measureHlsDelayFromM3u8(other.get(), http.baseUrl() + QString::fromLatin1(path)));
        EXPECT_EQ(other->_hlsDelayMs, VoiceRoomPageState::kDefaultHlsDelayMs) << path;
        EXPECT_TRUE(other->_hlsDelayMeasured) << path;
    }
}
