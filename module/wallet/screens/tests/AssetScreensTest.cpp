// The wallet's asset screens through the opened wallet over the local EVM
// node: the home with the node's balances, its search and its way to a
// coin's pages; the records tab with stored transactions, one row each; the
// token list adding the node's token through its sheet and hiding it.
#include "AppScreensFixture.h"
#include "harness/TestSupport.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/data/db/TransactionDao.h"
#include "wallet/lists/HomeAssetModel.h"
#include "wallet/lists/TokenListModel.h"
#include "wallet/lists/TokenRowDelegate.h"
#include "wallet/lists/TranListModel.h"
#include "wallet/screens/CoinInfoPage.h"
#include "wallet/screens/HomeBanner.h"
#include "wallet/screens/HomePage.h"
#include "wallet/screens/MutilCoinPage.h"
#include "wallet/screens/TokenListPage.h"
#include "wallet/screens/TransactionListPage.h"
#include "wallet/service/sdk/WalletDependencies.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace wallettest;

namespace {

class AssetScreensTest : public AppScreensTest {
protected:
    // Opens the wallet with the node's funded wallet, on its home.
    HomePage* openHome()
    {
        app = open(finished);
        if (!app)
            return nullptr;
        EXPECT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
        useLanguage(QStringLiteral("zh_CN"));
        account = nodeWallet(app);
        deps = &brindle::readHandler(app->scope().get(), walletDependenciesProvider());
        for (const auto& c : deps->chainService->chains())
            if (c->chainName == QLatin1String("Anvil"))
                chain = c;
        app->rebuildHome();
        return live<HomePage>(QStringLiteral("walletHome"));
    }
    // The wallet in English (or back in Chinese), its pages told as the root app tells them.
    void useEnglish(bool english)
    {
        useLanguage(english ? QStringLiteral("en_US") : QStringLiteral("zh_CN"));
        app->navigator()->retranslatePages();
        testsupport::drainEvents();
    }
    void tapRow(QListView* list, int row)
    {
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    std::shared_ptr<AddressBean> addressOn(qint64 cId)
    {
        for (const auto& a : *account.addresses)
            if (a->cId == cId)
                return a;
        return nullptr;
    }
    // Stores one transaction record of the wallet's address on the chain.
    void store(const QString& txId, const QString& contract, const QString& amount, bool received, qint64 time)
    {
        const QString own = addressOn(chain->cId)->address;
        TransactionsCompanion c;
        c.setFromAddress(received ? QStringLiteral("0x1111111111111111111111111111111111111111") : own)
            .setToAddress(received ? own : QStringLiteral("0x2222222222222222222222222222222222222222"))
            .setAccountAddress(own)
            .setTxId(txId)
            .setBlock(QString())
            .setBlockNum(QString())
            .setAmount(amount)
            .setFee(QStringLiteral("0"))
            .setGasPrice(QStringLiteral("0"))
            .setStatus(0)
            .setTime(time)
            .setType(0)
            .setCId(chain->cId)
            .setContractAddress(contract)
            .setApprove(QString())
            .setAaId(addressOn(chain->cId)->aaId)
            .setPs(QString());
        evmtest::await(in([&] { return core().daoManager().transactionDao().insertTransactionList({ c }); }));
    }

    AccountBean account;
    WalletDependencies* deps = nullptr;
    std::shared_ptr<ChainBean> chain;
};

} // namespace

TEST_F(AssetScreensTest, HomeShowsTheNodesBalancesSearchesAndOpensACoin)
{
    HomePage* home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(chain);
    // The node funds its accounts with 10000 ETH (less the gas of the test token's deployment): a row of the
    // list shows it, and the total is in the fiat mark.
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            for (int i = 0; i < home->model()->rowCount(); ++i)
                if (home->model()->row(i)->amount.toDouble() > 9999)
                    return true;
            return false;
        },
        15000))
        << [&] {
               std::string rows;
               for (int i = 0; i < home->model()->rowCount(); ++i)
                   rows += (home->model()->row(i)->symbol + QLatin1Char('=') + home->model()->row(i)->amount + ' ')
                               .toStdString();
               return rows;
           }();
    EXPECT_EQ(live<QLabel>(QStringLiteral("walletHome.walletName"))->text(), account.walletName());
    auto* handler = app->homeHandler();
    ASSERT_TRUE(handler);
    EXPECT_TRUE(live<QLabel>(QStringLiteral("walletHome.total"))->text().startsWith(handler->marketMark() + ' '));
    EXPECT_EQ(live<QLabel>(QStringLiteral("walletHome.receiveLabel"))->text(), shown(QStringLiteral("接收")));
    EXPECT_FALSE(home->banner()->isVisible()) << "no banners: no room taken";
    testsupport::screenshot(app, QStringLiteral("wallet-home"));
    // In another language the page's own texts follow.
    useEnglish(true);
    EXPECT_EQ(live<QLabel>(QStringLiteral("walletHome.receiveLabel"))->text(), shown(QStringLiteral("接收")));
    EXPECT_NE(shown(QStringLiteral("接收")), QStringLiteral("接收"));
    testsupport::screenshot(app, QStringLiteral("wallet-home-en"));
    useEnglish(false);

    // The search reads the name in any case; an unknown name leaves no row.
    const int rows = home->model()->rowCount();
    const QString name = handler->state().balanceList.first().name;
    live<QLineEdit>(QStringLiteral("walletHome.search"))->setText(name.toUpper());
    EXPECT_GE(home->model()->rowCount(), 1);
    live<QLineEdit>(QStringLiteral("walletHome.search"))->setText(QStringLiteral("no such coin"));
    EXPECT_EQ(home->model()->rowCount(), 0);
    live<QLineEdit>(QStringLiteral("walletHome.search"))->clear();
    EXPECT_EQ(home->model()->rowCount(), rows);

    // Banners: one stands still without markers; two turn by themselves, with a marker each.
    HomeBanner* banner = home->banner();
    const BannerBean plain { QJsonObject { { "imgUrl", "" }, { "url", "http://plain.test" } } };
    banner->setBanners({ plain });
    EXPECT_FALSE(banner->turning());
    EXPECT_FALSE(banner->findChild<QWidget*>(QStringLiteral("pagination_0")));
    banner->setBanners({ plain, plain });
    EXPECT_TRUE(banner->turning());
    EXPECT_TRUE(banner->findChild<QWidget*>(QStringLiteral("pagination_1")));
    banner->showPage(2);
    EXPECT_EQ(banner->current(), 0) << "the turn wraps";
    banner->setBanners({});
    EXPECT_FALSE(banner->isVisibleTo(home));

    // The chain filter: the picker lists all chains first, then the wallet's; one chain narrows the list.
    tap(QStringLiteral("walletHome.chain"));
    ASSERT_TRUE(live(QStringLiteral("selectChain")));
    for (int i = 0;; ++i) {
        auto* label = live<QLabel>(QStringLiteral("selectChain.row%1.label").arg(i));
        ASSERT_TRUE(label);
        if (label->text() == QLatin1String("Anvil")) {
            tap(QStringLiteral("selectChain.row%1").arg(i));
            break;
        }
    }
    ASSERT_TRUE(gone(QStringLiteral("selectChain")));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return handler->state().chain == chain && !handler->state().loading && home->model()->rowCount() == 1; },
        8000))
        << home->model()->rowCount() << " rows";
    tap(QStringLiteral("walletHome.chain"));
    tap(QStringLiteral("selectChain.row0")); // all chains
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            return handler->state().chain && handler->state().chain->cId == -1 && home->model()->rowCount() == rows;
        },
        8000));

    // A row opens the coin's page: one chain, no tab bar, its chain named, its history empty.
    int eth = -1;
    for (int i = 0; i < rows; ++i)
        if (home->model()->row(i)->assets.first().cId == chain->cId)
            eth = i;
    ASSERT_GE(eth, 0);
    tapRow(home->list(), eth);
    auto* coin = live<MutilCoinPage>(QStringLiteral("mutilCoin"));
    ASSERT_TRUE(coin);
    EXPECT_EQ(live<QLabel>(QStringLiteral("mutilCoin.title.subtitle"))->text(), QStringLiteral("Anvil"));
    EXPECT_TRUE(absent(QStringLiteral("mutilCoin.title.info"))) << "a native coin has no token details";
    EXPECT_FALSE(coin->findChild<QWidget*>(QStringLiteral("mutilCoin.tabs")));
    ASSERT_TRUE(live(QStringLiteral("coinInfo.empty"))) << "loaded, nothing stored";
    EXPECT_GT(live<QLabel>(QStringLiteral("coinInfo.balance"))->text().toDouble(), 9999);
    EXPECT_TRUE(absent(QStringLiteral("coinInfo.title"))) << "embedded: the multi-chain page's title only";
    testsupport::screenshot(app, QStringLiteral("wallet-coin"));
    tap(QStringLiteral("appBar.back"));
    ASSERT_TRUE(gone(QStringLiteral("mutilCoin")));
    leave(app, finished);
}

