#include "HostAppFixture.h"
#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "app/LaunchVeneerViewController.h"
#include "app/LoginVeneerViewController.h"
#include "app/MainTabsViewController.h"
#include "app/StartWaitingViewController.h"
#include "harness/FakeIMBridge.h"
#include "harness/FakeKeychain.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "im/base/BasicTool.h"
#include "im/base/LoginInfoToSave.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/ConfigEntity.h"
#include "im/rest/HttpRestHelper.h"
#include "im/rest/HttpServiceFactory.h"
#include "im/store/MyDataBase.h"
#include "imserver/FakeImServer.h"
#include "os/DispatchQueue.h"
#include "os/Keychain.h"
#include "os/LocalNotifications.h"
#include "os/Paths.h"
#include "os/Reachability.h"
#include "os/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>

using namespace veneer;
using namespace fakehttp;

namespace {

template <typename T> T* rootAs(ApplicationWindow& window)
{
    return qobject_cast<T*>(window.rootViewController());
}

// The host against the loopback IM REST fake and IM server, with the real
// IM core underneath.
class AppStartupTest : public HostAppFixture {
protected:
    void SetUp() override
    {
        HostAppFixture::SetUp();
        ASSERT_TRUE(http.listen(0));
        Config::instance().set("imrest.baseUrl", http.baseUrl());
        // The REST client keeps the address it was made with; point it at this test's fake.
        HttpServiceFactory::addServices(HttpServiceFactory::kDefaultServiceName, HttpRestHelper::restUrl(), true);
        rest.addUser(QJsonObject { { "user_uid", "10001" }, { "user_mail", "ann@example.com" }, { "nickname", "Ann" },
                         { "user_sex", "0" } },
            QString(), "product-token-1");
        ASSERT_TRUE(imServer.listen(0));
        Config::instance().set("im.host", "127.0.0.1");
        Config::instance().set("im.port", int(imServer.port()));
        Config::instance().set("im.ssl", false);
        Reachability::instance().setStatusForTesting(Reachability::ReachableViaWiFi);
    }
    void TearDown() override
    {
        if (app)
            app->imClient().doLogoutIMServer();
        app.reset();
        ClientCoreSDK::sharedInstance().releaseCore();
        ClientCoreSDK::sharedInstance().setCurrentLoginInfo(std::nullopt);
        HostAppFixture::TearDown();
    }
    void start(std::shared_ptr<IMClientBridge> bridge = nullptr)
    {
        app = std::make_unique<AppDelegate>(std::move(bridge));
        app->bootstrapMainWindow(&window);
    }
    bool reachesMainTabs()
    {
        return testsupport::runUntil([&] { return rootAs<MainTabsViewController>(window); }, 10000);
    }
    // The alert on top of the window once one shows; null when none does.
    AlertController* topAlert()
    {
        AlertController* alert = nullptr;
        testsupport::runUntil([&] { return (alert = qobject_cast<AlertController*>(window.topMostViewController())); });
        return alert;
    }
    int imLogins() const { return imServer.countOfType(0); }
    int restLogins() const { return rest.callCount(1017, -1, -1); }

