// The bridge page and the history page on the handlers' engine: what they
// show, the quote's debounce, and a screenshot of each.
#include "BridgeFlowFixture.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/PullToRefresh.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"
#include "wallet/data/statictable/StaticTableCoin.h"
#include "wallet/model/state/Wallet.h"
#include "wallet/pages/bridge/BridgeAmounts.h"
#include "wallet/pages/bridge/BridgeHistoryPage.h"
#include "wallet/pages/bridge/BridgePage.h"
#include "wallet/pages/bridge/SwapPage.h"
#include "wallet/service/MarketService.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>

using namespace bridgeflowtest;

namespace {

class BridgePagesTest : public BridgeFlowTest {
protected:
    void SetUp() override
    {
        BridgeFlowTest::SetUp();
        if (HasFatalFailure())
            return;
        market = std::make_unique<MarketService>(core().daoManager(), core().api());
        WalletHandler::Ports ports { *accounts, chains(), *market, core().balanceService(),
            [] { return QList<StaticTableCoin> {}; }, nullptr };
        home = in([&] { return std::make_unique<WalletHandler>(WalletHandler::makeStore(), ports); });
        await(in([&] { return home->initialise(wallet); }));
    }

    // A bridge page on the wallet's handler with its routes loaded; toasts land in `toasts`.
    // With `ownDialog` the page asks through its own bottom dialog.
    std::unique_ptr<BridgePage> openPage(std::function<void(const QString&)> openRoute = {}, bool ownDialog = false)
    {
        BridgePage::Ports ports;
        ports.walletHandler = home.get();
        ports.chains = &chains();
        ports.toast = [this](const QString& t) { toasts << t; };
        ports.keyOf = [this](qint64 aaId) { return accounts->privateKeyOf(aaId); };
        ports.openRoute = std::move(openRoute);
        if (!ownDialog) {
            ports.confirm = [this](BridgeSendFlow::Confirmation c) -> QCoro::Task<bool> {
                confirmations << c;
                co_return true;
            };
        }
        std::unique_ptr<BridgePage> page(in([&] { return new BridgePage(ports); }));
        bool done = false;
        [](BridgePage* p, bool* d) -> QCoro::Task<void> {
            co_await p->loadChains();
            *d = true;
        }(page.get(), &done);
        EXPECT_TRUE(testsupport::runUntil([&] { return done; }));
        return page;
    }
    // Types the amount and lets the quote run to its estimate.
    void quote(BridgePage& page, testsupport::VirtualTime& time, const QString& amount)
    {
        page.findChild<QLineEdit*>(QStringLiteral("bridge.amount"))->setText(amount);
        time.advance(BridgePage::kQuoteDelayMs);
        ASSERT_TRUE(testsupport::runUntil([&] { return page.estimate().has_value(); }));
    }
    static QString rowValue(BridgePage& page, const QString& label)
    {
        auto* row = page.findChild<QWidget*>(QStringLiteral("bridge.estimate.") + label);
        return row ? row->findChild<QLabel*>(QStringLiteral("value"))->text() : QString();
    }

    std::unique_ptr<MarketService> market;
    std::unique_ptr<WalletHandler> home;
};

} // namespace

