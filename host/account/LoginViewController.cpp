#include "account/LoginViewController.h"

#include "account/AccountRules.h"
#include "account/AccountWidgets.h"
#include "app/AppDelegate.h"
#include "im/base/BasicTool.h"
#include "im/base/LoginInfoToSave.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/IMServerConnector.h"
#include "im/client/UserRegisterDTO.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Config.h"
#include "os/Log.h"
#include "screens/LaunchScreenWrapper.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

using accountui::text;

namespace {
const QString kTag = QStringLiteral("【LoginViewController】");
}

LoginViewController::LoginViewController(QObject* parent)
    : CommonViewController(parent)
{
    setObjectName(QStringLiteral("login"));
}

LoginViewController::~LoginViewController()
{
    NotificationCenterFactory::registerSucessBack_REMOVE(this);
}

void LoginViewController::install()
{
    AppDelegate::setNativeLoginMaker([] { return new LoginViewController; });
}

LoginInfo2 LoginViewController::constructLoginInfo(
    const QString& loginType, const QString& loginName, const QString& loginPsw, const QString& loginPswCrypt)
{
    LoginInfo2 info;
    info.setLoginType(loginType);
    info.setLoginName(loginName);
    info.setLoginPsw(loginPsw);
    info.setLoginPswCrypt(loginPswCrypt);
    info.setClientVersion(Config::instance().string(QStringLiteral("app.build")));
    info.setDeviceInfo(QStringLiteral("Sparrowtalk for iOS!"));
    info.setOsType(QStringLiteral("1"));
    info.setDeviceID(UserDefaultsToolKits::getDeviceTokenForPush());
    info.setAppKey(Config::instance().string(QStringLiteral("startup.imAppKey")));
    return info;
}

void LoginViewController::viewDidLoad()
{
    loginType_ = QStringLiteral("0");
    initGUI();
    initIMServerConnector();
    initAutoLogin();
    initForSMS();
    QPointer<LoginViewController> weak(this);
    NotificationCenterFactory::registerSucessBack_ADD(this, [weak](const Notification& n) {
        if (weak)
            weak->showRegisterSucessData(NotificationCenterFactory::postedObject(n));
    });
}

void LoginViewController::viewWillAppear(bool)
{
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, true);
}

void LoginViewController::viewWillDisappear(bool)
{
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, true);
}