// Chains that could not be read leave the last amounts read, which would pass
// for what the wallet holds: the home says so under the total, and a tap on
// that line reads the chains again.
TEST_F(AssetScreensTest, HomeSaysWhenTheChainsCouldNotBeReadAndReadsThemAgain)
{
    HomePage* home = openHome();
    ASSERT_TRUE(home);
    auto* handler = app->homeHandler();
    ASSERT_TRUE(handler);
    const auto funded = [&] {
        for (int i = 0; i < home->model()->rowCount(); ++i)
            if (home->model()->row(i)->amount.toDouble() > 9999)
                return true;
        return false;
    };
    ASSERT_TRUE(testsupport::runUntil([&] { return funded() && !handler->state().loading; }, 15000));
    auto* unread = live<QPushButton>(QStringLiteral("walletHome.balancesUnread"));
    ASSERT_TRUE(unread);
    EXPECT_FALSE(unread->isVisible());

    // The node answers what no chain would.
    proxy().setResult(QStringLiteral("eth_blockNumber"), QStringLiteral("not a block"));
    proxy().setResult(QStringLiteral("eth_getBalance"), QStringLiteral("not a balance"));
    evmtest::await(in([&] { return handler->fetchOwnBalance(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return unread->isVisible() && !handler->state().loading; }));
    EXPECT_EQ(unread->text(), QStringLiteral("加载失败 · 重试"));
    EXPECT_TRUE(funded()) << "the last amounts read stay";
    testsupport::screenshot(app, QStringLiteral("wallet-home-unread"));

    proxy().setResult(QStringLiteral("eth_blockNumber"), QJsonValue::Undefined);
    proxy().setResult(QStringLiteral("eth_getBalance"), QJsonValue::Undefined);
    in([&] { unread->click(); });
    EXPECT_TRUE(testsupport::runUntil([&] { return !unread->isVisible() && !handler->state().loading; }, 15000));
    EXPECT_TRUE(funded());
}

// One line the node did not answer for, while the chain answered the others,
// keeps its last amount: its row says that it could not be read, the total
// says so too, and the refresh from that line reads it again.
TEST_F(AssetScreensTest, HomeSaysWhichBalanceCouldNotBeReadAndReadsItAgain)
{
    HomePage* home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(chain);
    auto* handler = app->homeHandler();
    ASSERT_TRUE(handler);
    // The node's token held by the wallet, listed on the home.
    evmtest::await(in([&] {
        return deps->chainService->addToken(chain->cId, token(), QStringLiteral("6"), 1, QStringLiteral("TUSD"),
            addressOn(chain->cId)->aaId, QStringLiteral("TUSD"), false);
    }));
    evmtest::await(in([&] { return handler->fetchOwnBalance(); }));
    const auto rowOf = [&](const QString& symbol) { return homeRow(home, symbol); };
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return rowOf(QStringLiteral("TUSD")).value(2).toDouble() > 0 && !handler->state().loading; }, 15000));
    const QStringList coinBefore = rowOf(QStringLiteral("ETH"));
    const QStringList tokenBefore = rowOf(QStringLiteral("TUSD"));
    ASSERT_TRUE(coinBefore.value(3).startsWith(QStringLiteral("≈ "))) << coinBefore.join(" | ").toStdString();
    auto* unread = live<QPushButton>(QStringLiteral("walletHome.balancesUnread"));
    ASSERT_TRUE(unread);

    struct Case {
        const char* name;
        std::function<void(bool)> fault;
        QString unreadRow;
        QString readRow;
    };
    const Case cases[] = {
        { "the token's balance", [&](bool on) { proxy().setRevertCalls(on); }, QStringLiteral("TUSD"),
            QStringLiteral("ETH") },
        { "the coin's balance",
            [&](bool on) {
                proxy().setResult(QStringLiteral("eth_getBalance"),
                    on ? QJsonValue(QStringLiteral("not a balance")) : QJsonValue(QJsonValue::Undefined));
            },
            QStringLiteral("ETH"), QStringLiteral("TUSD") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList kept = c.unreadRow == QStringLiteral("ETH") ? coinBefore : tokenBefore;
        c.fault(true);
        evmtest::await(in([&] { return handler->fetchOwnBalance(); }));
        ASSERT_TRUE(testsupport::runUntil([&] { return !handler->state().loading; }));
        const QStringList failed = rowOf(c.unreadRow);
        EXPECT_EQ(failed.value(3), QStringLiteral("加载失败")) << failed.join(" | ").toStdString();
        EXPECT_EQ(failed.value(2), kept.value(2)) << "the last amount read stays";
        EXPECT_TRUE(rowOf(c.readRow).value(3).startsWith(QStringLiteral("≈ ")))
            << rowOf(c.readRow).join(" | ").toStdString();
        EXPECT_TRUE(unread->isVisible()) << "the total holds an amount not read";
        testsupport::screenshot(app, QStringLiteral("wallet-home-line-unread"));

        c.fault(false);
        in([&] { unread->click(); });
        EXPECT_TRUE(testsupport::runUntil(
            [&] {
                return !unread->isVisible() && !handler->state().loading && rowOf(c.unreadRow).value(3) != "加载失败";
            },
            15000))
            << rowOf(c.unreadRow).join(" | ").toStdString();
        EXPECT_TRUE(rowOf(c.unreadRow).value(3).startsWith(QStringLiteral("≈ ")));
    }
}

