#pragma once
// Steps the meeting journeys share: opening the meeting list from the Mine
// tab and a meeting's detail page from it, scheduling a public meeting whose
// start is turned back to now, and where a widget is drawn.
#include "JourneyFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace journeys {

inline void openMeetings(JourneyApp& app)
{
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mine.meetingsRow")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.meetingsRow")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("meeting.list")) << app.error().toStdString();
}

// The meeting list with all meetings shown.
inline void openAllMeetings(JourneyApp& app)
{
    openMeetings(app);
    if (!::testing::Test::HasFatalFailure())
        ASSERT_TRUE(app.tap("meeting.allTab")) << app.error().toStdString();
}

// Opens the detail page of the listed meeting of that name.
inline void openDetail(JourneyApp& app, const QString& name)
{
    const int row = app.waitForRow("meeting.list", holding(name));
    ASSERT_GE(row, 0) << app.error().toStdString();
    ASSERT_TRUE(app.tapRow("meeting.list", row)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("meetingDetail.name")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("meetingDetail.name", [&](const QString& text) { return text == name; }))
        << app.error().toStdString();
}

// A page of the world's live server asked from outside: the HLS address with
// `page` ("/stat", "/requests") for "/hls"; none when it does not answer.
inline std::optional<QByteArray> fetchPage(const QString& address);

inline std::optional<QByteArray> liveServerPage(const QString& hlsBase, const QString& page)
{
    QString address = hlsBase;
    address.replace(QRegularExpression(QStringLiteral("/hls/?$")), page);
    return fetchPage(address);
}

// A page of one of the world's servers, asked from outside; none when it does not answer.
inline std::optional<QByteArray> fetchPage(const QString& address)
{
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(address) };
    // Bounded like the playlist's read: a server that stops answering is "none".
    request.setTransferTimeout(10000);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

// Whether anybody publishes the stream of that key, by the live server's
// statistics page; none when the page does not answer.
inline std::optional<bool> livePublishing(const QString& hlsBase, const QString& key)
{
    const std::optional<QByteArray> page = liveServerPage(hlsBase, QStringLiteral("/stat"));
    if (!page)
        return std::nullopt;
    const QString xml = QString::fromUtf8(*page);
    const QString name = QStringLiteral("<stream>\\s*<name>%1</name>").arg(QRegularExpression::escape(key));
    const QRegularExpressionMatch stream
        = QRegularExpression(name + QStringLiteral("(.*?)</stream>"), QRegularExpression::DotMatchesEverythingOption)
              .match(xml);
    return stream.hasMatch() && stream.captured(1).contains(QLatin1String("<publishing/>"));
}

// The stream key of a push address ("rtmp://host:port/live/<key>").
inline QString streamKeyOf(const QString& pushUrl)
{
    return pushUrl.section(QLatin1Char('/'), -1);
}

// A stream's HLS playlist as a viewer reads it over HTTP.
struct HlsPlaylist {
    int status = 0; // the HTTP status; 0 when the server did not answer
    QStringList segments; // the segments' addresses, in order
    double targetDuration = 0; // "#EXT-X-TARGETDURATION", in seconds
    bool ended = false; // "#EXT-X-ENDLIST": no segment follows
};

inline HlsPlaylist readHlsPlaylist(const QString& url)
{
    HlsPlaylist playlist;
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(url) };
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(10000);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    playlist.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (playlist.status != 200)
        return playlist;
    for (const QString& raw : QString::fromUtf8(reply->readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("#EXT-X-TARGETDURATION:")))
            playlist.targetDuration = line.section(QLatin1Char(':'), 1).toDouble();
        else if (line == QLatin1String("#EXT-X-ENDLIST"))
            playlist.ended = true;
        else if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            playlist.segments << line;
    }
    return playlist;
}

// What a viewer of a live stream gets from its playlist. While the push runs,
// new segments come at the stream's own pace: the longest a viewer waited for
// one, and never less than the playlist's target duration. Once the push has
// ended, no new segment comes for four times that pace, or the playlist says
// it ended, or it is gone: a push that went on would have listed several.
class HlsViewer {
public:
    static constexpr int kQuietPaces = 4;

    explicit HlsViewer(QString playlistUrl)
        : url_(std::move(playlistUrl))
    {
        clock_.start();
    }
    const QString& url() const { return url_; }

