#include "FinanceRun.h"
#include "finance/AllAccountsPage.h"
#include "finance/FiatAccountPage.h"
#include "finance/KwoAccountPage.h"
#include "finance/KwoBillsPage.h"
#include "finance/UsdtAccountPage.h"
#include "kit/FinanceLook.h"
#include "shell/LanguageService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>

using namespace financerun;

namespace {

template <typename Page> struct AccountScreen : FinanceRun {
    Page* page = nullptr;
    explicit AccountScreen(const std::function<void(FinanceRun&)>& setUp = {})
    {
        if (setUp)
            setUp(*this);
        page = start<Page>();
        // The all accounts page asks for the card list first and may end there.
        EXPECT_TRUE(testsupport::runUntil([this] {
            return (requestsTo("/api/user/usertoken") > 0 || requestsTo("/api/user/card/list") > 0) && !page->loading();
        }));
        testsupport::drainEvents();
    }
};

} // namespace

TEST(AccountPages, FiatRowsAndTheirUsdTotal)
{
    AccountScreen<finance::FiatAccountPage> fiat([](FinanceRun& s) {
        s.finance.ledger().setBalance(kUser, "USD", "250");
        s.finance.ledger().setBalance(kUser, "HKD", "100");
    });
    EXPECT_EQ(fiat.text("account.amount"), "262.80");
    EXPECT_EQ(fiat.text("account.title"), "法币账户");
    ASSERT_EQ(fiat.page->currencies().size(), 2);
    EXPECT_EQ(fiat.page->currencies()[0].formattedAmount, "250.00");
    EXPECT_EQ(fiat.page->currencies()[1].formattedAmount, "100.00");
    testsupport::screenshot(fiat.page, QStringLiteral("finance-fiat-account"));
}

TEST(AccountPages, FailuresShowTheErrorViewAndRetryLoads)
{
    const struct {
        int code;
        const char* msg;
        const char* shown;
    } cases[] = { { 500, "账户冻结", "账户冻结" }, { 500, "", "加载失败" } };
    for (const auto& c : cases) {
        AccountScreen<finance::FiatAccountPage> fiat([&](FinanceRun& s) {
            s.finance.failNextWithCode("/api/user/usertoken", c.code, QString::fromUtf8(c.msg));
        });
        EXPECT_EQ(fiat.page->message().value_or(""), QString::fromUtf8(c.shown));
        EXPECT_EQ(fiat.text("account.errorMessage"), QString::fromUtf8(c.shown));
        fiat.click("account.retry");
        EXPECT_TRUE(testsupport::runUntil([&] { return !fiat.page->loading() && !fiat.page->message(); }));
    }
    AccountScreen<finance::UsdtAccountPage> offline(
        [](FinanceRun& s) { s.server.setFailure("/api/user/usertoken", fakehttp::Failure::Http500, 1); });
    EXPECT_TRUE(offline.page->message().value_or("").startsWith("网络错误: "))
        << offline.page->message().value_or("<none>").toStdString();
}

TEST(AccountPages, UsdtBalanceAndActionsThatAreNotReady)
{
    AccountScreen<finance::UsdtAccountPage> usdt(
        [](FinanceRun& s) { s.finance.ledger().setBalance(kUser, "USDT", "1234.5"); });
    EXPECT_EQ(usdt.text("account.amount"), "1,234.50");
    EXPECT_EQ(usdt.text("account.unit"), "USDT");
    usdt.click("account.action.withdraw");
    EXPECT_EQ(usdt.toast(), "USDT提现 功能开发中");
    EXPECT_EQ(usdt.root->depth(), 1);
    EXPECT_TRUE(testsupport::runUntil([&] { return usdt.find("account.emptyRecords") != nullptr; }))
        << "no movements yet, once the records are read";
}