    HttpServer http;
    FakeImRest rest { http };
    FakeImServer imServer;
    ApplicationWindow window;
    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(AppStartupTest, UnreadableSettingsAreKeptAsideAndTheUserIsTold)
{
    // A home whose settings file was damaged while the app was not running.
    const QString home = testsupport::home() + QStringLiteral("/damaged-settings");
    qputenv("TOLVANA_HOME", home.toUtf8());
    const QString file = Paths::preferences() + QStringLiteral("/standard.defaults");
    ASSERT_TRUE(testsupport::writeFile(file, "TUDF\x01garbled"));

    start(std::make_shared<FakeIMBridge>());
    ASSERT_TRUE(rootAs<LaunchVeneerViewController>(window));
    AlertController* alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->objectName(), "defaultsDamagedAlert");
    EXPECT_EQ(alert->alertTitle(), "设置已重置");
    const QString kept = UserDefaults::standard().damagedCopyPath();
    ASSERT_FALSE(kept.isEmpty());
    // The path may break anywhere: it is no word.
    EXPECT_TRUE(alert->message().remove(QChar(0x200B)).contains(kept)) << alert->message().toStdString();
    EXPECT_EQ(testsupport::readFile(kept), "TUDF\x01garbled") << "the damaged file is kept as it was";
}

TEST_F(AppStartupTest, ADamagedMessageStoreIsToldOverTheMainTabs)
{
    // A message store garbled while the app was not running.
    const QString home = testsupport::home() + QStringLiteral("/damaged-store");
    qputenv("TOLVANA_HOME", home.toUtf8());
    const QString file = QDir(Paths::documents()).filePath(QString::fromLatin1(MyDataBase::DB_FILE_NAME));
    const QByteArray garbled = QByteArray(4096, '\x5a');
    ASSERT_TRUE(testsupport::writeFile(file, garbled));

    start(std::make_shared<FakeIMBridge>());
    app->initIMAndSwitchToMain();
    ASSERT_TRUE(reachesMainTabs());
    AlertController* alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->objectName(), "messageStoreDamagedAlert");
    EXPECT_EQ(alert->alertTitle(), "聊天记录已损坏");
    const QString kept = MyDataBase::damagedFileKeptAs();
    ASSERT_FALSE(kept.isEmpty());
    // The path may break anywhere: it is no word.
    EXPECT_TRUE(alert->message().remove(QChar(0x200B)).contains(kept)) << alert->message().toStdString();
    EXPECT_EQ(testsupport::readFile(kept), garbled) << "the damaged file is kept as it was";
    // A way on: go on with the new history, or take the kept files' location along.
    QStringList offered;
    for (const AlertAction& action : alert->actions())
        offered << action.title;
    EXPECT_EQ(offered, (QStringList { "使用新的聊天记录", "复制文件位置" }));
    auto* copy = alert->view()->findChild<QAbstractButton*>("alertAction1");
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kept);
    EXPECT_TRUE(testsupport::runUntil([&] { return !qobject_cast<AlertController*>(window.topMostViewController()); }));
    MyDataBase::setStoreObserver({});
}

TEST_F(AppStartupTest, LaunchEndsInLoginOrInTheIMStart)
{
    auto bridge = std::make_shared<FakeIMBridge>();
    start(bridge);
    ASSERT_TRUE(rootAs<LaunchVeneerViewController>(window)) << "the launch screen comes first";
    EXPECT_TRUE(window.isVisible());
    call(rootAs<LaunchVeneerViewController>(window)->engine(), "com.oru.chat/launch", "navigateToLogin");
    ASSERT_TRUE(testsupport::runUntil([&] { return rootAs<LoginVeneerViewController>(window); }));
    EXPECT_EQ(bridge->inits, 0) << "the login screen starts no IM";

    // The IM start queue is held, so the waiting screen stays until it is let go.
    auto gate = std::make_shared<QSemaphore>();
    struct Release {
        std::shared_ptr<QSemaphore> gate;
        ~Release() { gate->release(); } // also when a check below ends the test early
    } release { gate };
    AppDelegate::imStartQueue().async([gate] { gate->acquire(); });
    app->showVeneerLaunchPage();
    call(rootAs<LaunchVeneerViewController>(window)->engine(), "com.oru.chat/launch", "navigateToMain");
    ASSERT_TRUE(testsupport::runUntil([&] { return rootAs<StartWaitingViewController>(window); }));
    testsupport::drainEvents();
    EXPECT_TRUE(rootAs<StartWaitingViewController>(window)) << "no main tabs before the IM start has run";
    EXPECT_EQ(bridge->inits, 0);
    gate->release();

    EXPECT_TRUE(reachesMainTabs()) << "the main tabs come even without an IM user";
    EXPECT_EQ(bridge->inits, 1);
    EXPECT_TRUE(bridge->logins.isEmpty()) << "no IM login without an IM user";
    EXPECT_EQ(restLogins(), 0) << "no product token, so no IM HTTP login either";
}