    // From the next read on, segments that come are counted afresh.
    void countAfresh()
    {
        came_ = 0;
        lastCameAt_ = -1;
    }
    // One read while the push runs: true once `count` segments came after the
    // first ones read since counting began.
    bool segmentsCame(int count)
    {
        const HlsPlaylist now = read();
        if (now.segments.isEmpty())
            return false;
        bool fresh = false;
        for (const QString& segment : now.segments) {
            if (!seen_.contains(segment)) {
                seen_ << segment;
                fresh = true;
            }
        }
        const qint64 at = clock_.elapsed();
        if (lastCameAt_ < 0) {
            lastCameAt_ = at;
            return false;
        }
        if (fresh) {
            ++came_;
            longestWaitMs_ = std::max(longestWaitMs_, at - lastCameAt_);
            lastCameAt_ = at;
        }
        return came_ >= count;
    }

    // The newest segment read while the push ran.
    QString newestSegment() const
    {
        const int slash = url_.lastIndexOf(QLatin1Char('/'));
        return lastSegments_.isEmpty() ? QString() : url_.left(slash + 1) + lastSegments_.last();
    }

    qint64 paceMs() const { return std::max(longestWaitMs_, qint64(targetDuration_ * 1000)); }
    qint64 quietSpanMs() const { return kQuietPaces * paceMs(); }

    // One read after the push ended: true once that is certain, or a new
    // segment came (then `fault` says which, and when).
    bool endSettled(QString* fault)
    {
        const HlsPlaylist now = read();
        if (now.status == 404)
            return true;
        if (now.status != 200)
            return false;
        const qint64 at = clock_.elapsed();
        if (endedAt_ < 0) {
            endedAt_ = at;
            atEnd_ = now.segments;
        }
        for (const QString& segment : now.segments) {
            if (!atEnd_.contains(segment)) {
                *fault = QStringLiteral("%1 came %2 ms after the push ended (the stream's pace %3 ms)")
                             .arg(segment)
                             .arg(at - endedAt_)
                             .arg(paceMs());
                return true;
            }
        }
        quietForMs_ = at - endedAt_;
        return now.ended || quietForMs_ > quietSpanMs();
    }
    qint64 quietForMs() const { return quietForMs_; }

private:
    HlsPlaylist read()
    {
        HlsPlaylist now = readHlsPlaylist(url_);
        targetDuration_ = std::max(targetDuration_, now.targetDuration);
        if (!now.segments.isEmpty() && endedAt_ < 0)
            lastSegments_ = now.segments;
        return now;
    }

    QString url_;
    QElapsedTimer clock_;
    double targetDuration_ = 0;
    QSet<QString> seen_;
    QStringList lastSegments_;
    qint64 lastCameAt_ = -1;
    qint64 longestWaitMs_ = 0;
    int came_ = 0;
    qint64 endedAt_ = -1;
    QStringList atEnd_;
    qint64 quietForMs_ = 0;
};

// While a push runs, a viewer of its playlist gets new segments, which hold
// a picture and a voice (as ffprobe reads the newest over HTTP).
inline void expectSegmentsComing(HlsViewer& viewer, const std::vector<JourneyApp*>& answering)
{
    viewer.countAfresh();
    waitAnswering(
        answering, [&] { return viewer.segmentsCame(3); }, 60000, "new segments in " + viewer.url().toStdString());
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_LE(viewer.paceMs(), 60000) << "no live stream goes at such a pace";
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
            viewer.newestSegment() });
    ASSERT_TRUE(probe.waitForFinished(30000)) << "ffprobe did not end";
    const QStringList kinds
        = QString::fromLatin1(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(kinds.contains(QLatin1String("video")) && kinds.contains(QLatin1String("audio")))
        << viewer.newestSegment().toStdString() << " holds " << kinds.join(',').toStdString();
}

