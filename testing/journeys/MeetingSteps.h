#pragma once
// Steps the meeting journeys share: opening the meeting list from the Mine
// tab and a meeting's detail page from it, scheduling a public meeting whose
// start is turned back to now, and where a widget is drawn.
#include "JourneyFixture.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRect>
#include <QRegularExpression>
#include <gtest/gtest.h>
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

// The world's live server asked from outside, at its statistics page (the
// HLS address with "/stat" for "/hls"): whether anybody publishes the stream
// of that key; none when the page does not answer.
inline std::optional<bool> livePublishing(const QString& hlsBase, const QString& key)
{
    QString stat = hlsBase;
    stat.replace(QRegularExpression(QStringLiteral("/hls/?$")), QStringLiteral("/stat"));
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(stat)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    const QString xml = QString::fromUtf8(reply->readAll());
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

// Fills the schedule sheet (its picture saved as "schedule-sheet") and creates the meeting.
inline void scheduleMeetingNow(JourneyApp& app, const QString& name)
{
    ASSERT_TRUE(app.tap("meeting.schedule")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("scheduleSheet.name")) << app.error().toStdString();
    ASSERT_TRUE(app.type("scheduleSheet.name", name)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("scheduleSheet.startTime")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("dateTimePicker.wheel")) << app.error().toStdString();
    ASSERT_TRUE(app.key("dateTimePicker.wheel", "Down")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("dateTimePicker.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("dateTimePicker.wheel")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("scheduleSheet.public")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("schedule-sheet"));
    ASSERT_TRUE(app.tap("scheduleSheet.create")) << app.error().toStdString();
}

// The meeting list with all meetings, a public meeting of that name scheduled
// to start now, and all meetings shown again, with it among them.
inline void scheduleAmongAllMeetings(JourneyApp& app, const QString& name)
{
    openAllMeetings(app);
    if (::testing::Test::HasFatalFailure())
        return;
    scheduleMeetingNow(app, name);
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
