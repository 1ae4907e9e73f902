#pragma once
// The gift sheet: who receives, the four section tabs (only the first is
// open), the catalogue as a grid of tiles, the inline error and the send bar
// with the balance, its refresh and the recharge entry. Decisions live in
// VoiceRoomGiftPanelModel; this draws them and forwards taps. Object names:
// "voiceRoomGift.close", "voiceRoomGift.recipient.<uid>", "voiceRoomGift.tab<i>",
// "voiceRoomGift.tile.<gift id>", "voiceRoomGift.send", "voiceRoomGift.combo.<gift id>"
// (the badge "x<count>"), "voiceRoomGift.error",
// "voiceRoomGift.balance", "voiceRoomGift.refresh", "voiceRoomGift.recharge".
#include "VoiceRoomGiftSending.h"
#include "os/Timer.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QGridLayout;
class QScrollArea;

namespace voiceroom {

class VoiceRoomPageState;

class VoiceRoomGiftPanel : public QWidget {
    Q_OBJECT
public:
    // The recipients are taken from the room's snapshot when the panel is
    // made, and again whenever the room changes: someone who left a seat is
    // no longer offered.
    VoiceRoomGiftPanel(VoiceRoomPageState* page, QWidget* parent = nullptr);
    VoiceRoomGiftPanelModel& model() { return *model_; }
    // Opens the coin sheet; set by whoever shows the panel.
    std::function<void()> onRecharge;

private:
    void refresh();
    // The "送给" row's chips, from the model's recipients; hidden with none.
    void showRecipients();
    void followRoom();
    QWidget* makeTile(const VoiceRoomGift& gift);
    QCoro::Task<void> refreshCoins();
    // Repaints the send button and the badges while they move.
    void animate();
    void onFrame();

    QPointer<VoiceRoomPageState> page_;
    VoiceRoomGiftPanelModel* model_;
    QHash<QString, QWidget*> tiles_;
    QHash<QString, QWidget*> badges_; // one combo badge a gift
    Timer frames_;
    QHash<QString, QPushButton*> chips_;
    QWidget* recipientRow_ = nullptr;
    QScrollArea* recipientScroll_ = nullptr;
    QPushButton* send_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* balance_ = nullptr;
    QLabel* priceLine_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* recharge_ = nullptr;
    bool refreshing_ = false;
};

// The page's gift button: nothing without a meeting or a snapshot, a snack
// while the room is not live, otherwise the balance is fetched and the sheet
// opens over `context`'s navigator.
void openVoiceRoomGiftPanel(VoiceRoomPageState* page, QWidget* context);

} // namespace voiceroom