TEST_F(AppStartupTest, FirstLoginStoresTokensLogsIntoIMAndShowsTheTabs)
{
    testsupport::LogCapture log;
    start();
    call(rootAs<LaunchVeneerViewController>(window)->engine(), "com.oru.chat/launch", "navigateToLogin");
    ASSERT_TRUE(testsupport::runUntil([&] { return rootAs<LoginVeneerViewController>(window); }));
    call(rootAs<LoginVeneerViewController>(window)->engine(), "com.oru.chat/login", "onLoginSuccess",
        QVariantMap {
            { "email", "ann@example.com" }, { "token", "product-token-1" }, { "refreshToken", "refresh-1" } });

    ASSERT_TRUE(reachesMainTabs());
    ASSERT_TRUE(testsupport::runUntil([&] { return imLogins() == 1; }, 10000)) << "the login packet reached the server";
    EXPECT_EQ(restLogins(), 1);
    const auto loginCall = rest.lastCall(1017, -1, -1);
    ASSERT_TRUE(loginCall);
    EXPECT_EQ(loginCall->newData.toObject().value("loginName").toString(), "ann@example.com");
    EXPECT_EQ(loginCall->newData.toObject().value("loginType").toString(), "0");

    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("im_user_uid"), "10001");
    EXPECT_EQ(defaults.stringForKey("im_user_nickname"), "Ann");
    EXPECT_EQ(defaults.stringForKey("im_user_sex"), "0");
    EXPECT_FALSE(defaults.contains("im_user_token")) << "the IM token is kept in the keychain";
    EXPECT_TRUE(Keychain::standard().get("im_user_token").value_or(QString()).startsWith("im-token-10001"));
    EXPECT_EQ(Keychain::standard().get(EmailLoginAPIManager::kTokenKey).value_or(QString()), "product-token-1");
    EXPECT_EQ(Keychain::standard().get(EmailLoginAPIManager::kRefreshTokenKey).value_or(QString()), "refresh-1");
    EXPECT_EQ(app->imClient().localUserInfo()->user_uid(), "10001");
    const QJsonObject info
        = QJsonDocument::fromJson(imServer.receivedOfType(0).first().value("dataContent").toString().toUtf8()).object();
    EXPECT_EQ(info.value("loginUserId").toString(), "10001");

    // Tokens appear in the log by their length only.
    const QString imToken = Keychain::standard().get("im_user_token").value_or(QString());
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("product-token-1")) << line.toStdString();
        EXPECT_FALSE(line.contains("refresh-1")) << line.toStdString();
        EXPECT_FALSE(line.contains(imToken)) << line.toStdString();
    }
}

TEST_F(AppStartupTest, LoginAgainAfterLogoutStartsTheIMAgain)
{
    start();
    const auto loginThroughTheModule = [&] {
        call(rootAs<LoginVeneerViewController>(window)->engine(), "com.oru.chat/login", "onLoginSuccess",
            QVariantMap { { "email", "ann@example.com" }, { "token", "product-token-1" }, { "refreshToken", "r" } });
    };
    app->switchToLoginViewController();
    loginThroughTheModule();
    ASSERT_TRUE(reachesMainTabs());
    ASSERT_TRUE(testsupport::runUntil([&] { return imServer.isOnline("10001"); }, 10000));

    // The logout entry's order: log out, then the login screen.
    app->logout(false);
    app->switchToLoginViewController();
    ASSERT_TRUE(rootAs<LoginVeneerViewController>(window));
    EXPECT_FALSE(app->imClient().localUserInfo() && !app->imClient().localUserInfo()->user_uid().isEmpty())
        << "no IM user is left after the logout";

    loginThroughTheModule();
    ASSERT_TRUE(reachesMainTabs());
    EXPECT_TRUE(testsupport::runUntil([&] { return imLogins() == 2 && imServer.isOnline("10001"); }, 10000))
        << "the second login starts the IM again";
    EXPECT_EQ(restLogins(), 2) << "the IM user was removed, so the IM HTTP login runs again";
    EXPECT_EQ(UserDefaults::standard().stringForKey("im_user_uid"), "10001");
}

TEST_F(AppStartupTest, RestartWithStoredUidSkipsTheHttpLogin)
{
    UserDefaults::standard().setString("im_user_uid", "10001");
    UserDefaults::standard().setString("im_user_nickname", "Ann");
    // A copy of the IM token left in user defaults by an older installation.
    UserDefaults::standard().setString("im_user_token", "im-token-old");
    UserDefaults::standard().synchronize();
    start();
    app->initIMAndSwitchToMain();
    ASSERT_TRUE(reachesMainTabs());
    ASSERT_TRUE(testsupport::runUntil([&] { return imLogins() == 1; }, 10000));
    EXPECT_EQ(restLogins(), 0);
    EXPECT_EQ(app->imClient().localUserInfo()->nickname(), "Ann");
    EXPECT_EQ(app->imClient().localUserInfo()->maxFriend(), "200");
    EXPECT_EQ(Keychain::standard().get("im_user_token").value_or(QString()), "im-token-old");
    EXPECT_FALSE(UserDefaults::standard().contains("im_user_token")) << "moved to the keychain";
}

