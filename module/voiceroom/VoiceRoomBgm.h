#pragma once
// Background music of a room, without widgets: what the music state means
// (playing, paused, its title and position), how times are written, and the
// host's commands to the meeting server, one at a time. The server plays the
// music into the room and decides who may command it; every member sees its
// state through the room snapshot, which is reloaded after each command.
#include "meeting/api/MeetingInfo.h"
#include "meeting/api/VoiceRoomRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace voiceroom {

class VoiceRoomPageState;

bool bgmIsPlaying(const VoiceRoomBgmStatus& bgm);
bool bgmIsPaused(const VoiceRoomBgmStatus& bgm);
bool bgmHasSource(const VoiceRoomBgmStatus& bgm);
// The title, else the address's last path segment, percent-decoded.
QString bgmDisplayTitle(const VoiceRoomBgmStatus& bgm);
double bgmClampedCurrentTime(const VoiceRoomBgmStatus& bgm);
// MM:SS under an hour, HH:MM:SS from then on, at most 99:59:59.
QString formatBgmTime(double seconds);
// The sheet's status chip.
QString bgmStatusChip(const VoiceRoomBgmStatus& bgm, bool isLive);

// Which of the sheet's four buttons take a tap.
struct BgmButtons {
    bool start = false, pause = false, resume = false, stop = false;
    bool restartLabel = false; // "重新播放" instead of "开始播放"
};
BgmButtons bgmButtons(const VoiceRoomBgmStatus& bgm, bool isLive, bool busy);

// The host's commands, run one at a time for the page; a command while one
// runs is dropped. Messages go out through the page's message().
class VoiceRoomBgmControl : public QObject {
    Q_OBJECT
public:
    explicit VoiceRoomBgmControl(VoiceRoomPageState* page, QObject* parent = nullptr);
    bool busy() const { return busy_; }
    // The room's current music state, or the idle default.
    VoiceRoomBgmStatus current() const;
    bool isLive() const;

    QCoro::Task<std::optional<VoiceRoomBgmStatus>> start(QString url, std::optional<QString> title, double volume);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> pause();
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> resume();
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> stop();
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> setVolume(double volume);
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> seek(double seconds);
    // The server's state now, without a message or a reload.
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> refresh();
    // Uploads a picked local file (empty path: nothing picked).
    QCoro::Task<std::optional<MeetingUploadedMedia>> uploadLocal(QString path);
    // A floating message on the room's screen.
    void tell(const QString& text);

private:
    using Action = std::function<QCoro::Task<std::optional<VoiceRoomBgmStatus>>()>;
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> run(Action action, QString failure, QString success);

    QPointer<VoiceRoomPageState> page_;
    bool busy_ = false;
};

} // namespace voiceroom
