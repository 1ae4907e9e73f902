#include "WalletServiceFixture.h"

#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "wallet/MainApp.h"
#include "wallet/WalletIntroScreen.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/sdk/NimboWalletSdk.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/utils/SpUtil.h"

#include <gtest/gtest.h>

using evmtest::await;
using namespace wallettest;

namespace {

class MainAppTest : public WalletServiceTest {
protected:
    // Opens the wallet over a finance home and answers the root app once it is pushed.
    MainApp* open(bool& finished)
    {
        in([&] {
            shell::EngineRef::current().attach(root);
            shell::ShellContext::setNavigator(root);
            MainApp::install();
        });
        root->resize(390, 844);
        root->show();
        [](MainAppTest* self, bool* finished) -> QCoro::Task<void> {
            try {
                auto opening = self->in([&] { return NimboWalletSdk::openWallet(self->home); });
                co_await std::move(opening);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            *finished = true;
        }(this, &finished);
        EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 2; }, 15000));
        return qobject_cast<MainApp*>(root->top());
    }

    QWidget* home = new QWidget;
    shell::Navigator* root = new shell::Navigator(home);
    std::unique_ptr<shell::Navigator> owner{root};
};

} // namespace

TEST_F(MainAppTest, WelcomeThenIntroThenExitLeavesTheWallet)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->navigator()->depth(), 2);
    EXPECT_TRUE(dynamic_cast<WalletIntroScreen*>(app->navigator()->top())) << "the welcome screen opens over the home";
    EXPECT_EQ(app->navigator()->home()->property("walletScreen").toString(), QStringLiteral("IntroPage")) << "no wallet yet";
    EXPECT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000)) << "the welcome screen ends itself";
    testsupport::screenshot(app, QStringLiteral("wallet-root-intro"));

    EXPECT_TRUE(app->pushNamed(QStringLiteral("/nft_info")));
    EXPECT_FALSE(app->pushNamed(QStringLiteral("/missing")));
    app->exitWallet();
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 1; }, 4000)) << "leaving pops the wallet";
    ASSERT_TRUE(testsupport::runUntil([&] { return finished; }, 4000)) << "and ends the opening";
    EXPECT_EQ(await(in([&] { return getStringFromLocalStorage(QStringLiteral("enterWeb3"), engine.get()); })), QStringLiteral("0"));
}
