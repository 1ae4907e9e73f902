// Background music run by the host and seen by the listeners, with a real
// audio file uploaded and opened by the meeting server fake's media player.
#include "RoomTestSupport.h"
#include "voiceroom/VoiceRoomBgm.h"
#include "voiceroom/VoiceRoomBgmSheet.h"

#include <QCoroTask>
#include <QDataStream>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using namespace voiceroom;
using testsupport::runUntil;

namespace {

// One second of a 440 Hz tone, 8 kHz mono 16-bit PCM.
QString writeTone(const QString& name)
{
    const int rate = 8000;
    QByteArray samples;
    for (int i = 0; i < rate; ++i) {
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        samples.append(reinterpret_cast<const char*>(&v), 2);
    }
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    const QString path = QDir(testsupport::home()).filePath(name);
    testsupport::writeFile(path, wav);
    return path;
}

} // namespace

TEST(RoomMusic, TheHostsMusicReachesTheListenersAndOnlyTheHostCommandsIt)
{
    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    ASSERT_TRUE(server.listen());
    fakemeeting::Room& room
        = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
    room.liveStatus = QStringLiteral("live");
    room.hlsStreamUrl = QStringLiteral("http://127.0.0.1:9/live/r1/index.m3u8");
    roomtest::Member host, ann, bob;
    roomtest::joinRoom(&host, server, QStringLiteral("host"), QStringLiteral("Hostess"));
    roomtest::joinRoom(&ann, server, QStringLiteral("ann"), QStringLiteral("Ann"));
    roomtest::joinRoom(&bob, server, QStringLiteral("bob"), QStringLiteral("Bob"));

    VoiceRoomBgmControl control(host.page.get());
    QWidget stage;
    stage.resize(390, 844);
    auto* sheet = new VoiceRoomBgmSheet(&control, &stage);
    const int height = sheet->sizeHint().height();
    sheet->setGeometry(0, 844 - height, 390, height);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("voiceRoomBgm.status"))->text(), QStringLiteral("未播放"));
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("voiceRoomBgm.pause"))->isEnabled());

    // Start with only blanks: nothing is sent.
    sheet->findChild<QLineEdit*>(QStringLiteral("voiceRoomBgm.url"))->setText(QStringLiteral("   "));
    QCoro::waitFor(sheet->startTapped());
    EXPECT_EQ(host.snacks.last(), QStringLiteral("请先输入背景音乐 URL"));

    // A local file is uploaded and fills the address; starting plays it for everyone.
    const QString tone = writeTone(QStringLiteral("晚风 tone.wav"));
    sheet->pickFile = [tone] { return tone; };
    QCoro::waitFor(sheet->uploadTapped());
    EXPECT_EQ(host.snacks.last(), QStringLiteral("本地音乐上传成功，请点击开始播放"));
    EXPECT_TRUE(
        sheet->findChild<QLineEdit*>(QStringLiteral("voiceRoomBgm.url"))->text().contains(QStringLiteral("/media/1/")));
    QCoro::waitFor(sheet->startTapped());
    EXPECT_EQ(host.snacks.last(), QStringLiteral("背景音乐已开始播放"));
    EXPECT_TRUE(bgmIsPlaying(sheet->shown()));
    for (roomtest::Member* m : { &ann, &bob }) {
        ASSERT_TRUE(time.runUntil([m] { return bgmIsPlaying(m->page->_snapshot->bgm); }));
        EXPECT_EQ(bgmDisplayTitle(m->page->_snapshot->bgm), QStringLiteral("晚风 tone.wav"));
    }
    VoiceRoomBgmStatusIcon annIcon(ann.page.get());
    EXPECT_EQ(annIcon.colour(), QColor(0x7C, 0x3A, 0xED)) << "violet while playing";
    // The server's media player opened the file: its length reaches the room.
    ASSERT_TRUE(time.runUntil([&] { return ann.page->_snapshot->bgm.duration.has_value(); }, 1000));
    EXPECT_NEAR(*ann.page->_snapshot->bgm.duration, 1.0, 0.05);

    // A listener's command is refused by the server.
    VoiceRoomBgmControl intruder(ann.page.get());
    EXPECT_FALSE(QCoro::waitFor(intruder.stop()));
    EXPECT_EQ(ann.snacks.last(), QStringLiteral("停止背景音乐失败"));
    EXPECT_TRUE(bgmIsPlaying(bob.page->_snapshot->bgm));

    // Pause reaches the listeners; the sheet's buttons follow.
    sheet->findChild<QPushButton*>(QStringLiteral("voiceRoomBgm.pause"))->click();
    ASSERT_TRUE(time.runUntil([&] { return bgmIsPaused(bob.page->_snapshot->bgm); }));
    ASSERT_TRUE(time.runUntil([&] { return bgmIsPaused(sheet->shown()); }));
    EXPECT_TRUE(sheet->findChild<QPushButton*>(QStringLiteral("voiceRoomBgm.resume"))->isEnabled());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("voiceRoomBgm.status"))->text(), QStringLiteral("已暂停"));
    EXPECT_TRUE(time.runUntil([&] { return annIcon.musicOff(); }));
    EXPECT_EQ(annIcon.colour(), QColor(0xF5, 0x9E, 0x0B)) << "amber while paused";
    testsupport::screenshot(&stage, "voice-room-music");
}

TEST(RoomMusic, StateReadingAndTimes)
{
    struct Title {
        std::optional<QString> title, url;
        const char* expected;
    };
    const Title titles[] = {
        { QStringLiteral("  夜曲 "), QStringLiteral("http://h/a.mp3"), "夜曲" },
        { std::nullopt, QStringLiteral(" http://h/music/%E6%99%9A%E9%A3%8E.mp3 "), "晚风.mp3" },
        { QStringLiteral(" "), QStringLiteral("  "), "背景音乐" },
        { std::nullopt, QStringLiteral("song%20one"), "song one" },
    };
    for (const Title& t : titles) {
        VoiceRoomBgmStatus bgm;
        bgm.title = t.title;
        bgm.url = t.url;
        EXPECT_EQ(bgmDisplayTitle(bgm), QString::fromUtf8(t.expected)) << t.expected;
    }

    const std::pair<double, const char*> times[] = { { 59.5, "01:00" }, { 3600, "01:00:00" }, { 400000, "99:59:59" },
        { -3, "00:00" }, { std::nan(""), "00:00" }, { 61.2, "01:01" } };
    for (const auto& [seconds, expected] : times)
        EXPECT_EQ(formatBgmTime(seconds), QString::fromLatin1(expected)) << seconds;

    // "playing" without active is not playing: no pause, "开始播放", while the chip reads "播放中".
    VoiceRoomBgmStatus stale;
    stale.status = QStringLiteral("playing");
    stale.active = false;
    const BgmButtons buttons = bgmButtons(stale, true, false);
    EXPECT_FALSE(buttons.pause);
    EXPECT_FALSE(buttons.restartLabel);
    EXPECT_TRUE(buttons.start);
    EXPECT_EQ(bgmStatusChip(stale, true), QStringLiteral("播放中"));
    EXPECT_EQ(bgmStatusChip(VoiceRoomBgmStatus {}, false), QStringLiteral("需先开播"));
    EXPECT_FALSE(bgmButtons(VoiceRoomBgmStatus {}, false, false).start);

    VoiceRoomBgmStatus long_;
    long_.currentTime = 500;
    long_.duration = 200;
    EXPECT_EQ(bgmClampedCurrentTime(long_), 200);
}
