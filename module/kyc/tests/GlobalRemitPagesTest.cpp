// The remittance currency page: the preselected row, the flags of its own
// table, rows per payout method, and the record handed back.
#include "FinanceRun.h"
#include "kyc/GlobalRemitCurrencyPage.h"
#include "kyc/GlobalRemitPartyPage.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>

using financerun::FinanceRun;

TEST(GlobalRemitCurrencyPage, PreselectsTheWizardsCodeAndHandsBackTheChosenRecord)
{
    using kyc::GlobalRemitCurrencyPage;
    const QList<QJsonObject> currencies {
        QJsonObject { { "payoutCurrency", "PHP" }, { "payoutMethod", QJsonObject { { "value", "Bank" } } } },
        QJsonObject { { "currency", "CHF" } },
        QJsonObject { { "payoutCurrency", "CNY" }, { "payoutMethod", QJsonObject { { "value", "Bank" } } } },
        QJsonObject { { "payoutCurrency", "CNY" }, { "payoutMethod", QJsonObject { { "value", "Wallet" } } } },
        QJsonObject { { "code", "XAF" } },
    };
    EXPECT_EQ(GlobalRemitCurrencyPage::initialIndex(currencies, "CNY"), 2);
    EXPECT_EQ(GlobalRemitCurrencyPage::initialIndex(currencies, "USD"), 0);
    EXPECT_EQ(GlobalRemitCurrencyPage::currencyCode(currencies.at(4)), "XAF");
    EXPECT_EQ(GlobalRemitCurrencyPage::payoutMethodName(currencies.at(1)), "");
    EXPECT_EQ(GlobalRemitCurrencyPage::flag("CHF"), "🇨🇭");
    EXPECT_EQ(GlobalRemitCurrencyPage::flag("XAF"), QString::fromUtf8("\xF0\x9F\x8F\xB3\xEF\xB8\x8F"));

    FinanceRun run;
    run.start<QWidget>([] { return new QLabel("wizard"); });
    QVariant result;
    bool popped = false;
    GlobalRemitCurrencyPage* page = run.in([&] { return new GlobalRemitCurrencyPage(currencies, "CNY", "en"); });
    run.root->push(page, [&](const QVariant& r) {
        popped = true;
        result = r;
    });
    EXPECT_EQ(run.text("remitCurrency.title"), "Select Currency");
    EXPECT_EQ(page->selectedIndex(), 2);
    auto* list = run.find<QListView>("remitCurrency.list");
    ASSERT_EQ(list->model()->rowCount(), 5);
    EXPECT_TRUE(list->model()->index(3, 0).data().toString().contains("Wallet"));
    testsupport::screenshot(page, QStringLiteral("remit-currency"));
    emit list->clicked(list->model()->index(3, 0));
    run.click("remitCurrency.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return popped; }));
    EXPECT_EQ(result.value<QJsonObject>().value("payoutMethod").toObject().value("value").toString(), "Wallet");

    // The back arrow closes with nothing; an empty list never closes by "Confirm".
    popped = false;
    page = run.in([&] { return new GlobalRemitCurrencyPage({}, "CNY", "zh"); });
    run.root->push(page, [&](const QVariant& r) {
        popped = true;
        result = r;
    });
    auto* confirm = page->findChild<QPushButton*>("remitCurrency.confirm");
    EXPECT_EQ(confirm->text(), "确定");
    confirm->click();
    testsupport::drainEvents();
    EXPECT_FALSE(popped);
    page->findChild<QPushButton*>("remitCurrency.back")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return popped; }));
    EXPECT_FALSE(result.isValid());
}

namespace {

struct PartyRun : FinanceRun {
    QVariant result;
    bool popped = false;
    kyc::GlobalRemitPartyPage* page = nullptr;

    PartyRun(kyc::RemitPartyInputs inputs, const QString& path = {}, const QByteArray& body = {}, int status = 200)
    {
        if (!path.isEmpty())
            finance.failNext(path, status, body);
        start<QWidget>([] { return new QLabel("wizard"); });
        page = in([&] { return new kyc::GlobalRemitPartyPage(inputs); });
        root->push(page, [this](const QVariant& r) {
            popped = true;
            result = r;
        });
        EXPECT_TRUE(testsupport::runUntil([this] { return !page->isLoading(); }));
        testsupport::drainEvents();
    }
    void tap(const QString& name)
    {
        auto* button = page->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        testsupport::drainEvents();
    }
    QString shownText(const QString& name) const
    {
        auto* label = page->findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }
};

const QString kParties = QStringLiteral("/api/transaction/parties/history");

} // namespace

