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

// The development node's published first account.
inline const QString kNodeKey = QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
inline const QString kNodeAddress = QStringLiteral("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");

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

    ChainService& chains() { return core().chainService(); }
    std::shared_ptr<ChainBean> chainNamed(const QString& name)
    {
        for (const auto& c : chains().chains())
            if (c->chainName == name)
                return c;
        return nullptr;
    }
    TypeChain evmGroup() { return TypeChain::groupsOf(chains().chains()).first(); }

    // The node's funded key as a wallet named `name`, password "pw-123".
    AccountBean nodeWallet(const QString& name = QStringLiteral("node"))
    {
        EXPECT_TRUE(await(in([&] { return addresses->setupFromPrivateKey(kNodeKey, name, QStringLiteral("pw-123"), evmGroup()); })));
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