TEST_F(BridgePagesTest, PageLoadsRoutesQuotesOnceAfterTypingAndShowsTheEstimate)
{
    testsupport::VirtualTime time;
    QStringList opened;
    const std::unique_ptr<BridgePage> held = openPage([&](const QString& route) { opened << route; });
    BridgePage* page = held.get();
    ASSERT_TRUE(page->route());
    EXPECT_EQ(page->sides().sourceChain, source);
    EXPECT_EQ(page->sides().targetChain, target);
    EXPECT_EQ(page->sides().sourceAsset->contractAddress, token());
    auto* submit = page->findChild<QPushButton*>(QStringLiteral("bridge.submit"));
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->text(), QStringLiteral("请输入数量"));
    EXPECT_FALSE(submit->isEnabled());

    // Three edits within 600 ms start one quote; no order is placed for it.
    auto* amount = page->findChild<QLineEdit*>(QStringLiteral("bridge.amount"));
    amount->setText(QStringLiteral("1"));
    time.advance(200);
    amount->setText(QStringLiteral("12"));
    time.advance(200);
    amount->setText(QStringLiteral("12.5"));
    time.advance(599);
    EXPECT_EQ(page->quotesStarted(), 0);
    time.advance(1);
    EXPECT_EQ(page->quotesStarted(), 1);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->estimate().has_value(); }));
    EXPECT_EQ(page->estimate()->signatureCount, QStringLiteral("2")) << "no allowance yet: approval and deposit";
    EXPECT_TRUE(api.createdOrders().isEmpty());
    // The made-up USDT line became a token of the wallet, with the token's own 6 decimals.
    std::optional<Token> added;
    ASSERT_TRUE(testsupport::runUntil([&] {
        for (const Token& t : await(in([&] { return core().daoManager().tokenDao().getTokenListByCId(source->cId); })))
            if (t.contractAddress().compare(token(), Qt::CaseInsensitive) == 0)
                added = t;
        return added.has_value();
    }));
    EXPECT_EQ(added->decimals(), 6);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("bridge.expected"))->text(), QStringLiteral("11.5"));
    EXPECT_EQ(submit->text(), QStringLiteral("立即兑换"));
    EXPECT_TRUE(submit->isEnabled());
    auto* minimum = page->findChild<QWidget*>(QStringLiteral("bridge.estimate.最小值"));
    ASSERT_TRUE(minimum);
    EXPECT_EQ(minimum->findChild<QLabel*>(QStringLiteral("value"))->text(), QStringLiteral("10 USDT"));

    page->findChild<QPushButton*>(QStringLiteral("bridge.history"))->click();
    EXPECT_EQ(opened, QStringList { QStringLiteral("/bridge_history") });
    testsupport::screenshot(page, QStringLiteral("bridge"));

    // The swap exchanges both sides; the route follows.
    page->findChild<QPushButton*>(QStringLiteral("bridge.swap"))->click();
    EXPECT_EQ(page->sides().sourceChain, target);
    ASSERT_TRUE(page->route());
    EXPECT_EQ(page->route()->fromChain, QStringLiteral("BSC"));
}

TEST_F(BridgePagesTest, QuoteCountsTheDepositInTheTokensOwnUnit)
{
    testsupport::VirtualTime time;
    // 20 tokens approved: with the token's 6 decimals that covers 20, so only the deposit is signed.
    approveBridge(QStringLiteral("0x1312d00"));
    const std::unique_ptr<BridgePage> page = openPage();
    EXPECT_GT(page->sides().sourceAsset->aaId, 0) << "the made-up line belongs to the account's address";
    quote(*page, time, QStringLiteral("20"));
    const BridgeRouteEstimate& estimate = *page->estimate();
    EXPECT_EQ(estimate.signatureCount, QStringLiteral("1"));
    EXPECT_GT(estimate.totalGasCost, 0) << "the deposit's own cost";
    EXPECT_TRUE(estimate.depositGasText.endsWith(QLatin1Char(' ') + source->symbol))
        << qPrintable(estimate.depositGasText);
    EXPECT_EQ(rowValue(*page, QStringLiteral("存入")), estimate.depositGasText);
    EXPECT_EQ(rowValue(*page, QStringLiteral("预估 Gas 费")), estimate.depositGasText) << "the deposit is all the gas";
    EXPECT_TRUE(rowValue(*page, QStringLiteral("授权")).isEmpty());
    EXPECT_TRUE(api.createdOrders().isEmpty());

    // 21 tokens are beyond the allowance: the approval is counted, and the
    // deposit, which the node cannot run before it, at what a deposit takes.
    const int before = page->quotesStarted();
    page->findChild<QLineEdit*>(QStringLiteral("bridge.amount"))->setText(QStringLiteral("21"));
    time.advance(BridgePage::kQuoteDelayMs);
    ASSERT_EQ(page->quotesStarted(), before + 1);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return page->estimate() && page->estimate()->signatureCount == QLatin1String("2"); }));
    const BridgeRouteEstimate& both = *page->estimate();
    ASSERT_GT(both.approvalGasCost, 0);
    const BigInt depositCost = both.totalGasCost - both.approvalGasCost;
    EXPECT_EQ(depositCost % kDepositGasAfterApproval, 0) << "the deposit at its gas, at the node's gas price";
    const auto shown = [&](const BigInt& wei) {
        return BridgeAmounts::formatTokenAmount(wei, source->decimals) + QLatin1Char(' ') + source->symbol;
    };
    EXPECT_EQ(both.depositGasText, shown(depositCost));
    // Each line says what the node will be paid: the approval, and both transactions.
    EXPECT_EQ(rowValue(*page, QStringLiteral("授权")), shown(both.approvalGasCost));
    EXPECT_EQ(rowValue(*page, QStringLiteral("存入")), shown(depositCost));
    EXPECT_EQ(rowValue(*page, QStringLiteral("预估 Gas 费")), shown(both.totalGasCost));
}

