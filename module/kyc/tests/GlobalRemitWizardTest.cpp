// The remittance wizard against the finance fake: the currency preselected,
// the payment following the amount and the rate query after a pause, the
// step checks, a new sender and receiver, the confirmation and the order.
#include "FinanceRun.h"
#include "kyc/GlobalRemitDetailPage.h"
#include "kyc/GlobalRemitHistoryList.h"
#include "kyc/GlobalRemitHistoryPage.h"
#include "kyc/GlobalRemitPage.h"
#include "shell/LanguageService.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>

using financerun::FinanceRun;
using financerun::kUser;

namespace {

// The top-level keys of a sent body in the order they went out (the values
// here hold no quoted keys of their own).
QStringList memberOrder(const QByteArray& body)
{
    QStringList keys;
    static const QRegularExpression key(QStringLiteral(R"re((?:^\{|,)"([a-z_]+)":)re"));
    for (auto it = key.globalMatch(QString::fromUtf8(body)); it.hasNext();)
        keys.append(it.next().captured(1));
    return keys;
}

struct WizardRun : FinanceRun {
    kyc::GlobalRemitPage* page = nullptr;

    explicit WizardRun(const std::function<void(FinanceRun&)>& setUp = {})
    {
        finance.ledger().setBalance(kUser, "USDT", "500");
        finance.ledger().setBalance(kUser, "USD", "250");
        if (setUp)
            setUp(*this);
        in([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
        start<QWidget>([] { return new QLabel("finance home"); });
        page = in([] { return new kyc::GlobalRemitPage(); });
        root->push(page);
        EXPECT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    }
    void tap(const QString& name)
    {
        auto* button = find<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        testsupport::drainEvents();
    }
    // A new party through the add form: names and the first server field.
    void addParty(const QString& button, const QString& last, const QString& first, const QString& field0)
    {
        tap(button);
        ASSERT_TRUE(testsupport::runUntil([&] { return find<QLineEdit>("remitParty.field0") != nullptr; }));
        find<QLineEdit>("remitParty.lastName")->setText(last);
        find<QLineEdit>("remitParty.firstName")->setText(first);
        find<QLineEdit>("remitParty.field0")->setText(field0);
        tap("remitParty.confirm");
        ASSERT_TRUE(testsupport::runUntil([&] { return root->top() == page; }));
        testsupport::drainEvents();
    }
};

} // namespace

TEST(GlobalRemitPage, SendsARemittanceThroughTheFourSteps)
{
    testsupport::VirtualTime time;
    WizardRun run;
    auto* page = run.page;
    auto tap = [&](const QString& name) { run.tap(name); };
    EXPECT_EQ(page->model().payoutCurrency, "CNY");
    EXPECT_EQ(run.text("remit.rate"), "1 USD = CNY 7.1429");
    EXPECT_EQ(run.text("remit.fee"), "2.00 USD + 0.5%");
    EXPECT_EQ(run.text("remit.limit"), "100 - 50000 CNY");
    EXPECT_TRUE(run.text("remit.balance").startsWith("Available：250"));

    tap("remit.next");
    EXPECT_EQ(run.toast(), "Enter amount");
    auto* amount = run.find<QLineEdit>("remit.amount");
    amount->setText("99");
    tap("remit.next");
    EXPECT_EQ(run.toast(), "Minimum amount is 100 CNY");
    // The payment follows each keystroke; one query goes out after a 300 ms pause.
    amount->setText("1");
    amount->setText("10");
    amount->setText("100");
    EXPECT_EQ(run.text("remit.payment"), "16.07 USD");
    EXPECT_TRUE(page->isCalculating());
    const int before = run.requestsTo("/api/transaction/exchangerate/query");
    time.advance(300);
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isCalculating(); }));
    EXPECT_EQ(run.requestsTo("/api/transaction/exchangerate/query"), before + 1);
    // The rate answered is that of the currency asked for.
    EXPECT_EQ(run.text("remit.rate"), "1 USD = CNY 7.1429");
    EXPECT_EQ(run.text("remit.payment"), "16.07 USD");
    testsupport::screenshot(page, QStringLiteral("remit-wizard-amount"));
    tap("remit.next");
    EXPECT_EQ(page->step(), 1);

    tap("remit.next");
    EXPECT_EQ(run.toast(), "Please select sender");
    auto addParty = [&](const QString& button, const QString& last, const QString& first, const QString& field0) {
        run.addParty(button, last, first, field0);
    };
    addParty("remit.add1", "Lovelace", "Ada", "P1234567");
    EXPECT_EQ(run.find<QPushButton>("remit.party1")->text(), "Ada Lovelace   ›");
    tap("remit.next");
    EXPECT_EQ(page->step(), 2);
    addParty("remit.add2", "Lee", "Bo", "6222000011112222");
    tap("remit.next");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find<QPushButton>("remit.confirmOk") != nullptr; }));
    EXPECT_EQ(run.text("remit.confirmGets"), "100.00 CNY");
    testsupport::screenshot(run.root, QStringLiteral("remit-wizard-confirm"));
    {
        // The two answers are a pair: the same height and width, side by side.
        auto* cancel = run.find<QPushButton>("remit.confirmCancel");
        auto* confirm = run.find<QPushButton>("remit.confirmOk");
        ASSERT_TRUE(cancel && confirm);
        EXPECT_EQ(cancel->height(), confirm->height());
        EXPECT_EQ(cancel->width(), confirm->width());
    }
    run.find<QPushButton>("remit.confirmOk")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return page->step() == 3; }));
    const auto orders = run.requests("/api/transaction/create");
    ASSERT_EQ(orders.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(orders.first().body).object();
    EXPECT_EQ(body.value("transfer_amount").toString(), "100");
    EXPECT_EQ(body.value("payout_currency").toString(), "CNY");
    EXPECT_EQ(body.value("transfer_type_id").toString(), "1");
    EXPECT_EQ(body.value("payout_method_id").toString(), "2");
    EXPECT_EQ(body.value("sender_first_name").toString(), "Ada");
    EXPECT_EQ(body.value("sender_id_number").toString(), "P1234567");
    EXPECT_EQ(body.value("receiver_bank_account_number").toString(), "6222000011112222");
    EXPECT_EQ(memberOrder(orders.first().body),
        QStringList({ "payout_currency", "transfer_type_id", "payout_method_id", "transfer_amount", "request_id",
            "sender_first_name", "sender_last_name", "sender_id_type", "sender_id_number", "sender_mobile_area_code",
            "sender_mobile_number", "sender_country", "sender_address", "receiver_first_name", "receiver_last_name",
            "receiver_bank_account_number", "receiver_bank_name", "receiver_mobile_area_code",
            "receiver_mobile_number" }));
    EXPECT_EQ(run.text("remit.successTitle"), "Remittance Submitted");
    testsupport::screenshot(page, QStringLiteral("remit-wizard-done"));

    // The booked order is the history's first row, and its detail is the order sent.
    tap("remit.history");
    auto* history = run.top<kyc::GlobalRemitHistoryPage>();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return !history->isLoading(); }));
    auto* list = run.find<QListView>("remitHistory.list");
    ASSERT_EQ(list->model()->rowCount(), 1);
    const QString orderNo = run.finance.remittanceOrders().last();
    const QModelIndex row = list->model()->index(0, 0);
    EXPECT_EQ(row.data(kyc::GlobalRemitHistoryModel::Order).value<QJsonObject>().value("order_no").toString(), orderNo);
    // The row shows what was paid and the order's one status.
    const auto* drawn = dynamic_cast<const DrawnRows*>(list->itemDelegateForIndex(row));
    ASSERT_NE(drawn, nullptr);
    const QStringList shown = drawn->rowText(row).split('\n');
    EXPECT_TRUE(shown.contains("Paid：16.07USD")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("Pending")) << shown.join(" | ").toStdString();
    for (const char* other : { "Processing", "Bank Processing", "Failed" })
        EXPECT_FALSE(shown.contains(other)) << other;
    EXPECT_EQ(run.finance.ledger().balance(kUser, "USD"), "233.93") << "the estimate is what left the USD account";
    emit list->clicked(list->model()->index(0, 0));
    auto* detail = run.top<kyc::GlobalRemitDetailPage>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return !detail->isLoading(); }));
    EXPECT_EQ(run.text("remitDetail.orderNo"), "Order No：" + orderNo);
    EXPECT_EQ(run.text("remitDetail.received"), "100 CNY");
    EXPECT_EQ(run.text("remitDetail.receiver"), "Bo Lee");
    EXPECT_EQ(run.text("remitDetail.account"), "****** 0011 2222");
    run.root->pop();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.root->top() == history; }));
    run.root->pop();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.root->top() == page; }));
    tap("remit.done");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.root->top() != page; }));
}

