// Meetings through the real program: Ada opens the meeting list from the Mine
// tab, schedules a public meeting that starts now, and Bob, on a program of
// his own, finds it among all meetings and joins it; Ada then sees him in it.
// Both in a meeting, they hear and see each other.
#include "JourneyFixture.h"
#include "MeetingSteps.h"
#include "PictureFiles.h"
#include "SoundFiles.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

using journeys::JourneyApp;
using journeys::openMeetings;

namespace {

using MeetingJourney = journeys::Journey;

} // namespace

TEST_F(MeetingJourney, AMeetingScheduledFromMineIsJoinedByAnotherUser)
{
    if (!startLoggedIn("meeting-ada", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    openMeetings(ada);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("meeting-list"));

    // The schedule sheet: a public meeting whose start is turned back to now.
    journeys::scheduleMeetingNow(ada, QStringLiteral("Journey sync"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("meeting.allTab")) << ada.error().toStdString();
    ASSERT_GE(ada.waitForRow("meeting.list", journeys::holding(QStringLiteral("Journey sync"))), 0)
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("meeting-created"));

    // Bob finds it among all meetings, ongoing, and joins with the camera off.
    JourneyApp& bob = launchAnother("meeting-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    openMeetings(bob);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.tap("meeting.allTab")) << bob.error().toStdString();
    const int row = bob.waitForRow("meeting.list", [](const QString& text, const QStringList& parts) {
        return text.contains(QLatin1String("Journey sync")) && parts.contains(QLatin1String("join"));
    });
    ASSERT_GE(row, 0) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("meeting-listed"));
    ASSERT_TRUE(bob.tapRow("meeting.list", row, "join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("mediaSheet.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("mediaSheet.microphone.switch")) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("join-settings"));
    ASSERT_TRUE(bob.tap("mediaSheet.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitGone("mediaSheet.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("joined"));

    // Ada's list, reloaded, shows one participant in her meeting. Bob's app
    // tells the meeting server he is in once his conference has let him in,
    // which may come after his sheet closed: Ada reloads until it shows.
    const auto counted = [](const QString& text, const QStringList&) {
        return text.startsWith(QLatin1String("Journey sync"))
            && (text.endsWith(QLatin1String("\n1")) || text.endsWith(QStringLiteral("\n1人")));
    };
    bool seen = false;
    for (int reload = 0; reload < 15 && !seen; ++reload) {
        ASSERT_TRUE(ada.tap("meeting.refresh")) << ada.error().toStdString();
        seen = ada.waitForRow("meeting.list", counted, 3000) >= 0;
    }
    ASSERT_TRUE(seen) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("participant-seen"));
}

namespace {

const picturefiles::Quarters kAdaColours { QColor(230, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220),
    QColor(240, 240, 240) };
const picturefiles::Quarters kBobColours { QColor(240, 220, 20), QColor(220, 30, 220), QColor(20, 210, 220),
    QColor(20, 20, 20) };
const picturefiles::Quarters kCyColours { QColor(250, 140, 20), QColor(120, 60, 200), QColor(40, 160, 120),
    QColor(160, 160, 160) };

// A participant's own microphone (a tone of `hz`), speaker and camera (a
// test pattern of `colours`) files, in `files`.
QJsonObject devicesOf(const QTemporaryDir& files, const QString& who, double hz, const picturefiles::Quarters& colours)
{
    const QString mic = files.filePath(who + QStringLiteral("-mic.wav"));
    EXPECT_TRUE(testsupport::writeFile(mic, soundfiles::tone(hz)));
    const QString camera = files.filePath(who + QStringLiteral("-camera.png"));
    EXPECT_TRUE(picturefiles::pattern(colours).save(camera));
    return QJsonObject { { "media.microphoneFile", mic },
        { "media.speakerFile", files.filePath(who + QStringLiteral("-ear.wav")) }, { "media.cameraFile", camera } };
}

// The same participant with a camera that is a short video of its pattern
// (`seconds` long, made with ffmpeg), which the camera plays again and again.
QJsonObject withVideoCamera(
    const QTemporaryDir& files, const QString& who, double hz, const picturefiles::Quarters& colours, int seconds)
{
    QJsonObject devices = devicesOf(files, who, hz, colours);
    const QString movie = files.filePath(who + QStringLiteral("-camera.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-loop"), QStringLiteral("1"),
            QStringLiteral("-i"), devices.value("media.cameraFile").toString(), QStringLiteral("-t"),
            QString::number(seconds), QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"), QStringLiteral("-c:v"), QStringLiteral("libx264"), movie });
    EXPECT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    devices.insert(QStringLiteral("media.cameraFile"), movie);
    return devices;
}

// Joins the meeting `name` with the microphone and camera on, from the list's
// join button or from the meeting's detail page.
void joinWithMicrophoneAndCamera(JourneyApp& app, const QString& name, bool fromDetail)
{
    ASSERT_TRUE(app.tap("meeting.allTab")) << app.error().toStdString();
    const int row = app.waitForRow("meeting.list", [&](const QString& text, const QStringList& parts) {
        return text.contains(name) && parts.contains(QLatin1String("join"));
    });
    ASSERT_GE(row, 0) << app.error().toStdString();
    if (fromDetail) {
        ASSERT_TRUE(app.tapRow("meeting.list", row)) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("meetingDetail.primaryAction")) << app.error().toStdString();
        ASSERT_TRUE(app.tap("meetingDetail.primaryAction")) << app.error().toStdString();
    } else {
        ASSERT_TRUE(app.tapRow("meeting.list", row, "join")) << app.error().toStdString();
    }
    ASSERT_TRUE(app.waitFor("mediaSheet.join")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mediaSheet.microphone.switch")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mediaSheet.camera.switch")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mediaSheet.join")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("mediaSheet.join")) << app.error().toStdString();
}

// What the conference said of its media, for a failure's message.
std::string mediaLines(JourneyApp& app)
{
    QStringList lines = app.output().split(QLatin1Char('\n'));
    lines = lines.filter(QStringLiteral("[ConferaMeet] "));
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Waits until the tile of the participant named `who` shows a picture, and
// checks it shows `colours` as the screen draws it (saved as `step`). The
// tiles are laid out in rows of equal squares from the list's top left. A
// picture whose connection is lost on a busy machine is asked for again: as
// a person looks again, the tile is looked at again for up to 30 s.
void seesTile(JourneyApp& app, const QString& who, const picturefiles::Quarters& colours, const char* step)
{
    QElapsedTimer looking;
    looking.start();
    for (;;) {
        const int row
            = app.waitForRow("conferaMeetView.participants", [&](const QString& text, const QStringList& parts) {
                  return text == who && parts.contains(QLatin1String("picture"));
              });
        ASSERT_GE(row, 0) << app.error().toStdString() << "\n" << mediaLines(app);
        ASSERT_TRUE(app.shot(step));
        constexpr int kTile = 110;
        const QJsonArray at = app.find("conferaMeetView.participants").value("geometry").toArray();
        const int perRow = std::max(1, at[2].toInt() / kTile);
        const QImage tile
            = QImage(app.lastShot())
                  .copy(at[0].toInt() + 4 + row % perRow * kTile, at[1].toInt() + 4 + row / perRow * kTile, 102, 102);
        if (picturefiles::shows(tile, colours))
            return;
        if (looking.elapsed() > 30000) {
            ADD_FAILURE() << step << ": " << app.lastShot().toStdString() << "\n" << mediaLines(app);
            return;
        }
    }
}

} // namespace

// Two people in a meeting hear and see each other: Ada's microphone file is a
// 440 Hz tone and Bob's an 880 Hz one, and each one's camera file a test
// pattern of colours of its own; both join her meeting with the microphone
// and camera on, each one's speaker file holds the other's tone, and each
// one's tile of the other shows the other's colours. The meeting screen is
// titled with the meeting's name and its controls read in the app's language.
TEST_F(MeetingJourney, TwoPeopleInAMeetingHearAndSeeEachOther)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const picturefiles::Quarters& adaColours = kAdaColours;
    const picturefiles::Quarters& bobColours = kBobColours;
    JourneyApp& ada = launch("meeting-voices-ada", devicesOf(files, QStringLiteral("ada"), 440, adaColours));
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    openMeetings(ada);
    if (HasFatalFailure())
        return;
    journeys::scheduleMeetingNow(ada, QStringLiteral("Voices"));
    if (HasFatalFailure())
        return;
    joinWithMicrophoneAndCamera(ada, QStringLiteral("Voices"), false);
    if (HasFatalFailure())
        return;
    JourneyApp& bob = launchAnother("meeting-voices-bob", devicesOf(files, QStringLiteral("bob"), 880, bobColours));
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    openMeetings(bob);
    if (HasFatalFailure())
        return;
    joinWithMicrophoneAndCamera(bob, QStringLiteral("Voices"), true);
    if (HasFatalFailure())
        return;
    // Each one's app began the connections' key, which every first voice and
    // picture waits for, when the meetings opened, not at the join: on a busy
    // machine it takes tens of seconds.
    for (JourneyApp* app : { &ada, &bob }) {
        EXPECT_TRUE(testsupport::runUntil(
            [&] { return app->output().contains(QLatin1String("conference will join")); }, 10000));
        const QString said = app->output();
        const qsizetype key = said.indexOf(QLatin1String("[ConferaMeet] making the connections' key"));
        const qsizetype join = said.indexOf(QLatin1String("conference will join"));
        EXPECT_TRUE(key >= 0 && join >= 0 && key < join) << mediaLines(*app);
    }

    // A second of each other's voice in each speaker file.
    const QString adaEar = files.filePath(QStringLiteral("ada-ear.wav"));
    const QString bobEar = files.filePath(QStringLiteral("bob-ear.wav"));
    const auto heard = [](const QString& ear, double hz) {
        QString problem;
        const std::vector<double> s = soundfiles::samples(ear, &problem);
        const size_t window = soundfiles::kRate / 2;
        return s.size() > size_t(soundfiles::kRate) && soundfiles::peak(s, s.size() - window, window) == hz;
    };
    EXPECT_TRUE(testsupport::runUntil([&] { return heard(adaEar, 880) && heard(bobEar, 440); }, 30000))
        << "Ada's speaker file: " << testsupport::readFile(adaEar).size()
        << " bytes, Bob's: " << testsupport::readFile(bobEar).size() << " bytes\nAda: " << mediaLines(ada)
        << "\nBob: " << mediaLines(bob);

    // Each one's tile of the other shows the other's camera, as the screen
    // draws it; the meeting's name titles the screen, and its controls read
    // in the app's language (Chinese here).
    const auto sees = [&](JourneyApp& app, const picturefiles::Quarters& colours, const char* step) {
        const int row = app.waitForRow("conferaMeetView.participants",
            [](const QString&, const QStringList& parts) { return parts.contains(QLatin1String("picture")); });
        EXPECT_GE(row, 0) << app.error().toStdString() << "\n" << mediaLines(app);
        if (row < 0)
            return;
        EXPECT_TRUE(app.shot(step));
        // The first tile sits at the list's top left, its picture 4 points in.
        const QJsonArray at = app.find("conferaMeetView.participants").value("geometry").toArray();
        const QImage tile = QImage(app.lastShot()).copy(at[0].toInt() + 4, at[1].toInt() + 4, 102, 102);
        EXPECT_TRUE(picturefiles::shows(tile, colours)) << step << ": " << app.lastShot().toStdString();
        EXPECT_EQ(app.text("conferaMeetView.subject"), QStringLiteral("Voices"));
        EXPECT_EQ(app.text("conferaMeetView.micButton"), QStringLiteral("麦克风"));
        EXPECT_EQ(app.text("conferaMeetView.pipButton"), QStringLiteral("小窗"));
    };
    sees(ada, bobColours, "seeing-bob");
    sees(bob, adaColours, "seeing-ada");

    // Bob floats the meeting over the detail page he joined from: the card
    // shows the tiles alone and leaves the page's buttons free to tap, and
    // what it covers can be scrolled out from under it.
    ASSERT_TRUE(bob.tap("conferaMeetView.pipButton")) << bob.error().toStdString();
    const auto frame = [&](const QString& name) {
        const QJsonArray g = bob.find(name).value("geometry").toArray();
        return g.size() == 4 ? QRect(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt()) : QRect();
    };
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            const QRect card = frame("conferaMeetView");
            return card.isValid() && card.width() < 200
                && bob.find("meetingDetail.primaryAction").value("visible").toBool();
        },
        10000))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("picture-in-picture"));
    const QRect card = frame("conferaMeetView");
    EXPECT_FALSE(bob.find("conferaMeetView.micButton").value("visible").toBool()) << "the card holds no controls";
    for (const char* button : { "meetingDetail.back", "meetingDetail.share", "meetingDetail.primaryAction",
             "meetingDetail.copyId", "meetingDetail.refreshParticipants", "meetingDetail.watch",
             "meetingDetail.observer", "meetingDetail.refreshRecordings", "meetingDetail.delete" }) {
        if (bob.find(button).value("visible").toBool())
            EXPECT_FALSE(card.intersects(frame(button))) << button << " is under the card";
    }
    // The participants the card covers come out from under it as Bob turns
    // the wheel over the page; the card stays where it is.
    const auto clear = [&] {
        const QRect rows = frame("meetingDetail.participants");
        return rows.isValid() && frame("meetingDetail.scroll").contains(rows) && !card.intersects(rows);
    };
    for (int notch = 0; notch < 20 && !clear(); ++notch)
        ASSERT_TRUE(bob.wheel("meetingDetail.scroll", 1)) << bob.error().toStdString();
    EXPECT_TRUE(clear()) << "the participants stay under the card";
    EXPECT_EQ(frame("conferaMeetView"), card);
    ASSERT_TRUE(bob.shot("picture-in-picture-scrolled"));
}

