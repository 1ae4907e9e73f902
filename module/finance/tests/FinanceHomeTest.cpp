#include "FinanceRun.h"
#include "finance/AllAccountsPage.h"
#include "finance/BalanceDisplayCard.h"
#include "finance/BillsPage.h"
#include "finance/FinanceHomeModel.h"
#include "finance/FinanceHomePage.h"
#include "shell/LanguageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>

using namespace financerun;
using finance::FinanceHomePage;

namespace {

struct Home : FinanceRun {
    FinanceHomePage* page = nullptr;

    explicit Home(
        const QVariantMap& stored = {}, bool withCard = false, const std::function<void(FinanceRun&)>& setUp = {})
    {
        prefs = stored;
        if (setUp)
            setUp(*this);
        if (withCard)
            finance.ledger().addCard(kUser, 1).balance = *fakefinance::Money::parse(QStringLiteral("54"));
        finance.ledger().setBalance(kUser, "USD", "10");
        finance.ledger().setBalance(kUser, "HKD", "100");
        finance.ledger().setBalance(kUser, "SGD", "1000");
        finance.ledger().setBalance(kUser, "USDT", "5.5");
        finance.ledger().setBalance(kUser, "KWO", "100");
        page = start<FinanceHomePage>();
        loaded();
    }
    void loaded()
    {
        EXPECT_TRUE(
            testsupport::runUntil([this] { return !page->loading() && requestsTo("/api/user/usertoken") > 0; }));
        EXPECT_TRUE(testsupport::runUntil(
            [this] { return page->balanceCard() && !page->balanceCard()->accountVisibility().toString().isEmpty(); }));
        testsupport::drainEvents();
    }
    QString shown() const { return text(QStringLiteral("balanceCard.amount")); }
};

QVariantMap flags(bool card, bool fiat, bool usdt, bool kwo)
{
    return { { "card_account_visible", card }, { "fiat_account_visible", fiat }, { "usdt_account_visible", usdt },
        { "kwo_account_visible", kwo } };
}

} // namespace

TEST(FinanceHome, TotalInUsdOverTheCountedAccounts)
{
    const struct {
        QVariantMap stored;
        const char* total;
        bool asksForCards;
    } cases[] = {
        // 10 USD + 100 HKD (12.80) + 5.5 USDT + 100 KWO (68.00) + a card of 54 USD; SGD never counts.
        { {}, "150.30", true },
        { flags(false, false, false, true), "68.00", false },
        { flags(false, true, false, false), "22.80", false },
        { flags(false, false, false, false), "0.00", false },
    };
    for (const auto& c : cases) {
        Home home(c.stored, true);
        EXPECT_EQ(home.page->totalText(), c.total);
        EXPECT_EQ(home.shown(), c.total);
        EXPECT_EQ(home.requestsTo("/api/user/card/list") > 0, c.asksForCards) << c.total;
    }
}

TEST(FinanceHome, CardBalancesCountAtTheirCurrencyRate)
{
    finance::UsdTotal total;
    finance::HomeTotal::addCards(total,
        QJsonArray {
            QJsonObject { { "balance", 50 }, { "currency_code", "EUR" } }, QJsonObject { { "balance", "10.5" } } },
        [](const QString& code) { return code == "EUR" ? 1.08 : 1.0; });
    EXPECT_EQ(total.formatted(), "64.50");

    Home home;
    EXPECT_EQ(home.page->totalText(), "96.30");
    EXPECT_EQ(home.shown(), "96.30");
    EXPECT_EQ(home.text("balanceCard.usd"), "USD");
    testsupport::screenshot(home.root, QStringLiteral("finance-home"));

    home.finance.ledger().addCard(kUser, 1).balance = *fakefinance::Money::parse(QStringLiteral("54"));
    home.click("balanceCard.amountRow");
    EXPECT_TRUE(testsupport::runUntil([&] { return home.page->totalText() == "150.30"; }));
}

