// The seat grid's decisions, without widgets.
#include "voiceroom/VoiceRoomSeatTiles.h"

#include <gtest/gtest.h>

using namespace voiceroom;

namespace {

VoiceRoomSeat seat(int index, const QString& userId, const QString& role = QStringLiteral("speaker"))
{
    VoiceRoomSeat s;
    s.seatIndex = index;
    s.userId = userId;
    s.nickname = userId;
    s.role = role;
    return s;
}

SeatTileInputs listenerOfLiveRoom()
{
    SeatTileInputs in;
    in.myId = QStringLiteral("me");
    in.myNickname = QStringLiteral("me");
    in.hasSnapshot = true;
    in.snapshotHostId = QStringLiteral("host");
    in.meetingHostName = QStringLiteral("  ");
    in.isLive = true;
    return in;
}

QStringList names(const QList<SeatTile>& tiles)
{
    QStringList n;
    for (const SeatTile& t : tiles)
        n.append(t.name);
    return n;
}

} // namespace

TEST(VoiceRoomSeatTiles, MatchesSeatsByIndexAndNamesTheEmptyOnes)
{
    SeatTileInputs in = listenerOfLiveRoom();
    in.hostInMeeting = true;
    const QList<SeatTile> tiles = buildSeatTiles(
        8, { seat(0, QStringLiteral("host"), QStringLiteral("host")), seat(3, QStringLiteral("guest")) }, in);
    EXPECT_EQ(names(tiles),
        (QStringList { QStringLiteral("host"), QStringLiteral("2号麦"), QStringLiteral("3号麦"),
            QStringLiteral("guest"), QStringLiteral("5号麦"), QStringLiteral("6号麦"), QStringLiteral("7号麦"),
            QStringLiteral("8号麦") }));
    EXPECT_TRUE(tiles[0].hostLine);
    EXPECT_FALSE(tiles[3].hostLine);
    // A listener of a live open room asks for an empty seat; the host slot is not one.
    EXPECT_EQ(tiles[1].tap, SeatTap::Apply);
    EXPECT_EQ(tiles[1].icon, SeatIcon::Plus);
    EXPECT_EQ(tiles[1].iconTone, SeatIconTone::Open);
    EXPECT_EQ(tiles[0].tap, SeatTap::None);
    EXPECT_EQ(tiles[3].tap, SeatTap::None);

    // Pending: every empty guest seat shows the hourglass and withdraws.
    in.myRequestStatus = QStringLiteral("pending");
    const SeatTile pending = buildSeatTiles(8, {}, in).at(5);
    EXPECT_EQ(pending.tap, SeatTap::CancelApply);
    EXPECT_EQ(pending.icon, SeatIcon::Hourglass);
    EXPECT_EQ(pending.fill, SeatFill::Pending);

    // Not live, or not an open room: the seats are inert and dim.
    for (auto change : { +[](SeatTileInputs& i) { i.isLive = false; },
             +[](SeatTileInputs& i) { i.roomMode = QStringLiteral("locked"); } }) {
        SeatTileInputs closed = listenerOfLiveRoom();
        change(closed);
        const SeatTile t = buildSeatTiles(8, {}, closed).at(2);
        EXPECT_EQ(t.tap, SeatTap::None);
        EXPECT_EQ(t.iconTone, SeatIconTone::Dim);
    }
    // While a request is being sent the empty seats spin and do nothing.
    in.myRequestStatus.reset();
    in.applyingSeat = true;
    EXPECT_EQ(buildSeatTiles(8, {}, in).at(1).icon, SeatIcon::Spinner);
    EXPECT_EQ(buildSeatTiles(8, {}, in).at(1).tap, SeatTap::None);
}

