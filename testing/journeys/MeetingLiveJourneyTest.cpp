// A live stream through the real program: Ada schedules a public meeting that
// starts now, opens its detail page from the meeting list and goes live (the
// program pushes over RTMP to the world's live server); Bob, on a program of
// his own, opens the same meeting's detail page and watches the stream in the
// in-app HLS player until its picture shows; the stream then stalls and he
// leaves the player, his program answering throughout.
#include "JourneyFixture.h"
#include "MeetingSteps.h"
#include "StreamSound.h"
#include "harness/RunQueueWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using journeys::JourneyApp;

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

} // namespace

namespace {

using journeys::openAllMeetings;
using journeys::openDetail;
using journeys::visible;
using MeetingLiveJourney = journeys::Journey;

// A picture for the host's camera (the machine has none), a yellow box in
// the middle of a blue ground: its path, empty on failure.
QString cameraPicture(const QString& folder)
{
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(20, 60, 140));
    QPainter painter(&picture);
    painter.fillRect(QRect(200, 100, 240, 160), QColor(240, 180, 40));
    painter.end();
    const QString picturePath = folder + QStringLiteral("/camera.png");
    return picture.save(picturePath) ? picturePath : QString();
}

// The world's configuration with that picture for the host's camera: the
// path of the new configuration, empty on failure.
QString withCameraPicture(const QString& worldConfig, const QString& folder)
{
    const QString picturePath = cameraPicture(folder);
    QFile in(worldConfig);
    if (picturePath.isEmpty() || !in.open(QIODevice::ReadOnly))
        return {};
    QJsonObject config = QJsonDocument::fromJson(in.readAll()).object();
    config.insert(QStringLiteral("media.cameraFile"), picturePath);
    const QString path = folder + QStringLiteral("/config-camera.json");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(config).toJson()) < 0)
        return {};
    return path;
}

// From the detail page that offers it, the viewer watches the stream until
// its picture shows. Connecting, then entering, then the stream's picture.
// The live server writes its first playlist a few seconds into the push: a
// player opened before that fails its start, and the viewer reloads it. A
// start that fails at once takes no time, so the reloads go on for as long as
// eight full waits would have taken, not for a number of them.
void watchUntilThePictureShows(JourneyApp& bob, const QString& watch = QStringLiteral("meetingDetail.watch"))
{
    ASSERT_TRUE(bob.tap(watch)) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("livePlayer.picture")) << bob.error().toStdString();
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
                ASSERT_TRUE(bob.waitFor(watch)) << bob.error().toStdString();
                ASSERT_TRUE(bob.tap(watch)) << bob.error().toStdString();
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
}

// Where the player shows a colour of the camera of cameraPicture (its blue
// ground, the yellow box in its middle), as a share of its picture's width
// and height.
struct CameraSample {
    double x, y;
    QColor camera;
};

// The player shows those colours, each within `tolerance` per channel.
void expectTheCameraShown(JourneyApp& viewer, std::initializer_list<CameraSample> samples, int tolerance)
{
    const QImage seen = journeys::areaOf(viewer.lastShot(), viewer.find("livePlayer.picture"));
    ASSERT_FALSE(seen.isNull());
    for (const CameraSample& sample : samples) {
        const QColor got = seen.pixelColor(int(seen.width() * sample.x), int(seen.height() * sample.y));
        const int off = std::max({ std::abs(got.red() - sample.camera.red()),
            std::abs(got.green() - sample.camera.green()), std::abs(got.blue() - sample.camera.blue()) });
        EXPECT_LE(off, tolerance) << "camera " << sample.camera.name().toStdString() << ", shown "
                                  << got.name().toStdString();
    }
}