void LoginViewController::initGUI()
{
    setTitle(text("login_native_title"));
    QWidget* root = view();
    fillBackground(root, hostpalette::white);

    // The background picture drifts 250 points to the left and back, without end.
    ivLoginBg_ = new QLabel(root);
    ivLoginBg_->setObjectName(QStringLiteral("login.background"));
    ivLoginBg_->setGeometry(0, 0, 640, 180);
    ivLoginBg_->setStyleSheet(hostpalette::sheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @blue58B, stop:1 @white);")));
    auto* drift = new QPropertyAnimation(ivLoginBg_, "pos", ivLoginBg_);
    drift->setDuration(15000);
    drift->setKeyValueAt(0, QPoint(0, 0));
    drift->setKeyValueAt(0.5, QPoint(-250, 0));
    drift->setKeyValueAt(1, QPoint(0, 0));
    drift->setLoopCount(-1);
    drift->start();

    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(32, 200, 32, 24);
    layout->setSpacing(10);

    layoutPsw_ = new QWidget(root);
    layoutPsw_->setObjectName(QStringLiteral("login.passwordForm"));
    auto* psw = new QVBoxLayout(layoutPsw_);
    psw->setContentsMargins(0, 0, 0, 0);
    loginName_ = accountui::field(QStringLiteral("login.name"), text("login_native_name_hint"), layoutPsw_);
    psw->addWidget(loginName_);
    auto* pswRow = new QHBoxLayout;
    loginPsw_ = accountui::field(QStringLiteral("login.password"), text("login_native_psw_hint"), layoutPsw_);
    loginPsw_->setEchoMode(QLineEdit::Password);
    btnShowPassword_ = accountui::link(QStringLiteral("login.showPassword"), text("login_native_show_psw"), layoutPsw_);
    btnShowPassword_->setCheckable(true);
    pswRow->addWidget(loginPsw_, 1);
    pswRow->addWidget(btnShowPassword_);
    psw->addLayout(pswRow);
    layout->addWidget(layoutPsw_);

    const accountui::PhoneCodeRows sms
        = accountui::phoneCodeRows(QStringLiteral("login"), QStringLiteral("login.smsForm"), root);
    layoutSms_ = sms.box;
    loginPhone_ = sms.phone;
    loginSMS_ = sms.sms;
    btnGetSMS_ = sms.getSms;
    layout->addWidget(layoutSms_);
    layoutSms_->hide();

    layout->addSpacing(16);
    btnLogin_ = accountui::button(QStringLiteral("login.submit"), text("login_native_login"), true, root);
    layout->addWidget(btnLogin_);
    btnRegister_ = accountui::button(QStringLiteral("login.register"), text("login_native_register"), true, root);
    layout->addWidget(btnRegister_);
    auto* links = new QHBoxLayout;
    btnSwitchLoginType_ = accountui::link(QStringLiteral("login.switchType"), text("login_native_to_sms"), root);
    auto* forget = accountui::link(QStringLiteral("login.forget"), text("login_native_forget"), root);
    links->addWidget(btnSwitchLoginType_);
    links->addStretch(1);
    links->addWidget(forget);
    layout->addLayout(links);
    layout->addStretch(1);
    versionView_ = new QLabel(root);
    versionView_->setObjectName(QStringLiteral("login.version"));
    versionView_->setAlignment(Qt::AlignCenter);
    versionView_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey57; font-size: 12px;")));
    versionView_->setText(text("login_native_version")
            .arg(Config::instance().string(QStringLiteral("app.version")),
                Config::instance().string(QStringLiteral("app.build"))));
    layout->addWidget(versionView_);

    connect(loginName_, &QLineEdit::textEdited, this, [this] { BasicTool::textFieldInputLimit(loginName_, 50); });
    connect(btnShowPassword_, &QPushButton::clicked, this, &LoginViewController::clickShowPassword);
    connect(btnLogin_, &QPushButton::clicked, this, &LoginViewController::signIn);
    connect(btnRegister_, &QPushButton::clicked, this, &LoginViewController::doRegister);
    connect(btnSwitchLoginType_, &QPushButton::clicked, this, [this] {
        BasicTool::hideSoftInputMethod();
        loginTypeChangeAuto();
    });
    connect(forget, &QPushButton::clicked, this, &LoginViewController::doForgetPassword);
}

void LoginViewController::initIMServerConnector()
{
    imServerConnector_ = IMServerConnector::initWith(this);
    imServerConnector_->initConnectToIMServer();
}

void LoginViewController::initAutoLogin()
{
    if (!loginName_->text().isEmpty())
        return;
    const auto remembered = UserDefaultsToolKits::getDefaultLoginName();
    if (!remembered)
        return;
    loginName_->setText(remembered->loginName());
    loginPsw_->setText(remembered->loginPsw());
    if (!remembered->autoLogin())
        return;
    launchScreenWrapper_ = std::make_unique<LaunchScreenWrapper>();
    launchScreenWrapper_->show(view());
    QPointer<LoginViewController> weak(this);
    imServerConnector_->setOnLoginEndObserver([weak](const QVariant&, const QVariant&) {
        if (weak)
            weak->hideLaunchCover();
    });
    beginLogin(true);
}

void LoginViewController::initForSMS()
{
    accountui::attachCodeButton({ layoutSms_, loginPhone_, loginSMS_, btnGetSMS_ }, this, this);
}

void LoginViewController::hideLaunchCover()
{
    if (launchScreenWrapper_)
        launchScreenWrapper_->hide();
}

void LoginViewController::loginTypeChangeTo(const QString& type)
{
    loginType_ = type;
    if (type == QLatin1String("0")) {
        btnSwitchLoginType_->setText(text("login_native_to_sms"));
        layoutSms_->hide();
        layoutPsw_->show();
    } else if (type == QLatin1String("1")) {
        btnSwitchLoginType_->setText(text("login_native_to_psw"));
        layoutPsw_->hide();
        layoutSms_->show();
    }
}