TEST_F(AssetScreensTest, RecordsShowOneRowPerTransactionAndTheCoinPageItsCoinOnly)
{
    HomePage* home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(chain);
    // Before anything is stored: the invitation to a first deposit.
    ASSERT_TRUE(testsupport::runUntil([&] { return app->homeHandler()->state().account.has_value(); }, 8000));
    tap(QStringLiteral("walletHome.records"));
    ASSERT_TRUE(live(QStringLiteral("transactionList.deposit")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("transactionList.firstTitle"))->text(),
        shown(QStringLiteral("进行你的第一笔交易")));
    useEnglish(true);
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            auto* title = live<QLabel>(QStringLiteral("transactionList.firstTitle"));
            return title && title->text() == shown(QStringLiteral("进行你的第一笔交易"));
        },
        4000))
        << "the tab is drawn again in English";
    testsupport::screenshot(app, QStringLiteral("wallet-records-en"));
    useEnglish(false);

    // A received transfer, and a token transfer stored as its fee and its token record.
    store(QStringLiteral("0xr1"), QStringLiteral("coin"), QStringLiteral("1500000000000000000"), true, 1700000000);
    store(QStringLiteral("0xT2"), QStringLiteral("coin"), QStringLiteral("0"), false, 1700000100);
    store(QStringLiteral("0xt2"), token(), QStringLiteral("2500000"), false, 1700000100);
    tap(QStringLiteral("walletMain.tab0"));
    ASSERT_TRUE(live<HomePage>(QStringLiteral("walletHome")));
    tap(QStringLiteral("walletHome.records"));
    auto* records = live<TransactionListPage>(QStringLiteral("transactionList"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            records = live<TransactionListPage>(QStringLiteral("transactionList"));
            return records && records->model() && records->model()->rowCount() == 2;
        },
        8000));
    TranListModel* model = records->model();
    EXPECT_EQ(model->data(model->index(0), TranListModel::TitleRole).toString(), shown(QStringLiteral("转账")));
    EXPECT_EQ(model->record(0).contract, token()) << "the token movement, not its fee";
    EXPECT_EQ(model->data(model->index(1), TranListModel::TitleRole).toString(), shown(QStringLiteral("收款")));
    EXPECT_EQ(model->data(model->index(1), TranListModel::PartyRole).toString(),
        QStringLiteral("0x1111111111111111111111111111111111111111"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return model->data(model->index(1), TranListModel::SymbolRole).toString() == QLatin1String("ETH"); },
        4000));
    testsupport::screenshot(app, QStringLiteral("wallet-records"));

    // The coin page of the chain's coin lists its own record only.
    tap(QStringLiteral("walletMain.tab0"));
    home = live<HomePage>(QStringLiteral("walletHome"));
    ASSERT_TRUE(home);
    AssetBean eth;
    for (const AssetBean& line : app->homeHandler()->state().balanceList)
        if (line.cId == chain->cId && !line.isToken())
            eth = line;
    app->pushNamed(QStringLiteral("/coin_info"), RouteArguments::list({ account, eth, addressOn(chain->cId) }));
    CoinInfoPage* page = nullptr;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            page = live<CoinInfoPage>(QStringLiteral("coinInfo"));
            return page && page->model() && page->model()->rowCount() == 2;
        },
        8000));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(page->model()->record(i).contract, QStringLiteral("coin"));
    // Back from its transfer page the coin page reads its records again: a transfer sent there is listed.
    tap(QStringLiteral("coinInfo.transfer"));
    ASSERT_TRUE(testsupport::runUntil([&] { return live(QStringLiteral("WalletTransferPage")); }, 8000));
    store(QStringLiteral("0xs3"), QStringLiteral("coin"), QStringLiteral("300000000000000000"), false, 1700000200);
    auto* transferBack = live(QStringLiteral("WalletTransferPage"))->findChild<QWidget*>(QStringLiteral("appBar.back"));
    ASSERT_TRUE(transferBack);
    QTest::mouseClick(transferBack, Qt::LeftButton);
    ASSERT_TRUE(gone(QStringLiteral("WalletTransferPage")));
    // (The page may be made again meanwhile: the one shown is asked.)
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            page = live<CoinInfoPage>(QStringLiteral("coinInfo"));
            return page && page->model() && page->model()->rowCount() == 3
                && page->model()->record(0).txId == QLatin1String("0xs3");
        },
        8000))
        << "the coin page does not list the transfer sent from it";
    ASSERT_TRUE(page);
    EXPECT_EQ(page->model()->data(page->model()->index(0), TranListModel::TitleRole).toString(),
        shown(QStringLiteral("转账")));
    EXPECT_TRUE(live(QStringLiteral("coinInfo.title")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("coinInfo.title.subtitle"))->text(), QStringLiteral("Anvil"));
    testsupport::screenshot(app, QStringLiteral("wallet-coin-info"));
    useEnglish(true);
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            auto* page = live<CoinInfoPage>(QStringLiteral("coinInfo"));
            return page && page->model()
                && page->model()->data(page->model()->index(0), TranListModel::TitleRole).toString()
                == shown(QStringLiteral("转账"));
        },
        4000))
        << "the page is drawn again in English";
    testsupport::screenshot(app, QStringLiteral("wallet-coin-info-en"));
    useEnglish(false);
    tap(QStringLiteral("appBar.back"));
    ASSERT_TRUE(gone(QStringLiteral("coinInfo")));
    leave(app, finished);
}