TEST(AccountPages, UsdtRecordsAreTheStatementsUsdtRows)
{
    // Money that arrived shows on the account page as it does in the bills.
    AccountScreen<finance::UsdtAccountPage> usdt([](FinanceRun& s) {
        const QDateTime at(QDate(2025, 5, 12), QTime(13, 45));
        s.finance.ledger().addRecord(kUser, "USDT", fakefinance::FakeLedger::Deposit, true, "100", "链上充值", at);
        s.finance.ledger().addRecord(
            kUser, "USD", fakefinance::FakeLedger::Exchange, false, "7", "兑换", at.addSecs(60));
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return usdt.find("account.recordAmount") != nullptr; }));
    testsupport::drainEvents();
    QStringList amounts;
    for (QLabel* l : usdt.window.findChildren<QLabel*>("account.recordAmount"))
        amounts << l->text();
    EXPECT_EQ(amounts, QStringList { "+100.00" }) << "only the USDT rows";
    EXPECT_EQ(usdt.text("account.recordTitle"), "链上充值");
    EXPECT_EQ(usdt.find("account.emptyRecords"), nullptr);
    testsupport::screenshot(usdt.page, QStringLiteral("finance-usdt-account"));
}

// Records that could not be read are no "no records yet": the section says
// the load failed, the balance stays, and its retry reads them again.
TEST(AccountPages, UsdtRecordsThatCouldNotBeReadSayThatAndLoadAgain)
{
    const std::function<void(FinanceRun&)> failures[] = {
        [](FinanceRun& s) { s.finance.failNextWithCode("/api/user/cash/history", 500, "维护中"); },
        [](FinanceRun& s) { s.server.setFailure("/api/user/cash/history", fakehttp::Failure::Http500, 1); },
    };
    for (const auto& fail : failures) {
        SCOPED_TRACE(&fail - failures);
        AccountScreen<finance::UsdtAccountPage> usdt([&](FinanceRun& s) {
            s.finance.ledger().setBalance(kUser, "USDT", "5.5");
            s.finance.ledger().addRecord(kUser, "USDT", fakefinance::FakeLedger::Deposit, true, "100", "链上充值",
                QDateTime(QDate(2025, 5, 12), QTime(13, 45)));
            fail(s);
        });
        ASSERT_TRUE(testsupport::runUntil([&] { return usdt.find("failedLoad") != nullptr; }));
        EXPECT_EQ(usdt.find("account.emptyRecords"), nullptr);
        EXPECT_EQ(usdt.text("account.amount"), "5.50");
        usdt.click("status.button");
        ASSERT_TRUE(testsupport::runUntil([&] { return usdt.find("account.recordAmount") != nullptr; }));
        testsupport::drainEvents();
        EXPECT_EQ(usdt.find("failedLoad"), nullptr);
    }
}

TEST(AccountPages, KwoBalanceRecentRecordsAndTheStatementEntry)
{
    AccountScreen<finance::KwoAccountPage> kwo([](FinanceRun& s) {
        s.finance.ledger().setBalance(kUser, "KWO", "100");
        const QDateTime at(QDate(2025, 5, 12), QTime(13, 45));
        s.finance.ledger().addRecord(kUser, "KWO", fakefinance::FakeLedger::Deposit, true, "12.5", "", at);
        s.finance.ledger().addRecord(
            kUser, "KWO", fakefinance::FakeLedger::Transfer, false, "3", "转给 Bo", at.addSecs(-60));
    });
    EXPECT_EQ(kwo.text("account.amount"), "100.00");
    ASSERT_TRUE(testsupport::runUntil([&] { return kwo.page->recentRecords().size() == 2; }));
    testsupport::drainEvents();
    QStringList titles, amounts;
    for (QLabel* l : kwo.window.findChildren<QLabel*>("account.recordTitle"))
        titles << l->text();
    for (QLabel* l : kwo.window.findChildren<QLabel*>("account.recordAmount"))
        amounts << l->text();
    EXPECT_EQ(titles, (QStringList { "收入", "转给 Bo" }));
    EXPECT_EQ(amounts, (QStringList { "+12.50", "-3.00" })) << "the server's amount as it came";
    EXPECT_EQ(kwo.text("account.recordTime"), "05-12 13:45");
    const auto history = kwo.requests("/api/user/kwo/history");
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].query.queryItemValue("size"), "5");

    kwo.click("account.statementEntry");
    ASSERT_TRUE(testsupport::runUntil([&] { return kwo.top<finance::KwoBillsPage>() != nullptr; }));
    kwo.root->pop();
    testsupport::drainEvents();
    EXPECT_EQ(kwo.requestsTo("/api/user/usertoken"), 1) << "coming back reloads nothing";
}