const QColor kCameraBox(240, 180, 40);
const QColor kCameraGround(20, 60, 140);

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
    // The world's own voice room is listed with its start and its host, as
    // any room the server holds.
    const int demo = bob.waitForRow("meeting.list", journeys::holding(QStringLiteral("demo")));
    ASSERT_GE(demo, 0) << journeys::rowTexts(bob, "meeting.list").join(" | ").toStdString();
    const QString demoRow = journeys::rowTexts(bob, "meeting.list").value(demo);
    EXPECT_FALSE(demoRow.contains(QStringLiteral("--"))) << demoRow.toStdString();
    EXPECT_FALSE(demoRow.contains(QStringLiteral("未知"))) << demoRow.toStdString();
    openDetail(bob, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitFor("meetingDetail.watch")) << bob.error().toStdString();
    EXPECT_FALSE(visible(bob, "meetingDetail.startStream"));
    ASSERT_TRUE(bob.shot("detail-viewer"));
    watchUntilThePictureShows(bob);
    if (HasFatalFailure())
        return;
    // Bob's machine has no sound output: the picture plays alone, and he is told why it is silent.
    EXPECT_TRUE(visible(bob, "livePlayer.noSound"));
    EXPECT_EQ(bob.text("livePlayer.noSound"), QStringLiteral("无法播放声音"));
    ASSERT_TRUE(bob.shot("player"));
    // What he sees has the colours of Ada's camera: its blue ground and the
    // yellow box in its middle, as the player fills the screen with it.
    expectTheCameraShown(bob, { { 0.15, 0.5, kCameraBox }, { 0.15, 0.2, kCameraGround } }, 8);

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

