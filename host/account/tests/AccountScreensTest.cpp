// The native account screens against the loopback IM REST endpoint and IM
// server: log in with a password or an SMS code, the code button's count-down,
// register and hand the account back to the login, reset the password and
// invite by mail, and the about screen. Each error text is the server's
// answer or the form's check as the user sees it.
#include "account/AccountScreens.h"

#include "MessagingFixture.h"
#include "account/AboutViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "im/base/LoginInfoToSave.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "os/Config.h"
#include "os/UserDefaults.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QString kNiaPhone = QStringLiteral("13812345678");
const QString kNia = QStringLiteral("400009");

class AccountScreensTest : public MessagingFixture {
protected:
    void SetUp() override
    {
        MessagingFixture::SetUp();
        AccountScreens::install();
        rest->addAccount(QJsonObject { { "user_uid", kNia }, { "nickname", "Nia" }, { "user_mail", "nia@tolvana.app" },
                             { "user_phone", kNiaPhone } },
            QStringLiteral("niaSecret1"));
        window = std::make_unique<ApplicationWindow>();
    }
    void TearDown() override
    {
        window.reset();
        ViewControllerFactory::clearMakers();
        MessagingFixture::TearDown();
    }

    // The login screen as the window's root, as the application object shows it.
    LoginViewController* showLogin()
    {
        auto* login = new LoginViewController;
        nav = new NavigationController(login);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testsupport::runUntil([&] { return login->isViewLoaded(); });
        return login;
    }
    template <typename W> W* find(const char* name) const
    {
        W* w = window->contentView()->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(const char* name, const QString& text)
    {
        auto* edit = find<QLineEdit>(name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void tap(const char* name) { find<QPushButton>(name)->click(); }
    AlertController* alert() const { return qobject_cast<AlertController*>(window->topMostViewController()); }
    // Waits for an alert, reads it as "title|message" and closes it with its button `action`.
    QString answerAlert(int action = 0)
    {
        if (!time.runUntil([&] { return alert() != nullptr; }))
            return QStringLiteral("(no alert)");
        AlertController* shown = alert();
        const QString text = shown->alertTitle() + u'|' + shown->message();
        shown->triggerAction(action);
        time.runUntil([&] { return alert() != shown; });
        return text;
    }

    std::unique_ptr<ApplicationWindow> window;
    NavigationController* nav = nullptr;
};
} // namespace

TEST_F(AccountScreensTest, PasswordLoginTellsWhyItFailsThenLogsInAndRemembersTheUidNeverThePasswordInTheLog)
{
    testsupport::LogCapture log;
    showLogin();
    EXPECT_FALSE(find<QWidget>("login.passwordForm")->isHidden());
    EXPECT_TRUE(find<QWidget>("login.smsForm")->isHidden());
    EXPECT_FALSE(testsupport::screenshot(window->contentView(), "native-login").isNull());

    type("login.name", "ada");
    type("login.password", "whatever");
    tap("login.submit");
    EXPECT_EQ(ui.toasts, QStringList { "warn:请输入合法的账号（目前只允许用户ID号或邮箱登陆）！" });
    EXPECT_EQ(rest->callCount(1017, -1, -1), 0) << "nothing sent";

    type("login.name", "nia@tolvana.app");
    type("login.password", "wrongSecret");
    tap("login.submit");
    EXPECT_EQ(answerAlert(), "提示|不存的账号或错误的密码，登录失败，请稍后再试！");

    type("login.password", "niaSecret1");
    tap("login.submit");
    ASSERT_TRUE(time.runUntil([&] { return ui.screens.contains("main"); })) << "the IM login opens the main tabs";
    const auto remembered = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->loginName(), kNia) << "the uid, not the address typed";
    EXPECT_EQ(remembered->loginPsw(), "niaSecret1");
    EXPECT_FALSE(remembered->loginPswCrypt().isEmpty());
    EXPECT_TRUE(remembered->autoLogin());
    EXPECT_EQ(UserDefaults::standard().stringForKey("im_user_uid"), kNia);
    EXPECT_EQ(UserDefaults::standard().stringForKey("im_user_nickname"), "Nia");
    EXPECT_FALSE(UserDefaults::standard().contains("im_user_token")) << "the token lives in the keychain";
    for (const QString& secret :
        { QStringLiteral("niaSecret1"), QStringLiteral("wrongSecret"), remembered->loginPswCrypt() })
        EXPECT_FALSE(log.contains(secret)) << "a password in the log";
}

TEST_F(AccountScreensTest, SmsLoginAndTheCodeButtonsCountDownThatTheScreenCannotCut)
{
    LoginViewController* login = showLogin();
    tap("login.switchType");
    EXPECT_EQ(login->loginType(), "1");
    EXPECT_TRUE(find<QWidget>("login.passwordForm")->isHidden());
    EXPECT_EQ(find<QPushButton>("login.switchType")->text(), "密码登录");

    tap("login.submit");
    EXPECT_EQ(answerAlert(), "警告|请输入手机号码！");
    type("login.phone", "1381234567899");
    EXPECT_EQ(find<QLineEdit>("login.phone")->text(), kNiaPhone) << "cut at 11";

    auto* getSms = find<GetSMSButton>("login.getSms");
    // A network failure: the endpoint's alert, and the button is idle again.
    http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Drop);
    getSms->click();
    EXPECT_EQ(answerAlert(), "出错了|网络请求失败，可能是网络或服务器故障！");
    EXPECT_TRUE(time.runUntil([&] { return getSms->isEnabled() && getSms->text() == "获取验证码"; }));
    http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
    getSms->click();
    ASSERT_TRUE(time.runUntil([&] { return getSms->text() == "60s后重发"; }));
    EXPECT_FALSE(getSms->isEnabled());
    EXPECT_EQ(rest->smsCodeSentTo(kNiaPhone), "1234");
    getSms->doGetSMS();
    EXPECT_EQ(answerAlert(), "警告|验证码正在获取中，请稍后再试！");
    EXPECT_EQ(rest->callCount(1008, 1, 27), 1) << "no second request during the count-down";
    time.advance(59'000);
    EXPECT_EQ(getSms->text(), "1s后重发");
    time.advance(1'000);
    EXPECT_EQ(getSms->text(), "获取验证码");
    EXPECT_TRUE(getSms->isEnabled());

    type("login.sms", "9999");
    tap("login.submit");
    EXPECT_EQ(answerAlert(), "提示|无效的短信验证码，登录失败，请稍后再试！");
    type("login.sms", "1234");
    tap("login.submit");
    ASSERT_TRUE(time.runUntil([&] { return ui.screens.contains("main"); }));
    const auto remembered = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->loginName(), kNia);
    EXPECT_TRUE(remembered->loginPsw().isEmpty()) << "an SMS login keeps no password";

    // The next start logs in by itself behind the cover, on the encrypted password alone.
    ui.screens.clear();
    login = showLogin();
    QWidget* cover = window->contentView()->findChild<QWidget*>("launchScreen.cover");
    ASSERT_TRUE(cover && cover->isVisible()) << "the cover hides the form";
    ASSERT_TRUE(time.runUntil([&] { return ui.screens.contains("main"); }));
    const QJsonObject automatic = rest->lastCall(1017, -1, -1)->newData.toObject();
    EXPECT_EQ(automatic.value("loginName").toString(), kNia);
    EXPECT_TRUE(automatic.value("loginPsw").toString().isEmpty());
    EXPECT_FALSE(automatic.value("loginPswCrypt").toString().isEmpty());
    EXPECT_TRUE(time.runUntil([&] { return cover->isHidden(); })) << "the IM login's end takes the cover off";
    getSms = find<GetSMSButton>("login.getSms");
    tap("login.switchType");

    // An unregistered number is offered the registration, with the number.
    type("login.phone", "13900000000");
    getSms->click();
    EXPECT_EQ(answerAlert(1), "请确认|手机号13900000000尚未注册，是否现在注册账号？");
    ASSERT_TRUE(time.runUntil([&] { return qobject_cast<RegisterViewController*>(nav->topViewController()); }));
    EXPECT_EQ(getSms->text(), "获取验证码");
}

TEST_F(AccountScreensTest, AutomaticLoginRunsBehindTheCoverOnlyWhenRemembered)
{
    // Without the encrypted password the automatic login stops at once and the form shows.
    auto remembered = LoginInfoToSave::initWith(kNia, QStringLiteral("niaSecret1"), QString());
    UserDefaultsToolKits::saveDefaultLoginName(remembered);
    showLogin();
    EXPECT_EQ(find<QLineEdit>("login.name")->text(), kNia);
    EXPECT_EQ(ui.toasts, QStringList { "warn:请输入登密码！" });
    QWidget* cover = window->contentView()->findChild<QWidget*>("launchScreen.cover");
    EXPECT_TRUE(!cover || cover->isHidden()) << "the cover is gone";
    EXPECT_EQ(rest->callCount(1017, -1, -1), 0);

    // Marked off: the form is filled and waits for the button.
    remembered->setAutoLogin(false);
    UserDefaultsToolKits::saveDefaultLoginName(remembered);
    showLogin();
    EXPECT_EQ(find<QLineEdit>("login.password")->text(), "niaSecret1");
    EXPECT_EQ(rest->callCount(1017, -1, -1), 0);
}

TEST_F(AccountScreensTest, RegistrationRefusesWhatTheServerRefusesAndHandsTheNewAccountToTheLogin)
{
    testsupport::LogCapture log;
    auto* login = showLogin();
    tap("login.register");
    auto* reg = qobject_cast<RegisterViewController*>(nav->topViewController());
    ASSERT_NE(reg, nullptr);
    const QString notice = answerAlert(1);
    EXPECT_TRUE(notice.startsWith("❗️重要提示❗️|\n尊敬的用户：")) << notice.toStdString();
    EXPECT_EQ(nav->topViewController(), reg) << "continue keeps the form";

    type("register.phone", "13911112222");
    find<GetSMSButton>("register.getSms")->click();
    ASSERT_TRUE(time.runUntil([&] { return !rest->smsCodeSentTo("13911112222").isEmpty(); }));
    type("register.sms", "9999");
    type("register.nickname", "Ola");
    type("register.mail", "Nia@Tolvana.app");
    type("register.password", "olaSecret12345678");
    EXPECT_EQ(find<QLineEdit>("register.password")->text(), "olaSecret1234567") << "at most 16";
    type("register.password", "olaSecret1");
    EXPECT_TRUE(find<QWidget>("register.confirmPassword")->isHidden()) << "the SMS variant asks no confirmation";
    tap("register.submit");
    EXPECT_EQ(answerAlert(), "提示|注册之前请确认已阅读服务条款！");
    tap("register.hasRead");
    tap("register.woman");
    time.advance(3'000); // the code's toast has gone
    EXPECT_FALSE(testsupport::screenshot(window->contentView(), "native-register").isNull());
    tap("register.submit");
    EXPECT_EQ(answerAlert(), "提示|无效的短信验证码 9999 ");
    type("register.sms", "1234");
    tap("register.submit");
    EXPECT_EQ(answerAlert(), "提示|邮箱 nia@tolvana.app 已被人注册，请更换邮箱后再试！");
    EXPECT_EQ(rest->lastCall(1008, 1, 7)->newData.toObject().value("user_mail").toString(), "nia@tolvana.app");

    type("register.mail", "Ola@Tolvana.app");
    tap("register.submit");
    ASSERT_TRUE(time.runUntil([&] {
        auto* panel = window->contentView()->findChild<QWidget*>("register.successPanel");
        return panel && panel->isVisible();
    }));
    const QString uid = rest->uidForMail("ola@tolvana.app");
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_EQ(rest->publicUser(uid).value("user_sex").toString(), "0");
    EXPECT_EQ(find<QLabel>("register.successId")->text(), "账号ID：" + uid);
    EXPECT_EQ(find<QLabel>("register.successPhone")->text(), "手机：13911112222");
    EXPECT_FALSE(testsupport::screenshot(window->contentView(), "native-register-done").isNull());

    tap("register.startNow");
    ASSERT_TRUE(time.runUntil([&] { return nav->topViewController() == login; }));
    EXPECT_EQ(find<QLineEdit>("login.name")->text(), uid);
    EXPECT_EQ(find<QLineEdit>("login.password")->text(), "olaSecret1");
    tap("login.submit");
    ASSERT_TRUE(time.runUntil([&] { return ui.screens.contains("main"); })) << "the new account logs in";
    EXPECT_FALSE(log.contains("olaSecret1")) << "the password in the log";
}

TEST_F(AccountScreensTest, LeavingTheNoticeClosesTheRegistration)
{
    showLogin();
    tap("login.register");
    ASSERT_EQ(nav->viewControllers().size(), 2);
    answerAlert(0);
    EXPECT_TRUE(time.runUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(AccountScreensTest, PasswordResetAndInvitationSendTheTrimmedAddressAndCloseAfterTheirToast)
{
    IMClientManager::sharedInstance().localUserInfo()->setUser_mail("me@example.org");
    const struct {
        std::function<void(NavigationController*)> open;
        const char *screen, *box, *send;
        int job, action;
        QString empty, invalid, sentKey;
    } screens[] = {
        { [](NavigationController* n) { ViewControllerFactory::goForgetPasswordViewController(n); }, "forget",
            "forget.mail", "forget.send", 3, 9, "请输入您的注册邮箱!", "无效的邮箱格式!", "请求已发出" },
        { [](NavigationController* n) { ViewControllerFactory::goInviteFriendViewController(n, QString()); }, "invite",
            "invite.mail", "invite.send", 3, 7, "请输入被邀请人的邮箱...", "无效的邮箱格式，请更正后再试！",
            "邀请已发出" },
    };
    for (const auto& s : screens) {
        window->setRootViewController(nav = new NavigationController(new ViewController));
        window->makeKeyAndVisible();
        s.open(nav);
        ViewController* screen = nav->topViewController();
        ASSERT_EQ(screen->objectName(), s.screen);
        testsupport::runUntil([&] { return screen->isViewLoaded(); });
        tap(s.send);
        EXPECT_EQ(answerAlert(), "提示|" + s.empty) << s.screen;
        type(s.box, "ada@tolvana.mobile");
        tap(s.send);
        EXPECT_EQ(answerAlert(), "提示|" + s.invalid) << s.screen;

        rest->on(1008, s.job, s.action, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
        type(s.box, "  ada@tolvana.app ");
        tap(s.send);
        EXPECT_EQ(answerAlert(), "提示|邮件发送失败了，您可稍后再重试！") << s.screen;
        EXPECT_EQ(nav->topViewController(), screen);
        rest->off(1008, s.job, s.action);

        tap(s.send);
        ASSERT_TRUE(time.runUntil([&] { return rest->callCount(1008, s.job, s.action) == 2; }));
        const QJsonValue sent = rest->lastCall(1008, s.job, s.action)->newData;
        EXPECT_EQ(
            sent.isObject() ? sent.toObject().value("receiver_mail").toString() : sent.toString(), "ada@tolvana.app");
        ASSERT_TRUE(time.runUntil([&] { return ProgressHUD::HUDForView(nav->view()); }));
        EXPECT_EQ(ProgressHUD::HUDForView(nav->view())->labelText(), s.sentKey);
        EXPECT_EQ(nav->topViewController(), screen) << "open while the toast shows";
        time.advance(2'500);
        EXPECT_TRUE(time.runUntil([&] { return nav->topViewController() != screen; })) << s.screen;
    }
    // The invitation opened with an address starts with it.
    ViewControllerFactory::goInviteFriendViewController(nav, "bo@tolvana.app");
    testsupport::runUntil([&] { return nav->topViewController()->isViewLoaded(); });
    EXPECT_EQ(find<QLineEdit>("invite.mail")->text(), "bo@tolvana.app");
}

TEST_F(AccountScreensTest, AboutShowsTheVersionAndItsLinks)
{
    Config::instance().set("app.version", "1.2");
    Config::instance().set("app.build", "34");
    window->setRootViewController(nav = new NavigationController(new ViewController));
    window->makeKeyAndVisible();
    ViewControllerFactory::goAboutViewController(nav);
    testsupport::runUntil([&] { return nav->topViewController()->isViewLoaded(); });
    EXPECT_EQ(find<QLabel>("about.version")->text(), "专业版 v1.2(34)");
    tap("about.feedback");
    EXPECT_EQ(answerAlert(), "提示|邮箱发送至：" + Config::instance().string("app.feedbackMail"));
    tap("about.twitter");
    EXPECT_EQ(answerAlert(), "提示|此为演示链接，可在2次开发时替换成您自已的营销推广链接！");
    EXPECT_EQ(AboutViewController::termsTitle(false), "Terms of Service");
    EXPECT_EQ(AboutViewController::privacyTitle(true), "隐私政策");
    EXPECT_TRUE(AboutViewController::termsUrl().endsWith("/sparrowtalk-pro/clause/agreement_cn.html"))
        << AboutViewController::termsUrl().toStdString();
    tap("about.privacy");
    EXPECT_TRUE(time.runUntil([&] { return nav->viewControllers().size() == 3; })) << "the page opens";
}
