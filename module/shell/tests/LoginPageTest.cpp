#include "shell/login/LoginPage.h"

#include "FakeFinance.h"
#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "kit/Toast.h"
#include "os/Config.h"
#include "shell/LanguageService.h"
#include "shell/ShellContext.h"
#include "shell/login/LoginForm.h"
#include "ui/Toast.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <gtest/gtest.h>

using shell::LoginForm;
using shelltest::FakeHost;

namespace {

const QString kLogin = QStringLiteral("com.oru.chat/login");

struct LoginRun {
    fakehttp::HttpServer server;
    fakefinance::FakeFinance finance { server };
    std::unique_ptr<veneer::Engine> engine;
    std::unique_ptr<FakeHost> host;
    QVariantMap prefs;
    shell::LoginPage* page = nullptr;

    // apiUrl: where the finance API is looked for (this run's fake when empty).
    explicit LoginRun(const QVariantMap& stored = {}, const QString& apiUrl = {})
        : prefs(stored)
    {
        EXPECT_TRUE(server.listen());
        Config::instance().set(QStringLiteral("finance.apiBaseUrl"), apiUrl.isEmpty() ? server.baseUrl() : apiUrl);
        finance.setNextCode(QStringLiteral("246810"));
        engine = std::make_unique<veneer::Engine>(QStringLiteral("login_engine"));
        host = std::make_unique<FakeHost>(*engine);
        host->servePreferences(kLogin, &prefs);
        host->serveValue(kLogin, QStringLiteral("onLoginSuccess"), true);
        EXPECT_TRUE(engine->run(QStringLiteral("loginMain")));
        page = dynamic_cast<shell::LoginPage*>(engine->view()->findChild<QWidget*>(QStringLiteral("login")));
        testsupport::drainEvents();
    }
    ~LoginRun() { Config::instance().reload(); }

    template <typename T = QWidget> T* find(const char* name) const
    {
        return page->findChild<T*>(QStringLiteral("login.") + QString::fromLatin1(name));
    }
    void type(const char* field, const QString& text) { find<QLineEdit>(field)->setText(text); }
    void click(const char* button) { find<QPushButton>(button)->click(); }
    QStringList messages() const
    {
        QStringList out;
        for (const auto& m : page->messages())
            out << (m.success ? QStringLiteral("ok:") : QStringLiteral("error:")) + m.text;
        return out;
    }
    bool waitIdle()
    {
        return testsupport::runUntil([this] { return !page->isLoading() && !page->isSendingCode(); });
    }
    void requestCode(const QString& email)
    {
        type("emailField", email);
        click("sendCodeButton");
        waitIdle();
    }
};

} // namespace

TEST(LoginForm, Validators)
{
    const QString local64(64, QLatin1Char('a'));
    const QString label63(63, QLatin1Char('b'));
    // Parts each within their limits that together pass 254 characters.
    const QString longHost = label63 + "." + label63 + "." + label63 + "." + label63.left(57) + ".com";
    const QList<std::pair<QString, bool>> emails {
        { "a@b.co", true },
        { "first.last-1_x@mail.example.com", true },
        { "x@y.info", true },
        { "x@y.museum", true },
        { "ann+news@tolvana.app", true },
        { "o'neil@x-y.example.org", true },
        { local64 + "@b.com", true },
        { "a@" + label63 + ".com", true },
        { "x@y.c", false },
        { "x@y", false },
        { "x y@b.com", false },
        { "a@b.com ", false },
        { "ä@b.com", false },
        { "@b.com", false },
        { "a@b..com", false },
        { "a@b.com\n", false },
        { ".a@b.com", false },
        { "a..b@c.com", false },
        { "a.@c.com", false },
        { "a@-b.com", false },
        { "a@b-.com", false },
        { "a@b_c.com", false },
        { "a@b.c0m", false },
        { "a@@b.com", false },
        { local64 + "a@b.com", false },
        { QString(300, 'a') + "@b.com", false },
        { "a@" + label63 + "b.com", false },
        { local64 + "@" + longHost, false },
    };
    ASSERT_GT((local64 + "@" + longHost).size(), 254);
    for (const auto& [email, valid] : emails)
        EXPECT_EQ(LoginForm::isValidEmail(email), valid) << email.toStdString();

    // Every step takes the address without the blanks typed around it.
    EXPECT_EQ(LoginForm::validateEmail(""), "请输入邮箱地址");
    EXPECT_EQ(LoginForm::validateEmail("   "), "请输入邮箱地址");
    EXPECT_EQ(LoginForm::validateEmail(" a@b.com "), "");
    EXPECT_EQ(LoginForm::normalizedEmail(" a@b.com\t"), "a@b.com");
    EXPECT_EQ(LoginForm::validateEmail("a@b.com"), "");
    EXPECT_EQ(LoginForm::validateCode(""), "请输入验证码");
    EXPECT_EQ(LoginForm::validateCode("123"), "验证码格式不正确");
    EXPECT_EQ(LoginForm::validateCode("12ab"), "");
    EXPECT_EQ(LoginForm::validateCode("123456"), "");
}

