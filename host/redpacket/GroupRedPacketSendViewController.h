#pragma once
// The full-page send flow of a group red packet in USDT: the type (lucky,
// normal, exclusive), the receiver of an exclusive packet (a uid typed into a
// prompt) or the count, the amount and greeting, the total and hint, the
// group checks, the creation and the payment wait of the send sheet. The
// message content carries "trade_no" and "group_id" and never "exclusive_uid";
// completion gets it, then the page closes. Messages are self-closing toasts.
//
// Object names: "redPacketGroup.type2", ".type1", ".type3", ".member",
// ".count", ".amountTitle", ".amount", ".message", ".total", ".hint", ".send".
// Main thread.
#include "redpacket/RedPacketSendRules.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class RedPacketPayment;

class GroupRedPacketSendViewController : public ViewController {
    Q_OBJECT
public:
    GroupRedPacketSendViewController();

    // Set by the presenter before the page shows.
    void setGroupId(const QString& groupId);
    void setMemberCount(int memberCount);
    std::function<void(const QString& json)> completion;

    const RedPacketSendRules& rules() const { return *rules_; }
    RedPacketPayment* payment() const { return payment_; }
    // The receiver prompt's answer ("确定" with the text typed).
    void chooseReceiver(const QString& uid);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void updateUIForType();
    void updateAmountDisplay();
    void selectExclusiveMember();
    void sendButtonTapped();
    void showToast(const QString& message);

    std::unique_ptr<RedPacketSendRules> rules_;
    RedPacketPayment* payment_;
    QList<QPushButton*> typeButtons_;
    QPushButton* member_ = nullptr;
    QWidget* countRow_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLabel* amountTitle_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLineEdit* message_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* send_ = nullptr;
};
