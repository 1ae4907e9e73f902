// Journeys through the real program: the Sparrowtalk4i that scripts/run starts,
// on the same local world, driven only through its widgets, with the window
// saved at every step (build/screenshots/journey-*.png).
#include "JourneyApp.h"

#include "harness/LocalWorld.h"
#include "harness/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using journeys::JourneyApp;

namespace {

const QString kDemoEmail = QStringLiteral("demo@tolvana.app");
const QString kCode = QStringLiteral("123456");

// One local world for the journeys of this program.
class Journey : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        world_ = new testsupport::LocalWorld;
        started_ = world_->start();
    }
    static void TearDownTestSuite()
    {
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(started_) << world_->error().toStdString();
        ASSERT_TRUE(home_.isValid());
    }
    void TearDown() override
    {
        if (HasFailure() && app_)
            std::cerr << "The program said:\n" << app_->output().right(6000).toStdString() << std::endl;
    }

    // Starts the program on the world, with this test's home.
    JourneyApp& launch(const QString& journey)
    {
        app_ = std::make_unique<JourneyApp>(journey, world_->configPath(), home_.path());
        return *app_;
    }

    // The first start's onboarding, skipped as a person in a hurry does.
    void skipOnboarding()
    {
        JourneyApp& app = *app_;
        ASSERT_TRUE(app.waitFor("onboarding.skipButton")) << app.error().toStdString();
        ASSERT_TRUE(app.shot("onboarding"));
        ASSERT_TRUE(app.tap("onboarding.skipButton")) << app.error().toStdString();
    }

    // Logs in from the login page with the e-mail and the code, to the finance tab.
    void logIn(const QString& email)
    {
        JourneyApp& app = *app_;
        ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
        ASSERT_TRUE(app.shot("login-page"));
        ASSERT_TRUE(app.type("login.emailField", email)) << app.error().toStdString();
        ASSERT_TRUE(app.tap("login.sendCodeButton")) << app.error().toStdString();
        ASSERT_TRUE(app.type("login.codeField", kCode)) << app.error().toStdString();
        ASSERT_TRUE(app.shot("login-filled"));
        ASSERT_TRUE(app.tap("login.loginButton")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("financeHeader")) << app.error().toStdString();
    }

    static inline testsupport::LocalWorld* world_ = nullptr;
    static inline bool started_ = false;
    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
};

// A balance as the card shows it: digits with separators, or the hidden mask.
bool showsAnAmount(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("\\d[\\d,]*(\\.\\d+)?"));
    return amount.match(text).hasMatch();
}

TEST_F(Journey, LogInAndReadTheFinanceHome)
{
    JourneyApp& app = launch("finance");
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    skipOnboarding();
    if (HasFatalFailure())
        return;
    logIn(kDemoEmail);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app.waitForText("balanceCard.amount", showsAnAmount)) << app.error().toStdString();
    ASSERT_TRUE(app.shot("finance-home"));
    EXPECT_FALSE(app.text("financeHeader.financeTab").isEmpty());
    EXPECT_FALSE(app.text("financeHeader.web3Tab").isEmpty());
    EXPECT_TRUE(app.stop()) << "the program leaves cleanly on SIGTERM";
}

} // namespace