TEST(FinanceHome, HiddenAmountsAndTheCollapsedCard)
{
    {
        Home home;
        home.click("balanceCard.eye");
        EXPECT_EQ(home.shown(), "****");
        EXPECT_TRUE(testsupport::runUntil([&] { return home.prefs.value("balance_visible") == QVariant(false); }));
        // A refresh keeps the amount hidden; a tap on the amount row reloads.
        const int before = home.requestsTo("/api/user/usertoken");
        home.click("balanceCard.amountRow");
        EXPECT_TRUE(testsupport::runUntil(
            [&] { return home.requestsTo("/api/user/usertoken") > before && !home.page->loading(); }));
        EXPECT_EQ(home.shown(), "****");
    }
    Home hidden(QVariantMap { { "balance_visible", false } });
    EXPECT_TRUE(testsupport::runUntil([&] { return hidden.shown() == "****"; }));

    Home collapsed(flags(false, false, false, false));
    EXPECT_TRUE(testsupport::runUntil([&] { return collapsed.page->balanceCard()->collapsed(); }));
    EXPECT_FALSE(collapsed.find("balanceCard.collapsed")->isHidden());
    collapsed.click("balanceCard.collapsedAccounts");
    EXPECT_TRUE(testsupport::runUntil([&] { return collapsed.top<finance::AllAccountsPage>() != nullptr; }));
}

// A load that fails keeps the last total and says, for as long as it holds,
// that the figures could not be read (the service did not answer, or it
// refused); a tap on the notice loads again. A total kept without a word would
// read as the money there is: 0.00 on a first load, or short of the cards.
TEST(FinanceHome, AFailedLoadKeepsTheLastTotalAndSaysSo)
{
    const QString offline = QStringLiteral("暂时无法连接金融服务，余额可能不是最新的。点此重试");
    const QString refused = QStringLiteral("余额读取失败，显示的金额可能不是最新的。点此重试");
    const struct {
        const char* name;
        std::function<void(fakefinance::FakeFinance&)> fail;
        const QString& notice;
    } cases[] = {
        { "user record refused", [](auto& f) { f.failNextWithCode("/api/user/usertoken", 500, "维护中"); }, refused },
        { "user record unanswered", [](auto& f) { f.failNext("/api/user/usertoken", 503, "down"); }, offline },
        { "card list refused", [](auto& f) { f.failNextWithCode("/api/user/card/list", 500); }, refused },
        { "card list unanswered", [](auto& f) { f.failNext("/api/user/card/list", 503, "down"); }, refused },
    };
    for (const auto& c : cases) {
        Home home({}, true);
        EXPECT_EQ(home.page->totalText(), "150.30");
        const auto notice
            = [&] { return home.page->findChild<QAbstractButton*>(QStringLiteral("financeHome.offline")); };
        ASSERT_TRUE(notice());
        EXPECT_FALSE(notice()->isVisible()) << c.name;
        const int before = home.requestsTo("/api/user/usertoken");
        c.fail(home.finance);
        home.click("balanceCard.amountRow");
        EXPECT_TRUE(testsupport::runUntil([&] {
            return home.requestsTo("/api/user/usertoken") > before && !home.page->loading();
        })) << c.name;
        EXPECT_EQ(home.page->totalText(), "150.30") << c.name;
        EXPECT_EQ(home.shown(), "150.30") << c.name;
        EXPECT_TRUE(notice()->isVisible()) << c.name;
        EXPECT_EQ(notice()->text(), c.notice) << c.name;
        if (&c == &cases[1])
            testsupport::screenshot(home.page->window(), QStringLiteral("finance-home-offline"));
        home.finance.ledger().setBalance(kUser, "USDT", "105.5");
        home.click("financeHome.offline");
        EXPECT_TRUE(testsupport::runUntil([&] { return home.page->totalText() == "250.30"; }))
            << c.name << ": the refresh works again";
        EXPECT_FALSE(notice()->isVisible()) << c.name;
    }

    // Refused on the first load: the notice stands beside the 0.00 from the start.
    Home first({}, false, [](FinanceRun& s) { s.finance.failNextWithCode("/api/user/usertoken", 500); });
    EXPECT_EQ(first.page->totalText(), "0.00");
    EXPECT_TRUE(testsupport::runUntil([&] { return first.find("financeHome.offline")->isVisible(); }));
    EXPECT_EQ(first.find<QAbstractButton>("financeHome.offline")->text(), refused);
}

