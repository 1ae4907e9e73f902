#pragma once
// Creates a new IM account: mobile number with its SMS code (the SMS variant;
// the other asks for the password twice instead), nickname, e-mail, password,
// sex and the agreement box. The form is checked before it is sent; on
// success a panel shows the new account, and its button hands the account
// back to the login screen (in-process only; the password is never logged).
// An important notice is shown each time the screen opens. Main thread.
// Widgets: "register.phone", "register.sms", "register.getSms",
// "register.nickname", "register.mail", "register.password",
// "register.confirmPassword", "register.man", "register.woman",
// "register.hasRead", "register.terms", "register.submit",
// "register.successPanel" ("register.successId", "register.successMail",
// "register.successPhone", "register.startNow").
#include "account/GetSMSButton.h"
#include "im/client/UserRegisterDTO.h"
#include "screens/CommonViewController.h"

class QLabel;
class QLineEdit;
class QPushButton;

class RegisterViewController : public CommonViewController, public GetSMSButtonDelegate {
    Q_OBJECT
public:
    RegisterViewController(bool needSMS, const QString& phone, const QString& sms, QObject* parent = nullptr);

    const UserRegisterDTO& registerData() const { return registerData_; }

    void clickSexCondition(QPushButton* button);
    void clickHasReadTerms();
    void clickReadTerms();
    void clickSubmit();
    void clickStartNow();

    QString getSmsBizType() override { return QStringLiteral("1"); }
    QString getPhoneNum() override;
    void focusToInput() override;
    void gotoRegisterPage() override { }

protected:
    void viewDidLoad() override;

private:
    QWidget* initForm();
    void initForSMS();
    void showRegisterTips();
    void showRegisterSucessHint(const UserRegisterDTO& dto);

    bool needSMS4Init_;
    QString phone4Init_;
    QString sms4Init_;
    UserRegisterDTO registerData_;
    QPushButton* currentSex_ = nullptr;

    QWidget* layoutPhoneAndSMS_ = nullptr;
    QLineEdit* txtPhone_ = nullptr;
    QLineEdit* txtSms_ = nullptr;
    GetSMSButton* btnGetSMS_ = nullptr;
    QLineEdit* txtNickname_ = nullptr;
    QLineEdit* txtMail_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QLineEdit* txtConfrimPassword_ = nullptr;
    QPushButton* btnSexMan_ = nullptr;
    QPushButton* btnSexWoman_ = nullptr;
    QPushButton* btnHasRead_ = nullptr;
    QPushButton* btnSubmit_ = nullptr;
    QWidget* layoutRgisterSucessContent_ = nullptr;
    QLabel* viewID_afterRegisterSucess_ = nullptr;
    QLabel* viewMail_afterRegisterSucess_ = nullptr;
    QLabel* viewPhone_afterRegisterSucess_ = nullptr;
};
