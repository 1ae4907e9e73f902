// A live stream through the real program: Ada schedules a public meeting that
// starts now, opens its detail page from the meeting list and goes live (the
// program pushes over RTMP to the world's live server); Bob, on a program of
// his own, opens the same meeting's detail page and watches the stream in the
// in-app HLS player until its picture shows; the stream then stalls and he
// leaves the player, his program answering throughout.
#include "JourneyFixture.h"
#include "MeetingSteps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using journeys::JourneyApp;

namespace {

using journeys::openAllMeetings;
using journeys::openDetail;
using journeys::visible;
using MeetingLiveJourney = journeys::Journey;

// The world's configuration with a picture for the host's camera (the
// machine has none): the path of the new configuration, empty on failure.
QString withCameraPicture(const QString& worldConfig, const QString& folder)
{
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(20, 60, 140));
    QPainter painter(&picture);
    painter.fillRect(QRect(200, 100, 240, 160), QColor(240, 180, 40));
    painter.end();
    const QString picturePath = folder + QStringLiteral("/camera.png");
    QFile in(worldConfig);
    if (!picture.save(picturePath) || !in.open(QIODevice::ReadOnly))
        return {};
    QJsonObject config = QJsonDocument::fromJson(in.readAll()).object();
    config.insert(QStringLiteral("media.cameraFile"), picturePath);
    const QString path = folder + QStringLiteral("/config-camera.json");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(config).toJson()) < 0)
        return {};
    return path;
}

} // namespace

TEST_F(MeetingLiveJourney, AStreamStartedFromTheDetailPageIsWatchedByAnotherUser)
{
    const QString name = QStringLiteral("Live review");
    QTemporaryDir folder;
    const QString config = withCameraPicture(world().configPath(), folder.path());
    ASSERT_FALSE(config.isEmpty());
    app_ = std::make_unique<JourneyApp>(QStringLiteral("meeting-live-ada"), config, home_.path());
    JourneyApp& ada = *app_;
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    // A public meeting whose start is turned back to now.
    journeys::scheduleAmongAllMeetings(ada, name);
    if (HasFatalFailure())
        return;

    // Ada hosts it: her detail page offers the stream's start.
    openDetail(ada, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.waitFor("meetingDetail.startStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("detail-host"));
    ASSERT_TRUE(ada.tap("meetingDetail.startStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.stopStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.pushUrl")) << ada.error().toStdString();
    EXPECT_TRUE(ada.text("meetingDetail.pushUrl").startsWith(QLatin1String("rtmp://127.0.0.1")));
    ASSERT_TRUE(ada.shot("detail-live"));

    // Bob watches it.
    JourneyApp& bob = launchAnother("meeting-live-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    openAllMeetings(bob);
    if (HasFatalFailure())
        return;
    openDetail(bob, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitFor("meetingDetail.watch")) << bob.error().toStdString();
    EXPECT_FALSE(visible(bob, "meetingDetail.startStream"));
    ASSERT_TRUE(bob.shot("detail-viewer"));
    ASSERT_TRUE(bob.tap("meetingDetail.watch")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("livePlayer.picture")) << bob.error().toStdString();
    // Connecting, then entering, then the stream's picture. The live server
    // writes its first playlist a few seconds into the push: a player opened
    // before that fails its start, and the viewer reloads it. A start that
    // fails at once takes no time, so the reloads go on for as long as eight
    // full waits would have taken, not for a number of them.
    bool playing = false;
    bool shownNotYet = false;
    QElapsedTimer trying;
    trying.start();
    while (!playing && trying.elapsed() < 8 * 15000) {
        if (visible(bob, "livePlayer.error")) {
            const QString why = bob.text("livePlayer.errorText");
            EXPECT_FALSE(why.contains("Could not") || why.contains("open file")) << why.toStdString();
            if (!shownNotYet) {
                ASSERT_TRUE(bob.shot("player-not-yet"));
                // The failure is no dead end: back to the detail page, and in again.
                ASSERT_TRUE(bob.tap("livePlayer.errorBack")) << bob.error().toStdString();
                ASSERT_TRUE(bob.waitFor("meetingDetail.watch")) << bob.error().toStdString();
                ASSERT_TRUE(bob.tap("meetingDetail.watch")) << bob.error().toStdString();
            } else {
                ASSERT_TRUE(bob.tap("livePlayer.reload")) << bob.error().toStdString();
            }
            shownNotYet = true;
        }
        playing = bob.waitGone("livePlayer.connecting", 15000) && !visible(bob, "livePlayer.error")
            && bob.waitGone("livePlayer.entering", 15000) && !visible(bob, "livePlayer.error");
    }
    ASSERT_TRUE(playing) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitForText("livePlayer.source", [](const QString& text) { return !text.isEmpty(); }))
        << bob.error().toStdString();
    // Bob's machine has no sound output: the picture plays alone, and he is told why it is silent.
    EXPECT_TRUE(visible(bob, "livePlayer.noSound"));
    EXPECT_EQ(bob.text("livePlayer.noSound"), QStringLiteral("无法播放声音"));
    ASSERT_TRUE(bob.shot("player"));

    // The stream stalls while he watches (the live server stops answering,
    // his player's read waits on it) and he leaves the player: his program
    // answers all the while and takes him back to the detail page.
    journeys::HlsStall stall;
    ASSERT_TRUE(stall.found()) << "no live server under this world";
    stall.set(true);
    QElapsedTimer stalledFor;
    stalledFor.start();
    journeys::waitAnswering({ &bob }, [&] { return stalledFor.elapsed() > 4000; }, 30000, "a stalled stream");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.tap("livePlayer.back")) << bob.error().toStdString();
    journeys::waitAnswering(
        { &bob }, [&] { return visible(bob, "meetingDetail.watch"); }, 30000, "the detail page after the player");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.shot("left-stalled-stream"));
    stall.set(false);
    EXPECT_TRUE(bob.answers(1000)) << bob.error().toStdString();

    // Ada stops the stream; the record no longer says live.
    ASSERT_TRUE(ada.tap("meetingDetail.stopStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.startStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("stopped"));
}

TEST_F(MeetingLiveJourney, GoingLiveWithoutACameraTellsTheHostAndClaimsNothing)
{
    // The world's own configuration: this machine has no camera.
    const QString name = QStringLiteral("No camera");
    if (!startLoggedIn("meeting-live-nocamera", QStringLiteral("nia@tolvana.app")))
        return;
    JourneyApp& nia = *app_;
    journeys::scheduleAmongAllMeetings(nia, name);
    if (HasFatalFailure())
        return;
    openDetail(nia, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(nia.tap("meetingDetail.startStream")) << nia.error().toStdString();
    ASSERT_TRUE(nia.waitForText("toastText", [](const QString& t) {
        return t.contains(QStringLiteral("直播未能推流"));
    })) << nia.error().toStdString();
    ASSERT_TRUE(nia.shot("push-failed"));
    ASSERT_TRUE(nia.waitFor("meetingDetail.startStream")) << nia.error().toStdString();
    EXPECT_FALSE(visible(nia, "meetingDetail.stopStream"));
    EXPECT_NE(nia.text("meetingDetail.liveTitle"), QStringLiteral("直播中"));
    EXPECT_FALSE(visible(nia, "meetingDetail.liveBadge"));
    ASSERT_TRUE(nia.shot("not-live"));
}
