#include "HostAppFixture.h"
#include "app/AppDelegate.h"
#include "app/LaunchVeneerViewController.h"
#include "app/LoginVeneerViewController.h"
#include "harness/FakeIMBridge.h"
#include "harness/FakeKeychain.h"
#include "httpfake/FakeProductAccount.h"
#include "httpfake/HttpServer.h"
#include "im/base/UserEntity.h"
#include "os/Clock.h"
#include "os/Keychain.h"
#include "os/Paths.h"
#include "os/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"

#include <QJsonObject>
#include <QScopeGuard>
#include <memory>

using namespace veneer;
using namespace fakehttp;

namespace {

const QString kLaunch = QStringLiteral("com.oru.chat/launch");
const QString kLogin = QStringLiteral("com.oru.chat/login");

QString tokenExpiringIn(qint64 seconds)
{
    return FakeProductAccount::makeToken(
        QJsonObject { { "sub", "u1" }, { "exp", double(Clock::current().nowMs() / 1000 + seconds) } });
}

class LaunchHostTest : public HostAppFixture {
protected:
    void SetUp() override
    {
        HostAppFixture::SetUp();
        launch.reset(LaunchVeneerViewController::create());
        launch->onLaunchComplete = [this](bool showLogin) { decisions.append(showLogin); };
        listener.listen(launch->engine(), kLaunch);
    }
    void TearDown() override
    {
        launch.reset();
        HostAppFixture::TearDown();
    }
    QList<bool> autoLoginResults() const
    {
        QList<bool> results;
        for (const MethodCall& c : listener.calls) {
            if (c.method == QLatin1String("onAutoLoginResult"))
                results.append(c.arguments.toBool());
        }
        return results;
    }

    std::unique_ptr<LaunchVeneerViewController> launch;
    ModuleListener listener;
    QList<bool> decisions;
};

} // namespace

TEST_F(LaunchHostTest, AutoLoginWithoutTokenAnswersNoTokenAndSendsNothing)
{
    testsupport::VirtualTime time;
    EXPECT_EQ(call(launch->engine(), kLaunch, "checkAutoLogin").value, QVariant("no_token"));
    time.advance(1000);
    EXPECT_TRUE(listener.calls.isEmpty());
}

TEST_F(LaunchHostTest, AutoLoginAnswersAfterATenthOfASecondByExpiry)
{
    struct Case {
        qint64 expiresIn;
        bool expected;
    };
    // 61 s left is valid; 30 s left is within the minute's margin and counts as expired.
    for (const Case& c : { Case { 61, true }, Case { 30, false } }) {
        testsupport::VirtualTime time;
        listener.calls.clear();
        EmailLoginAPIManager::sharedInstance().setTokens(tokenExpiringIn(c.expiresIn), QString());
        EXPECT_EQ(call(launch->engine(), kLaunch, "checkAutoLogin").value, QVariant("checking"));
        time.advance(99);
        EXPECT_TRUE(autoLoginResults().isEmpty()) << c.expiresIn;
        time.advance(1);
        testsupport::runUntil([&] { return !autoLoginResults().isEmpty(); });
        EXPECT_EQ(autoLoginResults(), QList<bool> { c.expected }) << c.expiresIn;
    }
}

TEST_F(LaunchHostTest, ExpiredTokenIsRefreshedFirst)
{
    HttpServer server;
    ASSERT_TRUE(server.listen(0));
    FakeProductAccount account(server);
    Config::instance().set("account.baseUrl", server.baseUrl());
    account.addRefreshToken("refresh-good");

    struct Case {
        const char* refresh;
        bool expected;
    };
    for (const Case& c : { Case { "refresh-good", true }, Case { "refresh-unknown", false } }) {
        listener.calls.clear();
        EmailLoginAPIManager::sharedInstance().setTokens(tokenExpiringIn(30), QString::fromLatin1(c.refresh));
        EXPECT_EQ(call(launch->engine(), kLaunch, "checkAutoLogin").value, QVariant("checking"));
        ASSERT_TRUE(testsupport::runUntil([&] { return !autoLoginResults().isEmpty(); }, 10000)) << c.refresh;
        EXPECT_EQ(autoLoginResults(), QList<bool> { c.expected }) << c.refresh;
    }
    EXPECT_EQ(account.refreshCount(), 2);
}