TEST_F(BridgePagesTest, NativeSourceMustCoverAmountAndTheQuotedGas)
{
    testsupport::VirtualTime time;
    approveBridge(QStringLiteral("0xffffffffffffffffffffffffffff"));
    // A route that takes the chain's own coin.
    api.setRoutes({ route(QStringLiteral("ANVIL"), QStringLiteral("BSC"),
                        QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress), bridge),
        route(QStringLiteral("BSC"), QStringLiteral("ANVIL"), targetToken, bridge) });
    const std::unique_ptr<BridgePage> page = openPage();
    // Exactly 10 of the native coin, and 10 to send.
    BridgeSides sides = page->sides();
    AssetBean native;
    native.cId = source->cId;
    native.tokenId = -1;
    native.name = source->chainName;
    native.symbol = source->symbol;
    native.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(BigInt("10000000000000000000"), 18));
    sides.sourceAsset = native;
    page->setSides(sides);
    ASSERT_TRUE(page->route());
    quote(*page, time, QStringLiteral("10"));
    EXPECT_EQ(page->estimate()->signatureCount, QStringLiteral("1"));
    ASSERT_GT(page->estimate()->totalGasCost, 0);

    auto* submit = page->findChild<QPushButton*>(QStringLiteral("bridge.submit"));
    ASSERT_TRUE(testsupport::runUntil([&] { return submit->isEnabled(); }));
    submit->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList { QStringLiteral("可用余额不足") });
    EXPECT_TRUE(confirmations.isEmpty());
    EXPECT_TRUE(api.createdOrders().isEmpty());
}

TEST_F(BridgePagesTest, ConfirmationShowsTheRouteAndTokensAndCancelSendsNothing)
{
    testsupport::VirtualTime time;
    approveBridge(QStringLiteral("0x1312d00"));
    QWidget window;
    window.resize(390, 844);
    BridgePage* page = openPage({}, true).release(); // the navigator owns it
    shell::Navigator* root = in([&] {
        auto* navigator = new shell::Navigator(page, &window);
        navigator->resize(390, 844);
        shell::ShellContext::setNavigator(navigator);
        shell::EngineRef::current().attach(&window);
        return navigator;
    });
    window.show();
    // The wallet's line of the token, with what the node holds.
    BridgeSides sides = page->sides();
    sides.sourceAsset->amount = std::make_shared<AmountFormatter>(AmountFormatter::of(tokenBalance(owner()), 6));
    page->setSides(sides);
    quote(*page, time, QStringLiteral("20"));
    auto* submit = page->findChild<QPushButton*>(QStringLiteral("bridge.submit"));
    ASSERT_TRUE(testsupport::runUntil([&] { return submit->isEnabled(); }));
    submit->click();
    QPointer<QWidget> card;
    ASSERT_TRUE(testsupport::runUntil([&] {
        return (card = root->findChild<QWidget*>(QStringLiteral("bridge.confirm"))) != nullptr;
    })) << qPrintable(toasts.join(QLatin1Char('|')));

    // Two chain chips, and a chain badge on each token whose chain has an icon.
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("chip")).size(), 2);
    const int withIcon = int(!source->chainIcon.isEmpty()) + int(!target->chainIcon.isEmpty());
    EXPECT_EQ(card->findChildren<QLabel*>(QStringLiteral("badge")).size(), withIcon);
    QStringList texts;
    for (const QLabel* label : card->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("20 USDT"))) << qPrintable(texts.join(QLatin1Char('|')));
    testsupport::screenshot(&window, QStringLiteral("bridge-confirm"));

    card->findChild<QPushButton*>(QStringLiteral("bridge.confirm.cancel"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return card.isNull() && !page->sending(); }));
    testsupport::drainEvents();
    EXPECT_TRUE(api.createdOrders().isEmpty());
    EXPECT_TRUE(toasts.isEmpty()) << qPrintable(toasts.join(QLatin1Char('|')));
}