// The stored IM identity stands only with its token and for its own account:
// a home copied from another user, or a keyring that lost the IM token, gets
// a fresh IM login rather than connecting as someone else or with nothing.
TEST_F(AppStartupTest, AStoredIMIdentityOfAnotherAccountOrWithoutItsTokenIsNotUsed)
{
    const struct {
        const char* what;
        const char* owner;
        bool token;
    } cases[] = {
        { "another account's", "zed@example.com", true },
        { "without its token", "ann@example.com", false },
        { "of an older installation, whose owner is not known", nullptr, true },
    };
    for (const auto& c : cases) {
        qputenv("TOLVANA_HOME", (testsupport::home() + QStringLiteral("/") + QLatin1String(c.what)).toUtf8());
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setString("im_user_uid", "20002");
        defaults.setString("im_user_nickname", "Zed");
        if (c.owner)
            defaults.setString("im_user_owner_email", QLatin1String(c.owner));
        defaults.setString("veneer_prefs_saved_email", "ann@example.com");
        defaults.synchronize();
        if (c.token)
            Keychain::standard().set("im_user_token", "im-token-20002");
        EmailLoginAPIManager::sharedInstance().setTokens("product-token-1", "r");
        const int restBefore = restLogins();
        start();
        app->initIMAndSwitchToMain();
        ASSERT_TRUE(reachesMainTabs()) << c.what;
        ASSERT_TRUE(testsupport::runUntil([&] { return imServer.isOnline("10001"); }, 10000)) << c.what;
        EXPECT_FALSE(imServer.isOnline("20002")) << c.what;
        EXPECT_EQ(restLogins(), restBefore + 1) << c.what;
        EXPECT_EQ(defaults.stringForKey("im_user_uid"), "10001") << c.what;
        EXPECT_EQ(defaults.stringForKey("im_user_nickname"), "Ann") << c.what;
        EXPECT_EQ(app->imClient().localUserInfo()->user_uid(), "10001") << c.what;
        app->imClient().doLogoutIMServer();
        ASSERT_TRUE(testsupport::runUntil([&] { return !imServer.isOnline("10001"); }, 10000)) << c.what;
        app.reset();
    }
}

// The IM token out of reach behind a locked keyring: the user is told over
// the main tabs, and nobody logs in with an empty token.
TEST_F(AppStartupTest, ALockedKeyringAtTheIMStartIsToldAndLogsInNobody)
{
    UserDefaults::standard().setString("im_user_uid", "10001");
    UserDefaults::standard().synchronize();
    testsupport::FakeKeychain keyring;
    keyring.failure = testsupport::FakeKeychain::Failure::Unreadable;
    Keychain::setStandard(&keyring);
    const auto restore = qScopeGuard([] { Keychain::setStandard(nullptr); });
    start();
    app->initIMAndSwitchToMain();
    ASSERT_TRUE(reachesMainTabs());
    AlertController* alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->objectName(), "keyringLockedAlert");
    testsupport::drainEvents();
    EXPECT_EQ(imLogins(), 0);
    EXPECT_EQ(restLogins(), 0);
}

