// A voice room through the real program: Ada makes a voice room from the
// meeting list (Mine tab), enters it and starts its live from the host sheet;
// Bob, on a program of his own, enters it as a listener and hears Ada's voice
// in the room's stream on his player (her microphone file is an 880 Hz tone,
// his speaker file holds it), goes on hearing her after the stream stalls for
// a while, asks for a seat while it stalls again, and takes it once Ada lets
// him on from her request panel; then each hears the other (his microphone
// file is a 440 Hz tone). Ada keeps her own seat throughout, and each program answers its
// driver within a second at every step. When his program goes away, his seat
// is freed, and Ada's gift sheet, open or opened again, no longer offers him.
#include "JourneyFixture.h"
#include "SoundFiles.h"
#include "harness/RunQueueWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

using journeys::JourneyApp;
using journeys::waitAnswering;

namespace {

using VoiceRoomJourney = journeys::Journey;

const QString kRoom = QStringLiteral("Journey room");

void openMeetings(JourneyApp& app)
{
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mine.meetingsRow")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.meetingsRow")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("meeting.list")) << app.error().toStdString();
}

// Enters the room from its card among all meetings, reloading the list until
// the room has begun (it starts within the minute it was made in).
void enterRoom(JourneyApp& app)
{
    ASSERT_TRUE(app.tap("meeting.allTab")) << app.error().toStdString();
    int row = -1;
    for (int attempt = 0; attempt < 20 && row < 0; ++attempt) {
        ASSERT_TRUE(app.tap("meeting.refresh")) << app.error().toStdString();
        row = app.waitForRow(
            "meeting.list",
            [](const QString& text, const QStringList& parts) {
                return text.contains(kRoom) && parts.contains(QLatin1String("join"));
            },
            5000);
    }
    ASSERT_GE(row, 0) << app.error().toStdString();
    ASSERT_TRUE(app.tapRow("meeting.list", row, "join")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("seat0")) << app.error().toStdString();
}

// The people the open gift sheet offers as the gift's target, by the names
// on their chips.
QStringList giftTargets(JourneyApp& app)
{
    QStringList names;
    for (const QJsonValue& t : app.texts()) {
        if (t[QStringLiteral("name")].toString().startsWith(QLatin1String("voiceRoomGift.recipient.")))
            names.append(t[QStringLiteral("text")].toString());
    }
    return names;
}

// The loudest tone of the last half second of a speaker file; 0 while it holds less than a second.
double loudestNow(const QString& ear)
{
    QString problem;
    const std::vector<double> s = soundfiles::samples(ear, &problem);
    const size_t window = soundfiles::kRate / 2;
    return s.size() > size_t(soundfiles::kRate) ? soundfiles::peak(s, s.size() - window, window) : 0;
}

// How much louder a tone is than a tone the room never plays in the last
// fifth of a second of a speaker file; -1 while it holds too little.
double toneIn(const QString& ear, double hz)
{
    QString problem;
    const std::vector<double> s = soundfiles::samples(ear, &problem);
    const size_t window = soundfiles::kRate / 5;
    if (s.size() < 2 * window)
        return -1;
    const size_t from = s.size() - window;
    return soundfiles::power(s, from, window, hz) / (1e-12 + soundfiles::power(s, from, window, 660));
}

// Whether the tone is missing from each of the last `fifths` fifths of a
// second of a speaker file.
bool toneGoneFor(const QString& ear, double hz, int fifths)
{
    QString problem;
    const std::vector<double> s = soundfiles::samples(ear, &problem);
    const size_t window = soundfiles::kRate / 5;
    if (s.size() < size_t(fifths + 1) * window)
        return false;
    for (int i = 1; i <= fifths; ++i) {
        const size_t from = s.size() - size_t(i) * window;
        if (soundfiles::power(s, from, window, hz) / (1e-12 + soundfiles::power(s, from, window, 660)) >= 10)
            return false;
    }
    return true;
}

} // namespace