// In English the notice is twice as long as in Chinese: it runs over lines
// within the window, and the home keeps its width, its tabs and buttons whole.
TEST(FinanceHome, TheOfflineNoticeInEnglishStaysWithinTheWindow)
{
    Home home({}, false, [](FinanceRun& run) {
        run.in([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    });
    home.finance.failNext("/api/user/usertoken", 503, "down");
    home.click("balanceCard.amountRow");
    auto* notice = home.page->findChild<QAbstractButton*>(QStringLiteral("financeHome.offline"));
    ASSERT_TRUE(notice);
    ASSERT_TRUE(testsupport::runUntil([&] { return !home.page->loading() && notice->isVisible(); }));
    testsupport::drainEvents();
    testsupport::screenshot(home.page->window(), QStringLiteral("finance-home-offline-en"));
    EXPECT_EQ(
        notice->text(), "The finance service cannot be reached; the balances may be out of date. Tap to try again.");
    auto* scroll = home.page->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll && scroll->widget());
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "the home is no wider than its window";
    EXPECT_GE(notice->height(), 2 * notice->fontMetrics().height()) << "the notice runs over lines";
    const QRect window = home.page->window()->rect();
    for (QWidget* w : home.page->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!w->isVisible() || !(name.startsWith("funcButtons.") || name.startsWith("financeHeader.")))
            continue;
        const QRect at(w->mapTo(home.page->window(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.contains(at)) << name.toStdString() << " reaches past the window";
    }
}

TEST(FinanceHome, PagesOpenInFullScreenAndTheBackPressPopsThem)
{
    Home home;
    home.click("funcButtons.bills");
    ASSERT_TRUE(testsupport::runUntil([&] { return home.top<finance::BillsPage>() != nullptr; }));
    EXPECT_TRUE(testsupport::runUntil([&] { return home.hostMethods().contains("enterFullscreen"); }));
    EXPECT_FALSE(home.hostMethods().contains("exitFullscreen"));

    auto back = home.host.call(kFinance, "onBackPressed");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value, QVariant(true));
    EXPECT_TRUE(testsupport::runUntil([&] { return home.hostMethods().contains("exitFullscreen"); }));
    EXPECT_EQ(home.root->depth(), 1);
    back = home.host.call(kFinance, "onBackPressed");
    EXPECT_EQ(back->value, QVariant(false)) << "nothing left to pop";

    // The card pages, each with its own way back.
    const struct {
        const char* opener;
        const char* page;
        const char* back;
    } openers[] = { { "funcButtons.apply", "ApplyPage", "apply.back" },
        { "funcButtons.cardTransfer", "cardTransfer", "cardTransfer.back" },
        { "funcButtons.exchange", "ExchangePage", "exchange.back" } };
    for (const auto& [opener, page, backName] : openers) {
        home.click(opener);
        ASSERT_TRUE(testsupport::runUntil([&] { return home.root->depth() == 2; })) << opener;
        EXPECT_EQ(home.root->top()->objectName(), page) << opener;
        auto* back = home.root->top()->findChild<QAbstractButton*>(backName);
        ASSERT_TRUE(back) << opener;
        back->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return home.root->depth() == 1; })) << opener;
    }
}

