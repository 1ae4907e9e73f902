#pragma once
// What each tile of the seat grid shows and does, decided from the room's
// state without widgets: who sits there (with the host's placeholders), the
// joining, muted and speaking states, the corner mark, the name line, the
// circle's look and what a tap does for the viewer. Also the small texts of
// the grid's title row and the header: compact numbers, the room clock and
// the listener count.
#include "meeting/api/VoiceRoomRecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>

namespace voiceroom {

class VoiceRoomPageState;

struct SeatTileInputs {
    QString myId;
    QString myNickname;
    QString myAvatar;
    bool hasSnapshot = false;
    QString snapshotHostId;
    QString meetingHostName;
    QString meetingHostAvatar;
    bool isHost = false;
    bool isListener = true;
    bool isLive = false;
    bool hostInMeeting = false;
    bool hostAudioConnecting = false;
    bool stopping = false;
    bool conferaActive = false;
    bool speakerAudioConnecting = false;
    bool hostOnline = true;
    bool applyingSeat = false;
    QString roomMode = QStringLiteral("open");
    std::optional<QString> myRequestStatus;
    QSet<QString> joining;
    QHash<QString, double> levels;
    // The conference lists a participant for the seat.
    std::function<bool(const VoiceRoomSeat&)> inConference;
    // The seat's microphone is off as the conference reports it.
    std::function<bool(const VoiceRoomSeat&)> mutedByConfera;

    static SeatTileInputs of(const VoiceRoomPageState& state);
};

enum class SeatTap { None, HostOptions, Apply, CancelApply };
enum class SeatMark { None, Offline, NotInMeeting, Muted, Microphone };
enum class SeatTone { Connecting, Offline, NotInMeeting, Dim, Me, Normal };
enum class SeatFill { Pending, Occupied, Empty };
enum class SeatBorder { None, Pending, Me, HostSlot, Open };
enum class SeatIcon { None, Spinner, Hourglass, MicOff, Plus };
enum class SeatIconTone { Pink, Open, Dim };

struct SeatTile {
    int index = 0;
    bool hostSlot = false;
    std::optional<VoiceRoomSeat> seat; // the seat drawn; none for an empty tile
    bool isMe = false;
    bool joining = false;
    bool hostConnecting = false;
    bool muted = true;
    double level = 0;
    bool openForRequest = false;
    bool pendingHere = false;
    SeatTap tap = SeatTap::None;
    SeatMark mark = SeatMark::None;
    QString name;
    SeatTone tone = SeatTone::Dim;
    bool hostLine = false; // the gold "host" line under the name
    SeatFill fill = SeatFill::Empty;
    SeatBorder border = SeatBorder::None;
    SeatIcon icon = SeatIcon::None;
    SeatIconTone iconTone = SeatIconTone::Dim;

    bool occupied() const { return seat.has_value(); }
    // The letter for a missing avatar.
    QString displayName() const;
};

// The tiles of a grid of seatCount seats, matched to the seats by index.
QList<SeatTile> buildSeatTiles(int seatCount, const QList<VoiceRoomSeat>& seats, const SeatTileInputs& in);

// 999, 1,000 ... 9,999, then 1.0w for ten thousand and up.
QString compactNumber(qint64 value);
// mm:ss under an hour, then h:mm:ss; "00:00" without a start; at most 100 days.
QString roomDurationText(std::optional<qint64> startMs, qint64 nowMs);
// Below 1000 as is, else thousands with one decimal and "k".
QString listenerCountText(qint64 count);

} // namespace voiceroom