TEST_F(VoiceRoomJourney, AHostStartsTheLiveAndAListenerTakesASeat)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString mouth = files.filePath(QStringLiteral("ada-mic.wav"));
    ASSERT_TRUE(testsupport::writeFile(mouth, soundfiles::tone(880)));
    const QString ear = files.filePath(QStringLiteral("bob-ear.wav"));
    const QString bobMouth = files.filePath(QStringLiteral("bob-mic.wav"));
    ASSERT_TRUE(testsupport::writeFile(bobMouth, soundfiles::tone(440)));
    const QString adaEar = files.filePath(QStringLiteral("ada-ear.wav"));
    JourneyApp& ada = launch("voiceroom-ada", { { "media.microphoneFile", mouth }, { "media.speakerFile", adaEar } });
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    openMeetings(ada);
    if (HasFatalFailure())
        return;

    // A public voice room that starts now.
    ASSERT_TRUE(ada.tap("meeting.schedule")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("scheduleSheet.name")) << ada.error().toStdString();
    ASSERT_TRUE(ada.type("scheduleSheet.name", kRoom)) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("scheduleSheet.startTime")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("dateTimePicker.wheel")) << ada.error().toStdString();
    ASSERT_TRUE(ada.key("dateTimePicker.wheel", "Down")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("dateTimePicker.confirm")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("dateTimePicker.wheel")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("scheduleSheet.type.voice_room")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("scheduleSheet.public")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("scheduleSheet.create")) << ada.error().toStdString();
    enterRoom(ada);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.waitForText("statusChip", [](const QString& t) { return t == QStringLiteral("未开播"); }))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("room-entered"));

    // The host sheet starts the live: the dialog, the conference, the stream.
    ASSERT_TRUE(ada.tap("moreButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("sheetEntry.startLive")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("host-sheet"));
    ASSERT_TRUE(ada.tap("sheetEntry.startLive")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("dialog.confirm")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("start-dialog"));
    ASSERT_TRUE(ada.tap("dialog.confirm")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("statusChip", [](const QString& t) { return t == QStringLiteral("LIVE"); }))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("live"));

    // Bob enters as a listener and asks for the second seat.
    JourneyApp& bob = launchAnother(
        "voiceroom-bob", QJsonObject { { "media.speakerFile", ear }, { "media.microphoneFile", bobMouth } });
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    openMeetings(bob);
    if (HasFatalFailure())
        return;
    enterRoom(bob);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitGone("micButton")) << bob.error().toStdString();
    // The room's stream plays on his listening player, and his header says so.
    // On a machine busy enough that the live's first part comes after the
    // player's own three retries, the bar says it failed and offers a retry,
    // which he taps, as a person would.
    const auto playingOrFailed
        = [](const QString& t) { return t == QStringLiteral("正在收听直播") || t == QStringLiteral("音频流加载失败"); };
    ASSERT_TRUE(bob.waitForText("voiceRoomPlayer.title", playingOrFailed, 60000)) << bob.error().toStdString();
    for (int retry = 0; retry < 2 && bob.text("voiceRoomPlayer.title") == QStringLiteral("音频流加载失败"); ++retry) {
        ASSERT_TRUE(bob.shot("listening-failed"));
        ASSERT_TRUE(bob.tap("voiceRoomPlayer.line")) << bob.error().toStdString();
        ASSERT_TRUE(bob.waitForText("voiceRoomPlayer.title", [](const QString& t) {
            return t != QStringLiteral("音频流加载失败");
        })) << bob.error().toStdString();
        ASSERT_TRUE(bob.waitForText("voiceRoomPlayer.title", playingOrFailed, 60000)) << bob.error().toStdString();
    }
    ASSERT_EQ(bob.text("voiceRoomPlayer.title"), QStringLiteral("正在收听直播"));
    ASSERT_TRUE(bob.waitForText("statusChip", [](const QString& t) { return t == QStringLiteral("♫ 收听中"); }))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("listening"));
    // His room reckons the stream's delay from its playlist, which states
    // the target its segments keep to: at least as long as the longest of
    // them, not 0 for segments shorter than half a second.
    QRegularExpressionMatch reckoned;
    const QRegularExpression reading(
        QStringLiteral("m3u8 解析: segments=(\\d+),.*targetDuration=([0-9.]+)s.*hlsDelayMs=(\\d+)"));
    ASSERT_TRUE(testsupport::runUntil([&] { return (reckoned = reading.match(bob.output())).hasMatch(); }, 20000))
        << "the room never read its stream's playlist";
    EXPECT_GE(reckoned.captured(2).toDouble(), 1.0) << reckoned.captured(0).toStdString();
    std::cout << "[ figures ] " << reckoned.captured(0).toStdString() << std::endl;
    // What he hears is Ada speaking on her seat.
    const auto hearsAda = [&] {
        QString problem;
        const std::vector<double> s = soundfiles::samples(ear, &problem);
        const size_t window = soundfiles::kRate / 2;
        return s.size() > size_t(soundfiles::kRate) && soundfiles::peak(s, s.size() - window, window) == 880;
    };
    EXPECT_TRUE(testsupport::runUntil(hearsAda, 30000)) << [&] {
        QString problem;
        const std::vector<double> s = soundfiles::samples(ear, &problem);
        return QStringLiteral("Bob's speaker file: %1 samples %2, loudest at %3 Hz")
            .arg(s.size())
            .arg(problem)
            .arg(s.size() > size_t(soundfiles::kRate)
                    ? soundfiles::peak(s, s.size() - soundfiles::kRate / 2, soundfiles::kRate / 2)
                    : 0)
            .toStdString();
    }();

    // The stream stalls while he listens (its server stops answering, the
    // player's read waits on it) and flows again: his program answers all
    // the while, and he hears Ada again.
    journeys::HlsStall stall;
    ASSERT_TRUE(stall.found()) << "no HLS server under this world";
    stall.set(true);
    // His player notices the stall and starts afresh on the stalled stream
    // (the old one stops in the middle of its read).
    waitAnswering(
        { &bob },
        [&] {
            const QString t = bob.text("voiceRoomPlayer.title");
            return !t.isEmpty() && t != QStringLiteral("正在收听直播");
        },
        30000, "the stall on his player");
    if (HasFatalFailure())
        return;
    QElapsedTimer stalledFor;
    stalledFor.start();
    waitAnswering({ &bob }, [&] { return stalledFor.elapsed() > 4000; }, 30000, "a stalled stream after the rebuild");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.shot("stream-stalled"));
    stall.set(false);
    waitAnswering(
        { &bob }, [&] { return bob.text("voiceRoomPlayer.title") == QStringLiteral("正在收听直播"); }, 60000,
        "his player playing again");
    if (HasFatalFailure())
        return;
    QString problem;
    const size_t heardBefore = soundfiles::samples(ear, &problem).size();
    waitAnswering(
        { &bob },
        [&] {
            return soundfiles::samples(ear, &problem).size() > heardBefore + soundfiles::kRate
                && loudestNow(ear) == 880;
        },
        60000, "Ada in his speaker file again");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.shot("listening-again"));

    // His player started again on a playlist that holds its full length.
    // Ada mutes her seat: her tone leaves his speaker file within three
    // seconds, as a listener may lag behind the room; she speaks again.
    {
        QElapsedTimer settled;
        settled.start();
        waitAnswering(
            { &ada, &bob }, [&] { return settled.elapsed() > 3000 && toneIn(ear, 880) > 100; }, 30000,
            "a few seconds of Ada in his speaker file");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ada.tap("micButton")) << ada.error().toStdString();
        const testsupport::RunQueueWatch busy;
        QElapsedTimer lag;
        lag.start();
        // The file grows as it plays: once its last second holds no tone,
        // the tone left it a second before (a moment's gap is no mute).
        waitAnswering(
            { &ada, &bob }, [&] { return toneGoneFor(ear, 880, 5); }, 30000, "Ada's mute in his speaker file");
        if (HasFatalFailure())
            return;
        const qint64 heardAfter = std::max<qint64>(0, lag.elapsed() - 1000);
        std::cout << "[ figures ] the listener heard the host's mute " << heardAfter << " ms after it" << std::endl;
        RecordProperty("listenerLagMs", int(heardAfter));
        // The stream's way from the room's mix to his speaker takes longer
        // while the machine has more threads ready to run than processors.
        if (busy.perProcessor() < 1.0)
            EXPECT_LE(heardAfter, 3000) << "the listener hears the room late";
        ASSERT_TRUE(ada.tap("micButton")) << ada.error().toStdString();
        waitAnswering({ &ada, &bob }, [&] { return toneIn(ear, 880) > 100; }, 30000, "Ada speaking again");
        if (HasFatalFailure())
            return;
    }

    // He asks for a seat while the stream stalls again: taking the seat stops
    // his player in the middle of its read, and his program goes on.
    stall.set(true);
    ASSERT_TRUE(bob.tap("seat1")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("dialog.confirm")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("dialog.confirm")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("cancelApplyChip")) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("request-sent"));

    // Ada lets him on; he holds the seat and gets the guest's controls.
    ASSERT_TRUE(ada.waitFor("requestPanel.approve0")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("request-panel"));
    ASSERT_TRUE(ada.tap("requestPanel.approve0")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("requestPanel")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("guestCount", [](const QString& t) { return t == QStringLiteral("2 位嘉宾"); }))
        << ada.error().toStdString();
    waitAnswering(
        { &ada, &bob }, [&] { return !bob.find("leaveSeatButton").isEmpty(); }, 30000, "Bob's guest controls");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitForText("guestCount", [](const QString& t) { return t == QStringLiteral("2 位嘉宾"); }))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("seat-taken"));
    ASSERT_TRUE(ada.shot("seat-taken"));
    stall.set(false);
    // On their seats the two hear each other, their programs answering.
    waitAnswering({ &ada, &bob }, [&] { return loudestNow(adaEar) == 440; }, 60000, "Bob in Ada's speaker file");
    if (HasFatalFailure())
        return;
    waitAnswering({ &ada, &bob }, [&] { return loudestNow(ear) == 880; }, 60000, "Ada in Bob's speaker file");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(bob.waitFor("leaveSeatButton", 1000)) << bob.error().toStdString();

    // Ada's gift sheet offers her guest, and only him: she is the host.
    ASSERT_TRUE(ada.tap("giftButton") && ada.waitFor("voiceRoomGift.send")) << ada.error().toStdString();
    const QStringList offered = giftTargets(ada);
    ASSERT_EQ(offered.size(), 1) << offered.join(' ').toStdString();
    ASSERT_TRUE(ada.shot("gift-to-guest"));

    // Bob's program goes away without a word while her sheet is open: his
    // seat is free again on Ada's page, which counts one guest, and her sheet
    // no longer offers him, nor sends him the gift.
    bob.kill();
    waitAnswering(
        { &ada }, [&] { return ada.text("guestCount") == QStringLiteral("1 位嘉宾"); }, 30000,
        "Bob's seat freed on Ada's page");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(giftTargets(ada), QStringList()) << "the open gift sheet still offers the guest who left";
    ASSERT_TRUE(ada.tap("voiceRoomGift.send")) << ada.error().toStdString();
    EXPECT_TRUE(ada.waitForText("voiceRoomGift.error", [](const QString& t) {
        return t == QStringLiteral("当前没有可赠送的对象");
    })) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("gift-sheet-guest-gone"));
    // Opened again, it offers nobody either.
    ASSERT_TRUE(ada.tap("voiceRoomGift.close") && ada.waitGone("voiceRoomGift.send")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("giftButton") && ada.waitFor("voiceRoomGift.send")) << ada.error().toStdString();
    EXPECT_EQ(giftTargets(ada), QStringList()) << "the gift sheet offers the guest who left";
    ASSERT_TRUE(ada.shot("gift-sheet-reopened"));
    ASSERT_TRUE(ada.tap("voiceRoomGift.close") && ada.waitGone("voiceRoomGift.send")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("guest-gone"));

    // Long after she went live, Ada's seat still shows her, and her room is live.
    ASSERT_TRUE(ada.waitForText("seat0", [](const QString& t) {
        return !t.isEmpty() && t != QStringLiteral("主持人") && t != QStringLiteral("连接中...");
    })) << ada.error().toStdString();
    EXPECT_EQ(ada.text("statusChip"), QStringLiteral("LIVE"));

    // The close-room confirmation wears a power sign the phone can draw;
    // Ada keeps her room for now.
    ASSERT_TRUE(ada.tap("moreButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("sheetEntry.stopLive")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("sheetEntry.stopLive")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("dialog.badge")) << ada.error().toStdString();
    const QString badge = ada.text("dialog.badge");
    EXPECT_FALSE(badge.isEmpty());
    for (const char32_t glyph : badge.toUcs4())
        EXPECT_TRUE(journeys::drawable(glyph)) << "no font of the phone draws U+" << std::hex << quint32(glyph);
    ASSERT_TRUE(ada.shot("close-room-dialog"));
    ASSERT_TRUE(ada.tap("dialog.cancel")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("dialog.badge")) << ada.error().toStdString();
    EXPECT_EQ(ada.text("statusChip"), QStringLiteral("LIVE"));

    // Ada leaves and ends the live. Without a tap on ⟳, her meeting list no
    // longer offers the room as going on, and its detail page says it ended,
    // with nobody in it.
    ASSERT_TRUE(ada.tap("exitButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("dialog.confirm")) << ada.error().toStdString();
    EXPECT_EQ(ada.text("dialog.confirm"), QStringLiteral("退出并停播"));
    ASSERT_TRUE(ada.shot("exit-dialog"));
    ASSERT_TRUE(ada.tap("dialog.confirm")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meeting.list", 30000)) << ada.error().toStdString();
    const auto endedRoom = [](const QString& text, const QStringList&) { return text.contains(kRoom); };
    const auto endedHeader
        = [](const QString& text, const QStringList&) { return text.startsWith(QStringLiteral("已结束")); };
    const int header = ada.waitForRow("meeting.list", endedHeader, 60000);
    ASSERT_GE(header, 0) << "the room is still listed as going on: " << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("meeting.list", header)) << ada.error().toStdString();
    const int row = ada.waitForRow("meeting.list", endedRoom);
    ASSERT_GE(row, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("room-ended"));
    ASSERT_TRUE(ada.tapRow("meeting.list", row)) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("meetingDetail.endedBox")) << ada.error().toStdString();
    EXPECT_FALSE(ada.find("meetingDetail.primaryAction").value("visible").toBool());
    EXPECT_TRUE(ada.waitForText("meetingDetail.participantCount", [](const QString& t) { return t == "0"; }))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("room-ended-detail"));
}