TEST(GlobalRemitPage, ARetryAfterATimeOutBooksOnce)
{
    // The engine's client reads its time-out when it is made.
    Config::instance().set(QStringLiteral("finance.timeoutMs"), 1500);
    WizardRun run;
    auto* page = run.page;
    auto submit = [&] {
        run.tap("remit.next");
        ASSERT_TRUE(testsupport::runUntil([&] { return run.find<QPushButton>("remit.confirmOk") != nullptr; }));
        run.click("remit.confirmOk");
        ASSERT_TRUE(testsupport::runUntil([&] { return page->isSubmitting(); }));
        ASSERT_TRUE(testsupport::runUntil([&] { return !page->isSubmitting(); }, 10000));
    };
    run.find<QLineEdit>("remit.amount")->setText("100");
    run.tap("remit.next");
    run.addParty("remit.add1", "Lee", "Ada", "P1234567");
    run.tap("remit.next");
    run.addParty("remit.add2", "Lee", "Bo", "6222000011112222");
    ASSERT_EQ(page->step(), 2);

    // The server books the order but its answer comes after the client gave up.
    run.finance.setDelayMs("/api/transaction/create", 2500);
    submit();
    EXPECT_EQ(page->step(), 2);
    EXPECT_TRUE(run.toast().startsWith("Submit failed: ")) << run.toast().toStdString();
    run.finance.setDelayMs("/api/transaction/create", 0);
    submit();
    EXPECT_EQ(page->step(), 3);

    const auto orders = run.requests("/api/transaction/create");
    ASSERT_EQ(orders.size(), 2);
    const QString first = QJsonDocument::fromJson(orders.at(0).body).object().value("request_id").toString();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(orders.at(1).body).object().value("request_id").toString(), first);
    EXPECT_EQ(run.finance.remittanceOrders().size(), 1) << "one order booked";
    EXPECT_EQ(run.finance.ledger().balance(kUser, "USD"), "233.93");
}