// Once the push ended (the live server has no publisher for it), a viewer of
// its playlist gets no new segment; `answering` are the programs that must go
// on answering meanwhile.
inline void expectNoSegmentAfterTheEnd(HlsViewer& viewer, const std::vector<JourneyApp*>& answering)
{
    QString fault;
    const auto settled = [&] { return viewer.endSettled(&fault); };
    const int within = int(viewer.quietSpanMs()) + 60000;
    if (answering.empty())
        ASSERT_TRUE(testsupport::runUntil(settled, within)) << viewer.url().toStdString() << " did not answer";
    else
        waitAnswering(answering, settled, within, "an answer from " + viewer.url().toStdString());
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
    std::cout << "[ figures ] no new segment for " << viewer.quietForMs() << " ms after the push ended (pace "
              << viewer.paceMs() << " ms)\n";
}

inline bool visible(JourneyApp& app, const QString& name)
{
    return app.find(name).value(QStringLiteral("visible")).toBool();
}

// Where a widget is drawn in its window; an empty one when it is not there.
inline QRect frameOf(JourneyApp& app, const QString& name)
{
    const QJsonArray g = app.find(name).value(QStringLiteral("geometry")).toArray();
    return g.size() == 4 ? QRect(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt()) : QRect();
}

// Fills the schedule sheet (its picture saved as "schedule-sheet") and
// creates the meeting, of the sheet's own type unless one is given.
inline void scheduleMeetingNow(JourneyApp& app, const QString& name, const QString& type = {})
{
    ASSERT_TRUE(app.tap("meeting.schedule")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("scheduleSheet.name")) << app.error().toStdString();
    ASSERT_TRUE(app.type("scheduleSheet.name", name)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("scheduleSheet.startTime")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("dateTimePicker.wheel")) << app.error().toStdString();
    ASSERT_TRUE(app.key("dateTimePicker.wheel", "Down")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("dateTimePicker.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("dateTimePicker.wheel")) << app.error().toStdString();
    if (!type.isEmpty())
        ASSERT_TRUE(app.tap(QStringLiteral("scheduleSheet.type.") + type)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("scheduleSheet.public")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("schedule-sheet"));
    ASSERT_TRUE(app.tap("scheduleSheet.create")) << app.error().toStdString();
}

// The meeting list with all meetings, a public meeting of that name scheduled
// to start now, and all meetings shown again, with it among them.
inline void scheduleAmongAllMeetings(JourneyApp& app, const QString& name, const QString& type = {})
{
    openAllMeetings(app);
    if (::testing::Test::HasFatalFailure())
        return;
    scheduleMeetingNow(app, name, type);
    if (!::testing::Test::HasFatalFailure())
        ASSERT_TRUE(app.tap("meeting.allTab")) << app.error().toStdString();
}

// From the Mine tab: a public voice room of that name that starts now, made
// from the meeting list, entered from its card among all meetings, and its
// live started from the host sheet; false with the test's failure when a step
// does not happen.
inline bool startVoiceRoomLive(JourneyApp& app, const QString& name)
{
    const auto fail = [&] {
        ADD_FAILURE() << app.error().toStdString();
        return false;
    };
    if (!app.tap("tabItem4") || !app.waitFor("mine.meetingsRow") || !app.tap("mine.meetingsRow")
        || !app.waitFor("meeting.list") || !app.tap("meeting.schedule") || !app.waitFor("scheduleSheet.name")
        || !app.type("scheduleSheet.name", name) || !app.tap("scheduleSheet.startTime")
        || !app.waitFor("dateTimePicker.wheel") || !app.key("dateTimePicker.wheel", "Down")
        || !app.tap("dateTimePicker.confirm") || !app.waitGone("dateTimePicker.wheel")
        || !app.tap("scheduleSheet.type.voice_room") || !app.tap("scheduleSheet.public")
        || !app.tap("scheduleSheet.create") || !app.tap("meeting.allTab"))
        return fail();
    const int row = app.waitForRow("meeting.list", [&](const QString& text, const QStringList& parts) {
        return text.contains(name) && parts.contains(QLatin1String("join"));
    });
    if (row < 0 || !app.tapRow("meeting.list", row, "join") || !app.waitFor("seat0") || !app.tap("moreButton")
        || !app.waitFor("sheetEntry.startLive") || !app.tap("sheetEntry.startLive") || !app.waitFor("dialog.confirm")
        || !app.tap("dialog.confirm")
        || !app.waitForText("statusChip", [](const QString& t) { return t == QStringLiteral("LIVE"); }))
        return fail();
    return true;
}

} // namespace journeys
