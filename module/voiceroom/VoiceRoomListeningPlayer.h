#pragma once
// The listener's player on the room screen: the bar that plays the room's HLS
// stream on the engine's shared playback (VoiceRoomAudioPlayerBar) with its
// face (status icon, title, retry line, "LIVE"), and the slot the screen keeps
// for it. The slot mounts a bar while the room state gives a player key (a
// listener of a live room with an address), replaces it when the key changes
// (a new address or a rebuild), measures the stream's delay once per player,
// and routes the bar's reports and the host's interruption events to the
// room's recovery. The screen places the slot in a 1 x 1 box: the bar only
// plays sound, the header's audio badge shows its state.
//
// Object names: "voiceRoomPlayer.slot", "voiceRoomPlayer.bar",
// "voiceRoomPlayer.title", "voiceRoomPlayer.line" (a button while it retries),
// "voiceRoomPlayer.live".
#include "VoiceRoomAudioPlayerBar.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QPushButton;

namespace voiceroom {

class ClockAnimation;
class VoiceRoomPageState;
class VoiceRoomPlayerRecovery;

// What the bar shows, from its flags.
struct PlayerBarFlags {
    bool exiting = false;
    bool failed = false;
    bool weakNetwork = false;
    bool buffering = false;
    bool playing = false;
    bool quickRecovery = false;
    bool hasUrl = false;
};

struct PlayerBarFace {
    enum class Icon { Failed, WeakNetwork, Spinner, Waveform, Headphones };
    QString titleKey; // a key of the room's texts
    bool titleRed = false;
    QString lineKey;
    bool lineRetries = false; // the second line is the retry link
    bool live = false; // the "LIVE" mark at the end of the row
    Icon icon = Icon::Headphones;
};

PlayerBarFace playerBarFace(const PlayerBarFlags& flags);
// The three waveform bars' heights for the wave value v (0..1).
std::array<double, 3> playerWaveHeights(double v);

class VoiceRoomAudioPlayerBarView : public QWidget {
    Q_OBJECT
public:
    VoiceRoomAudioPlayerBarView(VoiceRoomAudioPlayback* shared, QString url, bool quickRecovery, bool alreadyLive,
        VoiceRoomAudioPlayerBar::StateCallback onStateChanged, QWidget* parent = nullptr);
    ~VoiceRoomAudioPlayerBarView() override;

    VoiceRoomAudioPlayerBar* bar() const { return bar_; }
    PlayerBarFace face() const { return face_; }

private:
    void updateFace();

    QPointer<VoiceRoomAudioPlayback> shared_;
    bool quickRecovery_;
    bool hasUrl_;
    VoiceRoomAudioPlayerBar* bar_ = nullptr;
    PlayerBarFace face_;
    QWidget* icon_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* line_ = nullptr;
    QLabel* live_ = nullptr;
    ClockAnimation* wave_ = nullptr;
};

class VoiceRoomListeningSlot : public QWidget {
    Q_OBJECT
public:
    VoiceRoomListeningSlot(VoiceRoomPageState* state, QWidget* parent = nullptr);

    VoiceRoomAudioPlayerBarView* view() const { return view_; }
    VoiceRoomPlayerRecovery* recovery() const { return recovery_; }

private:
    void refresh();

    QPointer<VoiceRoomPageState> state_;
    VoiceRoomPlayerRecovery* recovery_ = nullptr;
    QPointer<VoiceRoomAudioPlayerBarView> view_;
    std::optional<QString> key_;
    bool refreshing_ = false;
};

} // namespace voiceroom
