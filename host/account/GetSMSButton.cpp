#include "account/GetSMSButton.h"

#include "account/AccountRules.h"
#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Clock.h"
#include "ui/HostPalette.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"

namespace {
QString uiText(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}
} // namespace

GetSMSButton::GetSMSButton(QWidget* parent)
    : QPushButton(parent)
{
    configureView();
}

GetSMSButton::~GetSMSButton()
{
    if (countdownTimer_)
        countdownTimer_->stop();
}

void GetSMSButton::configureView()
{
    smsWaiting_ = false;
    setText(uiText("sms_get_code"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(34);
    setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPushButton { border: 1px solid @coolGrey96E; border-radius: 17px; padding: 0 12px; color: @blue58B; "
        "font-size: 14px; background: @white; } QPushButton:disabled { color: @coolGrey57; }")));
    connect(this, &QPushButton::clicked, this, &GetSMSButton::doGetSMS);
}

bool GetSMSButton::isBizType4Login() const
{
    return delegate_ && delegate_->getSmsBizType() == QLatin1String("0");
}

bool GetSMSButton::isBizType4Register() const
{
    return delegate_ && delegate_->getSmsBizType() == QLatin1String("1");
}

void GetSMSButton::warn(const QString& message)
{
    BasicTool::showAlertWarn(message, parentVC_);
}

void GetSMSButton::refreshForGetStart()
{
    smsWaiting_ = true;
    setText(uiText("sms_sending"));
    setEnabled(false);
}

void GetSMSButton::refreshForGetTiming(int remaining)
{
    setText(SmsCodeRules::countdownTitle(remaining));
}

void GetSMSButton::refreshForGetEnd()
{
    smsWaiting_ = false;
    setText(uiText("sms_get_code"));
    setEnabled(true);
}

void GetSMSButton::doGetSMS()
{
    BasicTool::hideSoftInputMethod();
    const QString phone = delegate_ ? delegate_->getPhoneNum() : QString();
    const QString bizType = delegate_ ? delegate_->getSmsBizType() : QString();
    if (const QString refusal = SmsCodeRules::checkRequest(smsWaiting_, bizType, phone); !refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    refreshForGetStart();
    QPointer<GetSMSButton> weak(this);
    HttpRestHelper::sharedInstance().submitGetSMS(
        phone, bizType,
        [weak, phone, bizType](bool success, const QString& returnText, RestOutcome outcome) {
            if (!weak)
                return;
            // A transport failure was told by the endpoint's own alert.
            if (outcome == RestOutcome::Transport)
                weak->refreshForGetEnd();
            else
                weak->handleReply(success, returnText, phone, bizType);
        },
        parentVC_ ? parentVC_->view() : nullptr, true,
        [weak](const QString&) {
            if (weak)
                weak->refreshForGetEnd();
        });
}

void GetSMSButton::handleReply(bool success, const QString& returnText, const QString& phone, const QString& bizType)
{
    const SmsCodeRules::Reply reply = SmsCodeRules::readReply(success, returnText, bizType, phone);
    if (!reply.counting) {
        refreshForGetEnd();
        if (!reply.alert.isEmpty())
            warn(reply.alert);
        if (reply.offerRegister && parentVC_) {
            QPointer<GetSMSButton> weak(this);
            BasicTool::areYouSureAlert(
                uiText("sms_confirm_title"), uiText("sms_not_registered").arg(phone), uiText("general_ok"),
                uiText("general_cancel"), parentVC_,
                [weak] {
                    if (weak && weak->delegate_)
                        weak->delegate_->gotoRegisterPage();
                },
                {}, AlertAction::Style::Default, AlertAction::Style::Cancel);
        }
        return;
    }
    if (parentVC_)
        BasicTool::showUserDefintToast(uiText("sms_sent"), parentVC_->view());
    sendCodeTimeMs_ = Clock::current().nowMs();
    if (!countdownTimer_) {
        countdownTimer_ = std::make_unique<Timer>();
        countdownTimer_->setCallback([weak = QPointer<GetSMSButton>(this)] {
            if (weak)
                weak->updateCountdown();
        });
    }
    countdownTimer_->start(1000, true);
    updateCountdown();
    if (delegate_)
        delegate_->focusToInput();
}

void GetSMSButton::updateCountdown()
{
    const int remaining = SmsCodeRules::remainingSeconds(sendCodeTimeMs_, Clock::current().nowMs());
    if (remaining > 0) {
        refreshForGetTiming(remaining);
        return;
    }
    countdownTimer_->stop();
    refreshForGetEnd();
}
