// The remittance currency page: the preselected row, the flags of its own
// table, rows per payout method, and the record handed back.
#include "FinanceRun.h"

#include "kyc/GlobalRemitCurrencyPage.h"

#include <QJsonArray>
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
