// A meeting's host through the real program. Ada, whose microphone file is a
// 440 Hz tone, joins her meeting from its detail page, mutes herself, floats
// the meeting over the page and goes live: what a viewer gets from the
// meeting's HLS carries no tone while she is muted; a tap on the floating card
// brings the meeting back, and once she speaks again the stream carries her
// voice. Floating over the meeting list, the card leaves the join sheet's
// switches free when the sheet comes up under it.
#include "JourneyFixture.h"
#include "MeetingSteps.h"
#include "SoundFiles.h"
#include "StreamSound.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using journeys::frameOf;
using journeys::JourneyApp;
using journeys::visible;

namespace {

using MeetingHostJourney = journeys::Journey;

constexpr double kVoice = 440;

// What a viewer hears on the stream, and whether it is the host's voice.
std::vector<double> listen(const QString& playlist, const QString& folder)
{
    return journeys::listenToStream(playlist, folder);
}

bool carriesVoice(const std::vector<double>& s)
{
    return journeys::carriesTone(s, kVoice);
}

// The row of the meeting of that name on the list, with its join button.
int joinRowOf(JourneyApp& app, const QString& name)
{
    return app.waitForRow("meeting.list", [&](const QString& text, const QStringList& parts) {
        return text.contains(name) && parts.contains(QLatin1String("join"));
    });
}

} // namespace

TEST_F(MeetingHostJourney, AMutedHostIsSilentOnTheLiveStreamUntilSheSpeaksAgain)
{
    const QString name = QStringLiteral("Muted live");
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString mic = files.filePath(QStringLiteral("ada-mic.wav"));
    ASSERT_TRUE(testsupport::writeFile(mic, soundfiles::tone(kVoice)));
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(20, 60, 140));
    const QString camera = files.filePath(QStringLiteral("ada-camera.png"));
    ASSERT_TRUE(picture.save(camera));
    JourneyApp& ada = launch(QStringLiteral("meeting-host-ada"),
        { { "media.microphoneFile", mic }, { "media.cameraFile", camera },
            { "media.speakerFile", files.filePath(QStringLiteral("ada-ear.wav")) } });
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    journeys::scheduleAmongAllMeetings(ada, name);
    if (HasFatalFailure())
        return;
    journeys::openDetail(ada, name);
    if (HasFatalFailure())
        return;

    // In her meeting with the microphone on, then muted.
    ASSERT_TRUE(ada.tap("meetingDetail.primaryAction")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("mediaSheet.join")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("mediaSheet.microphone.switch")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("mediaSheet.join")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("mediaSheet.join")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("conferaMeetView.micButton", 20000)) << ada.error().toStdString();
    const QString micOn = ada.text("conferaMeetView.micButton");
    ASSERT_TRUE(ada.tap("conferaMeetView.micButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("conferaMeetView.micButton", [](const QString& t) { return t == "已静音"; }))
        << ada.error().toStdString() << " (it read " << micOn.toStdString() << ")";
    ASSERT_TRUE(ada.shot("muted"));

    // The meeting floats over the detail page; she goes live from it.
    ASSERT_TRUE(ada.tap("conferaMeetView.pipButton")) << ada.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return frameOf(ada, "conferaMeetView").width() < 200 && visible(ada, "meetingDetail.startStream"); },
        10000))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("meetingDetail.startStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.stopStream")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.pushUrl")) << ada.error().toStdString();
    const QString meetingId = ada.text("meetingDetail.pushUrl").section(QLatin1Char('/'), -1);
    ASSERT_FALSE(meetingId.isEmpty());
    const QString hlsBase
        = world()
              .manifest()[QStringLiteral("servers")][QStringLiteral("rtmp")][QStringLiteral("addresses")][1]
              .toString();
    const QString playlist = hlsBase + QLatin1Char('/') + meetingId + QStringLiteral(".m3u8");
    ASSERT_TRUE(ada.shot("live-muted"));

    // A viewer gets the stream, and no voice in it. The live server lists its
    // first segments a few seconds into the push.
    std::vector<double> muted;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            QProcess probe;
            probe.start(QStringLiteral("ffprobe"),
                { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), playlist });
            return probe.waitForFinished(15000) && probe.readAllStandardOutput().contains("video");
        },
        60000))
        << "no picture in " << playlist.toStdString();
    for (int i = 0; i < 3; ++i) {
        muted = listen(playlist, files.path());
        EXPECT_FALSE(carriesVoice(muted)) << "the muted host is heard on the stream (listen " << i << ")";
    }

    // A tap on the card brings the meeting back; she speaks again, and the
    // stream carries her voice from then on.
    ASSERT_TRUE(ada.tap("conferaMeetView")) << ada.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return frameOf(ada, "conferaMeetView").width() > 200; }, 10000))
        << "the floating meeting did not open with a tap";
    ASSERT_TRUE(ada.waitFor("conferaMeetView.micButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("meeting-back"));
    ASSERT_TRUE(ada.tap("conferaMeetView.micButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("conferaMeetView.micButton", [&](const QString& t) { return t == micOn; }))
        << ada.error().toStdString();
    // The live edge is a few segments behind what is pushed.
    EXPECT_TRUE(testsupport::runUntil([&] { return carriesVoice(listen(playlist, files.path())); }, 60000))
        << "the host's voice never reached the stream after she unmuted";
}

TEST_F(MeetingHostJourney, TheFloatingMeetingLeavesTheJoinSheetsSwitchesFreeAndOpensWithATap)
{
    const QString name = QStringLiteral("Floating");
    if (!startLoggedIn("meeting-host-float", QStringLiteral("fay@tolvana.app")))
        return;
    JourneyApp& fay = *app_;
    journeys::scheduleAmongAllMeetings(fay, name);
    if (HasFatalFailure())
        return;
    int row = joinRowOf(fay, name);
    ASSERT_GE(row, 0) << fay.error().toStdString();
    ASSERT_TRUE(fay.tapRow("meeting.list", row, "join")) << fay.error().toStdString();
    ASSERT_TRUE(fay.waitFor("mediaSheet.join")) << fay.error().toStdString();
    ASSERT_TRUE(fay.tap("mediaSheet.join")) << fay.error().toStdString();
    ASSERT_TRUE(fay.waitFor("conferaMeetView.pipButton", 20000)) << fay.error().toStdString();

    // The meeting floats over the list; the join sheet comes up under it.
    ASSERT_TRUE(fay.tap("conferaMeetView.pipButton")) << fay.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return frameOf(fay, "conferaMeetView").width() < 200; }, 10000))
        << fay.error().toStdString();
    row = joinRowOf(fay, name);
    ASSERT_GE(row, 0) << fay.error().toStdString();
    ASSERT_TRUE(fay.tapRow("meeting.list", row, "join")) << fay.error().toStdString();
    ASSERT_TRUE(fay.waitFor("mediaSheet.microphone.switch")) << fay.error().toStdString();
    const QStringList controls { "mediaSheet.camera.switch", "mediaSheet.microphone.switch", "mediaSheet.join" };
    const auto covered = [&] {
        const QRect card = frameOf(fay, "conferaMeetView");
        QStringList under;
        for (const QString& control : controls)
            if (card.intersects(frameOf(fay, control)))
                under << control;
        return under;
    };
    EXPECT_TRUE(testsupport::runUntil([&] { return covered().isEmpty(); }, 3000))
        << "the floating meeting covers " << covered().join(", ").toStdString();
    ASSERT_TRUE(fay.shot("join-sheet-beside-the-card"));
    for (const char* control : { "mediaSheet.camera.switch", "mediaSheet.microphone.switch" })
        EXPECT_TRUE(fay.tap(control)) << fay.error().toStdString();

    // A tap on the card (on the picture it shows) brings the meeting back, over the sheet.
    ASSERT_TRUE(fay.tap("conferaMeetView")) << fay.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return frameOf(fay, "conferaMeetView").width() > 200; }, 10000))
        << "the floating meeting did not open with a tap";
    EXPECT_TRUE(fay.tap("conferaMeetView.micButton")) << fay.error().toStdString();
    ASSERT_TRUE(fay.shot("meeting-back"));
}

