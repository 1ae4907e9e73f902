#pragma once
// A wallet opened over a finance home through the SDK, as the finance tab
// opens it: the root app pushed on the engine's root navigator, left through
// the exit screen.
#include "WalletServiceFixture.h"
#include "shell/EntryStart.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "wallet/MainApp.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/sdk/NimboWalletSdk.h"
#include "wallet/service/sdk/SdkRuntime.h"

#include <gtest/gtest.h>

namespace wallettest {

class MainAppFixture : public WalletServiceTest {
protected:
    // Opens the wallet over a finance home and answers the root app once it is pushed.
    MainApp* open(bool& finished, QSize size = QSize(390, 844))
    {
        in([&] {
            shell::EngineRef::current().attach(root);
            shell::ShellContext::setNavigator(root);
            MainApp::install();
        });
        root->resize(size);
        root->show();
        // The opening can end after a failed test has gone: it then touches
        // neither the test's flag nor the fixture.
        [](MainAppFixture* self, bool* finished, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
            try {
                auto opening = self->in([&] { return NimboWalletSdk::openWallet(self->home); });
                co_await std::move(opening);
            } catch (const std::exception& e) {
                if (*alive)
                    ADD_FAILURE() << e.what();
            }
            if (*alive)
                *finished = true;
        }(this, &finished, alive_);
        EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 2; }, 15000));
        return qobject_cast<MainApp*>(root->top());
    }

    // Leaves through the exit screen and waits for the opening to end.
    void leave(MainApp* app, bool& finished)
    {
        app->exitWallet();
        EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 1; }, 4000)) << "leaving pops the wallet";
        EXPECT_TRUE(testsupport::runUntil([&] { return finished; }, 4000)) << "and ends the opening";
    }
    // The host's back press, as the entry channel answers it.
    bool systemBack()
    {
        return in([] { return shell::popRootNavigator(); });
    }

    // The node's funded wallet, made through the opened wallet's services.
    AccountBean nodeWallet(MainApp* app)
    {
        WalletDependencies& deps = brindle::readHandler(app->scope().get(), walletDependenciesProvider());
        EXPECT_TRUE(evmtest::await(in([&] {
            return deps.addressService->setupFromMnemonic(
                QString::fromLatin1(evmnode::AnvilNode::kMnemonic), QStringLiteral("node"), QStringLiteral("pw-123"));
        })));
        EXPECT_TRUE(testsupport::runUntil([&] { return deps.addressService->backgroundRefreshes() == 0; }, 15000));
        evmtest::await(in([&] { return deps.accountService->refreshAccount(); }));
        return deps.accountService->accountList().at(0);
    }

    // The home rebuilt over the node's funded wallet; true once its start
    // has set the wallet and the chain.
    bool homeOverNodeWallet(MainApp* app)
    {
        if (!testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000))
            return false;
        nodeWallet(app);
        app->rebuildHome();
        return testsupport::runUntil(
            [&] {
                WalletHandler* handler = app->homeHandler();
                return handler && handler->state().account && handler->state().chain;
            },
            15000);
    }

    ~MainAppFixture() override { *alive_ = false; }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QWidget* home = new QWidget;
    shell::Navigator* root = new shell::Navigator(home);
    std::unique_ptr<shell::Navigator> owner { root };
};

} // namespace wallettest
