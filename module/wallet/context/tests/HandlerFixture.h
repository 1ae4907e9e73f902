#pragma once
// The handlers' engine: the services of the wallet over the real database,
// the back-end fake and anvil, made as the bootstrap makes them.
#include "WalletServiceFixture.h"
#include "wallet/context/HandlerToast.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/TypeChain.h"

#include <gtest/gtest.h>

namespace handlertest {

using evmtest::await;
using namespace wallettest;

class HandlerTest : public WalletServicesHarness {
protected:
    void SetUp() override
    {
        WalletServicesHarness::SetUp();
        if (HasFatalFailure())
            return;
        startChains();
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
    // The address's balance once it differs from `before`: anvil mines at once,
    // but a busy node may answer the first ask before the block is in.
    BigInt balanceAfter(qint64 cId, const QString& address, const BigInt& before)
    {
        BigInt balance = before;
        for (int i = 0; i < 50 && balance == before; ++i)
            balance = await(in([&] { return core().rpcService().getBalance(cId, address); }));
        return balance;
    }
    HandlerToast recorder()
    {
        return HandlerToast([this](const QString& t) { toasts << t; });
    }
};

} // namespace handlertest