namespace {

// The world's HLS address ("http://127.0.0.1:<port>/hls").
QString hlsBaseOf(const testsupport::LocalWorld& world)
{
    return world.manifest()[QStringLiteral("servers")][QStringLiteral("rtmp")][QStringLiteral("addresses")][1]
        .toString();
}

// The playlist a viewer of the stream reads.
QString playlistOf(const QString& hlsBase, const QString& key)
{
    return hlsBase + QLatin1Char('/') + key + QStringLiteral(".m3u8");
}

// Whether the world's live server has a publisher for the stream (false when its statistics do not answer).
bool onAir(const QString& hlsBase, const QString& key)
{
    return journeys::livePublishing(hlsBase, key).value_or(false);
}

// From the open detail page, into the meeting with the camera on (and the
// microphone, when asked): the join sheet's switches, then its join.
void joinWithTheCamera(JourneyApp& app, bool microphone)
{
    ASSERT_TRUE(app.tap("meetingDetail.primaryAction")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mediaSheet.join")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mediaSheet.camera.switch")) << app.error().toStdString();
    if (microphone)
        ASSERT_TRUE(app.tap("mediaSheet.microphone.switch")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mediaSheet.join")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("mediaSheet.join")) << app.error().toStdString();
}

// The world's meeting server's record of the meeting of that name, as its
// list gives it; empty when it does not list it.
QJsonObject meetingOnServer(const testsupport::LocalWorld& world, const QString& name)
{
    const QString api = world.config().value(QStringLiteral("meeting.apiBaseUrl")).toString();
    const std::optional<QByteArray> page = journeys::fetchPage(api + QStringLiteral("/meetings"));
    const QJsonArray meetings = QJsonDocument::fromJson(page.value_or(QByteArray())).object().value("data").toArray();
    for (const QJsonValue& m : meetings)
        if (m.toObject().value("name").toString() == name)
            return m.toObject();
    return {};
}

// Someone comes into the meeting of that room as another person's app
// reports it to the world's meeting server; whether the server took it.
bool joinFromOutside(const testsupport::LocalWorld& world, const QString& roomId, const QString& user)
{
    const QString api = world.config().value(QStringLiteral("meeting.apiBaseUrl")).toString();
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(api + QStringLiteral("/participants/join")) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(10000);
    QNetworkReply* reply = network.post(request,
        QJsonDocument(QJsonObject { { "room_id", roomId }, { "user_id", user }, { "nickname", user } }).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object().value("success").toBool();
}

// Once the world's live server has the push of that key (`what`, in the
// failure), a viewer of its playlist gets new segments, the pushing program
// answering all the while.
void expectOnTheAir(
    const QString& hls, const QString& key, journeys::HlsViewer& viewer, JourneyApp& app, const std::string& what)
{
    journeys::waitAnswering({ &app }, [&] { return onAir(hls, key); }, 30000, what);
    if (!::testing::Test::HasFatalFailure())
        journeys::expectSegmentsComing(viewer, { &app });
}

// In the meeting of the open detail page (camera and microphone on), the
// meeting floated over the page, Ada goes live from it; the stream key.
QString goLiveFromTheMeeting(JourneyApp& ada)
{
    const auto failed = [&] {
        ADD_FAILURE() << ada.error().toStdString();
        return QString();
    };
    if (!ada.tap("meetingDetail.primaryAction") || !ada.waitFor("mediaSheet.join") || !ada.tap("mediaSheet.join")
        || !ada.waitGone("mediaSheet.join") || !ada.waitFor("conferaMeetView.pipButton", 20000)
        || !ada.tap("conferaMeetView.pipButton"))
        return failed();
    if (!testsupport::runUntil(
            [&] {
                return journeys::frameOf(ada, "conferaMeetView").width() < 200
                    && visible(ada, "meetingDetail.startStream");
            },
            10000))
        return failed();
    if (!ada.tap("meetingDetail.startStream") || !ada.waitFor("meetingDetail.stopStream")
        || !ada.waitFor("meetingDetail.pushUrl"))
        return failed();
    return journeys::streamKeyOf(ada.text("meetingDetail.pushUrl"));
}

// A tap on the floating meeting brings it back, and ✕ leaves it, without a question.
void hangUp(JourneyApp& ada)
{
    ASSERT_TRUE(ada.tap("conferaMeetView")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("conferaMeetView.hangUpButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("conferaMeetView.hangUpButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("conferaMeetView")) << ada.error().toStdString();
}

} // namespace

// Ada goes live from the detail page of the meeting screen she opened from
// the messages' menu, with her meeting floated over it; she leaves the
// meeting with its ✕ and the detail page still says she is live; she backs
// out of the pages to the messages: the screen ends, and with it her push,
// which the world's live server no longer has and whose playlist gets no new
// segment for a viewer. Bob, who saw her meeting live in his list and on its
// detail page, sees it live no more at his list's next refresh (the world's
// meeting server heard from the live server that the push ended), and is not
// offered to watch it.
TEST_F(MeetingLiveJourney, AStreamGoesOffTheAirWhenTheMeetingScreenItRunsInEnds)
{
    const QString name = QStringLiteral("Off the air");
    QTemporaryDir folder;
    const QString config = withCameraPicture(world().configPath(), folder.path());
    ASSERT_FALSE(config.isEmpty());
    app_ = std::make_unique<JourneyApp>(QStringLiteral("meeting-live-screen-ends"), config, home_.path());
    JourneyApp& ada = *app_;
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    ASSERT_TRUE(ada.tap("tabItem3")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.plusButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.moreMenu.item4")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meeting.list")) << ada.error().toStdString();
    journeys::scheduleMeetingNow(ada, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("meeting.allTab")) << ada.error().toStdString();
    openDetail(ada, name);
    if (HasFatalFailure())
        return;
    const QString key = goLiveFromTheMeeting(ada);
    ASSERT_FALSE(key.isEmpty());
    const QString hls = hlsBaseOf(world());
    ASSERT_TRUE(journeys::livePublishing(hls, key).has_value()) << "the live server's statistics do not answer";
    journeys::HlsViewer viewer(playlistOf(hls, key));
    expectOnTheAir(hls, key, viewer, ada, "Ada's push on the live server");
    if (HasFatalFailure())
        return;

    // Bob sees her meeting live.
    JourneyApp& bob = launchAnother("meeting-live-screen-ends-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    openAllMeetings(bob);
    if (HasFatalFailure())
        return;
    const auto liveRow = [&](const QString& text, const QStringList&) {
        return text.contains(name) && text.contains(QLatin1String("LIVE"));
    };
    ASSERT_GE(bob.waitForRow("meeting.list", liveRow), 0)
        << journeys::rowTexts(bob, "meeting.list").join(" | ").toStdString();
    openDetail(bob, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitFor("meetingDetail.watch")) << bob.error().toStdString();
    EXPECT_EQ(bob.text("meetingDetail.liveTitle"), QStringLiteral("直播中"));
    ASSERT_TRUE(bob.shot("viewer-sees-live"));
    ASSERT_TRUE(bob.tap("meetingDetail.back")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("meeting.list")) << bob.error().toStdString();

    hangUp(ada);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(visible(ada, "meetingDetail.stopStream")) << "the detail page says the meeting is live";

    ASSERT_TRUE(ada.tap("meetingDetail.back")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meeting.list")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("meeting.back")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("meeting.list")) << ada.error().toStdString();
    QElapsedTimer off;
    off.start();
    journeys::waitAnswering({ &ada }, [&] { return !onAir(hls, key); }, 10000, "the push's end with its screen");
    if (HasFatalFailure())
        return;
    std::cout << "[ figures ] push on the air " << off.elapsed() << " ms after its meeting screen ended\n";

    // One refresh of Bob's list after the push ended: the meeting is not live.
    QElapsedTimer calledLive;
    calledLive.start();
    ASSERT_TRUE(bob.tap("meeting.refresh")) << bob.error().toStdString();
    const int row = bob.waitForRow("meeting.list", [&](const QString& text, const QStringList&) {
        return text.contains(name) && !text.contains(QLatin1String("LIVE"));
    });
    EXPECT_GE(row, 0) << "still live after a refresh: "
                      << journeys::rowTexts(bob, "meeting.list").join(" | ").toStdString();
    std::cout << "[ figures ] meeting called live until " << off.elapsed()
              << " ms after its screen ended, the refresh taking " << calledLive.elapsed() << " ms\n";
    ASSERT_TRUE(bob.shot("viewer-list-after-the-push"));
    openDetail(bob, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitFor("meetingDetail.live")) << bob.error().toStdString();
    EXPECT_NE(bob.text("meetingDetail.liveTitle"), QStringLiteral("直播中"));
    EXPECT_FALSE(visible(bob, "meetingDetail.liveBadge"));
    EXPECT_FALSE(visible(bob, "meetingDetail.watch")) << "the ended stream is offered to watch";
    ASSERT_TRUE(bob.shot("viewer-detail-after-the-push"));

    journeys::expectNoSegmentAfterTheEnd(viewer, { &ada });
    ASSERT_TRUE(ada.shot("screen-ended"));
}

// Ada goes live, as above, from the meetings of her Mine tab, whose screen
// stays for as long as the app runs: she leaves the meeting, backs out of the
// meeting pages and her push goes on, the meeting list and its detail page
// saying it is live, and its playlist going on for a viewer; she quits the app
// and the world's live server no longer has her push, nor its playlist a new
// segment.
TEST_F(MeetingLiveJourney, AStreamFromTheMineTabStaysOnTheAirAndSaysSoUntilTheAppQuits)
{
    const QString name = QStringLiteral("Still on the air");
    QTemporaryDir folder;
    const QString config = withCameraPicture(world().configPath(), folder.path());
    ASSERT_FALSE(config.isEmpty());
    app_ = std::make_unique<JourneyApp>(QStringLiteral("meeting-live-app-quits"), config, home_.path());
    JourneyApp& ada = *app_;
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    journeys::scheduleAmongAllMeetings(ada, name);
    if (HasFatalFailure())
        return;
    openDetail(ada, name);
    if (HasFatalFailure())
        return;
    const QString key = goLiveFromTheMeeting(ada);
    ASSERT_FALSE(key.isEmpty());
    const QString hls = hlsBaseOf(world());
    journeys::HlsViewer viewer(playlistOf(hls, key));
    expectOnTheAir(hls, key, viewer, ada, "Ada's push on the live server");
    if (HasFatalFailure())
        return;
    hangUp(ada);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(visible(ada, "meetingDetail.stopStream")) << "the detail page says the meeting is live";

    // Cy comes into the meeting as she backs out of its page: the list she
    // backs into shows what the server knows now, her meeting live with Cy
    // in it, at once and not at its next quiet reload (ten seconds after the
    // one before).
    // (First her page's own refresh shows that she has left.)
    EXPECT_TRUE(ada.waitForText("meetingDetail.participantCount", [](const QString& t) { return t == "0"; }))
        << ada.error().toStdString();
    const QString roomId = meetingOnServer(world(), name).value("room_id").toString();
    ASSERT_FALSE(roomId.isEmpty()) << "the meeting server does not list the meeting";
    ASSERT_TRUE(joinFromOutside(world(), roomId, QStringLiteral("cy")));
    ASSERT_TRUE(ada.tap("meetingDetail.back")) << ada.error().toStdString();
    {
        const testsupport::RunQueueWatch busy;
        QElapsedTimer shown;
        shown.start();
        ASSERT_TRUE(ada.waitFor("meeting.list")) << ada.error().toStdString();
        const int people = int(meetingOnServer(world(), name).value("participants").toArray().size());
        ASSERT_GE(people, 1) << "Cy is not in the meeting on the server";
        const auto asTheServerHasIt = [&](const QString& text, const QStringList&) {
            return text.contains(name) && text.contains("LIVE") && text.contains(QStringLiteral("%1人").arg(people));
        };
        const int row = ada.waitForRow("meeting.list", asTheServerHasIt);
        ASSERT_GE(row, 0) << people << " on the server; listed: "
                          << journeys::rowTexts(ada, "meeting.list").join(" | ").toStdString();
        std::cout << "[ figures ] the list she came back to was the server's after " << shown.elapsed() << " ms\n";
        // Two seconds on a machine whose ready threads fit its processors,
        // stretched by how far they do not.
        EXPECT_LT(shown.elapsed(), 2000 * std::max(1.0, busy.perProcessor()))
            << "the list was not reloaded when shown again";
        ASSERT_TRUE(ada.shot("list-on-return"));
    }
    ASSERT_TRUE(ada.tap("meeting.back")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("mine.meetingsRow")) << ada.error().toStdString();
    EXPECT_TRUE(onAir(hls, key)) << "the Mine tab's screen keeps the push";
    journeys::expectSegmentsComing(viewer, { &ada });
    if (HasFatalFailure())
        return;
    journeys::openAllMeetings(ada);
    if (HasFatalFailure())
        return;
    const int row = ada.waitForRow("meeting.list",
        [&](const QString& text, const QStringList&) { return text.contains(name) && text.contains("LIVE"); });
    EXPECT_GE(row, 0) << journeys::rowTexts(ada, "meeting.list").join(" | ").toStdString();
    ASSERT_TRUE(ada.shot("list-says-live"));
    openDetail(ada, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.waitFor("meetingDetail.stopStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("detail-says-live"));

    // The system tells the app to quit; the push ends while it goes, not
    // only when its process is gone.
    QElapsedTimer off;
    off.start();
    ASSERT_EQ(::kill(pid_t(ada.processId()), SIGTERM), 0);
    ASSERT_TRUE(testsupport::runUntil([&] { return !onAir(hls, key); }, 10000)) << "the push outlived the app";
    std::cout << "[ figures ] push on the air " << off.elapsed() << " ms after the app was told to quit\n";
    journeys::expectNoSegmentAfterTheEnd(viewer, {});
    EXPECT_TRUE(ada.stop()) << ada.output().toStdString();
}

namespace {

// The HTTP requests the world's live server has answered so far, counted by
// the server itself (the HLS address with "/requests" for "/hls"), the one
// that asks included; none when it does not answer.
std::optional<qint64> hlsRequests(const QString& hlsBase)
{
    const std::optional<QByteArray> page = journeys::liveServerPage(hlsBase, QStringLiteral("/requests"));
    // "server accepts handled requests" over their three numbers.
    const QRegularExpressionMatch counts = QRegularExpression(QStringLiteral("\\s(\\d+)\\s+(\\d+)\\s+(\\d+)\\s"))
                                               .match(page ? QString::fromUtf8(*page) : QString());
    if (!counts.hasMatch())
        return std::nullopt;
    return counts.captured(3).toLongLong();
}

// The program's resident memory in megabytes; 0 when it cannot be read.
qint64 residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch rss
        = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return rss.hasMatch() ? rss.captured(1).toLongLong() / 1024 : 0;
}

// A short film of the picture for a camera that plays it again and again
// (made with ffmpeg); empty on failure.
QString cameraMovie(const QString& folder)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 60));
    QPainter painter(&picture);
    painter.fillRect(QRect(100, 60, 120, 120), QColor(30, 200, 90));
    painter.end();
    const QString still = folder + QStringLiteral("/bob-camera.png");
    const QString movie = folder + QStringLiteral("/bob-camera.mp4");
    if (!picture.save(still))
        return {};
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-loop"), QStringLiteral("1"),
            QStringLiteral("-i"), still, QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-r"),
            QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), movie });
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return movie;
}

} // namespace