TEST(GlobalRemitPartyPage, ListModePicksManagesAndDeletesLocally)
{
    const kyc::RemitPartyInputs sender { true, false, "PHP", "1", "2", "en" };
    const QList<QByteArray> shapes {
        R"({"code":200,"data":[{"first_name":"Ada","last_name":"L"},{"last_name":""},{"first_name":"Bo"}]})",
        R"({"code":200,"data":{"list":[{"first_name":"Ada","last_name":"L"},{"last_name":""},{"first_name":"Bo"}]}})"
    };
    for (const QByteArray& body : shapes) {
        PartyRun run(sender, kParties, body);
        ASSERT_EQ(run.page->parties().size(), 3);
        const auto asked = run.requests(kParties).value(0).query;
        EXPECT_EQ(asked.queryItemValue("sender_reciver"), "2");
        EXPECT_EQ(asked.queryItemValue("transfer_type_id"), "1");
        EXPECT_EQ(asked.queryItemValue("payout_method_id"), "2");
        EXPECT_EQ(run.page->findChild<QPushButton*>("remitParty.row1")->text(), "Unknown");
    }
    PartyRun run(sender, kParties, shapes.first());
    EXPECT_EQ(run.shownText("remitParty.title"), "Select Sender");
    run.tap("remitParty.confirm");
    EXPECT_EQ(run.toast(), "Please select a sender");
    run.tap("remitParty.row2");
    testsupport::screenshot(run.page, QStringLiteral("remit-party-list"));
    // Managing: taps on rows do nothing; deleting the chosen party clears the choice.
    run.tap("remitParty.manage");
    testsupport::screenshot(run.page, QStringLiteral("remit-party-manage"));
    // Each row shows its bin: strokes of the finance red on the button.
    for (int i = 0; i < 3; ++i) {
        const QImage bin = run.find<QPushButton>(QStringLiteral("remitParty.delete%1").arg(i))->grab().toImage();
        int red = 0;
        for (int y = 0; y < bin.height(); ++y)
            for (int x = 0; x < bin.width(); ++x) {
                const QColor c = bin.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 110 && c.blue() < 110;
            }
        EXPECT_GE(red, 30) << "row " << i;
    }
    run.tap("remitParty.row0");
    EXPECT_EQ(run.page->selected(), std::optional<int>(2));
    run.tap("remitParty.delete2");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find<QPushButton>("remitParty.deleteConfirm") != nullptr; }));
    run.find<QPushButton>("remitParty.deleteConfirm")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.page->parties().size() == 2; }));
    EXPECT_FALSE(run.page->selected());
    run.tap("remitParty.view");
    run.tap("remitParty.row0");
    run.tap("remitParty.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.popped; }));
    EXPECT_EQ(run.result.value<QJsonObject>().value("first_name").toString(), "Ada");

    // The receiver step asks with "1"; no records show the empty text.
    PartyRun receiver({ false, false, "CNY", "1", "2", "zh" });
    EXPECT_EQ(receiver.requests(kParties).value(0).query.queryItemValue("sender_reciver"), "1");
    EXPECT_EQ(receiver.shownText("remitParty.empty"), "暂无收款人记录");
}

TEST(GlobalRemitPartyPage, AddFormHandsBackANewPartyWithTheServersFields)
{
    PartyRun run({ false, true, "PHP", "1", "2", "en" });
    const auto asked = run.requests("/api/transfer/fields/query").value(0).query;
    EXPECT_EQ(asked.queryItemValue("transfer_type"), "1");
    EXPECT_EQ(asked.queryItemValue("payout_method"), "2");
    EXPECT_EQ(asked.queryItemValue("language"), "en");
    EXPECT_EQ(run.shownText("remitParty.title"), "Add New Receiver");
    ASSERT_NE(run.page->findChild<QLineEdit*>("remitParty.field1"), nullptr);
    run.page->findChild<QLineEdit*>("remitParty.lastName")->setText(" Lee ");
    run.tap("remitParty.confirm");
    EXPECT_EQ(run.toast(), "Please fill in required fields");
    // A name of blanks only is no name.
    run.page->findChild<QLineEdit*>("remitParty.firstName")->setText("   ");
    run.page->findChild<QLineEdit*>("remitParty.field0")->setText("6222 0000");
    run.tap("remitParty.confirm");
    ASSERT_FALSE(run.popped) << "a first name of blanks";
    EXPECT_EQ(run.toast(), "Please fill in required fields");
    run.page->findChild<QLineEdit*>("remitParty.field0")->clear();
    run.page->findChild<QLineEdit*>("remitParty.firstName")->setText("Bo");
    run.tap("remitParty.confirm");
    EXPECT_FALSE(run.popped) << "the account number is required";
    run.page->findChild<QLineEdit*>("remitParty.field0")->setText("6222 0000");
    testsupport::screenshot(run.page, QStringLiteral("remit-party-form"));
    run.tap("remitParty.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.popped; }));
    const QJsonObject party = run.result.value<QJsonObject>();
    EXPECT_EQ(party.value("last_name").toString(), "Lee");
    EXPECT_EQ(party.value("first_name").toString(), "Bo");
    EXPECT_TRUE(party.value("is_new").toBool());
    EXPECT_EQ(party.value("bank_account_number").toString(), "6222 0000");
    EXPECT_FALSE(party.contains("bank_name"));
}

// Earlier parties or the server's fields that did not come: the failed load
// and its retry, not "no records" nor a form without the server's fields.
TEST(GlobalRemitPartyPage, AFailedLoadSaysSoAndRetries)
{
    const struct Case {
        bool addForm;
        int status;
        QByteArray body;
    } cases[] = {
        { false, 503, {} },
        { false, 200, R"({"code":500})" },
        { true, 502, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addForm ? "fields" : "parties");
        PartyRun run({ false, c.addForm, "CNY", "1", "2", "en" },
            c.addForm ? QStringLiteral("/api/transfer/fields/query") : kParties, c.body, c.status);
        QWidget* failed = run.page->findChild<QWidget*>("remitParty.failed");
        ASSERT_TRUE(failed && failed->isVisible());
        EXPECT_FALSE(run.page->findChild<QWidget*>("remitParty.confirm")->isVisible());
        auto* empty = run.page->findChild<QLabel*>("remitParty.empty");
        EXPECT_TRUE(!empty || !empty->isVisible()) << "no \"no records\"";
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return !run.page->isLoading() && !failed->isVisible(); }));
        EXPECT_TRUE(run.page->findChild<QWidget*>("remitParty.confirm")->isVisible());
        if (c.addForm)
            EXPECT_NE(run.page->findChild<QLineEdit*>("remitParty.field0"), nullptr) << "the server's fields came";
    }
}