TEST_F(BridgePagesTest, HistoryPagesThroughTheOrdersAndLinksToExplorers)
{
    const QString address = wallet.addresses->first()->address;
    for (int i = 0; i < 25; ++i) {
        api.addOrder(address,
            QJsonObject { { "fromChain", "BSC" }, { "toChain", "ETH" }, { "amount", QString::number(100 + i) },
                { "actualAmount", QString::number(99 + i) },
                { "status",
                    i % 3 == 0       ? 2
                        : i % 3 == 1 ? 4
                                     : 1 },
                { "createTime", 1700000000 + i * 60 },
                { "sourceTxHash", QStringLiteral("0x%1").arg(i, 64, 16, QLatin1Char('a')) },
                { "destTxHash", i % 2 ? QString() : QStringLiteral("0x%1").arg(i, 64, 16, QLatin1Char('b')) } });
    }
    BridgeHistoryPage::Ports ports;
    ports.walletHandler = home.get();
    ports.chains = &chains();
    QStringList urls;
    ports.openUrl = [&](const QString& url) {
        urls << url;
        return true;
    };
    ports.toast = [this](const QString& t) { toasts << t; };
    auto* page = in([&] { return new BridgeHistoryPage(ports); });
    std::unique_ptr<BridgeHistoryPage> owner(page);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 20; }));
    EXPECT_TRUE(page->model()->canFetchMore({}));
    page->model()->fetchMore({});
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 25; }));
    EXPECT_FALSE(page->model()->canFetchMore({})) << "a page of 5 ends the pulling";
    EXPECT_EQ(page->model()->cardAt(0).badge, BridgeOrderCard::Badge::Success) << "newest first: order 24, status 2";
    EXPECT_EQ(page->model()->cardAt(1).badge, BridgeOrderCard::Badge::Pending) << "order 23, status 1";

    // Pulling the list down from its top reads page 1 again: the new order on top, pull-up possible again.
    api.addOrder(address,
        QJsonObject { { "fromChain", "ETH" }, { "toChain", "BSC" }, { "amount", "7" }, { "status", 4 },
            { "sourceTxHash", QStringLiteral("0x%1").arg(99, 64, 16, QLatin1Char('c')) } });
    QWidget* viewport = page->list()->viewport();
    const auto mouse = [viewport](QEvent::Type type, int y) {
        QMouseEvent event(type, QPointF(40, y), viewport->mapToGlobal(QPointF(40, y)), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    in([&] {
        mouse(QEvent::MouseButtonPress, 10);
        mouse(QEvent::MouseMove, 10 + PullToRefresh::kDistance + 4);
        mouse(QEvent::MouseButtonRelease, 10 + PullToRefresh::kDistance + 4);
    });
    EXPECT_TRUE(page->pulling());
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->pulling(); }));
    ASSERT_EQ(page->model()->rowCount(), 20);
    EXPECT_EQ(page->model()->cardAt(0).badge, BridgeOrderCard::Badge::Failed) << "the order added since, status 4";
    EXPECT_TRUE(page->model()->canFetchMore({}));

    // The anvil chain has no explorer; an order on a chain the catalogue lacks has none either.
    page->openTxExplorer(QStringLiteral("--"), QStringLiteral("0xabc"));
    EXPECT_EQ(toasts.last(), QStringLiteral("未找到区块链浏览器"));
    EXPECT_TRUE(urls.isEmpty());
    // An explorer address from the back end's tables that is no web address
    // is not handed to the system: the page says it cannot open it.
    const std::shared_ptr<ChainBean> chain = chains().chains().first();
    const QString explorer = chain->blockExplorerUrl;
    for (const QString& address : { QStringLiteral("file:///etc/"), QStringLiteral("javascript:alert(1)//"),
             QStringLiteral("https://scan.example/") }) {
        SCOPED_TRACE(address.toStdString());
        chain->blockExplorerUrl = address;
        urls.clear();
        toasts.clear();
        page->openTxExplorer(chain->chainName, QStringLiteral("0xabc"));
        if (address.startsWith(QLatin1String("https"))) {
            EXPECT_EQ(urls, QStringList { QStringLiteral("https://scan.example/tx/0xabc") });
            EXPECT_TRUE(toasts.isEmpty());
        } else {
            EXPECT_TRUE(urls.isEmpty());
            EXPECT_EQ(toasts, QStringList { QStringLiteral("打开区块链浏览器失败") });
        }
    }
    chain->blockExplorerUrl = explorer;
    testsupport::screenshot(page, QStringLiteral("bridge-history"));

    // Back on the page with another account chosen: page 1 of that account, here none.
    AccountBean other = wallet;
    other.accountId = wallet.accountId + 100;
    other.addresses = std::make_shared<QList<std::shared_ptr<AddressBean>>>();
    for (const std::shared_ptr<AddressBean>& a : *wallet.addresses) {
        auto moved = std::make_shared<AddressBean>(*a);
        moved->address = QStringLiteral("0x5555555555555555555555555555555555555555");
        *other.addresses << moved;
    }
    in([&] { page->show(); });
    page->hide();
    await(in([&] { return home->changeAccount(other); }));
    in([&] { page->show(); });
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 0; }));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("bridgeHistory.empty"))->isVisibleTo(page));
    page->hide();

    // No EVM address or no handler: the empty state, or the plea to choose a wallet.
    BridgeHistoryPage::Ports none;
    auto* bare = in([&] { return new BridgeHistoryPage(none); });
    std::unique_ptr<BridgeHistoryPage> bareOwner(bare);
    EXPECT_TRUE(bare->findChild<QLabel*>(QStringLiteral("bridgeHistory.none")));
}