TEST(FinanceHome, ScannedCodesOpenTheIdTransfer)
{
    const struct {
        const char* scanned;
        const char* email; // empty: the toast instead
        const char* toast;
    } cases[] = {
        { R"({"type":"tolvana_receive","email":"bo@tolvana.test","name":"Bo","id":"B1","v":2})", "bo@tolvana.test",
            "" },
        { R"({"email":"cy@tolvana.test"})", "cy@tolvana.test", "" },
        { "dee@example.org", "dee@example.org", "" },
        { "https://example.org/pay", "", "无法识别的二维码" },
        { "{not json", "", "无法识别的二维码" },
    };
    for (const auto& c : cases) {
        Home home;
        home.scanned = QString::fromUtf8(c.scanned);
        home.click("funcCard.scan");
        if (*c.email) {
            ASSERT_TRUE(testsupport::runUntil([&] { return home.root->depth() == 2; })) << c.scanned;
            EXPECT_EQ(home.root->top()->objectName(), "idTransfer");
            EXPECT_EQ(home.find<QLineEdit>("idTransfer.email")->text(), c.email);
        } else {
            EXPECT_TRUE(testsupport::runUntil([&] { return home.toast() == QString::fromUtf8(c.toast); })) << c.scanned;
            EXPECT_EQ(home.root->depth(), 1);
        }
    }
    Home cancelled;
    cancelled.scanned = QVariant();
    cancelled.click("funcCard.scan");
    EXPECT_TRUE(testsupport::runUntil([&] { return cancelled.hostMethods().contains("openScanner"); }));
    testsupport::drainEvents();
    EXPECT_TRUE(cancelled.toast().isEmpty()) << "a cancelled scan shows nothing";

    Home broken;
    broken.scannerFails = true;
    broken.click("funcCard.scan");
    EXPECT_TRUE(testsupport::runUntil([&] { return broken.toast() == "扫码功能暂不可用"; }));
}

TEST(FinanceHome, AccountSwitchesTakeEffectAfterTheAccountsPage)
{
    Home home;
    home.click("balanceCard.accounts");
    ASSERT_TRUE(testsupport::runUntil([&] { return home.top<finance::AllAccountsPage>() != nullptr; }));
    auto* accounts = home.top<finance::AllAccountsPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !accounts->loading() && home.find("allAccounts.fiatSwitch"); }));
    home.click("allAccounts.fiatSwitch");
    EXPECT_TRUE(testsupport::runUntil([&] { return home.prefs.value("fiat_account_visible") == QVariant(false); }));
    EXPECT_TRUE(testsupport::runUntil([&] { return home.toast() == "法币账户已在主页隐藏"; }));
    home.root->pop();
    EXPECT_TRUE(testsupport::runUntil([&] { return home.page->refreshKey() == 1; }));
    EXPECT_EQ(home.page->totalText(), "73.50") << "without the fiat account";
    EXPECT_TRUE(testsupport::runUntil([&] { return !home.page->balanceCard()->accountVisibility().fiatVisible; }))
        << "the new card reads the settings again";
}

TEST(FinanceHome, SheetChoicesOpenTheirPagesAfterAPause)
{
    Home home;
    home.click("funcCard.receive");
    ASSERT_EQ(home.root->overlayCount(), 1);
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QWidget* idReceive = home.find("receiveSheet.option2");
    ASSERT_NE(idReceive, nullptr);
    QApplication::sendEvent(idReceive, &press);
    QApplication::sendEvent(idReceive, &release);
    ASSERT_TRUE(testsupport::runUntil([&] { return home.root->depth() == 2; }));
    EXPECT_EQ(home.root->top()->objectName(), "receiveQr");
    EXPECT_EQ(home.text("receiveQr.email"), kUser);
    EXPECT_EQ(home.text("receiveQr.name"), "Ada");
    home.root->pop();

    home.click("funcCard.transfer");
    QWidget* idTransfer = home.find("transferSheet.option3");
    ASSERT_NE(idTransfer, nullptr);
    QApplication::sendEvent(idTransfer, &press);
    QApplication::sendEvent(idTransfer, &release);
    ASSERT_TRUE(testsupport::runUntil([&] { return home.root->depth() == 2; }));
    EXPECT_EQ(home.root->top()->objectName(), "idTransfer");
    EXPECT_TRUE(home.find<QLineEdit>("idTransfer.email")->text().isEmpty());
    home.root->pop();

    // The global-remittance card opens the remittance wizard.
    ASSERT_TRUE(testsupport::runUntil([&] { return home.root->depth() == 1; }));
    home.click("funcCard.transfer");
    QWidget* remit = home.find("transferSheet.option2");
    ASSERT_NE(remit, nullptr);
    QApplication::sendEvent(remit, &press);
    QApplication::sendEvent(remit, &release);
    ASSERT_TRUE(testsupport::runUntil([&] { return home.root->depth() == 2; }));
    EXPECT_EQ(home.root->top()->objectName(), "GlobalRemitPage");
}

