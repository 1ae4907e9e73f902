#pragma once
// The voice-room screen: the header (title, listener chip, status chip,
// minimise and exit), the seat grid, the host's request panel, the bottom bar
// of each role and the card listeners see after the host stopped the live.
// Everything is drawn from the room's state (VoiceRoomPageState) on each of
// its changes; the room's other panels plug in through VoiceRoomPageHooks.
// Back never pops the screen: it hands the room to the host's floating window.
#include "VoiceRoomPageHooks.h"
#include "VoiceRoomPageState.h"
#include "meeting/api/MeetingInfo.h"
#include "os/Timer.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace voiceroom {

class VoiceRoomHeader;
class VoiceRoomBottomBar;
class VoiceRoomSeatGrid;
class VoiceRoomHostRequests;

class VoiceRoomPage : public QWidget {
    Q_OBJECT
public:
    struct Args {
        MeetingInfo meeting;
        QString userId;
        QString nickname;
        QString avatar;
        QString apiBaseUrl; // empty: the configured one
        QString authToken;
    };

    // native and audience stay owned by the caller and outlive the page.
    VoiceRoomPage(Args args, std::shared_ptr<VoiceRoomNative> native, VoiceRoomAudience* audience = nullptr,
        VoiceRoomPageHooks hooks = defaultVoiceRoomPageHooks(), QWidget* parent = nullptr);
    ~VoiceRoomPage() override;

    VoiceRoomPageState& state() { return *state_; }
    const VoiceRoomPageHooks& hooks() const { return hooks_; }
    const MeetingInfo& meeting() const { return args_.meeting; }
    QString userId() const { return args_.userId; }
    QString nickname() const { return args_.nickname; }
    QString avatar() const { return args_.avatar; }

    // A floating message at the bottom of the room for 2 s.
    void showSnack(const QString& text);
    QString lastSnack() const { return lastSnack_; }

    // The host's action sheet and the guest sheet of a seat.
    void showHostMoreSheet();
    void showHostSeatOptions(const VoiceRoomSeat& seat);

    // Redraws every element from the state.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void placeLayers();
    void rebuildHostSheet();
    QCoro::Task<void> openGuestSheet(VoiceRoomSeat seat);

    Args args_;
    std::shared_ptr<VoiceRoomNative> native_;
    VoiceRoomPageHooks hooks_;
    VoiceRoomPageState* state_ = nullptr;

    QWidget* background_ = nullptr;
    QWidget* frame_ = nullptr;
    VoiceRoomHeader* header_ = nullptr;
    QWidget* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* loading_ = nullptr;
    QWidget* loadFailed_ = nullptr;
    VoiceRoomSeatGrid* seats_ = nullptr;
    VoiceRoomHostRequests* requests_ = nullptr;
    VoiceRoomBottomBar* bottomBar_ = nullptr;
    QWidget* stoppedCard_ = nullptr;
    QList<QPointer<QWidget>> overlays_; // chat, notices, player, composer, gifts
    QLabel* snack_ = nullptr;
    Timer snackTimer_;
    QString lastSnack_;
    QPointer<QWidget> hostSheet_;
};

} // namespace voiceroom
