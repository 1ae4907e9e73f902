#include "VoiceRoomSeatTiles.h"

#include "VoiceRoomPageState.h"
#include "shell/AppStrings.h"

#include <algorithm>

namespace voiceroom {
namespace {

QString str(const char* key)
{
    return shell::S().text(QLatin1String(key));
}

VoiceRoomSeat placeholderSeat(const QString& userId, const QString& nickname, const QString& avatar)
{
    VoiceRoomSeat seat;
    seat.seatIndex = 0;
    seat.userId = userId;
    seat.nickname = nickname;
    seat.avatar = avatar;
    seat.role = QStringLiteral("host");
    seat.isMuted = false;
    return seat;
}

SeatTile buildTile(
    int index, const std::optional<VoiceRoomSeat>& real, bool anyHostSeat, bool forceEmpty, const SeatTileInputs& in)
{
    SeatTile tile;
    tile.index = index;
    tile.hostSlot = index == 0;

    std::optional<VoiceRoomSeat> placeholder;
    if (!forceEmpty && tile.hostSlot && !in.isHost && !anyHostSeat && in.isLive && in.hasSnapshot
        && !in.snapshotHostId.isEmpty()) {
        const QString name = in.meetingHostName.trimmed();
        placeholder = placeholderSeat(
            in.snapshotHostId, name.isEmpty() ? str("voiceroomPage.host") : name, in.meetingHostAvatar);
    }
    std::optional<VoiceRoomSeat> own;
    if (!forceEmpty && tile.hostSlot && in.isHost && !in.stopping && (!real || real->userId != in.myId)
        && (in.hostAudioConnecting || in.conferaActive || in.isLive))
        own = placeholderSeat(in.myId, in.myNickname, in.myAvatar);

    if (forceEmpty || (tile.hostSlot && in.isHost && in.stopping))
        tile.seat.reset();
    else if (own)
        tile.seat = own;
    else if (real)
        tile.seat = real;
    else
        tile.seat = placeholder;

    const bool occupied = tile.occupied();
    const QString uid = occupied ? tile.seat->userId : QString();
    tile.isMe = occupied && uid == in.myId;
    tile.hostConnecting = tile.hostSlot && tile.isMe && in.hostAudioConnecting;
    tile.joining = occupied
        && (in.joining.contains(uid) || tile.hostConnecting
            || (tile.isMe && !in.isHost && in.speakerAudioConnecting && !in.conferaActive));

    // A seated user the conference does not list is drawn empty for those in it.
    if (occupied && !tile.isMe && in.conferaActive && !tile.joining && !(tile.hostSlot && in.isLive)
        && !(in.inConference && in.inConference(*tile.seat)))
        return buildTile(index, real, anyHostSeat, true, in);
    if (tile.hostSlot && occupied && !in.conferaActive && !tile.hostConnecting && (tile.isMe || !in.isLive))
        return buildTile(index, real, anyHostSeat, true, in);

    tile.muted
        = occupied && !tile.joining ? (in.mutedByConfera ? in.mutedByConfera(*tile.seat) : tile.seat->isMuted) : true;
    tile.level = occupied && !tile.joining && !tile.muted ? in.levels.value(uid, 0.0) : 0.0;
    const bool pending = in.myRequestStatus == QStringLiteral("pending");
    tile.openForRequest
        = !occupied && !tile.hostSlot && in.isListener && in.roomMode == QLatin1String("open") && in.isLive;
    tile.pendingHere = !occupied && !tile.hostSlot && in.isListener && pending;

    if (occupied && !tile.joining && !tile.isMe && in.isHost)
        tile.tap = SeatTap::HostOptions;
    else if (tile.openForRequest && !in.applyingSeat)
        tile.tap = pending ? SeatTap::CancelApply : SeatTap::Apply;

    const bool hostAway = tile.hostSlot && !in.isHost && !in.hostOnline;
    const bool hostNotIn = tile.hostSlot && !in.isHost && in.isLive && in.hostOnline && !in.hostInMeeting;
    if (occupied && !tile.joining)
        tile.mark = hostAway ? SeatMark::Offline
            : hostNotIn      ? SeatMark::NotInMeeting
            : tile.muted     ? SeatMark::Muted
                             : SeatMark::Microphone;

    if (tile.hostConnecting) {
        tile.name = str("voiceroomPage.seatConnecting");
        tile.tone = SeatTone::Connecting;
    } else if (tile.joining) {
        tile.name = str("voiceroomPage.seatJoining");
        tile.tone = SeatTone::Connecting;
    } else if (hostAway) {
        tile.name = str("voiceroomPage.offline");
        tile.tone = SeatTone::Offline;
    } else if (hostNotIn) {
        tile.name = str("voiceroomPage.notInMeeting");
        tile.tone = SeatTone::NotInMeeting;
    } else if (!occupied) {
        tile.name = tile.hostSlot ? str("voiceroomPage.host") : str("voiceroomPage.seatNumber").arg(index + 1);
        tile.tone = SeatTone::Dim;
    } else {
        tile.name = tile.displayName();
        tile.tone = tile.isMe ? SeatTone::Me : SeatTone::Normal;
    }
    tile.hostLine = occupied && !tile.joining && tile.seat->isHost();

    tile.fill = tile.pendingHere ? SeatFill::Pending : occupied ? SeatFill::Occupied : SeatFill::Empty;
    tile.border = tile.pendingHere ? SeatBorder::Pending
        : tile.isMe                ? SeatBorder::Me
        : tile.hostSlot            ? SeatBorder::HostSlot
        : tile.openForRequest      ? SeatBorder::Open
                                   : SeatBorder::None;
    if (!occupied) {
        if (!tile.hostSlot && in.applyingSeat)
            tile.icon = SeatIcon::Spinner;
        else
            tile.icon = tile.pendingHere ? SeatIcon::Hourglass : tile.hostSlot ? SeatIcon::MicOff : SeatIcon::Plus;
        tile.iconTone = tile.pendingHere ? SeatIconTone::Pink
            : tile.openForRequest        ? SeatIconTone::Open
                                         : SeatIconTone::Dim;
    }
    return tile;
}

} // namespace

QString SeatTile::displayName() const
{
    if (!seat)
        return QString();
    const QString nick = seat->nickname.value_or(QString());
    return nick.isEmpty() ? seat->userId : nick;
}

SeatTileInputs SeatTileInputs::of(const VoiceRoomPageState& s)
{
    SeatTileInputs in;
    in.myId = s._myId();
    in.myNickname = s.nickname();
    in.myAvatar = s.avatar();
    in.hasSnapshot = s._snapshot.has_value();
    in.snapshotHostId = s._snapshot ? s._snapshot->hostId : QString();
    in.meetingHostName = s.meeting().hostName.value_or(QString());
    in.meetingHostAvatar = s.meeting().hostAvatar.value_or(QString());
    in.isHost = s._isHost();
    in.isListener = s._isListener();
    in.isLive = s._isLive();
    in.hostInMeeting = s._hostInMeeting();
    in.hostAudioConnecting = s._isHostAudioConnecting();
    in.stopping = s._stoppingStream;
    in.conferaActive = s._conferenceAudioOn;
    in.speakerAudioConnecting = s._speakerAudioConnecting;
    in.hostOnline = s._hostOnline;
    in.applyingSeat = s._applyingSeat;
    in.roomMode = s._snapshot ? s._snapshot->roomMode : s.meeting().roomMode;
    in.myRequestStatus = s._snapshot ? s._snapshot->myRequestStatus : std::nullopt;
    in.joining = s._joiningUserIds;
    in.levels = s._audioLevels;
    const VoiceRoomPageState* state = &s;
    in.inConference = [state](const VoiceRoomSeat& seat) { return state->_participantInfoForSeat(seat).has_value(); };
    in.mutedByConfera = [state](const VoiceRoomSeat& seat) { return state->_seatMutedByConfera(seat); };
    return in;
}

QList<SeatTile> buildSeatTiles(int seatCount, const QList<VoiceRoomSeat>& seats, const SeatTileInputs& in)
{
    QHash<int, VoiceRoomSeat> byIndex;
    for (const VoiceRoomSeat& seat : seats)
        byIndex.insert(seat.seatIndex, seat);
    const bool anyHostSeat = byIndex.contains(0);
    QList<SeatTile> tiles;
    for (int i = 0; i < std::max(0, seatCount); ++i) {
        const std::optional<VoiceRoomSeat> real
            = byIndex.contains(i) ? std::optional<VoiceRoomSeat>(byIndex.value(i)) : std::nullopt;
        tiles.append(buildTile(i, real, anyHostSeat, false, in));
    }
    return tiles;
}

QString compactNumber(qint64 value)
{
    if (value > 9999)
        return QString::number(double(value) / 10000.0, 'f', 1) + QLatin1Char('w');
    if (value < 1000)
        return QString::number(value);
    const QString digits = QString::number(value);
    return digits.left(digits.size() - 3) + QLatin1Char(',') + digits.right(3);
}

QString roomDurationText(std::optional<qint64> startMs, qint64 nowMs)
{
    if (!startMs || *startMs <= 0)
        return QStringLiteral("00:00");
    const qint64 seconds = std::clamp<qint64>((nowMs - *startMs) / 1000, 0, 8640000);
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return two(seconds / 60) + QLatin1Char(':') + two(seconds % 60);
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
}

QString listenerCountText(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    return QString::number(double(count) / 1000.0, 'f', 1) + QLatin1Char('k');
}

} // namespace voiceroom