// The meeting's pages show who is in it as the server knows it, by
// themselves: with Bob and Cy come into Ada's meeting, her list under 我的会议
// counts the three of them and her detail page lists them; once Cy has left,
// the detail page drops her and the list counts two.
TEST_F(MeetingHostJourney, TheHostsPagesShowWhoIsInTheMeetingAsTheServerKnowsIt)
{
    const QString name = QStringLiteral("Who is in");
    if (!startLoggedIn("meeting-people-ada", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    journeys::scheduleAmongAllMeetings(ada, name);
    if (HasFatalFailure())
        return;
    // Ada in her meeting, then Bob and Cy from their own lists.
    const auto join = [&](JourneyApp& app) {
        const int row = joinRowOf(app, name);
        ASSERT_GE(row, 0) << app.error().toStdString();
        ASSERT_TRUE(app.tapRow("meeting.list", row, "join")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("mediaSheet.join")) << app.error().toStdString();
        ASSERT_TRUE(app.tap("mediaSheet.join")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("conferaMeetView.hangUpButton", 20000)) << app.error().toStdString();
    };
    join(ada);
    if (HasFatalFailure())
        return;
    // She floats her meeting and looks at her own meetings, where she is alone.
    ASSERT_TRUE(ada.tap("conferaMeetView.pipButton")) << ada.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return frameOf(ada, "conferaMeetView").width() < 200; }, 10000));
    ASSERT_TRUE(ada.tap("meeting.myTab")) << ada.error().toStdString();
    // Her list follows by itself, within its reload.
    const auto counted = [&](int people) {
        const QString count = QStringLiteral("\n%1人").arg(people);
        return ada.waitForRow(
                   "meeting.list",
                   [&](const QString& text, const QStringList&) {
                       return text.startsWith(name) && text.endsWith(count);
                   },
                   15000)
            >= 0;
    };
    ASSERT_TRUE(counted(1)) << ada.error().toStdString();
    JourneyApp& bob = launchAnother("meeting-people-bob");
    JourneyApp& cy = launchAnother("meeting-people-cy");
    for (const auto& [app, email] : { std::pair { &bob, "bob@tolvana.app" }, std::pair { &cy, "cy@tolvana.app" } }) {
        if (!startLoggedIn(*app, QLatin1String(email)))
            return;
        journeys::openAllMeetings(*app);
        if (HasFatalFailure())
            return;
        join(*app);
        if (HasFatalFailure())
            return;
    }

    ASSERT_TRUE(counted(3)) << "her list does not count the three in the meeting by itself";
    ASSERT_TRUE(ada.shot("three-counted"));
    journeys::openDetail(ada, name);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.waitForText("meetingDetail.participantCount", [](const QString& t) { return t == "3"; }))
        << ada.error().toStdString();

    // Cy leaves; Ada's detail page, left open, drops her by itself.
    ASSERT_TRUE(cy.tap("conferaMeetView.hangUpButton")) << cy.error().toStdString();
    EXPECT_TRUE(ada.waitForText(
        "meetingDetail.participantCount", [](const QString& t) { return t == "2"; }, 15000))
        << "the detail page still lists " << ada.text("meetingDetail.participantCount").toStdString();
    EXPECT_LT(ada.waitForRow("meetingDetail.participants", journeys::holding(QStringLiteral("cy")), 1000), 0)
        << "Cy is still listed";
    ASSERT_TRUE(ada.shot("cy-gone"));
    ASSERT_TRUE(ada.tap("meetingDetail.back")) << ada.error().toStdString();
    EXPECT_TRUE(counted(2)) << "her list still counts Cy";
}