// An IM HTTP login that fails with no IM user kept leaves the chats without a
// link: the person is told over the main tabs and can try again, and the
// login is tried again by itself when the network comes back. No login
// packet goes out for nobody.
TEST_F(AppStartupTest, AFailedIMLoginWithoutAKeptUserIsToldAndTriedAgain)
{
    UserDefaults::standard().setString("im_user_uid", "bob@example.com");
    UserDefaults::standard().setString("veneer_prefs_saved_email", "bob@example.com");
    EmailLoginAPIManager::sharedInstance().setTokens("product-token-bob", "r");
    start();
    app->initIMAndSwitchToMain();
    ASSERT_TRUE(reachesMainTabs());
    EXPECT_EQ(restLogins(), 1);
    EXPECT_FALSE(UserDefaults::standard().contains("im_user_uid")) << "an e-mail is not an IM id";
    const LanguageManager& texts = LanguageManager::sharedManager();
    const auto failureShown = [&] {
        AlertController* alert = topAlert();
        if (!alert || alert->objectName() != "imLoginFailedAlert")
            return static_cast<AlertController*>(nullptr);
        EXPECT_EQ(alert->alertTitle(), texts.localizedString("im_http_login_failed_title"));
        EXPECT_EQ(alert->message(), texts.localizedString("im_http_login_failed"));
        QStringList offered;
        for (const AlertAction& action : alert->actions())
            offered << action.title;
        EXPECT_EQ(offered, (QStringList { "重试", "取消" }));
        return alert;
    };
    const auto tap = [&](AlertController* alert, const char* button) {
        auto* b = alert->view()->findChild<QAbstractButton*>(button);
        ASSERT_TRUE(b) << button;
        b->click();
        EXPECT_TRUE(
            testsupport::runUntil([&] { return !qobject_cast<AlertController*>(window.topMostViewController()); }));
    };
    AlertController* alert = failureShown();
    ASSERT_TRUE(alert);
    testsupport::drainEvents();
    EXPECT_EQ(imLogins(), 0);
    EXPECT_FALSE(testsupport::screenshot(window.contentView(), QStringLiteral("im-login-failed")).isNull());

    // Try again while the server still refuses: told again.
    tap(alert, "alertAction0");
    ASSERT_TRUE(testsupport::runUntil([&] { return restLogins() == 2; }, 10000));
    alert = failureShown();
    ASSERT_TRUE(alert);
    tap(alert, "alertAction1");
    EXPECT_TRUE(app->isWaitingToRetryIMLogin());
    EXPECT_EQ(imLogins(), 0);

    // The server knows Bob now; the network goes and comes back.
    rest.addUser(QJsonObject { { "user_uid", "10002" }, { "user_mail", "bob@example.com" }, { "nickname", "Bob" } },
        QString(), "product-token-bob");
    Reachability::instance().setStatusForTesting(Reachability::NotReachable);
    testsupport::drainEvents();
    EXPECT_EQ(restLogins(), 2) << "no try without a network";
    Reachability::instance().setStatusForTesting(Reachability::ReachableViaWiFi);
    ASSERT_TRUE(testsupport::runUntil([&] { return imServer.isOnline("10002"); }, 10000));
    EXPECT_EQ(restLogins(), 3);
    EXPECT_EQ(UserDefaults::standard().stringForKey("im_user_uid"), "10002");
    EXPECT_FALSE(app->isWaitingToRetryIMLogin());
    testsupport::drainEvents();
    EXPECT_FALSE(qobject_cast<AlertController*>(window.topMostViewController())) << "nothing more is told";
}

TEST_F(AppStartupTest, LogoutRemovesTheUserKeysAndKeepsTheRest)
{
    auto bridge = std::make_shared<FakeIMBridge>();
    start(bridge);
    app->switchToMainViewController();
    ASSERT_TRUE(app->getMainViewController());
    VeneerEngineManager::sharedInstance().engineForEntryPoint(22);

    UserDefaults& defaults = UserDefaults::standard();
    const QStringList removed { "im_user_uid", "im_user_nickname", "im_user_avatar_filename", "im_user_token",
        "__last_login_uid__", "veneer_prefs_saved_email", "tolvana_jwt_token", "tolvana_refresh_token" };
    const QStringList kept { "im_user_sex", "app_language", "veneer_prefs_has_completed_onboarding" };
    for (const QString& key : removed + kept)
        defaults.setString(key, "x");
    UserDefaultsToolKits::saveDefaultLoginName(LoginInfoToSave::initWith("ann@example.com", "", ""));
    defaults.synchronize();
    Keychain::standard().set("im_user_token", "im-secret");
    EmailLoginAPIManager::sharedInstance().setTokens("tok", "ref");
    bridge->user = std::make_shared<UserEntity>();
    bridge->user->setUser_uid("10001");
    // Shared: the fixture's tear-down logs out once more, after this body's locals are gone.
    auto tokensStillThereAtIMLogout = std::make_shared<bool>(false);
    bridge->onLogout = [tokensStillThereAtIMLogout] {
        *tokensStillThereAtIMLogout = !EmailLoginAPIManager::sharedInstance().currentToken().isEmpty();
    };
    LocalNotifications::instance().setBadgeNumber(5);

    app->logout(false);

    EXPECT_EQ(bridge->logouts, 1);
    EXPECT_EQ(bridge->bigFileClears, 1);
    EXPECT_EQ(bridge->pushCancels, 1);
    EXPECT_TRUE(*tokensStillThereAtIMLogout) << "the IM logout comes before the tokens are cleared";
    for (const QString& key : removed)
        EXPECT_FALSE(defaults.contains(key)) << key.toStdString();
    for (const QString& key : kept)
        EXPECT_TRUE(defaults.contains(key)) << key.toStdString();
    EXPECT_TRUE(UserDefaultsToolKits::getDefaultLoginName()) << "the remembered login is the logout entry's business";
    EXPECT_FALSE(Keychain::standard().get("im_user_token").has_value());
    EXPECT_FALSE(Keychain::standard().get(EmailLoginAPIManager::kTokenKey).has_value());
    EXPECT_TRUE(VeneerEngineManager::sharedInstance().engines().empty());
    EXPECT_EQ(LocalNotifications::instance().badgeNumber(), 0);
    EXPECT_FALSE(app->getMainViewController());

    ASSERT_TRUE(testsupport::runUntil([&] {
        for (const RestCall& c : rest.calls())
            if (c.processor == -2)
                return true;
        return false;
    }));
    for (const RestCall& c : rest.calls()) {
        if (c.processor != -2)
            continue;
        const QJsonObject data = c.newData.toObject();
        EXPECT_EQ(data.value("uid").toString(), "10001");
        EXPECT_EQ(data.value("deviceInfo").toString(), "just at ios device!");
        EXPECT_EQ(data.value("osType").toString(), "1");
        EXPECT_EQ(data.value("dontClearDeviceToken").toString(), "0");
    }
}