// Bob opens the detail page of Ada's meeting while she is live; she stops
// her stream, his page still offers it, and he watches what is left of it a
// while and leaves the player: from then on the world's live server hears
// nothing from his program. Then he joins Ada's meeting with his camera on (a
// film that plays again and again) for a minute: his program's memory stays
// within 400 MB of what it held when he joined, and it answers throughout.
TEST_F(MeetingLiveJourney, AViewerWhoLeftAnEndedStreamAsksItNothingMoreAndHisMeetingKeepsItsMemory)
{
    const QString name = QStringLiteral("Ended stream");
    QTemporaryDir folder;
    const QString config = withCameraPicture(world().configPath(), folder.path());
    ASSERT_FALSE(config.isEmpty());
    const QString movie = cameraMovie(folder.path());
    ASSERT_FALSE(movie.isEmpty()) << "ffmpeg made no film";
    app_ = std::make_unique<JourneyApp>(QStringLiteral("meeting-live-ended-ada"), config, home_.path());
    JourneyApp& ada = *app_;
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    journeys::scheduleAmongAllMeetings(ada, name);
    if (HasFatalFailure())
        return;
    openDetail(ada, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("meetingDetail.startStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.pushUrl")) << ada.error().toStdString();
    const QString key = journeys::streamKeyOf(ada.text("meetingDetail.pushUrl"));
    const QString hls = hlsBaseOf(world());
    ASSERT_TRUE(hlsRequests(hls).has_value()) << "the live server does not count its requests";

    JourneyApp& bob
        = launchAnother("meeting-live-ended-bob", QJsonObject { { QStringLiteral("media.cameraFile"), movie } });
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    openAllMeetings(bob);
    if (HasFatalFailure())
        return;
    openDetail(bob, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitFor("meetingDetail.watch")) << bob.error().toStdString();
    // Her stream plays a while: its playlist holds segments.
    journeys::HlsViewer viewer(playlistOf(hls, key));
    journeys::expectSegmentsComing(viewer, { &ada, &bob });
    if (HasFatalFailure())
        return;

    // Ada ends her stream; Bob's page, opened before, still offers it, and
    // he watches what is left of it a while, then leaves the player.
    ASSERT_TRUE(ada.tap("meetingDetail.stopStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.startStream")) << ada.error().toStdString();
    journeys::waitAnswering({ &ada, &bob }, [&] { return !onAir(hls, key); }, 30000, "the end of Ada's push");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(visible(bob, "meetingDetail.watch"));
    ASSERT_TRUE(bob.tap("meetingDetail.watch")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("livePlayer.picture")) << bob.error().toStdString();
    QElapsedTimer onTheEnded;
    onTheEnded.start();
    journeys::waitAnswering(
        { &bob }, [&] { return onTheEnded.elapsed() > 8000; }, 20000, "a while on the ended stream");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.shot("player-on-the-ended-stream"));
    const char* back = "livePlayer.back";
    for (const char* cover :
        { "livePlayer.errorBack", "livePlayer.endedBack", "livePlayer.enteringBack", "livePlayer.connectingBack" }) {
        if (visible(bob, cover))
            back = cover;
    }
    ASSERT_TRUE(bob.tap(back)) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("meetingDetail.primaryAction")) << bob.error().toStdString();
    // What was on its way when he left has arrived a second later.
    QElapsedTimer left;
    left.start();
    journeys::waitAnswering({ &bob }, [&] { return left.elapsed() > 1000; }, 10000, "a second after the player");
    if (HasFatalFailure())
        return;
    const std::optional<qint64> before = hlsRequests(hls);
    journeys::waitAnswering({ &bob }, [&] { return left.elapsed() > 7000; }, 20000, "six seconds after the player");
    if (HasFatalFailure())
        return;
    const std::optional<qint64> after = hlsRequests(hls);
    ASSERT_TRUE(before && after);
    // The second count's own request aside.
    const qint64 asked = *after - *before - 1;
    std::cout << "[ figures ] live server asked " << asked << " times in the 6 s after the player was left\n";
    EXPECT_EQ(asked, 0) << "the left player goes on asking for the ended stream";

    // The minute's figures, its memory and how soon the program answers,
    // are the sanitizer's in a sanitized build (it keeps what is freed a while
    // and slows the decoding of the film several times): measured in the
    // normal build only.
    if (kSanitized) {
        std::cout << "[ figures ] the minute in the meeting is not measured in a sanitized build\n";
        return;
    }
    // Bob joins the meeting with his camera on, for a minute.
    joinWithTheCamera(bob, false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitFor("conferaMeetView.hangUpButton", 20000)) << bob.error().toStdString();
    const qint64 atJoin = residentMegabytes(bob.processId());
    ASSERT_GT(atJoin, 0);
    qint64 peak = atJoin;
    QElapsedTimer inTheMeeting;
    inTheMeeting.start();
    QElapsedTimer sampled;
    sampled.start();
    journeys::waitAnswering(
        { &bob },
        [&] {
            if (sampled.elapsed() >= 1000) {
                sampled.restart();
                peak = std::max(peak, residentMegabytes(bob.processId()));
            }
            return inTheMeeting.elapsed() > 60000 || peak > atJoin + 4000;
        },
        // A program that falls behind its pictures stops answering for good;
        // a busy machine (or a sanitized build) may hold a sound one a moment
        // longer than a second while it decodes a film for a minute.
        90000, "a minute in the meeting", 3000);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.shot("a-minute-in-the-meeting"));
    std::cout << "[ figures ] resident memory " << atJoin << " MB at the join, at most " << peak
              << " MB in the minute after\n";
    EXPECT_LE(peak, atJoin + 400) << "the program's memory ran away in the meeting";
}