// The host's camera is on in the meeting before anyone else is: the two who
// join later, one after the other, each see her picture on her tile (not her
// letter), and she sees theirs. Her camera is a video file of two seconds,
// shorter than the time before the first of them joins: it plays again for as
// long as her camera is on. How long each later one waited for her picture
// after the join sheet closed is kept as the test's property.
TEST_F(MeetingJourney, ThoseWhoJoinLaterSeeTheHostsCameraThatWasOnBefore)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    JourneyApp& ada = launch("meeting-late-ada", withVideoCamera(files, QStringLiteral("ada"), 440, kAdaColours, 2));
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    openMeetings(ada);
    if (HasFatalFailure())
        return;
    journeys::scheduleMeetingNow(ada, QStringLiteral("Late joiners"));
    if (HasFatalFailure())
        return;
    joinWithMicrophoneAndCamera(ada, QStringLiteral("Late joiners"), false);
    if (HasFatalFailure())
        return;

    struct Later {
        const char* journey;
        QString email, name;
        double hz;
        const picturefiles::Quarters& colours;
    };
    const Later later[]
        = { { "meeting-late-bob", QStringLiteral("bob@tolvana.app"), QStringLiteral("bob"), 880, kBobColours },
              { "meeting-late-cy", QStringLiteral("cy@tolvana.app"), QStringLiteral("cy"), 660, kCyColours } };
    JourneyApp* last = nullptr;
    for (const Later& one : later) {
        JourneyApp& app = launchAnother(one.journey, devicesOf(files, one.name, one.hz, one.colours));
        if (!startLoggedIn(app, one.email))
            return;
        openMeetings(app);
        if (HasFatalFailure())
            return;
        joinWithMicrophoneAndCamera(app, QStringLiteral("Late joiners"), true);
        if (HasFatalFailure())
            return;
        QElapsedTimer joined;
        joined.start();
        seesTile(
            app, QStringLiteral("ada"), kAdaColours, (one.name + QStringLiteral("-sees-ada")).toUtf8().constData());
        RecordProperty(one.name.toStdString() + "FirstPictureOfHostMs", int(joined.elapsed()));
        std::cout << one.name.toStdString() << " saw the host's picture " << joined.elapsed()
                  << " ms after the join sheet closed" << std::endl;
        if (HasFatalFailure())
            return;
        seesTile(ada, one.name, one.colours, (QStringLiteral("ada-sees-") + one.name).toUtf8().constData());
        last = &app;
    }

    // With the three of them in it, the meeting floats as a card of tiles
    // without scroll bars over them.
    JourneyApp& cy = *last;
    ASSERT_TRUE(cy.tap("conferaMeetView.pipButton")) << cy.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return journeys::frameOf(cy, "conferaMeetView").width() < 200; }, 10000))
        << cy.error().toStdString();
    ASSERT_TRUE(cy.shot("picture-in-picture"));
    for (const char* bar :
        { "conferaMeetView.participants.verticalBar", "conferaMeetView.participants.horizontalBar" }) {
        const QJsonObject found = cy.find(bar);
        EXPECT_TRUE(found.value("found").toBool()) << bar;
        EXPECT_FALSE(found.value("visible").toBool()) << "the card shows a scroll bar: " << bar;
    }
}