TEST(FinanceHome, IdReceiveWaitsForTheUserRecord)
{
    Home home({}, false, [](FinanceRun& s) { s.finance.failNextWithCode("/api/user/usertoken", 500); });
    EXPECT_TRUE(home.page->email().isEmpty());
    home.click("funcCard.receive");
    QWidget* idReceive = home.find("receiveSheet.option2");
    ASSERT_NE(idReceive, nullptr);
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(idReceive, &press);
    QApplication::sendEvent(idReceive, &release);
    EXPECT_TRUE(testsupport::runUntil([&] { return home.toast() == "用户信息加载中，请稍后再试"; }));
    EXPECT_EQ(home.root->depth(), 1);
}

TEST(FinanceHome, WhileLoadingTheCardShimmersAndTakesNoRefresh)
{
    FinanceRun screen;
    int refreshes = 0, accounts = 0;
    finance::BalanceDisplayCard* card = screen.start<finance::BalanceDisplayCard>(
        [&] { return new finance::BalanceDisplayCard("12.00", true, [&] { ++accounts; }, [&] { ++refreshes; }); });
    testsupport::drainEvents();
    EXPECT_FALSE(screen.find("balanceCard.shimmer")->isHidden());
    EXPECT_FALSE(screen.find("balanceCard.spinner")->isHidden());
    EXPECT_TRUE(screen.find("balanceCard.amount")->isHidden());
    EXPECT_TRUE(screen.find("balanceCard.usd")->isHidden());
    EXPECT_TRUE(screen.find("balanceCard.eye")->isHidden());
    const double before = card->shimmerOpacity();
    EXPECT_TRUE(testsupport::runUntil([&] { return card->shimmerOpacity() != before; })) << "the shimmer pulses";
    EXPECT_GE(card->shimmerOpacity(), 0.25);
    EXPECT_LE(card->shimmerOpacity(), 0.7);
    screen.click("balanceCard.amountRow");
    EXPECT_EQ(refreshes, 0);
    screen.click("balanceCard.accounts");
    EXPECT_EQ(accounts, 1);
    card->update("12.00", false);
    screen.click("balanceCard.amountRow");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(screen.text("balanceCard.amount"), "12.00");
}

TEST(FinanceHome, TheLanguageSheetSwitchesTheTexts)
{
    Home home;
    EXPECT_EQ(home.find<QPushButton>("financeHeader.language")->text(), "中文 ▾");
    home.click("financeHeader.language");
    ASSERT_NE(home.find("languageSheet"), nullptr);
    EXPECT_NE(home.find("languageSheet.check"), nullptr) << "the current language is marked";
    home.click("languageSheet.en");
    EXPECT_TRUE(testsupport::runUntil([&] { return home.root->overlayCount() == 0; }));
    EXPECT_EQ(home.in([] { return shell::ShellContext::languageService().currentLanguage(); }), "en");
    testsupport::drainEvents();
    EXPECT_EQ(home.find<QPushButton>("financeHeader.language")->text(), "English ▾");
    EXPECT_EQ(home.text("financeHome.placeholder"), "Feature in development");
    EXPECT_EQ(home.text("marketTabs.0"), "Watchlist");
}
