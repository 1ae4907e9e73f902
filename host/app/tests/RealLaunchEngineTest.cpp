// The launch and login hosts with the real module library: the module's launch
// flow asks the host and ends in the login screen or, with a valid token, in
// the IM start and the main tabs.
#include "HostAppFixture.h"

#include "app/AppDelegate.h"
#include "app/LaunchVeneerViewController.h"
#include "app/LoginVeneerViewController.h"
#include "app/MainTabsViewController.h"
#include "RecordingIMBridge.h"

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
        app = std::make_unique<AppDelegate>(std::make_shared<RecordingIMBridge>());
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
    EXPECT_TRUE(testsupport::runUntil([&] { return qobject_cast<MainTabsViewController*>(window.rootViewController()); },
                                      15000));
}
