#pragma once
// The button that asks the IM server to send an SMS code to a mainland-China
// mobile number, then counts 60 seconds down before another may be asked for.
// The owning screen supplies the number and the business type through
// GetSMSButtonDelegate and hears back when the code went out; it cannot stop
// or shorten the count-down: only the button's own timer ends it (on the
// injectable clock, so tests run it in virtual time). Main thread.
#include "os/Timer.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QPushButton>
#include <memory>

class GetSMSButtonDelegate {
public:
    virtual ~GetSMSButtonDelegate() = default;
    // "0" login, "1" registration.
    virtual QString getSmsBizType() = 0;
    virtual QString getPhoneNum() = 0;
    virtual void focusToInput() = 0;
    // Opens registration with the number (the registration screen does nothing here).
    virtual void gotoRegisterPage() = 0;
};

class GetSMSButton : public QPushButton {
    Q_OBJECT
public:
    explicit GetSMSButton(QWidget* parent = nullptr);
    ~GetSMSButton() override;

    // Set once by the owner after loading; alerts show over parentVC.
    void setParentVC(ViewController* parentVC) { parentVC_ = parentVC; }
    // Not owned; the owner outlives its button.
    void setDelegate(GetSMSButtonDelegate* delegate) { delegate_ = delegate; }

    bool isSmsWaiting() const { return smsWaiting_; }
    bool isBizType4Login() const;
    bool isBizType4Register() const;

    void doGetSMS();

private:
    void configureView();
    void refreshForGetStart();
    void refreshForGetTiming(int remaining);
    void refreshForGetEnd();
    void handleReply(bool success, const QString& returnText, const QString& phone, const QString& bizType);
    void updateCountdown();
    void warn(const QString& text);

    QPointer<ViewController> parentVC_;
    GetSMSButtonDelegate* delegate_ = nullptr;
    std::unique_ptr<Timer> countdownTimer_;
    qint64 sendCodeTimeMs_ = 0;
    bool smsWaiting_ = false;
};
