#pragma once
// A wallet engine over real parts: the wallet database in the test's home
// with a loaded column key, the back-end fake, and an anvil node (behind a
// fault proxy) as the EVM chain of the chain configuration. Module calls run
// inside the engine; their continuations run outside it, as in the app.
#include "EvmTestNode.h"
#include "WalletTestWorld.h"
#include "harness/EngineTestSupport.h"
#include "harness/TestSupport.h"
#include "os/Config.h"
#include "os/Keychain.h"
#include "os/Paths.h"
#include "tronnode/FakeTronNode.h"
#include "veneer/EngineContext.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/AmountFormatter.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "walletfake/FakeWalletBackend.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wallettest {

// The chain's own coin held at `address`, with no balance yet: the asset a transfer of the coin starts from.
inline AssetBean nativeAsset(const ChainBean& chain, const AddressBean& address)
{
    AssetBean asset;
    asset.cId = chain.cId;
    asset.aaId = address.aaId;
    asset.tokenId = -1;
    asset.symbol = asset.name = chain.symbol;
    asset.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(0, chain.decimals));
    return asset;
}

class WalletServiceTest : public evmtest::EvmNodeTest, protected InEngine {
protected:
    void SetUp() override
    {
        EvmNodeTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(tronServer.listen());
        configureWallet(server.baseUrl());
        // Three EVM networks on the one node and a Tron row: the shape of a real table.
        // The Tron node answers, so that a balance not read is one a test made fail.
        writeChainConfig(QJsonArray {
            chainEntry(QStringLiteral("Anvil"), 60, QString::number(evmnode::AnvilNode::kChainId), proxy().url(),
                QStringLiteral("ETH"), 18, QStringLiteral("m/44'/60'/0'/0/0")),
            chainEntry(QStringLiteral("Anvil B"), 60, QStringLiteral("56"), proxy().url(), QStringLiteral("BNB"), 18,
                QStringLiteral("m/44'/60'/0'/0/0")),
            chainEntry(QStringLiteral("Anvil C"), 60, QStringLiteral("137"), proxy().url(), QStringLiteral("POL"), 18,
                QStringLiteral("m/44'/60'/0'/0/0")),
            chainEntry(QStringLiteral("TRON"), 195, QStringLiteral("728126428"), tronServer.baseUrl(),
                QStringLiteral("TRX"), 6, QStringLiteral("m/44'/195'/0'/0/0")),
        });
        in([this] { startEngine([this](const QString& text) { toasts << text; }); });
    }

    void TearDown() override { Config::instance().reload(); }

    void writeChainConfig(const QJsonArray& chains, const QString& folder = QStringLiteral("json"))
    {
        ASSERT_TRUE(wallettest::writeChainConfig(chains, folder));
    }

    WalletEngine& core()
    {
        return in([] { return std::ref(WalletEngine::current()); });
    }

    fakehttp::HttpServer server;
    fakewallet::FakeWalletBackend backend { server, kSecret };
    fakehttp::HttpServer tronServer;
    faketron::FakeTronNode tronNode { tronServer };
    QStringList toasts;
};

// The engine above with the account and address services made as the
// bootstrap makes them; the address registrations the back end would get are
// recorded in `registered`.
class WalletServicesHarness : public WalletServiceTest {
protected:
    void SetUp() override
    {
        WalletServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        in([this] {
            WalletEngine& c = WalletEngine::current();
            refresher = std::make_unique<ChainServiceAddressBalanceRefresher>(c.chainService());
            addresses = std::make_shared<AddressService>(
                c.daoManager(), *refresher,
                [this](QList<QPair<qint64, QString>> list) -> QCoro::Task<bool> {
                    registered << list;
                    co_return true;
                },
                [this](const QString& text) { toasts << text; });
            accounts = std::make_shared<AccountService>(c.daoManager(), c.balanceService());
        });
    }

    void TearDown() override
    {
        // New addresses refresh in the background; the engine must outlive that.
        if (addresses) {
            EXPECT_TRUE(testsupport::runUntil([&] { return addresses->backgroundRefreshes() == 0; }, 15000));
        }
        WalletServiceTest::TearDown();
    }

    // The chain catalogue and one chain service per chain row, as the bootstrap starts them.
    void startChains()
    {
        evmtest::await(in([] { return WalletEngine::current().chainService().init(); }));
        evmtest::await(
            in([] { return WalletEngine::current().rpcService().init(WalletEngine::current().daoManager()); }));
    }

    std::unique_ptr<ChainServiceAddressBalanceRefresher> refresher;
    std::shared_ptr<AddressService> addresses;
    std::shared_ptr<AccountService> accounts;
    QList<QPair<qint64, QString>> registered;
};

} // namespace wallettest