// A quick meeting goes straight to the meeting screen, which shows its host
// the number to invite with; Bob, told that number, finds the meeting by it,
// joins, and is in the same meeting.
TEST_F(MeetingHostJourney, AQuickMeetingsScreenShowsTheNumberOthersJoinWith)
{
    if (!startLoggedIn("meeting-number-ada", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    journeys::openAllMeetings(ada);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("meeting.quick")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("mediaSheet.join")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("mediaSheet.join")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("conferaMeetView.meetingNumber", 20000)) << ada.error().toStdString();
    const QString shown = ada.text("conferaMeetView.meetingNumber");
    ASSERT_TRUE(shown.startsWith(QStringLiteral("会议ID: "))) << shown.toStdString();
    const QString number = shown.section(QStringLiteral(": "), 1).trimmed();
    ASSERT_FALSE(number.isEmpty());
    ASSERT_TRUE(ada.shot("meeting-number"));

    JourneyApp& bob = launchAnother("meeting-number-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    journeys::openMeetings(bob);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.tap("meeting.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("joinSheet.id")) << bob.error().toStdString();
    ASSERT_TRUE(bob.type("joinSheet.id", number)) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("joinSheet.join")) << bob.error().toStdString();
    // The number finds the meeting: its detail page, then in.
    ASSERT_TRUE(bob.waitFor("meetingDetail.primaryAction")) << bob.error().toStdString();
    EXPECT_EQ(bob.text("meetingDetail.meetingId"), number);
    ASSERT_TRUE(bob.tap("meetingDetail.primaryAction")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("mediaSheet.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("mediaSheet.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("conferaMeetView.subject", 20000)) << bob.error().toStdString();
    EXPECT_EQ(bob.text("conferaMeetView.subject"), ada.text("conferaMeetView.subject"));
    EXPECT_EQ(bob.text("conferaMeetView.meetingNumber"), shown);
    // Each sees the other's tile.
    for (JourneyApp* app : { &ada, &bob })
        EXPECT_GE(
            app->waitForRow("conferaMeetView.participants", [](const QString&, const QStringList&) { return true; }), 0)
            << app->error().toStdString();
    ASSERT_TRUE(bob.shot("joined-by-number"));

    // Bob leaves, and the private meeting he took part in stays in his list
    // of his own meetings when he opens it again.
    const QString subject = ada.text("conferaMeetView.subject");
    ASSERT_TRUE(bob.tap("conferaMeetView.hangUpButton")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitGone("conferaMeetView")) << bob.error().toStdString();
    // The detail page he is back on lists Ada alone by itself.
    const auto adaAlone = [](const QString& text, const QStringList&) { return text.contains(QStringLiteral("ada")); };
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            return bob.text("meetingDetail.participantCount") == QStringLiteral("1")
                && bob.waitForRow("meetingDetail.participants", adaAlone, 1000) == 0;
        },
        30000))
        << journeys::rowTexts(bob, "meetingDetail.participants").join(" | ").toStdString();
    ASSERT_TRUE(bob.shot("left"));
    ASSERT_TRUE(bob.tap("meetingDetail.back")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("meeting.list")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("meeting.back")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("mine.meetingsRow")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("mine.meetingsRow")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("meeting.list")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("meeting.myTab")) << bob.error().toStdString();
    EXPECT_GE(bob.waitForRow("meeting.list", journeys::holding(subject)), 0) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("took-part"));
}