void LoginViewController::loginTypeChangeAuto()
{
    loginTypeChangeTo(loginType_ == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
}

void LoginViewController::clickShowPassword()
{
    const bool show = loginPsw_->echoMode() == QLineEdit::Password;
    btnShowPassword_->setChecked(show);
    btnShowPassword_->setText(text(show ? "login_native_hide_psw" : "login_native_show_psw"));
    // Typing goes on at the end of the password, whichever way it shows.
    const QString typed = loginPsw_->text();
    loginPsw_->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    loginPsw_->setText(typed);
    loginPsw_->setCursorPosition(int(typed.size()));
}

void LoginViewController::beginLogin(bool automatic)
{
    if (loginType_ == QLatin1String("1")) {
        const QString phone = loginPhone_->text();
        const QString code = loginSMS_->text();
        if (const QString refusal = LoginRules::checkSmsLogin(phone, code); !refusal.isEmpty()) {
            BasicTool::showAlertWarn(refusal, this);
            return;
        }
        doLoginAuthToHTTPServer(constructLoginInfo(QStringLiteral("1"), phone, code, QString()));
        return;
    }
    const QString name = loginName_->text();
    const QString psw = loginPsw_->text();
    QString crypt;
    if (automatic) {
        const auto remembered = UserDefaultsToolKits::getDefaultLoginName();
        crypt = remembered ? remembered->loginPswCrypt() : QString();
        Log::debug(kTag + QStringLiteral("读取到记住的加密密码（长度 %1）").arg(crypt.size()));
    }
    if (const QString refusal = LoginRules::checkPasswordLogin(name, psw, automatic, crypt); !refusal.isEmpty()) {
        IMClientUi::current().showToastWarn(refusal);
        hideLaunchCover();
        return;
    }
    doLoginAuthToHTTPServer(constructLoginInfo(QStringLiteral("0"), name, psw, crypt));
}

void LoginViewController::doLoginAuthToHTTPServer(const LoginInfo2& info)
{
    QPointer<LoginViewController> weak(this);
    HttpRestHelper::sharedInstance().submitLoginToServerV2(
        info,
        [weak, info](bool success, const QVariant& value, RestOutcome outcome) {
            if (!weak)
                return;
            // A transport failure was told by the endpoint's own alert.
            if (outcome == RestOutcome::Transport) {
                weak->hideLaunchCover();
                return;
            }
            const LoginRules::Reply reply = LoginRules::readReply(success, value, info.loginName());
            if (!reply.user) {
                if (reply.errorAlert)
                    BasicTool::showAlertError(reply.alert, weak);
                else
                    BasicTool::showAlertInfo(reply.alert, weak);
                weak->hideLaunchCover();
                return;
            }
            weak->loginSucess(reply.user, info);
        },
        view(), true,
        [weak](const QString&) {
            if (weak)
                weak->hideLaunchCover();
        });
}

void LoginViewController::loginSucess(const std::shared_ptr<UserEntity>& user, const LoginInfo2& sent)
{
    Log::info(kTag + QStringLiteral("REST 登录成功 uid=%1").arg(user->user_uid()));
    // After a logout the IM side is released, and setting it up again empties
    // the local user: it is set up before the user is put in, not after.
    IMClientManager::sharedInstance().initQuorvalink();
    IMClientManager::sharedInstance().setLocalUserInfo(user);
    // Remembered under the user id; an SMS login keeps no password, so the
    // next automatic login stands on the encrypted one alone.
    const auto remembered
        = LoginInfoToSave::initWith(user->user_uid(), sent.isSMSLogin() ? QString() : sent.loginPsw(), user->userPsw());
    remembered->setAutoLogin(true);
    UserDefaultsToolKits::saveDefaultLoginName(remembered);
    AppDelegate::saveIMUserInfo(*user);
    imServerConnector_->doLoginIMServer(user->user_uid(), user->token());
}

void LoginViewController::showRegisterSucessData(const QVariant& object)
{
    if (!object.canConvert<UserRegisterDTO>())
        return;
    const UserRegisterDTO dto = object.value<UserRegisterDTO>();
    loginName_->setText(dto.user_uid());
    loginPsw_->setText(dto.user_psw());
    loginTypeChangeTo(QStringLiteral("0"));
}

void LoginViewController::doRegister()
{
    BasicTool::hideSoftInputMethod();
    ViewControllerFactory::goRegisterViewController(navigationController(), true, QString(), QString());
}

void LoginViewController::doForgetPassword()
{
    BasicTool::hideSoftInputMethod();
    ViewControllerFactory::goForgetPasswordViewController(navigationController());
}

QString LoginViewController::getPhoneNum()
{
    return loginPhone_->text();
}

void LoginViewController::focusToInput()
{
    loginSMS_->setFocus();
}

void LoginViewController::gotoRegisterPage()
{
    ViewControllerFactory::goRegisterViewController(
        navigationController(), true, loginPhone_->text(), loginSMS_->text());
}
