#pragma once
// The handlers' engine: the services of the wallet over the real database,
// the back-end fake and anvil, made as the bootstrap makes them.
#include "WalletServiceFixture.h"

#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/TypeChain.h"

#include "wallet/context/HandlerToast.h"

#include <gtest/gtest.h>

namespace handlertest {

using evmtest::await;
using namespace wallettest;


class HandlerTest : public WalletServiceTest {
protected:
    void SetUp() override
    {
        WalletServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        in([this] {
            WalletEngine& c = WalletEngine::current();
            refresher = std::make_unique<ChainServiceAddressBalanceRefresher>(c.chainService());
            addresses = std::make_unique<AddressService>(
                c.daoManager(), *refresher, [](QList<QPair<qint64, QString>>) -> QCoro::Task<bool> { co_return true; },
                [this](const QString& text) { toasts << text; });
            accounts = std::make_unique<AccountService>(c.daoManager(), c.balanceService());
        });
        await(in([] { return WalletEngine::current().chainService().init(); }));
        await(in([] { return WalletEngine::current().rpcService().init(WalletEngine::current().daoManager()); }));
    }

    void TearDown() override
    {
        // New addresses refresh in the background; the engine must outlive that.
        if (addresses) {
            EXPECT_TRUE(testsupport::runUntil([&] { return addresses->backgroundRefreshes() == 0; }, 15000));
        }
        WalletServiceTest::TearDown();
    }

    ChainService& chains() { return core().chainService(); }
    std::shared_ptr<ChainBean> chainNamed(const QString& name)
    {
        for (const auto& c : chains().chains())
            if (c->chainName == name)
                return c;
        return nullptr;
    }
    TypeChain evmGroup() { return TypeChain::groupsOf(chains().chains()).first(); }

    // The node's funded mnemonic as a wallet named `name`, password "pw-123".
    AccountBean nodeWallet(const QString& name = QStringLiteral("node"))
    {
        const QString words = QString::fromLatin1(evmnode::AnvilNode::kMnemonic);
        EXPECT_TRUE(await(in([&] { return addresses->setupFromMnemonic(words, name, QStringLiteral("pw-123")); })));
        await(in([&] { return accounts->refreshAccount(); }));
        return accounts->accountList().last();
    }
    std::shared_ptr<AddressBean> addressOn(const AccountBean& account, qint64 cId)
    {
        for (const auto& a : *account.addresses)
            if (a->cId == cId)
                return a;
        return nullptr;
    }
    HandlerToast recorder()
    {
        return HandlerToast([this](const QString& t) { toasts << t; });
    }

    std::unique_ptr<ChainServiceAddressBalanceRefresher> refresher;
    std::unique_ptr<AddressService> addresses;
    std::unique_ptr<AccountService> accounts;
};

} // namespace handlertest
