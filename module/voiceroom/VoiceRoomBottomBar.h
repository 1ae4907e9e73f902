#pragma once
// The room's bottom bar, by role: the microphone (host and guests), "more"
// (host), the audio-connecting indicator and "leave seat" (guests), the
// "cancel request" chip (a listener whose request waits), the chat field
// (a button: typing happens in the composer) and the gift button.
#include <QWidget>

class QPushButton;
class QLabel;

namespace voiceroom {

class RoomIconButton;
class VoiceRoomPageState;

class VoiceRoomBottomBar : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomBottomBar(QWidget* parent = nullptr);
    void refresh(const VoiceRoomPageState& state);

signals:
    void micTapped();
    void moreTapped();
    void leaveSeatTapped();
    void cancelApplyTapped();
    void chatTapped();
    void giftTapped();

private:
    RoomIconButton* mic_;
    RoomIconButton* more_;
    RoomIconButton* connecting_;
    RoomIconButton* leave_;
    QPushButton* cancelApply_;
    QPushButton* chat_;
    QPushButton* gift_;
};

} // namespace voiceroom