TEST_F(LaunchHostTest, JwtExpiryRules)
{
    testsupport::VirtualTime time;
    struct Case {
        QString token;
        bool expired;
        const char* why;
    };
    const QList<Case> cases {
        { tokenExpiringIn(61), false, "61 s left" },
        { tokenExpiringIn(60), true, "exactly the margin" },
        { tokenExpiringIn(-5), true, "past" },
        { QStringLiteral("aaa.bbb"), true, "two parts" },
        { QStringLiteral("a.b.c.d"), true, "four parts" },
        { QStringLiteral("aaa.!!!notbase64!!!.ccc"), false, "payload not Base64" },
        { QStringLiteral("aaa.")
                + QString::fromLatin1(
                    QByteArray("[1,2]").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
                + QStringLiteral(".c"),
            false, "payload not an object" },
        { FakeProductAccount::makeToken(QJsonObject { { "sub", "x" } }), false, "no exp" },
        { FakeProductAccount::makeToken(QJsonObject { { "exp", 1e30 } }), false, "exp beyond any integer" },
        { FakeProductAccount::makeToken(QJsonObject { { "exp", -1e30 } }), true, "exp far before any integer" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchVeneerViewController::isJwtExpired(c.token), c.expired) << c.why;
}

TEST_F(LaunchHostTest, ChannelTable)
{
    EXPECT_EQ(call(launch->engine(), kLaunch, "isFirstLaunch").value, QVariant(true));
    EXPECT_EQ(call(launch->engine(), kLaunch, "savePreference",
                  QVariantMap { { "key", "has_completed_onboarding" }, { "value", true } })
                  .value,
        QVariant(true));
    EXPECT_EQ(call(launch->engine(), kLaunch, "isFirstLaunch").value, QVariant(false));
    EXPECT_EQ(call(launch->engine(), kLaunch, "savePreference", QVariantMap { { "value", 1 } }).value, QVariant(false));
    EXPECT_EQ(
        call(launch->engine(), kLaunch, "getPreference", QVariantMap { { "key", "missing" }, { "defaultValue", "d" } })
            .value,
        QVariant("d"));
    EXPECT_EQ(call(launch->engine(), kLaunch, "checkLoginStatus").value, QVariant(false));
    EXPECT_FALSE(call(launch->engine(), kLaunch, "getAuthToken").value.isValid());
    EXPECT_EQ(call(launch->engine(), kLaunch, "requestPermissions").value, QVariant(true));
    EXPECT_EQ(call(launch->engine(), kLaunch, "somethingElse").kind, MethodResponse::Kind::NotImplemented);

    EmailLoginAPIManager::sharedInstance().setTokens("stored-token", "r");
    EXPECT_EQ(call(launch->engine(), kLaunch, "checkLoginStatus").value, QVariant(true));
    EXPECT_EQ(call(launch->engine(), kLaunch, "getAuthToken").value, QVariant("stored-token"));

    // The flow's end: login, main, and onLaunchComplete with and without its flag.
    call(launch->engine(), kLaunch, "navigateToLogin");
    call(launch->engine(), kLaunch, "navigateToMain");
    call(launch->engine(), kLaunch, "onLaunchComplete", QVariantMap { { "shouldShowLogin", true } });
    EXPECT_EQ(call(launch->engine(), kLaunch, "onLaunchComplete").value, QVariant(true));
    EXPECT_EQ(decisions, (QList<bool> { true, false, true, false }));
}

// The login screen in a window of the app, with the logins it handed on.
class LoginScreenTest : public HostAppFixture {
protected:
    void SetUp() override
    {
        HostAppFixture::SetUp();
        app = std::make_unique<AppDelegate>(bridge);
        window = std::make_unique<ApplicationWindow>();
        login = LoginVeneerViewController::create();
        window->setRootViewController(login);
        login->onLoginSuccess
            = [this](const QString& email, const QString&, const QString&) { succeeded.append(email); };
    }
    void TearDown() override
    {
        window.reset();
        app.reset();
        HostAppFixture::TearDown();
    }

    std::shared_ptr<FakeIMBridge> bridge = std::make_shared<FakeIMBridge>();
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<ApplicationWindow> window;
    LoginVeneerViewController* login = nullptr;
    QStringList succeeded;
};

TEST_F(LoginScreenTest, ALoginWhoseTokensTheKeychainRefusesFailsWithAClearMessage)
{

    // A damaged keychain: it is kept as it is, so nothing can be written to it.
    const QString store = Paths::keychain() + QStringLiteral("/login.keychain");
    ASSERT_TRUE(testsupport::writeFile(store, "{\"com.tolvana.app"));
    testsupport::LogCapture log;
    const auto reply = call(login->engine(), kLogin, "onLoginSuccess",
        QVariantMap { { "email", "ann@example.com" }, { "token", "tok-1" }, { "refreshToken", "ref-1" } });
    EXPECT_TRUE(reply.isError());
    EXPECT_EQ(reply.code, LoginVeneerViewController::kSecureStoreFailedCode);
    EXPECT_TRUE(succeeded.isEmpty()) << "the app does not go on as if logged in";
    EXPECT_FALSE(bridge->user);
    EXPECT_FALSE(log.contains("Token 已保存"));
    EXPECT_TRUE(EmailLoginAPIManager::sharedInstance().currentToken().isEmpty()) << "no token that only memory knows";
    EXPECT_EQ(testsupport::readFile(store), "{\"com.tolvana.app") << "the damaged store is left as it was";

    AlertController* alert = nullptr;
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return (alert = qobject_cast<AlertController*>(window->topMostViewController())); }));
    EXPECT_EQ(alert->objectName(), "secureStoreFailedAlert");
    EXPECT_EQ(alert->alertTitle(), "登录未完成");
    EXPECT_TRUE(alert->message().contains("安全存储")) << alert->message().toStdString();
    EXPECT_EQ(qobject_cast<LoginVeneerViewController*>(window->rootViewController()), login)
        << "the login screen stays";
}