TEST_F(AssetScreensTest, TheTokenListAddsTheNodesTokenThroughItsSheetAndHidesIt)
{
    HomePage* home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(chain);
    ASSERT_TRUE(testsupport::runUntil([&] { return home->model()->rowCount() > 0; }, 15000));
    tap(QStringLiteral("walletHome.tokens"));
    auto* page = live<TokenListPage>(QStringLiteral("tokenList"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return live(QStringLiteral("tokenList.empty")) && live(QStringLiteral("tokenList.empty"))->isVisible(); },
        8000));

    // The sheet: a contract typed before a network looks nothing up; with the network it fills name and precision.
    tap(QStringLiteral("tokenList.add"));
    ASSERT_TRUE(live(QStringLiteral("addAsset")));
    EXPECT_EQ(live<QLineEdit>(QStringLiteral("addAsset.precision"))->text(), QStringLiteral("18"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("addAsset.networkText"))->text(), shown(QStringLiteral("请选择网络")));
    live<QLineEdit>(QStringLiteral("addAsset.contract"))->setText(AddressFormatter::toEIP55(token()));
    testsupport::drainEvents(5);
    EXPECT_EQ(live<QLineEdit>(QStringLiteral("addAsset.name"))->text(), QString());
    tap(QStringLiteral("addAsset.network"));
    ASSERT_TRUE(live(QStringLiteral("selectChain")));
    for (int i = 0;; ++i) {
        auto* label = live<QLabel>(QStringLiteral("selectChain.row%1.label").arg(i));
        ASSERT_TRUE(label);
        if (label->text() == QLatin1String("Anvil")) {
            tap(QStringLiteral("selectChain.row%1").arg(i));
            break;
        }
    }
    ASSERT_TRUE(gone(QStringLiteral("selectChain")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("addAsset.networkText"))->text(), QStringLiteral("Anvil"));
    // Pasted all in lower case, as explorers and the transfer page write it: no checksum, a valid address.
    live<QLineEdit>(QStringLiteral("addAsset.contract"))->setText(AddressFormatter::toEIP55(token()).toLower());
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return live<QLineEdit>(QStringLiteral("addAsset.name"))->text() == QLatin1String("TUSD"); }, 8000));
    EXPECT_EQ(live<QLineEdit>(QStringLiteral("addAsset.precision"))->text(), QStringLiteral("6"));
    testsupport::screenshot(root, QStringLiteral("wallet-add-asset"));

    // Wrong decimals are refused and the sheet stays; the contract's own are taken.
    live<QLineEdit>(QStringLiteral("addAsset.precision"))->setText(QStringLiteral("18"));
    toasts.clear();
    tap(QStringLiteral("addAsset.add"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 8000));
    EXPECT_EQ(toasts.last(), shown(QStringLiteral("添加失败，请检查信息是否正确")));
    live<QLineEdit>(QStringLiteral("addAsset.precision"))->setText(QStringLiteral("6"));
    tap(QStringLiteral("addAsset.add"));
    ASSERT_TRUE(gone(QStringLiteral("addAsset")));
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 1; }, 8000));
    EXPECT_TRUE(page->model()->data(page->model()->index(0), TokenListModel::ShownRole).toBool());
    EXPECT_EQ(page->model()->data(page->model()->index(0), TokenListModel::ChainNameRole).toString(),
        QStringLiteral("Anvil"));
    testsupport::screenshot(app, QStringLiteral("wallet-token-list"));

    // The switch hides the token; a search by part of its contract still finds it.
    const QRect row = page->list()->visualRect(page->model()->index(0));
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, TokenRowDelegate::switchRect(row).center());
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !page->model()->data(page->model()->index(0), TokenListModel::ShownRole).toBool(); }, 8000));
    live<QLineEdit>(QStringLiteral("tokenList.search"))->setText(token().mid(2, 6).toUpper());
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 1; }, 8000));
    live<QLineEdit>(QStringLiteral("tokenList.search"))->setText(QStringLiteral("zzz"));
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 0; }, 8000));
    tap(QStringLiteral("appBar.back"));
    ASSERT_TRUE(gone(QStringLiteral("tokenList")));
    leave(app, finished);
}