// Ada schedules a 视频+直播 meeting, goes into its conference with her camera
// and her voice, floats it over the detail page and starts the live from
// there (已在，开始直播): her program pushes nothing, the world's meeting
// server streams her conference. Bob's list says LIVE; on the detail page
// 网页直播 waits for the stream and his player shows her camera, and the
// stream carries her voice. Ada leaves the meeting with ✕, and nobody is left
// in it: the stream ends, and LIVE is gone from her detail page, from Bob's
// and from his list.
TEST_F(MeetingLiveJourney, AWebinarIsOnTheAirFromItsConferenceUntilEveryoneHasLeft)
{
    constexpr double kVoice = 440;
    const QString name = QStringLiteral("Webinar on air");
    QTemporaryDir folder;
    const QString camera = cameraPicture(folder.path());
    ASSERT_FALSE(camera.isEmpty());
    const QString mic = folder.filePath(QStringLiteral("ada-mic.wav"));
    ASSERT_TRUE(testsupport::writeFile(mic, soundfiles::tone(kVoice)));
    JourneyApp& ada = launch(QStringLiteral("meeting-webinar-ada"),
        { { "media.cameraFile", camera }, { "media.microphoneFile", mic },
            { "media.speakerFile", folder.filePath(QStringLiteral("ada-ear.wav")) } });
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    journeys::scheduleAmongAllMeetings(ada, name, QStringLiteral("webinar"));
    if (HasFatalFailure())
        return;
    openDetail(ada, name);
    if (HasFatalFailure())
        return;

    // In her conference with camera and microphone on, floated over the page.
    joinWithTheCamera(ada, true);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.waitFor("conferaMeetView.pipButton", 20000)) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("conferaMeetView.pipButton")) << ada.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            return journeys::frameOf(ada, "conferaMeetView").width() < 200 && visible(ada, "meetingDetail.startStream");
        },
        10000))
        << ada.error().toStdString();

    // 开始直播, and she is in the room already.
    ASSERT_TRUE(ada.tap("meetingDetail.startStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("liveStartDialog.alreadyIn")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("webinar-start-dialog"));
    ASSERT_TRUE(ada.tap("liveStartDialog.alreadyIn")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("toastText", [](const QString& t) {
        return t == QStringLiteral("直播已开始，观众可开始收看");
    })) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.stopStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.pushUrl")) << ada.error().toStdString();
    const QString key = journeys::streamKeyOf(ada.text("meetingDetail.pushUrl"));
    ASSERT_FALSE(key.isEmpty());
    ASSERT_TRUE(ada.shot("webinar-live"));
    const QString hls = hlsBaseOf(world());
    journeys::HlsViewer viewer(playlistOf(hls, key));
    expectOnTheAir(hls, key, viewer, ada, "the webinar on the live server");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return journeys::carriesTone(journeys::listenToStream(playlistOf(hls, key), folder.path()), kVoice); },
        60000))
        << "Ada's voice is not on the webinar's stream";

    // Bob sees it live and watches it.
    JourneyApp& bob = launchAnother("meeting-webinar-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    openAllMeetings(bob);
    if (HasFatalFailure())
        return;
    const auto liveRow
        = [&](const QString& text, const QStringList&) { return text.contains(name) && text.contains("LIVE"); };
    ASSERT_GE(bob.waitForRow("meeting.list", liveRow), 0)
        << journeys::rowTexts(bob, "meeting.list").join(" | ").toStdString();
    openDetail(bob, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitFor("meetingDetail.webFallback")) << bob.error().toStdString();
    EXPECT_TRUE(visible(bob, "meetingDetail.observer"));
    EXPECT_FALSE(visible(bob, "meetingDetail.startStream"));
    ASSERT_TRUE(bob.shot("webinar-viewer-detail"));
    watchUntilThePictureShows(bob, QStringLiteral("meetingDetail.webFallback"));
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(visible(bob, "livePlayer.notReady")) << "the player says the stream is not ready";
    ASSERT_TRUE(bob.shot("webinar-player"));
    // Her camera as the server drew it into the stream, after two encodings,
    // which the player fits into the screen: the box in the middle, the
    // ground at its sides.
    expectTheCameraShown(bob, { { 0.5, 0.5, kCameraBox }, { 0.05, 0.5, kCameraGround } }, 30);

    // Ada leaves her meeting: nobody is left in it, and the webinar ends.
    hangUp(ada);
    if (HasFatalFailure())
        return;
    journeys::expectNoSegmentAfterTheEnd(viewer, { &ada, &bob });
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(ada.waitFor("meetingDetail.startStream", 30000)) << "Ada's page still says she is live";
    EXPECT_FALSE(visible(ada, "meetingDetail.stopStream"));
    ASSERT_TRUE(ada.shot("webinar-ended-host"));
    ASSERT_TRUE(bob.tap("livePlayer.back")) << bob.error().toStdString();
    journeys::waitAnswering(
        { &bob }, [&] { return !visible(bob, "meetingDetail.liveBadge"); }, 30000, "Bob's detail page off the air");
    if (HasFatalFailure())
        return;
    EXPECT_NE(bob.text("meetingDetail.liveTitle"), QStringLiteral("直播中"));
    EXPECT_FALSE(visible(bob, "meetingDetail.webFallback")) << "the ended webinar is offered to watch";
    ASSERT_TRUE(bob.shot("webinar-ended-viewer"));
    ASSERT_TRUE(bob.tap("meetingDetail.back")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("meeting.list")) << bob.error().toStdString();
    ASSERT_GE(bob.waitForRow("meeting.list", journeys::holding(name)), 0) << bob.error().toStdString();
    EXPECT_LT(bob.waitForRow("meeting.list", liveRow, 3000), 0)
        << "his list still says LIVE: " << journeys::rowTexts(bob, "meeting.list").join(" | ").toStdString();
    ASSERT_TRUE(bob.shot("webinar-ended-list"));
}