// A first page that could not be read is told as a failure with its retry,
// not as a history without orders.
TEST_F(BridgePagesTest, HistoryThatCouldNotBeReadSaysSoAndReadsAgain)
{
    const QString address = wallet.addresses->first()->address;
    api.addOrder(address,
        QJsonObject { { "fromChain", "BSC" }, { "toChain", "ETH" }, { "amount", "100" }, { "status", 2 },
            { "sourceTxHash", QStringLiteral("0x%1").arg(1, 64, 16, QLatin1Char('a')) } });
    BridgeHistoryPage::Ports ports;
    ports.walletHandler = home.get();
    ports.chains = &chains();
    ports.openUrl = [](const QString&) { return true; };
    ports.toast = [this](const QString& t) { toasts << t; };
    const std::function<void()> failures[] = {
        [this] { bridgeServer.setFailure(fakebridge::FakeBridgeApi::kOrderList, fakehttp::Failure::Http500, 1); },
        [this] {
            api.answerOnceWith(
                fakebridge::FakeBridgeApi::kOrderList, QJsonObject { { "code", 500 }, { "msg", "busy" } });
        },
    };
    for (const auto& fail : failures) {
        SCOPED_TRACE(&fail - failures);
        fail();
        auto* page = in([&] { return new BridgeHistoryPage(ports); });
        std::unique_ptr<BridgeHistoryPage> owner(page);
        auto* failed = page->findChild<QWidget*>(QStringLiteral("bridgeHistory.failed"));
        ASSERT_NE(failed, nullptr);
        ASSERT_TRUE(testsupport::runUntil([&] { return !page->logic().loading() && failed->isVisibleTo(page); }));
        EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("bridgeHistory.empty"))->isVisibleTo(page));
        if (&fail == failures)
            testsupport::screenshot(page, QStringLiteral("bridge-history-failed"));
        auto* retry = failed->findChild<QPushButton*>(QStringLiteral("status.button"));
        ASSERT_NE(retry, nullptr);
        in([&] { retry->click(); });
        ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 1; }));
        EXPECT_FALSE(failed->isVisibleTo(page));
        EXPECT_TRUE(page->list()->isVisibleTo(page));
    }
}

TEST_F(BridgePagesTest, SwapTabShowsTheBridgeOnlyWithAWalletAndAChain)
{
    int built = 0;
    const auto make = [&]() -> QWidget* {
        ++built;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("bridgeStandIn"));
        return w;
    };
    SwapPage ready(home.get(), make);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(ready.findChild<QWidget*>(QStringLiteral("bridgeStandIn")));
    SwapPage none(nullptr, make);
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(none.findChild<QLabel*>(QStringLiteral("swap.none")));
    EXPECT_EQ(none.findChild<QLabel*>(QStringLiteral("swap.none"))->text(), QStringLiteral("请先选择钱包和网络"));
}