// The start-up load fails: no rate of 1, fees of 0 and no currencies, but
// the failed load and its retry.
TEST(GlobalRemitPage, AFailedStartUpLoadSaysSoAndRetries)
{
    const struct Case {
        const char* path;
        bool codeOnly;
    } cases[] = {
        { "/api/user/usertoken", false },
        { "/api/template/availablecurrencies/query", false },
        { "/api/template/availablecurrencies/query", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto run = std::make_unique<WizardRun>([&](FinanceRun& r) {
            if (c.codeOnly)
                r.finance.failNextWithCode(c.path, 500);
            else
                r.finance.failNext(c.path, 503);
        });
        EXPECT_TRUE(run->page->loadFailed());
        QWidget* failed = run->find<QWidget>("remit.failed");
        ASSERT_TRUE(failed && failed->isVisible());
        EXPECT_FALSE(run->find<QWidget>("remit.next")->isVisible());
        EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), "Load failed");
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return !run->page->isLoading() && !run->page->loadFailed(); }));
        EXPECT_TRUE(run->find<QWidget>("remit.next")->isVisible());
        EXPECT_EQ(run->page->model().payoutCurrency, "CNY");
        EXPECT_TRUE(testsupport::runUntil([&] { return run->text("remit.rate") == "1 USD = CNY 7.1429"; }));
    }
}

// Rate answers that overtake one another: only the newest query's counts.
TEST(GlobalRemitPage, OnlyTheNewestRateQueryIsShown)
{
    WizardRun run;
    ASSERT_EQ(run.page->model().payoutCurrency, "CNY");
    const QString rates = QStringLiteral("/api/transaction/exchangerate/query");
    run.server.holdAnswers(rates);
    run.tap("remit.option.bank_transfer_global"); // asks again for CNY
    run.tap("remit.currency");
    auto* list = run.find<QListView>("remitCurrency.list");
    ASSERT_NE(list, nullptr);
    int php = -1;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        if (list->model()->index(i, 0).data().toString().contains("PHP"))
            php = i;
    ASSERT_GE(php, 0);
    emit list->clicked(list->model()->index(php, 0));
    run.tap("remitCurrency.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.server.heldCount(rates) == 2; }));
    run.server.releaseAnswers(rates, true);
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("remit.rate").contains("PHP"); }));
    const QString newest = run.text("remit.rate");
    EXPECT_FALSE(newest.contains("7.1429")) << "the rate of PHP, not of CNY";
    // The older answer, for CNY, comes after it and changes nothing.
    EXPECT_FALSE(testsupport::runUntil([&] { return run.text("remit.rate") != newest; }, 1000))
        << run.text("remit.rate").toStdString();
    EXPECT_EQ(run.page->model().payoutCurrency, "PHP");
}