TEST(LoginForm, TokenExpiryLinesCarryNoAccountData)
{
    const qint64 now = 1'700'000'000'000;
    const QString token = fakefinance::FakeFinance::makeToken({ { "exp", 1'700'000'000 + 3725 },
        { "iat", 1'700'000'000 - 75 }, { "user_id", 4242 }, { "account", "who@x.com" } });
    const QStringList lines = LoginForm::tokenExpiryLines(token, now);
    EXPECT_TRUE(lines.contains(QStringLiteral("  剩余有效: 62分5秒"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("  总有效期: 63分20秒")));
    EXPECT_EQ(lines.first(), QString(43, QChar(0x2550)));
    const QString all = lines.join('\n');
    EXPECT_FALSE(all.contains("4242") || all.contains("who@x.com") || all.contains(token));
    EXPECT_TRUE(
        LoginForm::tokenExpiryLines(fakefinance::FakeFinance::makeToken({ { "exp", 1 } }), now).join("").contains("⚠️"));
    EXPECT_EQ(LoginForm::tokenExpiryLines("a.b", now), QStringList { "【登录Token】无法解析: 不是有效的JWT格式" });
    EXPECT_EQ(LoginForm::tokenExpiryLines(fakefinance::FakeFinance::makeToken({ { "iat", 1 } }), now),
        QStringList { "【登录Token】JWT中没有exp字段" });
    EXPECT_TRUE(LoginForm::tokenExpiryLines("a.!!!.c", now).value(0).startsWith("【登录Token】解析失败: "));
    // Times that are not whole seconds are a decoding failure, not a made-up expiry.
    for (const QJsonObject& payload : { QJsonObject { { "exp", "soon" } }, QJsonObject { { "exp", 1e300 } },
             QJsonObject { { "exp", 1.5 } }, QJsonObject { { "exp", 1'700'000'000 }, { "iat", "x" } } }) {
        const QStringList lines = LoginForm::tokenExpiryLines(fakefinance::FakeFinance::makeToken(payload), now);
        EXPECT_EQ(lines.size(), 1) << QJsonDocument(payload).toJson().toStdString();
        EXPECT_TRUE(lines.value(0).startsWith("【登录Token】解析失败: ")) << lines.join('\n').toStdString();
    }
}

TEST(LoginPage, ShowsTheRememberedAddress)
{
    {
        LoginRun run({ { QStringLiteral("saved_login_email"), QStringLiteral("back@tolvana.app") } });
        ASSERT_NE(run.page, nullptr);
        EXPECT_TRUE(testsupport::runUntil([&] { return !run.find<QLineEdit>("emailField")->text().isEmpty(); }));
        EXPECT_EQ(run.find<QLineEdit>("emailField")->text(), QStringLiteral("back@tolvana.app"));
        const QImage shot = testsupport::screenshot(run.page, QStringLiteral("login"));
        EXPECT_EQ(shot.size(), QSize(390, 844));
    }
    LoginRun empty;
    testsupport::drainEvents(20);
    EXPECT_EQ(empty.host->calls(kLogin).value(0).arguments.toMap(),
        (QVariantMap { { "key", "saved_login_email" }, { "defaultValue", QString() }, { "type", "string" } }));
    EXPECT_TRUE(empty.find<QLineEdit>("emailField")->text().isEmpty());
}

TEST(LoginPage, SendCodeChecksTheAddressAndCountsDownSixtySeconds)
{
    testsupport::VirtualTime time;
    LoginRun run;
    auto* send = run.find<QPushButton>("sendCodeButton");
    EXPECT_EQ(send->text(), QStringLiteral("获取验证码"));
    run.requestCode(QString());
    run.requestCode(QStringLiteral("not-an-address"));
    EXPECT_EQ(run.messages(), (QStringList { "error:请输入邮箱地址", "error:请输入有效的邮箱地址" }));
    EXPECT_EQ(run.server.requestCount(fakefinance::FakeFinance::kEmailCode), 0);

    run.type("emailField", QStringLiteral("new@tolvana.app  ")); // the send check trims
    run.click("sendCodeButton");
    EXPECT_TRUE(kit::Progress::isShowing(send)) << "the kit's spinner while the code is requested";
    EXPECT_TRUE(send->text().isEmpty());
    run.waitIdle();
    EXPECT_FALSE(kit::Progress::isShowing(send));
    EXPECT_EQ(run.messages().last(), QStringLiteral("ok:验证码已发送"));
    // Messages are the kit's brief toasts: plain text, gone after a few seconds.
    QPointer<Toast> toast = run.page->window()->findChildren<Toast*>().last();
    ASSERT_FALSE(toast.isNull());
    EXPECT_EQ(toast->text(), QStringLiteral("验证码已发送"));
    EXPECT_EQ(toast->findChild<QLabel*>(QStringLiteral("toastText"))->textFormat(), Qt::PlainText);
    EXPECT_FALSE(testsupport::screenshot(run.page->window(), QStringLiteral("login-code-sent")).isNull());
    EXPECT_EQ(run.finance.lastCodeFor(QStringLiteral("new@tolvana.app")), QStringLiteral("246810"));
    EXPECT_EQ(run.server.requests().last().query.queryItemValue("event"), QStringLiteral("register-login"));
    EXPECT_EQ(send->text(), QStringLiteral("60s"));
    EXPECT_FALSE(send->isEnabled());
    time.advance(1000);
    EXPECT_EQ(send->text(), QStringLiteral("59s"));
    EXPECT_FALSE(toast.isNull());
    time.advance(2000);
    testsupport::drainEvents();
    EXPECT_TRUE(toast.isNull()) << "gone after three seconds";
    time.advance(56000);
    EXPECT_EQ(send->text(), QStringLiteral("1s"));
    EXPECT_FALSE(send->isEnabled());
    time.advance(1000);
    EXPECT_EQ(send->text(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(send->isEnabled());

    // Refusals show the server's message; transport failures a fixed one; neither starts a countdown.
    run.finance.failNext(fakefinance::FakeFinance::kEmailCode, 200, R"({"code":429,"msg":"请求过于频繁"})");
    run.requestCode(QStringLiteral("new@tolvana.app"));
    run.finance.failNext(fakefinance::FakeFinance::kEmailCode, 200, R"({"code":500})");
    run.requestCode(QStringLiteral("new@tolvana.app"));
    run.finance.failNext(fakefinance::FakeFinance::kEmailCode, 502, "bad gateway");
    run.requestCode(QStringLiteral("new@tolvana.app"));
    EXPECT_EQ(run.messages().mid(3),
        (QStringList { "error:请求过于频繁", "error:发送验证码失败", "error:网络错误，请稍后重试" }));
    EXPECT_EQ(send->text(), QStringLiteral("获取验证码"));
}

TEST(LoginPage, LogsInAgainstTheFinanceApiAndHandsTheTokensToTheHost)
{
    LoginRun run;
    testsupport::LogCapture log;
    run.requestCode(QStringLiteral("new@tolvana.app"));
    run.type("codeField", QStringLiteral("246810"));
    run.click("inviteToggle");
    run.type("inviteField", QStringLiteral(" INV42 "));
    run.click("inviteToggle"); // hidden again: still sent
    EXPECT_FALSE(run.page->isInviteExpanded());
    run.click("loginButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.host->methods(kLogin).contains("onLoginSuccess"); }));
    run.waitIdle();

    const QJsonObject sent = run.finance.lastLoginBody();
    EXPECT_EQ(sent,
        (QJsonObject { { "email", "new@tolvana.app" }, { "captcha", "246810" }, { "device", "iOS" },
            { "invite_code", "INV42" } }));
    const QStringList methods = run.host->methods(kLogin);
    EXPECT_EQ(methods.mid(methods.indexOf("savePreference")), (QStringList { "savePreference", "onLoginSuccess" }));
    EXPECT_EQ(run.prefs.value("saved_login_email"), QVariant("new@tolvana.app"));
    const QVariantMap success = run.host->calls(kLogin).last().arguments.toMap();
    EXPECT_EQ(success.value("email"), QVariant("new@tolvana.app"));
    EXPECT_FALSE(success.value("token").toString().isEmpty());
    EXPECT_FALSE(success.value("refreshToken").toString().isEmpty());
    // Said when the host's answer to onLoginSuccess is back, which on a busy
    // machine can be after the page has stopped loading.
    EXPECT_TRUE(testsupport::runUntil([&] { return run.messages().last() == QStringLiteral("ok:登录成功！"); }))
        << run.messages().join(" | ").toStdString();
    EXPECT_EQ(run.finance.registeredEmails(), QStringList { "new@tolvana.app" });

    // Tokens and account data stay out of the log.
    const QString all = log.lines().join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("【登录Token·过期信息】")));
    EXPECT_FALSE(all.contains(success.value("token").toString()));
    EXPECT_FALSE(all.contains(success.value("refreshToken").toString()));
    EXPECT_FALSE(all.contains(QStringLiteral("user_id")));
}

// The app could not keep the login (its keyring is locked, say): the page
// does not say it succeeded; the app says why.
TEST(LoginPage, ALoginTheAppCouldNotKeepIsNotSaidToHaveSucceeded)
{
    LoginRun run;
    run.host->serve(kLogin, QStringLiteral("onLoginSuccess"), [](const QVariant&, veneer::MethodReply reply) {
        reply.error(QStringLiteral("KEYRING_LOCKED"), QStringLiteral("the keyring is locked"));
    });
    run.requestCode(QStringLiteral("new@tolvana.app"));
    run.type("codeField", QStringLiteral("246810"));
    run.click("loginButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.host->methods(kLogin).contains("onLoginSuccess"); }));
    run.waitIdle();
    testsupport::drainEvents();
    EXPECT_FALSE(run.messages().contains(QStringLiteral("ok:登录成功！"))) << run.messages().join(" | ").toStdString();
}

TEST(LoginPage, ShowsWhyALoginFailed)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body; // empty: the fake answers itself
        QString email;
        QString code;
        QStringList messages; // after the code request's message
        bool hostTold;
    };
    const QList<Case> cases {
        { "wrong code", 0, {}, "u@tolvana.app", "111111", { "error:验证码错误或已过期" }, false },
        { "refusal without a message", 200, R"({"code":500})", "u@tolvana.app", "246810", { "error:登录失败" }, false },
        { "server error status", 500, "oops", "u@tolvana.app", "246810", { "error:网络错误，请稍后重试" }, false },
        { "not an object", 200, "[1,2]", "u@tolvana.app", "246810", { "error:网络错误，请稍后重试" }, false },
        // Success is said only once both tokens are there.
        { "no refresh token", 200, R"({"code":200,"data":{"token":"a.b.c"}})", "u@tolvana.app", "246810",
            { "error:网络错误，请稍后重试" }, false },
        { "token not a text", 200, R"({"code":200,"data":{"token":5,"refresh_token":"r"}})", "u@tolvana.app", "246810",
            { "error:网络错误，请稍后重试" }, false },
        { "address with blanks around it", 0, {}, " u@tolvana.app ", "246810", { "ok:登录成功！" }, true },
        { "malformed address", 0, {}, "u@tolvana", "246810", {}, false },
        { "three-character code", 0, {}, "u@tolvana.app", "123", {}, false },
    };
    for (const Case& c : cases) {
        LoginRun run;
        run.requestCode(QStringLiteral("u@tolvana.app"));
        if (c.status)
            run.finance.failNext(fakefinance::FakeFinance::kLogin, c.status, c.body);
        run.type("emailField", c.email);
        run.type("codeField", c.code);
        const int before = run.server.requestCount(fakefinance::FakeFinance::kLogin);
        run.click("loginButton");
        testsupport::runUntil(
            [&] { return run.messages().size() > c.messages.size(); }, c.messages.isEmpty() ? 200 : 5000);
        run.waitIdle();
        testsupport::drainEvents(10);
        EXPECT_EQ(run.messages().mid(1), c.messages) << c.what;
        EXPECT_EQ(run.host->methods(kLogin).contains("onLoginSuccess"), c.hostTold) << c.what;
        EXPECT_EQ(run.host->methods(kLogin).contains("savePreference"), c.hostTold)
            << c.what << ": only a login remembers the address";
        if (c.hostTold) {
            EXPECT_EQ(run.host->calls(kLogin).last().arguments.toMap().value("email"), QVariant("u@tolvana.app"))
                << c.what;
        }
        EXPECT_TRUE(run.find<QPushButton>("loginButton")->isEnabled()) << c.what;
        if (c.messages.isEmpty()) {
            EXPECT_EQ(run.server.requestCount(fakefinance::FakeFinance::kLogin), before) << c.what;
            const QString shown = !run.find<QLabel>("emailError")->isHidden() ? run.find<QLabel>("emailError")->text()
                                                                              : run.find<QLabel>("codeError")->text();
            EXPECT_EQ(
                shown, c.code.size() < 4 ? QStringLiteral("验证码格式不正确") : QStringLiteral("请输入有效的邮箱地址"))
                << c.what;
        }
    }
    // An empty invite code is left out of the request.
    LoginRun run;
    run.requestCode(QStringLiteral("v@tolvana.app"));
    run.type("codeField", QStringLiteral("246810"));
    run.click("loginButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.host->methods(kLogin).contains("onLoginSuccess"); }));
    EXPECT_FALSE(run.finance.lastLoginBody().contains("invite_code"));
}

TEST(LoginPage, SaysWhenTheServerCannotBeReached)
{
    // A port on loopback that nobody listens on: every connection is refused.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
    gone.close();
    LoginRun run({}, closed);
    run.requestCode(QStringLiteral("u@tolvana.app"));
    run.type("codeField", QStringLiteral("246810"));
    run.click("loginButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.messages().size() == 2; }, 10000))
        << run.messages().join(" | ").toStdString();
    run.waitIdle();
    EXPECT_EQ(run.messages(),
        QStringList({ "error:无法连接服务器，请检查网络连接后重试", "error:无法连接服务器，请检查网络连接后重试" }));
    EXPECT_FALSE(run.host->methods(kLogin).contains("onLoginSuccess"));
    // Once the toasts have gone the page still says it, until a request is answered.
    const QLabel* lasting = run.find<QLabel>("unreachable");
    ASSERT_TRUE(lasting);
    EXPECT_FALSE(lasting->isHidden());
    EXPECT_EQ(lasting->text(), QStringLiteral("无法连接服务器，请检查网络连接后重试"));
    testsupport::screenshot(run.page->window(), QStringLiteral("login-server-unreachable"));
    // The server is back where it was looked for: the next answer ends the line.
    fakehttp::HttpServer back;
    fakefinance::FakeFinance finance { back };
    ASSERT_TRUE(back.listen(QUrl(closed).port()));
    run.click("sendCodeButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.messages().size() == 3; }, 10000));
    EXPECT_TRUE(lasting->isHidden()) << run.messages().join(" | ").toStdString();
}

TEST(LoginPage, TakesItsTextsFromTheStringTableAndFollowsALanguageChange)
{
    LoginRun run;
    EXPECT_EQ(run.find<QPushButton>("loginButton")->text(), QStringLiteral("登录 / 注册"));
    EXPECT_EQ(run.find<QLabel>("title")->text(), QStringLiteral("欢迎回来"));
    {
        veneer::EngineContext::Scope scope(run.engine->context());
        shell::ShellContext::languageService().syncLanguage(QStringLiteral("en"));
    }
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(run.page, &change);
    EXPECT_EQ(run.find<QPushButton>("loginButton")->text(), QStringLiteral("Log in / Sign up"));
    EXPECT_EQ(run.find<QLabel>("title")->text(), QStringLiteral("Welcome back"));
    EXPECT_EQ(run.find<QPushButton>("sendCodeButton")->text(), QStringLiteral("Get code"));
    EXPECT_EQ(run.find<QLineEdit>("emailField")->placeholderText(), QStringLiteral("Enter your email"));
}

TEST(LoginPage, AFieldsMessageGoesOnceTheFieldIsPutRight)
{
    LoginRun run;
    auto* emailError = run.find<QLabel>("emailError");
    auto* codeError = run.find<QLabel>("codeError");
    run.type("emailField", QStringLiteral("ada@tolvana"));
    run.type("codeField", QStringLiteral("12"));
    run.click("loginButton");
    ASSERT_FALSE(emailError->isHidden());
    ASSERT_FALSE(codeError->isHidden());
    EXPECT_EQ(emailError->text(), QStringLiteral("请输入有效的邮箱地址"));

    struct Step {
        const char* field;
        QString typed;
        QString emailShown; // empty: no message
        QString codeShown;
    };
    for (const Step& step : {
             Step { "emailField", QString(), QStringLiteral("请输入邮箱地址"), QStringLiteral("验证码格式不正确") },
             Step { "emailField", QStringLiteral("ada@tolvana.app"), QString(), QStringLiteral("验证码格式不正确") },
             // Once gone, a message waits for the next login to come back.
             Step { "emailField", QStringLiteral("ada@"), QString(), QStringLiteral("验证码格式不正确") },
             Step { "codeField", QStringLiteral("1234"), QString(), QString() },
         }) {
        run.type(step.field, step.typed);
        EXPECT_EQ(emailError->isHidden() ? QString() : emailError->text(), step.emailShown) << step.typed.toStdString();
        EXPECT_EQ(codeError->isHidden() ? QString() : codeError->text(), step.codeShown) << step.typed.toStdString();
    }
    testsupport::screenshot(run.page, QStringLiteral("login-corrected"));
    run.click("loginButton");
    EXPECT_EQ(emailError->isHidden() ? QString() : emailError->text(), QStringLiteral("请输入有效的邮箱地址"));
}
