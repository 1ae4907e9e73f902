// The launch and login hosts with the real module library: the module's launch
// flow asks the host and ends in the login screen or, with a valid token, in
// the IM start and the main tabs.
#include "HostAppFixture.h"
#include "app/AppDelegate.h"
#include "app/LaunchVeneerViewController.h"
#include "app/LoginVeneerViewController.h"
#include "app/MainTabsViewController.h"
#include "harness/FakeIMBridge.h"
#include "os/Clock.h"
#include "os/Paths.h"
#include "os/UserDefaults.h"
#include "ui/ApplicationWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString validToken()
{
    const QJsonObject payload { { "sub", "demo" }, { "exp", double(Clock::current().nowMs() / 1000 + 3600) } };
    const auto part = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part("{\"alg\":\"none\"}") + '.' + part(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + ".sig";
}

class RealLaunchEngineTest : public HostAppFixture {
protected:
    void SetUp() override
    {
        HostAppFixture::SetUp();
        if (!QFileInfo::exists(QDir(Paths::bundle()).filePath("libApp.so")))
            GTEST_SKIP() << "the module library is not part of this build";
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("App"));
        UserDefaults::standard().setBool("veneer_prefs_has_completed_onboarding", true);
        UserDefaults::standard().synchronize();
    }
    void TearDown() override
    {
        app.reset();
        HostAppFixture::TearDown();
    }
    void start()
    {
        app = std::make_unique<AppDelegate>(std::make_shared<FakeIMBridge>());
        app->bootstrapMainWindow(&window);
        ASSERT_TRUE(qobject_cast<LaunchVeneerViewController*>(window.rootViewController()));
        ASSERT_TRUE(qobject_cast<LaunchVeneerViewController*>(window.rootViewController())->engine()->hasStarted());
    }

    ApplicationWindow window;
    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(RealLaunchEngineTest, WithoutTokenTheFlowEndsInTheLoginScreen)
{
    start();
    LoginVeneerViewController* login = nullptr;
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return (login = qobject_cast<LoginVeneerViewController*>(window.rootViewController())); }, 15000));
    EXPECT_TRUE(login->engine()->hasStarted()) << "the module's login page runs";
}

TEST_F(RealLaunchEngineTest, WithAValidTokenTheFlowEndsInTheMainTabs)
{
    EmailLoginAPIManager::sharedInstance().setTokens(validToken(), "refresh");
    start();
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return qobject_cast<MainTabsViewController*>(window.rootViewController()); }, 15000));
}

#include "financefake/FakeFinance.h"
#include "harness/TestSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "im/core/ClientCoreSDK.h"
#include "im/rest/HttpRestHelper.h"
#include "im/rest/HttpServiceFactory.h"
#include "imserver/FakeImServer.h"
#include "os/Keychain.h"
#include "os/Reachability.h"

#include <QLineEdit>
#include <QPushButton>

TEST_F(RealLaunchEngineTest, EmailLoginThroughTheModuleReachesTheTabsWithTheIMLinkUp)
{
    // The product account (finance API), the IM REST endpoint and the IM server, all on loopback.
    fakehttp::HttpServer financeServer;
    ASSERT_TRUE(financeServer.listen(0));
    fakefinance::FakeFinance finance(financeServer);
    finance.setNextCode("135790");
    fakehttp::HttpServer restServer;
    ASSERT_TRUE(restServer.listen(0));
    fakehttp::FakeImRest rest(restServer);
    rest.addUser(QJsonObject { { "user_uid", "10001" }, { "user_mail", "ann@example.com" }, { "nickname", "Ann" } });
    FakeImServer imServer;
    ASSERT_TRUE(imServer.listen(0));
    Config& config = Config::instance();
    config.set("finance.apiBaseUrl", financeServer.baseUrl());
    config.set("account.baseUrl", financeServer.baseUrl());
    config.set("imrest.baseUrl", restServer.baseUrl());
    HttpServiceFactory::addServices(HttpServiceFactory::kDefaultServiceName, HttpRestHelper::restUrl(), true);
    config.set("im.host", "127.0.0.1");
    config.set("im.port", int(imServer.port()));
    config.set("im.ssl", false);
    Reachability::instance().setStatusForTesting(Reachability::ReachableViaWiFi);

    app = std::make_unique<AppDelegate>();
    app->bootstrapMainWindow(&window);
    LoginVeneerViewController* login = nullptr;
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return (login = qobject_cast<LoginVeneerViewController*>(window.rootViewController())); }, 15000));
    QWidget* page = login->engine()->view();
    page->findChild<QLineEdit*>("login.emailField")->setText("ann@example.com");
    page->findChild<QPushButton*>("login.sendCodeButton")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !finance.lastCodeFor("ann@example.com").isEmpty(); }, 10000));
    page->findChild<QLineEdit*>("login.codeField")->setText("135790");
    page->findChild<QPushButton*>("login.loginButton")->click();

    ASSERT_TRUE(testsupport::runUntil(
        [&] { return qobject_cast<MainTabsViewController*>(window.rootViewController()); }, 15000));
    ASSERT_TRUE(testsupport::runUntil([&] { return imServer.isOnline("10001"); }, 15000)) << "the IM link is up";
    EXPECT_EQ(rest.callCount(1017, -1, -1), 1) << "one IM HTTP login";
    EXPECT_FALSE(Keychain::standard().get(EmailLoginAPIManager::kTokenKey).value_or(QString()).isEmpty());
    EXPECT_EQ(UserDefaults::standard().stringForKey("im_user_uid"), "10001");

    window.resize(ApplicationWindow::kWidth, ApplicationWindow::kHeight);
    testsupport::drainEvents();
    EXPECT_FALSE(testsupport::screenshot(window.contentView(), QStringLiteral("main-tabs-after-login")).isNull());

    app->imClient().doLogoutIMServer();
    ClientCoreSDK::sharedInstance().setCurrentLoginInfo(std::nullopt);
}
