#include "wallet/context/FeatureProviders.h"

#include "harness/TestSupport.h"
#include "wallet/context/dapp/DappBrowserHandler.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"

#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<ChainBean> evmChain(qint64 cId, qint64 networkId)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainId = 60;
    c->networkId = networkId;
    return c;
}

using DappProvider = brindle::BrindleHandlerProviderWidget<DappBrowserHandler>;

DappProvider* dappPage(
    const QString& url, std::shared_ptr<ChainBean> chain, QList<std::shared_ptr<ChainBean>> catalogue, int* builds)
{
    return new DappProvider(
        nullptr, dappBrowserHandlerProvider(),
        [=](brindle::RebuildScheduler* scheduler) {
            return std::make_shared<DappBrowserHandler>(
                DappBrowserHandler::makeStore(url, chain, scheduler), [catalogue] { return catalogue; }, AccountBean(),
                nullptr);
        },
        [builds](const std::shared_ptr<const brindle::ProviderScope>& scope, DappBrowserHandler& handler) {
            ++*builds;
            EXPECT_EQ(&useDappBrowser(scope.get()), &handler);
            return new QWidget;
        });
}

} // namespace

TEST(FeatureProviders, StatesAreNotRebuiltWhenUnchanged)
{
    const auto a = evmChain(1, 1);
    const auto b = evmChain(2, 56);
    int builds = 0;
    std::unique_ptr<DappProvider> page(dappPage(QStringLiteral("https://dapp.example"), a, { a, b }, &builds));
    DappBrowserHandler& h = page->handler();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(h.state().title, QStringLiteral("https://dapp.example")) << "the address is the first title";

    h.setTitle(QStringLiteral("https://dapp.example")); // equal state: no rebuild
    h.changeChain(a);
    testsupport::drainEvents();
    EXPECT_EQ(builds, 1);

    h.setTranslateLang(QStringLiteral("en"));
    h.setTitle(QStringLiteral("Dapp"));
    h.changeChain(b);
    testsupport::drainEvents();
    EXPECT_EQ(builds, 2) << "several changes before the next turn give one rebuild";
    EXPECT_EQ(h.state().title, QStringLiteral("Dapp"));
    EXPECT_EQ(h.state().translateLang, QStringLiteral("en")) << "changing the chain keeps the title and language";
    EXPECT_EQ(h.state().chainBean, b);
}

// A rebuild hands the page a builder keeps to a new holder: it stays on
// screen throughout, and the old holder takes no room beside it.
TEST(FeatureProviders, AKeptPageStaysShownThroughARebuild)
{
    const auto a = evmChain(1, 1);
    auto kept = std::make_shared<QPointer<QWidget>>();
    auto page = std::make_unique<DappProvider>(
        nullptr, dappBrowserHandlerProvider(),
        [&](brindle::RebuildScheduler* scheduler) {
            return std::make_shared<DappBrowserHandler>(
                DappBrowserHandler::makeStore(QStringLiteral("https://dapp.example"), a, scheduler),
                [a] { return QList<std::shared_ptr<ChainBean>> { a }; }, AccountBean(), nullptr);
        },
        [kept](const std::shared_ptr<const brindle::ProviderScope>&, DappBrowserHandler&) -> QWidget* {
            if (!*kept)
                *kept = new QWidget;
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(*kept);
            return holder;
        });
    page->resize(200, 300);
    page->show();
    testsupport::drainEvents();
    ASSERT_TRUE(*kept && (*kept)->isVisible());

    page->build();
    EXPECT_TRUE((*kept)->isVisible()) << "the page is on screen right after the rebuild";
    page->layout()->activate();
    EXPECT_EQ((*kept)->height(), 300) << "the holder before it takes no room";
    page->handler().setTitle(QStringLiteral("Dapp"));
    EXPECT_TRUE(testsupport::runUntil([&] { return page->builds() == 3; }));
    EXPECT_TRUE((*kept)->isVisible()) << "and after one the store asked for";
}

TEST(FeatureProviders, HooksOutsideTheirProviderFailWithTheProvidersName)
{
    const QList<std::pair<QString, std::function<void()>>> hooks = {
        { QStringLiteral("walletHandlerProvider"), [] { useWallet(nullptr); } },
        { QStringLiteral("walletSetupHandlerProvider"), [] { useWalletSetup(nullptr); } },
        { QStringLiteral("transactionListHandlerProvider"), [] { useTransactionList(nullptr); } },
        { QStringLiteral("dappBrowserHandlerProvider"), [] { useDappBrowser(nullptr); } },
    };
    for (const auto& [name, hook] : hooks) {
        try {
            hook();
            ADD_FAILURE() << name.toStdString();
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), name + QStringLiteral(" is not initialized."));
        }
    }
}

TEST(FeatureProviders, DappChainSwitchFindsTheFirstEvmChainOfTheNetwork)
{
    auto tron = std::make_shared<ChainBean>();
    tron->cId = 9;
    tron->chainId = 195;
    tron->networkId = 728126428;
    const auto first = evmChain(1, 56);
    const auto second = evmChain(2, 56);
    DappBrowserHandler h(
        DappBrowserHandler::makeStore(QStringLiteral("u"), first), [=] { return QList { tron, first, second }; },
        AccountBean(), nullptr);
    EXPECT_EQ(h.findEVMChain(56), first);
    EXPECT_EQ(h.findEVMChain(728126428), nullptr) << "only a non-EVM row carries it";
    EXPECT_EQ(h.findEVMChain(1), nullptr);
}