// A locked keyring is no damaged store: the login waits for it to be
// unlocked, and goes on from the alert once it is.
TEST_F(LoginScreenTest, ALoginThatMeetsALockedKeyringSaysSoAndGoesOnOnceItIsUnlocked)
{
    testsupport::FakeKeychain keyring;
    keyring.failure = testsupport::FakeKeychain::Failure::Locked;
    Keychain::setStandard(&keyring);
    const auto restore = qScopeGuard([] { Keychain::setStandard(nullptr); });

    const auto reply = call(login->engine(), kLogin, "onLoginSuccess",
        QVariantMap { { "email", "ann@example.com" }, { "token", "tok-1" }, { "refreshToken", "ref-1" } });
    EXPECT_TRUE(reply.isError());
    EXPECT_EQ(reply.code, LoginVeneerViewController::kKeyringLockedCode);
    EXPECT_TRUE(succeeded.isEmpty());
    const auto lockedAlert = [&] {
        AlertController* alert = nullptr;
        EXPECT_TRUE(testsupport::runUntil(
            [&] { return (alert = qobject_cast<AlertController*>(window->topMostViewController())); }));
        return alert;
    };
    AlertController* alert = lockedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->objectName(), "keyringLockedAlert");
    EXPECT_EQ(alert->alertTitle(), "密钥环已锁定");
    EXPECT_FALSE(alert->message().contains("损坏")) << alert->message().toStdString();

    // Tried again while still locked: told again.
    alert->triggerAction(0);
    testsupport::drainEvents();
    alert = lockedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->objectName(), "keyringLockedAlert");
    EXPECT_TRUE(succeeded.isEmpty());

    keyring.failure = testsupport::FakeKeychain::Failure::None;
    alert->triggerAction(0);
    ASSERT_TRUE(testsupport::runUntil([&] { return !succeeded.isEmpty(); }));
    EXPECT_EQ(succeeded, QStringList { "ann@example.com" });
    EXPECT_EQ(keyring.get(EmailLoginAPIManager::kTokenKey), QStringLiteral("tok-1"));
    EXPECT_EQ(keyring.get(EmailLoginAPIManager::kRefreshTokenKey), QStringLiteral("ref-1"));
}

