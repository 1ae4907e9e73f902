#pragma once
// The host's own IM login: a user id or e-mail address with a password, or a
// mainland-China mobile number with an SMS code. The form goes to the IM
// server's REST login; a user it lets in is kept (the remembered login in the
// keychain, the user's keys in the defaults), logged in over the IM
// connection, and the main tabs follow. With a remembered login marked for
// it, the screen logs in by itself behind the launch cover. It also opens
// registration and the password reset, and takes back a new account from the
// registration. Passwords are never logged. Main thread.
// Widgets: "login.passwordForm" ("login.name", "login.password",
// "login.showPassword"), "login.smsForm" ("login.phone", "login.sms",
// "login.getSms"), "login.submit", "login.register", "login.switchType",
// "login.forget", "login.version".
#include "account/GetSMSButton.h"
#include "im/client/LoginInfo2.h"
#include "screens/CommonViewController.h"

#include <memory>

class IMServerConnector;
class LaunchScreenWrapper;
class QLabel;
class QLineEdit;
class QPushButton;
class UserEntity;

class LoginViewController : public CommonViewController, public GetSMSButtonDelegate {
    Q_OBJECT
public:
    explicit LoginViewController(QObject* parent = nullptr);
    ~LoginViewController() override;

    // Makes the application object able to show this screen.
    static void install();

    static LoginInfo2 constructLoginInfo(
        const QString& loginType, const QString& loginName, const QString& loginPsw, const QString& loginPswCrypt);

    QString loginType() const { return loginType_; }
    void loginTypeChangeTo(const QString& type);
    void loginTypeChangeAuto();
    void signIn() { beginLogin(false); }
    void beginLogin(bool automatic);
    void clickShowPassword();
    void doRegister();
    void doForgetPassword();

    QString getSmsBizType() override { return QStringLiteral("0"); }
    QString getPhoneNum() override;
    void focusToInput() override;
    void gotoRegisterPage() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void initGUI();
    void initIMServerConnector();
    void initAutoLogin();
    void initForSMS();
    void doLoginAuthToHTTPServer(const LoginInfo2& info);
    void loginSucess(const std::shared_ptr<UserEntity>& user, const LoginInfo2& sent);
    void hideLaunchCover();
    void showRegisterSucessData(const QVariant& object);

    QString loginType_ = QStringLiteral("0");
    QLabel* ivLoginBg_ = nullptr;
    QWidget* layoutPsw_ = nullptr;
    QLineEdit* loginName_ = nullptr;
    QLineEdit* loginPsw_ = nullptr;
    QPushButton* btnShowPassword_ = nullptr;
    QWidget* layoutSms_ = nullptr;
    QLineEdit* loginPhone_ = nullptr;
    QLineEdit* loginSMS_ = nullptr;
    GetSMSButton* btnGetSMS_ = nullptr;
    QPushButton* btnLogin_ = nullptr;
    QPushButton* btnRegister_ = nullptr;
    QPushButton* btnSwitchLoginType_ = nullptr;
    QLabel* versionView_ = nullptr;
    std::shared_ptr<IMServerConnector> imServerConnector_;
    std::unique_ptr<LaunchScreenWrapper> launchScreenWrapper_;
};