// The KWO page shows the records of a successful answer only: records that
// come with another code are not the account's.
TEST(AccountPages, KwoRecordsComeOnlyWithASuccess)
{
    const struct {
        const char* body;
        int shown;
    } answers[] = {
        { R"({"code": 200, "data": [{"amount": "5", "remark": "in"}]})", 1 },
        { R"({"code": 500, "data": [{"amount": "5", "remark": "in"}]})", 0 },
        { R"({"code": 401, "msg": "expired", "data": [{"amount": "5"}, {"amount": "6"}]})", 0 },
        { R"({"data": [{"amount": "5", "remark": "in"}]})", 0 },
    };
    for (const auto& a : answers) {
        AccountScreen<finance::KwoAccountPage> kwo(
            [&](FinanceRun& s) { s.finance.failNext("/api/user/kwo/history", 200, a.body); });
        ASSERT_TRUE(testsupport::runUntil([&] { return kwo.requestsTo("/api/user/kwo/history") == 1; })) << a.body;
        // Records that are not to be shown are given the time to come wrongly;
        // on a busy machine that time may pass first, never wrongly fail.
        const bool came
            = testsupport::runUntil([&] { return !kwo.page->recentRecords().isEmpty(); }, a.shown ? 5000 : 1000);
        EXPECT_EQ(came, a.shown > 0) << a.body;
        EXPECT_EQ(kwo.page->recentRecords().size(), a.shown) << a.body;
        EXPECT_EQ(kwo.window.findChildren<QLabel*>("account.recordAmount").size(), a.shown) << a.body;
    }
}

TEST(AllAccounts, SectionsTotalsAndSwitches)
{
    AccountScreen<finance::AllAccountsPage> all([](FinanceRun& s) {
        s.finance.ledger().setBalance(kUser, "HKD", "1000");
        s.finance.ledger().setBalance(kUser, "USDT", "5.5");
        s.finance.ledger().setBalance(kUser, "KWO", "100");
        s.finance.ledger().addCard(kUser, 2).balance = *fakefinance::Money::parse(QStringLiteral("20"));
        s.prefs.insert("usdt_account_visible", true);
        s.prefs.insert("kwo_account_visible", false);
    });
    EXPECT_EQ(all.page->fiatTotal(), "128.00");
    EXPECT_EQ(all.page->cryptoTotal(), "73.50");
    EXPECT_EQ(all.page->usdtText(), "5.50");
    EXPECT_EQ(all.page->kwoText(), "100.00");
    EXPECT_TRUE(testsupport::runUntil([&] { return all.prefs.value("kwo_account_visible") == QVariant(true); }))
        << "USDT and KWO are stored alike";
    ASSERT_EQ(all.page->cards().size(), 1);
    const finance::CardRowData card = finance::CardRowData::of(all.page->cards()[0].toObject());
    EXPECT_EQ(card.number, "5229-81**-****-1001");
    EXPECT_EQ(card.typeName, "Physical Debit Card");
    testsupport::drainEvents();
    testsupport::screenshot(all.page, QStringLiteral("finance-all-accounts"));
    // A phone's page scrolls up and down only.
    for (const QScrollArea* area : all.page->findChildren<QScrollArea*>())
        if (area->isVisible())
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << "the content needs " << area->widget()->minimumSizeHint().width() << " of "
                << area->viewport()->width() << " points";

    all.click("allAccounts.cryptoSwitch");
    EXPECT_TRUE(testsupport::runUntil([&] {
        return all.prefs.value("usdt_account_visible") == QVariant(false)
            && all.prefs.value("kwo_account_visible") == QVariant(false);
    }));
    EXPECT_TRUE(testsupport::runUntil([&] { return all.toast() == "加密货币账户已在主页隐藏"; }));

    all.click("allAccounts.fiatHeader");
    ASSERT_TRUE(testsupport::runUntil([&] { return all.top<finance::FiatAccountPage>() != nullptr; }));
    all.root->pop();
    // The card list is this page's alone (the fiat page, popped at once, may or
    // may not have asked for the user record by then).
    EXPECT_TRUE(testsupport::runUntil([&] { return all.requestsTo("/api/user/card/list") >= 2; }))
        << "a return loads again";
}