TEST_F(HostAppFixture, LoginSuccessStoresTokensEmailAndProvisionalUser)
{
    auto bridge = std::make_shared<FakeIMBridge>();
    AppDelegate app(bridge);
    std::unique_ptr<LoginVeneerViewController> login(LoginVeneerViewController::create());
    QStringList succeeded;
    login->onLoginSuccess = [&](const QString& email, const QString&, const QString&) { succeeded.append(email); };

    const auto reply = call(login->engine(), kLogin, "onLoginSuccess",
        QVariantMap { { "email", "ann@example.com" }, { "token", "tok-1" }, { "refreshToken", "ref-1" } });
    EXPECT_EQ(reply.value, QVariant(true));
    EXPECT_EQ(succeeded, QStringList { "ann@example.com" });

    // The tokens sit in the keychain, not in user defaults.
    EXPECT_EQ(Keychain::standard().get(EmailLoginAPIManager::kTokenKey).value_or(QString()), "tok-1");
    EXPECT_EQ(Keychain::standard().get(EmailLoginAPIManager::kRefreshTokenKey).value_or(QString()), "ref-1");
    EXPECT_FALSE(UserDefaults::standard().contains(EmailLoginAPIManager::kTokenKey));
    EXPECT_EQ(UserDefaults::standard().stringForKey("veneer_prefs_saved_email"), "ann@example.com");

    ASSERT_TRUE(bridge->user);
    EXPECT_TRUE(bridge->user->user_uid().isEmpty());
    EXPECT_EQ(bridge->user->user_mail(), "ann@example.com");
    EXPECT_EQ(bridge->user->nickname(), "ann@example.com");
    EXPECT_EQ(bridge->user->user_sex(), "1");

    EXPECT_EQ(call(login->engine(), kLogin, "savePreference", QVariantMap { { "key", "k" }, { "value", "v" } }).value,
        QVariant(true));
    EXPECT_EQ(call(login->engine(), kLogin, "getPreference", QVariantMap { { "key", "k" } }).value, QVariant("v"));
    EXPECT_EQ(call(login->engine(), kLogin, "checkAutoLogin").kind, MethodResponse::Kind::NotImplemented);
}

// A locked keyring hides the stored login; it does not end it. The user is
// told and asked to try again, never sent to the login page for it.
TEST_F(LaunchHostTest, ALockedKeyringIsToldAndTheAutoLoginWaitsForIt)
{
    testsupport::VirtualTime time;
    testsupport::FakeKeychain keyring;
    ASSERT_TRUE(keyring.set(EmailLoginAPIManager::kTokenKey, tokenExpiringIn(3600)));
    keyring.failure = testsupport::FakeKeychain::Failure::Unreadable;
    Keychain::setStandard(&keyring);
    const auto restore = qScopeGuard([] { Keychain::setStandard(nullptr); });

    EXPECT_EQ(call(launch->engine(), kLaunch, "checkAutoLogin").value, QVariant("checking"));
    auto* alert = qobject_cast<AlertController*>(launch->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->objectName(), "keyringLockedAlert");
    EXPECT_EQ(alert->alertTitle(), "密钥环已锁定");
    time.advance(1000);
    EXPECT_TRUE(autoLoginResults().isEmpty()) << "no answer, so no login page";

    // Still locked: told again.
    alert->triggerAction(0);
    testsupport::drainEvents();
    alert = qobject_cast<AlertController*>(launch->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->objectName(), "keyringLockedAlert");
    EXPECT_TRUE(autoLoginResults().isEmpty());

    keyring.failure = testsupport::FakeKeychain::Failure::None;
    alert->triggerAction(0);
    time.advance(100);
    ASSERT_TRUE(testsupport::runUntil([&] { return !autoLoginResults().isEmpty(); }));
    EXPECT_EQ(autoLoginResults(), QList<bool> { true }) << "the stored login goes on once the keyring opens";
}