TEST(VoiceRoomSeatTiles, HostSlotForTheAudienceAndForTheHost)
{
    struct Case {
        const char* what;
        bool hostOnline;
        bool hostInMeeting;
        QList<VoiceRoomSeat> seats;
        QString name;
        SeatMark mark;
    };
    const QList<Case> cases {
        { "no host seat, host online", true, false, {}, QStringLiteral("未入会"), SeatMark::NotInMeeting },
        { "no host seat, host away", false, false, {}, QStringLiteral("离线"), SeatMark::Offline },
        { "host seated but away", false, true, { seat(0, QStringLiteral("host"), QStringLiteral("host")) },
            QStringLiteral("离线"), SeatMark::Offline },
        { "host seated", true, true, { seat(0, QStringLiteral("host"), QStringLiteral("host")) },
            QStringLiteral("host"), SeatMark::Microphone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeatTileInputs in = listenerOfLiveRoom();
        in.hostOnline = c.hostOnline;
        in.hostInMeeting = c.hostInMeeting;
        in.mutedByConfera = [](const VoiceRoomSeat& s) { return s.isMuted; };
        const SeatTile t = buildSeatTiles(8, c.seats, in).at(0);
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.mark, c.mark);
        ASSERT_TRUE(t.occupied());
        EXPECT_TRUE(t.hostLine);
        EXPECT_EQ(t.displayName(), c.seats.isEmpty() ? QStringLiteral("主持人") : QStringLiteral("host"))
            << "a blank host name falls back for the letter";
    }

    // The host before starting sees an empty slot; while connecting, its own joining tile.
    SeatTileInputs host;
    host.myId = QStringLiteral("host");
    host.myNickname = QStringLiteral("Hostess");
    host.isHost = true;
    host.isListener = false;
    host.hasSnapshot = true;
    host.snapshotHostId = QStringLiteral("host");
    SeatTile idle = buildSeatTiles(8, { seat(0, QStringLiteral("host"), QStringLiteral("host")) }, host).at(0);
    EXPECT_FALSE(idle.occupied());
    EXPECT_EQ(idle.name, QStringLiteral("主持人"));
    EXPECT_EQ(idle.icon, SeatIcon::MicOff);
    host.hostAudioConnecting = true;
    SeatTile connecting = buildSeatTiles(8, {}, host).at(0);
    EXPECT_TRUE(connecting.joining);
    EXPECT_EQ(connecting.name, QStringLiteral("连接中..."));
    EXPECT_EQ(connecting.seat->nickname, QStringLiteral("Hostess"));
    host.stopping = true;
    EXPECT_FALSE(buildSeatTiles(8, {}, host).at(0).occupied()) << "the slot empties while the host stops";
}

TEST(VoiceRoomSeatTiles, ConferenceStateDecidesJoiningGhostsMutesAndLevels)
{
    SeatTileInputs host;
    host.myId = QStringLiteral("host");
    host.isHost = true;
    host.isListener = false;
    host.isLive = true;
    host.conferaActive = true;
    host.hasSnapshot = true;
    host.snapshotHostId = QStringLiteral("host");
    host.joining = { QStringLiteral("ann") };
    host.levels = { { QStringLiteral("cat"), 0.5 }, { QStringLiteral("dan"), 0.9 } };
    host.inConference = [](const VoiceRoomSeat& s) { return s.userId != QStringLiteral("ghost"); };
    host.mutedByConfera = [](const VoiceRoomSeat& s) { return s.userId == QStringLiteral("dan"); };
    const QList<SeatTile> tiles = buildSeatTiles(8,
        { seat(0, QStringLiteral("host"), QStringLiteral("host")), seat(1, QStringLiteral("ann")),
            seat(2, QStringLiteral("ghost")), seat(3, QStringLiteral("cat")), seat(4, QStringLiteral("dan")) },
        host);
    EXPECT_TRUE(tiles[1].joining);
    EXPECT_EQ(tiles[1].name, QStringLiteral("上麦中..."));
    EXPECT_EQ(tiles[1].tap, SeatTap::None) << "a joining guest has no sheet yet";
    EXPECT_EQ(tiles[1].mark, SeatMark::None);
    EXPECT_FALSE(tiles[2].occupied()) << "a seated user the conference does not list shows as empty";
    EXPECT_EQ(tiles[2].name, QStringLiteral("3号麦"));
    EXPECT_EQ(tiles[3].level, 0.5);
    EXPECT_EQ(tiles[3].mark, SeatMark::Microphone);
    EXPECT_EQ(tiles[3].tap, SeatTap::HostOptions);
    EXPECT_EQ(tiles[4].level, 0.0) << "a muted guest shows no level";
    EXPECT_EQ(tiles[4].mark, SeatMark::Muted);
    EXPECT_EQ(tiles[0].border, SeatBorder::Me);
    EXPECT_EQ(tiles[0].tap, SeatTap::None);
}

TEST(VoiceRoomSeatTiles, NumbersClockAndListenerCount)
{
    const QList<std::pair<qint64, QString>> compact { { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 1234, "1,234" },
        { 9999, "9,999" }, { 10000, "1.0w" }, { 12345, "1.2w" }, { 100000, "10.0w" } };
    for (const auto& [value, text] : compact)
        EXPECT_EQ(compactNumber(value), text) << value;
    const qint64 start = 1'700'000'000'000;
    const QList<std::tuple<std::optional<qint64>, qint64, QString>> clock { { std::nullopt, start, "00:00" },
        { 0, start, "00:00" }, { start, start + 59'999, "00:59" }, { start, start + 425'000, "07:05" },
        { start, start + 3'600'000, "01:00:00" }, { start, start + 3'723'000, "01:02:03" },
        { start, start - 5'000, "00:00" }, { start, start + 200LL * 86'400'000, "2400:00:00" } };
    for (const auto& [from, now, text] : clock)
        EXPECT_EQ(roomDurationText(from, now), text) << now;
    const QList<std::pair<qint64, QString>> listeners { { 999, "999" }, { 1000, "1.0k" }, { 1234, "1.2k" } };
    for (const auto& [count, text] : listeners)
        EXPECT_EQ(listenerCountText(count), text) << count;
}
