// The wallet root's bar and tab switching over a recording page factory:
// the bar height over the system inset, fresh pages per switch, no rebuild
// for the selected tab, the holder the home sets, the fallback icons, and
// the labels in English and Chinese.
#include "wallet/screens/WalletMainPage.h"

#include "ScreensFixture.h"
#include "kit/BottomSheets.h"
#include "wallet/screens/WalletTabButton.h"
#include "wallet/screenutils/RefreshController.h"

#include <QPointer>

using namespace screenstest;

TEST(WalletMainTabs, BarHeightFollowsTheBottomSystemInset)
{
    struct Case {
        int bottom, inset, bar;
    };
    for (const Case c : { Case { 34, 0, 49 }, Case { 0, 0, 49 }, Case { 80, 31, 80 }, Case { 200, 60, 109 } }) {
        EXPECT_EQ(WalletMainTabs::inset(c.bottom), c.inset) << c.bottom;
        EXPECT_EQ(WalletMainTabs::barHeight(c.bottom), c.bar) << c.bottom;
    }
    const QList<WalletTabItem>& items = WalletMainTabs::items();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[3].active, QStringLiteral("assets/img/ic_tab_record_selected.png"));
    EXPECT_EQ(items[0].active, QStringLiteral("assets/img/ic_tab_home_select.png"));
}

TEST_F(ScreensTest, TabsBuildAFreshPageOnlyWhenTheSelectionChanges)
{
    QList<int> built;
    QList<QPointer<QWidget>> pages;
    auto* main = new WalletMainPage([&](int index, SelectedTab*) {
        built << index;
        auto* page = new QLabel(QStringLiteral("page %1").arg(index));
        page->setObjectName(QStringLiteral("tabPage%1").arg(index));
        pages << page;
        return page;
    });
    root->push(main);
    main->resize(390, 844);
    EXPECT_EQ(built, QList<int> { 0 });
    EXPECT_EQ(main->barHeight(), 49);
    EXPECT_EQ(main->findChild<QWidget*>(QStringLiteral("walletMain.bar"))->height(), 49);

    auto* records = main->findChild<WalletTabButton*>(QStringLiteral("walletMain.tab3"));
    auto* home = main->findChild<WalletTabButton*>(QStringLiteral("walletMain.tab0"));
    EXPECT_TRUE(home->isSelected());
    EXPECT_EQ(home->color(), QColor(0x11, 0x18, 0x27));
    EXPECT_EQ(records->color(), QColor(0x9C, 0xA3, 0xAF));
    home->click();
    EXPECT_EQ(built, QList<int> { 0 }) << "the selected tab rebuilds nothing";

    records->click();
    EXPECT_EQ(built, (QList<int> { 0, 3 }));
    EXPECT_TRUE(records->isSelected());
    EXPECT_FALSE(home->isSelected());
    EXPECT_EQ(records->imagePath(), QStringLiteral("assets/img/ic_tab_record_selected.png"));
    EXPECT_TRUE(records->showsFallback()) << "no tab picture here: the drawn icon stands in";
    settle();
    EXPECT_FALSE(pages[0]) << "the left page goes with its state";
    EXPECT_EQ(main->currentPage(), pages[1].data());

    // The home's records button sets the holder; back to the home builds a new one.
    main->selectedTab()->setValue(1);
    EXPECT_EQ(built, (QList<int> { 0, 3, 1 }));
    home->click();
    EXPECT_EQ(built, (QList<int> { 0, 3, 1, 0 }));
    EXPECT_EQ(main->pagesBuilt(), 4);

    // A bottom system inset of 200 gives a bar of 109 with 60 kept free.
    in([] { kit::ScreenMetrics::current().bottomInset = 200; });
    auto* tall = new WalletMainPage([](int, SelectedTab*) { return new QWidget; });
    root->push(tall);
    EXPECT_EQ(tall->findChild<QWidget*>(QStringLiteral("walletMain.bar"))->height(), 109);
    in([] { kit::ScreenMetrics::current().bottomInset = 0; });
}

TEST_F(ScreensTest, TabLabelsFollowTheWalletLanguage)
{
    language(AppLanguage::en);
    // Pages are built in their engine, as the wallet's routes build them.
    auto* main = in([] {
        return new WalletMainPage([](int index, SelectedTab*) {
            auto* page = new QLabel(QStringLiteral("page %1").arg(index));
            page->setAlignment(Qt::AlignCenter);
            return page;
        });
    });
    root->push(main);
    const auto labels = [&] {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << main->findChild<QLabel*>(QStringLiteral("walletMain.tab%1.label").arg(i))->text().trimmed();
        return out;
    };
    EXPECT_EQ(labels(),
        (QStringList {
            QStringLiteral("Wallet"), QStringLiteral("Trade"), QStringLiteral("Discover"), QStringLiteral("Record") }));
    testsupport::screenshot(&window, QStringLiteral("wallet-main-en"));
    language(AppLanguage::zh);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(main, &change);
    EXPECT_EQ(labels(),
        (QStringList {
            QStringLiteral("钱包"), QStringLiteral("交易"), QStringLiteral("发现"), QStringLiteral("记录") }));
    main->findChild<WalletTabButton*>(QStringLiteral("walletMain.tab2"))->click();
    testsupport::screenshot(&window, QStringLiteral("wallet-main-zh"));
}

TEST_F(ScreensTest, RefreshControllerIsOnePerScreenAndRefreshesOnceAtATime)
{
    auto* screen = new QWidget(home);
    RefreshController* controller = RefreshController::useRefreshController(screen);
    EXPECT_EQ(RefreshController::useRefreshController(screen), controller);
    EXPECT_FALSE(controller->isRefreshing());
    int requested = 0;
    QObject::connect(controller, &RefreshController::refreshRequested, [&] { ++requested; });
    EXPECT_TRUE(controller->requestRefresh());
    EXPECT_FALSE(controller->requestRefresh());
    controller->refreshCompleted();
    EXPECT_TRUE(controller->requestRefresh());
    EXPECT_EQ(requested, 2);
    QPointer<RefreshController> weak(controller);
    delete screen;
    EXPECT_FALSE(weak);
}
