#pragma once
// The full-page send flow of a one-to-one red packet in USDT: the amount
// (digits and one point, at most two decimals), its display, the greeting,
// the checks (200 at most per packet), the creation with the amount as typed
// and the payment wait (a check at once, then every 2 s, 120 at most),
// during which a HUD covers the page. completion gets (true, the message
// content, empty) 1.5 s after the success HUD, then the page closes.
//
// Object names: "redPacketPage.amount", ".display", ".message", ".send".
// Alerts are AlertControllers titled "提示". Main thread.
#include "ui/ViewController.h"

#include <QValidator>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class RedPacketPayment;

// Digits and one point with at most two decimals; nothing else can be typed.
class RedPacketAmountValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

class RedPacketSendViewController : public ViewController {
    Q_OBJECT
public:
    static RedPacketSendViewController* viewControllerWithToId(const QString& toId, int chatType);

    std::function<void(bool success, const QString& json, const QString& extra)> completion;
    RedPacketPayment* payment() const { return payment_; }

    // The checks of the send button in order; empty when they pass.
    static QString checkAmount(const QString& amount);

protected:
    void viewDidLoad() override;

private:
    RedPacketSendViewController(const QString& toId, int chatType);
    void sendButtonTapped();
    void showAlert(const QString& message);
    void amountChanged();

    QString toId_;
    int chatType_;
    RedPacketPayment* payment_;
    QLineEdit* amount_ = nullptr;
    QLabel* display_ = nullptr;
    QLineEdit* message_ = nullptr;
    QPushButton* send_ = nullptr;
};