// Each switch stores the flag of its own accounts, leaves the others', and
// says what it did; a second tap shows the accounts on the home again.
TEST(AllAccounts, EachSwitchStoresItsOwnAccountsAndSaysWhichWay)
{
    const QStringList keys { "card_account_visible", "fiat_account_visible", "usdt_account_visible",
        "kwo_account_visible" };
    const struct {
        const char* toggle;
        QStringList stored;
        const char* hidden;
        const char* shown;
    } cases[] = {
        { "allAccounts.cardSwitch", { "card_account_visible" }, "卡片账户已在主页隐藏", "卡片账户已在主页显示" },
        { "allAccounts.fiatSwitch", { "fiat_account_visible" }, "法币账户已在主页隐藏", "法币账户已在主页显示" },
        { "allAccounts.cryptoSwitch", { "usdt_account_visible", "kwo_account_visible" }, "加密货币账户已在主页隐藏",
            "加密货币账户已在主页显示" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toggle);
        AccountScreen<finance::AllAccountsPage> all;
        const auto storedAs = [&](bool visible) {
            for (const QString& key : keys)
                if (all.prefs.value(key, true) != QVariant(c.stored.contains(key) ? visible : true))
                    return false;
            return true;
        };
        all.click(c.toggle);
        EXPECT_TRUE(testsupport::runUntil([&] { return storedAs(false); }));
        EXPECT_TRUE(testsupport::runUntil([&] { return all.toast() == QString::fromUtf8(c.hidden); }))
            << all.toast().toStdString();
        all.click(c.toggle);
        EXPECT_TRUE(testsupport::runUntil([&] { return storedAs(true) && all.prefs.contains(c.stored.first()); }));
        EXPECT_TRUE(testsupport::runUntil([&] { return all.toast() == QString::fromUtf8(c.shown); }))
            << all.toast().toStdString();
    }
}

TEST(AllAccounts, CardRowsFromSparseMaps)
{
    using finance::AllAccountsPage;
    EXPECT_EQ(AllAccountsPage::formatCardNumber("4833170000001001"), "4833-1700-0000-1001");
    EXPECT_EQ(AllAccountsPage::formatCardNumber("48331700"), "48331700");
    EXPECT_EQ(AllAccountsPage::formatCardNumber("4833170000001001234"), "4833-1700-0000-1001");
    const finance::CardRowData bare = finance::CardRowData::of({});
    EXPECT_EQ(bare.number, "****");
    EXPECT_EQ(bare.typeName, "Card");
    EXPECT_EQ(bare.balance, "0.00");
    EXPECT_EQ(bare.currency, "USD");
    // A kind the back end names in English is read in the app's language; a product name stays.
    const struct {
        const char* card;
        const char* language;
        const char* shown;
    } kinds[] = {
        { R"({"card_type_name": "Virtual"})", "zh", "电子借记卡" },
        { R"({"card_type_name": "Virtual"})", "en", "Virtual Debit Card" },
        { R"({"card_type": "PHYSICAL"})", "zh", "实体借记卡" },
        { R"({"card_type_name": "Platinum", "card_type": "virtual"})", "zh", "Platinum" },
    };
    for (const auto& k : kinds)
        EXPECT_EQ(finance::CardRowData::of(QJsonDocument::fromJson(k.card).object(), k.language).typeName,
            QString::fromUtf8(k.shown))
            << k.card << " in " << k.language;

    AccountScreen<AllAccountsPage> japanese(
        [](FinanceRun& s) { s.in([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("ja")); }); });
    japanese.click("allAccounts.fiatSwitch");
    EXPECT_TRUE(testsupport::runUntil([&] { return japanese.toast() == "法定通貨 account hidden from homepage"; }));
}