TEST_F(AssetScreensTest, AMultiChainCoinHasAnOverviewAndATabPerChainWithItsTokenDetails)
{
    HomePage* home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(chain);
    ASSERT_TRUE(testsupport::runUntil([&] { return home->model()->rowCount() > 0; }, 15000));
    // The node's token on the node's chain and on a chain the catalogue lacks.
    AssetBean onNode;
    onNode.cId = chain->cId;
    onNode.aaId = addressOn(chain->cId)->aaId;
    onNode.tokenId = 1;
    onNode.name = onNode.symbol = QStringLiteral("TUSD");
    onNode.contractAddress = AddressFormatter::toEIP55(token());
    onNode.amount = std::make_shared<AmountFormatter>(6, 6, AmountFormatter::BigInt(2500000));
    AssetBean elsewhere = onNode;
    elsewhere.cId = 999;
    auto entry = std::make_shared<MutilChainAssetBean>();
    entry->assets = { onNode, elsewhere };
    entry->symbol = entry->name = QStringLiteral("TUSD");
    entry->isToken = true;
    entry->amount = QStringLiteral("5");
    entry->valuation = QStringLiteral("0");
    app->pushNamed(QStringLiteral("/coin_info_new"), RouteArguments::list({ account, entry }));
    auto* page = live<MutilCoinPage>(QStringLiteral("mutilCoin"));
    ASSERT_TRUE(page);

    // The overview: "多链", no details; a row per chain, the unknown one named "未知".
    EXPECT_TRUE(live(QStringLiteral("mutilCoin.tabs")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("mutilCoin.title.subtitle"))->text(), shown(QStringLiteral("多链")));
    EXPECT_TRUE(absent(QStringLiteral("mutilCoin.title.info")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("mutilCoin.amount"))->text(), QStringLiteral("5"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("mutilCoin.row0.chain"))->text(), QStringLiteral("Anvil"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("mutilCoin.row1.chain"))->text(), shown(QStringLiteral("未知")));
    tap(QStringLiteral("mutilCoin.title"));
    testsupport::drainEvents();
    EXPECT_TRUE(absent(QStringLiteral("tokenDetail"))) << "no details on the overview";
    testsupport::screenshot(app, QStringLiteral("wallet-coin-multi"));

    // A row selects its chain's tab.
    tap(QStringLiteral("mutilCoin.row1"));
    EXPECT_EQ(page->currentTab(), 2);
    EXPECT_EQ(live<QLabel>(QStringLiteral("mutilCoin.title.subtitle"))->text(), shown(QStringLiteral("未知")));
    tap(QStringLiteral("mutilCoin.row0"));
    EXPECT_EQ(page->currentTab(), 1);
    EXPECT_EQ(live<QLabel>(QStringLiteral("mutilCoin.title.subtitle"))->text(), QStringLiteral("Anvil"));
    ASSERT_TRUE(live(QStringLiteral("mutilCoin.title.info")));
    ASSERT_TRUE(live(QStringLiteral("coinInfo.empty")));

    // The token's details from its contract; a row copies its value.
    tap(QStringLiteral("mutilCoin.title"));
    ASSERT_TRUE(live(QStringLiteral("tokenDetail")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("tokenDetail.symbol.value"))->text(), QStringLiteral("TUSD"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("tokenDetail.decimals.value"))->text(), QStringLiteral("6"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("tokenDetail.contract.value"))->text(),
        onNode.contractAddress.left(10) + QStringLiteral("...") + onNode.contractAddress.right(10));
    testsupport::screenshot(root, QStringLiteral("wallet-token-details"));
    tap(QStringLiteral("tokenDetail.contract"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), onNode.contractAddress);
    tap(QStringLiteral("tokenDetail.decimals"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("6")) << "精度 copies the decimals";
    tap(QStringLiteral("tokenDetail.ok"));
    ASSERT_TRUE(gone(QStringLiteral("tokenDetail")));
    leave(app, finished);
}
