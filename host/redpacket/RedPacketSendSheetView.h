#pragma once
// The overlay a chat opens to send a red packet: a dimmed window with a bottom
// panel for the packet type (groups), the currency (from the product
// account's balances), the receiver (exclusive packets) or the count, the
// amount and the greeting; the send checks, a confirm card, then the creation
// and payment (RedPacketPayment). The paid packet's message text goes to
// completion; the chat posts it. Decisions live in RedPacketSendRules.
//
// Object names: "redPacketSendSheet", "redPacketSend.background", ".close",
// ".title", ".type1" to ".type3", ".currency<N>" (N from 0), ".currencyLoading",
// ".currencyLabel", ".memberRow", ".memberLabel", ".memberAvatar", ".count", ".amountTitle",
// ".amount", ".message", ".total", ".hint", ".send", ".confirm",
// ".confirmType", ".confirmCount", ".confirmGreeting", ".confirmAmount",
// ".confirmCancel", ".confirmSend", ".currencyFailed" (a LoadFailedView in the
// strip's place). Messages are Toasts over the sheet.
// Main thread; the window owns the sheet.
#include "redpacket/RedPacketOverlay.h"
#include "redpacket/RedPacketSendRules.h"

#include <QPointer>
#include <functional>

class LoadFailedView;
class QAbstractAnimation;
class QLabel;
class QLineEdit;
class QHBoxLayout;
class QPushButton;
class RedPacketPayment;
class RedPacketMemberPicker;
namespace net {
class AccessManager;
}

class RedPacketSendSheetView : public RedPacketOverlay {
    Q_OBJECT
public:
    static RedPacketSendSheetView* sheetForSingleChatWithToId(const QString& toId);
    static RedPacketSendSheetView* sheetForGroupChatWithGroupId(const QString& groupId, int memberCount);

    // Called once with the message text when the payment is confirmed, before dismiss.
    std::function<void(const QString& json)> completion;

    // Adds the sheet over the key window (the window given in tests) and fades
    // it in (0.3 s, easing out), the panel resting on the bottom edge.
    void show(QWidget* window = nullptr);
    // Fades the sheet out (0.25 s) with the panel sliding below the bottom
    // edge, then removes it. A packet already under way is still followed
    // by its payment, which hands it to completion once paid.
    void dismiss() override;

    // The panel follows the on-screen keyboard: its bottom on the keyboard's
    // top (a global frame; empty when the keyboard hides), never above the
    // window's top; back on the bottom edge when the keyboard hides.
    void keyboardFrameChanged(const QRectF& keyboardFrameGlobal);
    // The panel's top over a keyboard whose top is `keyboardTop` (window
    // coordinates), or on the bottom edge without one (keyboardTop < 0).
    static int panelTop(int windowHeight, int panelHeight, int keyboardTop);

    const RedPacketSendRules& rules() const { return rules_; }
    RedPacketPayment* payment() const;
    // The member row's choice (from the picker).
    void chooseExclusiveMember(const QString& uid, const QString& displayName, const QString& avatarFileName = {});

private:
    RedPacketSendSheetView(RedPacketSendRules::ChatType chatType, const QString& toId, int memberCount);
    void setupUI();
    void fetchWalletCurrencies();
    // The strip, or in its place the failed load with its retry.
    void showCurrencyFailure(bool failed);
    void populateCurrencyButtons();
    void updateUIForPacketType();
    void updateTypeButtons();
    void updateCurrencyButtons();
    void updateAmountDisplay();
    void sendButtonTapped();
    void showConfirmDialog(const RedPacketSendRules::Confirmed& confirmed);
    void dismissConfirmDialog();
    void confirmSendRedPacket();
    void updateSendButton();
    void showToast(const QString& text);
    void selectExclusiveMember();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void placePanel();
    void inputPanelChanged();

    RedPacketSendRules rules_;
    int keyboardTop_ = -1; // window coordinates; -1 while no keyboard shows
    bool dismissing_ = false;
    // A balance that could not be read offers nothing to pay from.
    bool currenciesFailed_ = false;
    QPointer<QAbstractAnimation> fadeIn_;
    QPointer<RedPacketPayment> payment_;
    RedPacketSendRules::Confirmed pendingConfirm_;
    QWidget* panel_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* typeRow_ = nullptr;
    QList<QPushButton*> typeButtons_;
    QWidget* currencyScroll_ = nullptr;
    LoadFailedView* currencyFailed_ = nullptr;
    QWidget* currencyStrip_ = nullptr;
    QHBoxLayout* currencyLayout_ = nullptr;
    QList<QPushButton*> currencyButtons_;
    QLabel* currencyLabel_ = nullptr;
    QWidget* memberRow_ = nullptr;
    QLabel* memberLabel_ = nullptr;
    QLabel* memberAvatar_ = nullptr;
    QWidget* countRow_ = nullptr;
    QLineEdit* countField_ = nullptr;
    QLabel* amountTitle_ = nullptr;
    QLineEdit* amountField_ = nullptr;
    QLineEdit* messageField_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* send_ = nullptr;
    QPointer<QWidget> confirm_;
    QPointer<RedPacketMemberPicker> picker_;
    net::AccessManager* network_ = nullptr;
};