// A load the server refused says so with its message and offers to load
// again: no card section saying there are no cards, no balances of 0.00.
TEST(AllAccounts, ARefusedLoadIsToldAndLoadsAgain)
{
    const struct {
        const char* path;
        const char* msg;
        const char* shown;
    } cases[] = {
        { "/api/user/card/list", "", "加载失败" },
        { "/api/user/card/list", "卡片服务维护中", "卡片服务维护中" },
        { "/api/user/usertoken", "", "加载失败" },
        { "/api/user/usertoken", "账户冻结", "账户冻结" },
    };
    for (const auto& c : cases) {
        AccountScreen<finance::AllAccountsPage> failing([&](FinanceRun& s) {
            s.finance.ledger().setBalance(kUser, "USD", "100");
            s.finance.ledger().addCard(kUser, 1);
            s.finance.failNextWithCode(QString::fromLatin1(c.path), 500, QString::fromUtf8(c.msg));
        });
        EXPECT_EQ(failing.page->error().value_or(""), QString::fromUtf8(c.shown)) << c.path;
        EXPECT_EQ(failing.text("allAccounts.errorMessage"), QString::fromUtf8(c.shown)) << c.path;
        EXPECT_TRUE(failing.find("allAccounts.retry")->isVisible()) << c.path;
        EXPECT_FALSE(failing.find("allAccounts.content")->isVisible()) << c.path;
        failing.click("allAccounts.retry");
        EXPECT_TRUE(testsupport::runUntil([&] { return !failing.page->loading() && !failing.page->error(); }))
            << c.path;
        EXPECT_EQ(failing.page->fiatTotal(), "100.00") << c.path;
        EXPECT_EQ(failing.page->cards().size(), 1) << c.path;
    }
}

// Long amounts and English names: the page still fits the phone's width,
// and each amount is shown whole, set smaller where its row is short.
TEST(AllAccounts, LongAmountsFitTheScreensWidth)
{
    for (const char* language : { "zh", "en" }) {
        for (const char* amount : { "5000", "123456789.55", "98765432109.12" }) {
            AccountScreen<finance::AllAccountsPage> all([&](FinanceRun& s) {
                s.in([&] { shell::ShellContext::languageService().syncLanguage(QString::fromLatin1(language)); });
                for (const char* currency : { "HKD", "USDT", "KWO" })
                    s.finance.ledger().setBalance(kUser, QString::fromLatin1(currency), QString::fromLatin1(amount));
                s.finance.ledger().addCard(kUser, 2).balance = *fakefinance::Money::parse(QString::fromLatin1(amount));
                s.prefs.insert("usdt_account_visible", true);
                s.prefs.insert("kwo_account_visible", true);
            });
            ASSERT_EQ(all.page->cards().size(), 1);
            testsupport::drainEvents();
            const std::string where = std::string(amount) + " in " + language;
            for (const QScrollArea* area : all.page->findChildren<QScrollArea*>())
                if (area->isVisible())
                    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                        << where << ": the content needs " << area->widget()->minimumSizeHint().width() << " of "
                        << area->viewport()->width() << " points";
            int amounts = 0;
            for (const QLabel* label : all.page->findChildren<QLabel*>())
                if (label->isVisible() && dynamic_cast<const finance::FitLabel*>(label)) {
                    ++amounts;
                    EXPECT_LE(
                        QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
                        << where << ": " << label->objectName().toStdString() << " cuts "
                        << label->text().toStdString();
                }
            EXPECT_EQ(amounts, 7) << where << ": two totals, the card, two fiat and two crypto accounts";
            testsupport::screenshot(
                all.page, QStringLiteral("finance-all-accounts-long-%1-%2").arg(language).arg(qstrlen(amount)));
        }
    }
}