TEST(AppDelegateServices, DeviceTokenAndLocalPush)
{
    QByteArray bytes;
    for (int i = 0; i < 32; ++i)
        bytes.append(char(i));
    EXPECT_EQ(
        AppDelegate::formatDeviceToken(bytes), "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

    AppDelegate app(std::make_shared<FakeIMBridge>());
    app.didRegisterForRemoteNotificationsWithDeviceToken(bytes);
    EXPECT_EQ(UserDefaultsToolKits::getDeviceTokenForPush(), app.currentDeviceToken());

    LocalNotifications::instance().reset();
    UserDefaultsToolKits::setAPPMsgToneOpen(true);
    app.showLocalPush("Ann", "hello", "__LOCAL_PUSH__4", true);
    UserDefaultsToolKits::setAPPMsgToneOpen(false);
    app.showLocalPush("Ann", "quiet", "__LOCAL_PUSH__8", true);
    const auto shown = LocalNotifications::instance().delivered();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).body, "💡hello");
    EXPECT_TRUE(shown.at(0).sound);
    EXPECT_FALSE(shown.at(1).sound) << "message sounds are off";
}

TEST(AppDelegateServices, TheChatsTextsAreTheHostsNativeTextsInTheAppsLanguage)
{
    LanguageManager& language = LanguageManager::sharedManager();
    {
        AppDelegate app(std::make_shared<FakeIMBridge>());
        for (const auto& [code, tip, sendError] :
            { std::tuple { LanguageManager::Chinese, "提示", "消息发送失败，请稍后重试" },
                std::tuple {
                    LanguageManager::English, "Tip", "The message could not be sent. Please try again later." },
                std::tuple { LanguageManager::Korean, "팁", "메시지를 보낼 수 없습니다. 잠시 후 다시 시도하세요." } }) {
            language.setLanguage(code);
            EXPECT_EQ(BasicTool::localizedString(QStringLiteral("general_tip")), QString::fromUtf8(tip));
            EXPECT_EQ(
                BasicTool::localizedString(QStringLiteral("chat_message_send_error")), QString::fromUtf8(sendError));
        }
        EXPECT_EQ(BasicTool::localizedString(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    }
    language.setLanguage(LanguageManager::Chinese);
    EXPECT_EQ(BasicTool::localizedString(QStringLiteral("general_tip")), QStringLiteral("general_tip"))
        << "the texts go with the app";
}

TEST(AppDelegateServices, LaunchClearsNotificationsAndTheBadge)
{
    LocalNotifications& notifications = LocalNotifications::instance();
    notifications.reset();
    LocalNotificationRequest left;
    left.identifier = QStringLiteral("__LOCAL_PUSH__4");
    notifications.add(left);
    notifications.setBadgeNumber(7);

    AppDelegate app(std::make_shared<FakeIMBridge>());
    EXPECT_TRUE(app.didFinishLaunchingWithOptions());
    EXPECT_TRUE(notifications.delivered().isEmpty());
    EXPECT_EQ(notifications.badgeNumber(), 0);
    EXPECT_FALSE(app.window()) << "the window comes later, from the scene start";
}
