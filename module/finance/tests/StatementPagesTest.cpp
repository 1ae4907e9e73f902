#include "FinanceRun.h"
#include "finance/BillsPage.h"
#include "finance/DateRangeSheet.h"
#include "finance/KwoBillsPage.h"
#include "finance/StatementList.h"
#include "os/Clock.h"

#include <QListView>
#include <QScrollBar>

using namespace financerun;

namespace {

using fakefinance::FakeLedger;

template <typename Page> struct StatementScreen : FinanceRun {
    Page* page = nullptr;
    QString path;

    StatementScreen(const QString& historyPath, const std::function<void(FinanceRun&)>& setUp)
        : path(historyPath)
    {
        setUp(*this);
        page = start<Page>();
        idle();
    }
    void idle()
    {
        EXPECT_TRUE(
            testsupport::runUntil([this] { return !page->state().loading() && !page->state().channelLoading(); }));
        testsupport::drainEvents();
    }
    QUrlQuery lastQuery() const { return requests(path).last().query; }
    QListView* list() const { return find<QListView>(QStringLiteral("statement.list")); }
    QStringList tags() const
    {
        QStringList out;
        for (int i = 0; i < list()->model()->rowCount() - 1; ++i)
            out << list()->model()->index(i, 0).data(finance::StatementListModel::Tag).toString();
        return out;
    }
};

// `n` fiat records of today, newest first.
void cashRecords(FinanceRun& s, int n, const QString& currency = QStringLiteral("HKD"))
{
    const QDateTime now = Clock::current().now();
    for (int i = 0; i < n; ++i)
        s.finance.ledger().addRecord(
            kUser, currency, FakeLedger::Deposit, i % 2 == 0, QString::number(10 + i), QString(), now.addSecs(-i));
}

} // namespace

TEST(Statements, FiatPagesOfTwentyAsTheListScrolls)
{
    StatementScreen<finance::BillsPage> bills("/api/user/cash/history", [](FinanceRun& s) { cashRecords(s, 25); });
    EXPECT_EQ(bills.page->state().rows().size(), 20);
    EXPECT_EQ(bills.text("statement.count"), "共 20 条记录");
    EXPECT_TRUE(bills.page->state().more());
    EXPECT_EQ(bills.lastQuery().queryItemValue("page"), "1");
    EXPECT_FALSE(bills.lastQuery().hasQueryItem("channel"));
    EXPECT_FALSE(bills.lastQuery().hasQueryItem("begin_time"));
    EXPECT_EQ(bills.tags().first(), "HKD");
    testsupport::screenshot(bills.page, QStringLiteral("finance-statement"));

    QScrollBar* bar = bills.list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::runUntil([&] { return bills.page->state().rows().size() == 25; }));
    EXPECT_EQ(bills.lastQuery().queryItemValue("page"), "2");
    EXPECT_FALSE(bills.page->state().more());
    EXPECT_EQ(bills.list()->model()->index(25, 0).data(Qt::DisplayRole).toString(), "已全部加载");
    bills.idle();
    const int asked = bills.requestsTo(bills.path);
    bar->setValue(bar->maximum() - 1);
    testsupport::drainEvents();
    EXPECT_EQ(bills.requestsTo(bills.path), asked) << "nothing more to ask for";
}

TEST(Statements, TimeChipsAndACustomRangeFilterTheQuery)
{
    // A fixed day: the last seven days reach back over the 29th of February.
    testsupport::VirtualTime time(QDateTime(QDate(2024, 3, 2), QTime(10, 0)).toMSecsSinceEpoch());
    StatementScreen<finance::BillsPage> bills("/api/user/cash/history", [](FinanceRun& s) { cashRecords(s, 3); });
    const QString today = QStringLiteral("2024-03-02");
    bills.click("statement.time1");
    bills.idle();
    EXPECT_EQ(bills.lastQuery().queryItemValue("begin_time"), today);
    EXPECT_EQ(bills.lastQuery().queryItemValue("end_time"), today);
    EXPECT_EQ(bills.page->state().rows().size(), 3);

    bills.click("statement.time2");
    bills.idle();
    EXPECT_EQ(bills.lastQuery().queryItemValue("begin_time"), QStringLiteral("2024-02-25"));

    // The custom chip opens the sheet with the last seven days marked.
    bills.click("statement.time4");
    ASSERT_TRUE(testsupport::runUntil([&] { return bills.find<finance::DateRangeSheet>("dateRange") != nullptr; }));
    auto* sheet = bills.find<finance::DateRangeSheet>("dateRange");
    EXPECT_TRUE(sheet->selection().canConfirm());
    const QDate first = QDate(2024, 2, 28);
    sheet->tapDay(first);
    EXPECT_FALSE(bills.find<QPushButton>("dateRange.confirm")->isEnabled());
    sheet->tapDay(QDate(2024, 3, 2));
    testsupport::screenshot(bills.root, QStringLiteral("finance-date-range"));
    bills.click("dateRange.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return bills.page->state().timeIndex() == 4; }));
    bills.idle();
    EXPECT_EQ(bills.lastQuery().queryItemValue("begin_time"), QStringLiteral("2024-02-28"));
    EXPECT_EQ(bills.lastQuery().queryItemValue("end_time"), today);
    EXPECT_EQ(bills.find<QPushButton>("statement.time4")->text(), QStringLiteral("02-28 ~ 03-02"));

    // Closing the sheet without confirming changes nothing and asks for nothing.
    const int asked = bills.requestsTo(bills.path);
    bills.click("statement.time4");
    ASSERT_TRUE(testsupport::runUntil([&] { return bills.find<finance::DateRangeSheet>("dateRange") != nullptr; }));
    bills.click("dateRange.reset");
    bills.click("dateRange.cancel");
    testsupport::drainEvents();
    EXPECT_EQ(bills.requestsTo(bills.path), asked);
    EXPECT_EQ(bills.page->state().timeIndex(), 4);

    // A type chip filters by channel; "All" sends none. The server's own
    // options follow ours, without its "all" of its own: one "全部" chip.
    ASSERT_GE(bills.page->state().channelOptions().size(), 3);
    QStringList chips;
    for (int i = 0; bills.find<QPushButton>(QStringLiteral("statement.type%1").arg(i)); ++i)
        chips << bills.find<QPushButton>(QStringLiteral("statement.type%1").arg(i))->text();
    EXPECT_EQ(chips.count(chips.value(0)), 1) << chips.join(' ').toStdString();
    EXPECT_FALSE(chips.mid(1).contains(QStringLiteral("全部"))) << chips.join(' ').toStdString();
    bills.click("statement.type2");
    bills.idle();
    EXPECT_TRUE(bills.lastQuery().hasQueryItem("channel"));
    bills.click("statement.type0");
    bills.idle();
    EXPECT_FALSE(bills.lastQuery().hasQueryItem("channel"));
}

TEST(Statements, FailuresShowTheErrorViewAndReloadRunsTheFullLoad)
{
    StatementScreen<finance::BillsPage> bills("/api/user/cash/history", [](FinanceRun& s) {
        cashRecords(s, 2);
        s.server.setFailure("/api/user/cash/history", fakehttp::Failure::Http500, 1);
        s.server.setFailure("/api/user/cash/history/channel", fakehttp::Failure::Http500, 1);
    });
    EXPECT_TRUE(bills.text("statement.errorMessage").startsWith("网络错误: "));
    EXPECT_TRUE(bills.page->state().channelOptions().isEmpty()) << "no type chips, not even All";
    bills.click("statement.reload");
    bills.idle();
    EXPECT_EQ(bills.page->state().rows().size(), 2);
    EXPECT_FALSE(bills.page->state().channelOptions().isEmpty()) << "the full load asks for the options again";

    StatementScreen<finance::BillsPage> refused("/api/user/cash/history",
        [](FinanceRun& s) { s.finance.failNextWithCode("/api/user/cash/history", 500, "稍后再试"); });
    EXPECT_EQ(refused.text("statement.errorMessage"), "稍后再试");
    // A filter answered since, with no rows, is no failure: the page says
    // there are none instead of the earlier refusal.
    refused.click("statement.time1");
    refused.idle();
    EXPECT_FALSE(refused.page->state().error());
    EXPECT_TRUE(refused.find("statement.emptyTitle")->isVisible());
    EXPECT_FALSE(refused.find("statement.errorMessage")->isVisible());
}

TEST(Statements, KwoStatementTagsEveryRowKwoAndSendsOperate)
{
    StatementScreen<finance::KwoBillsPage> kwo("/api/user/kwo/history", [](FinanceRun& s) {
        s.finance.ledger().addRecord(kUser, "KWO", FakeLedger::Deposit, true, "8", "奖励", Clock::current().now());
    });
    EXPECT_EQ(kwo.text("statement.title"), "KWO 交易记录");
    EXPECT_EQ(kwo.tags(), QStringList { "KWO" });
    EXPECT_EQ(kwo.lastQuery().queryItemValue("size"), "20");
    ASSERT_GE(kwo.page->state().channelOptions().size(), 3);
    kwo.click("statement.type2");
    kwo.idle();
    EXPECT_TRUE(kwo.lastQuery().hasQueryItem("operate"));
    EXPECT_FALSE(kwo.lastQuery().hasQueryItem("channel"));
    EXPECT_EQ(kwo.find("statement.kwoChip"), nullptr);
}

TEST(Statements, KwoTypeChipsAskForTheirOwnKindAndEveryRowReadsKwo)
{
    StatementScreen<finance::KwoBillsPage> kwo("/api/user/kwo/history", [](FinanceRun& s) {
        const QDateTime now = Clock::current().now();
        FakeLedger& ledger = s.finance.ledger();
        ledger.addRecord(kUser, "KWO", FakeLedger::Deposit, true, "8", "奖励", now.addSecs(-3));
        ledger.addRecord(kUser, "KWO", FakeLedger::Transfer, false, "2", "转出", now.addSecs(-2));
        ledger.addRecord(kUser, "KWO", FakeLedger::Exchange, false, "1", "兑换", now.addSecs(-1));
        // The server may name another currency in a KWO row: the page never reads it.
        for (QJsonObject& row : ledger.account(kUser).kwo)
            if (row.value("channel").toInt() == FakeLedger::Deposit)
                row["cashtype"] = "USDT";
    });
    struct Case {
        const char* chip;
        QString operate; // empty: not sent
        QStringList describes;
    };
    const QList<Case> cases {
        { "statement.type1", "1", { "奖励" } },
        { "statement.type2", "2", { "转出" } },
        { "statement.type3", "3", { "兑换" } },
        { "statement.type0", {}, { "兑换", "转出", "奖励" } },
    };
    for (const Case& c : cases) {
        kwo.click(c.chip);
        kwo.idle();
        EXPECT_EQ(kwo.lastQuery().hasQueryItem("operate"), !c.operate.isEmpty()) << c.chip;
        EXPECT_EQ(kwo.lastQuery().queryItemValue("operate"), c.operate) << c.chip;
        QStringList describes;
        for (const finance::StatementRow& row : kwo.page->state().rows())
            describes << row.describe;
        EXPECT_EQ(describes, c.describes) << c.chip;
        EXPECT_EQ(kwo.tags(), QStringList(c.describes.size(), QStringLiteral("KWO"))) << c.chip;
    }
}

TEST(Statements, TheFiatStatementOpensTheKwoStatementAndKeepsItsFilters)
{
    StatementScreen<finance::BillsPage> bills("/api/user/cash/history", [](FinanceRun& s) { cashRecords(s, 1); });
    bills.click("statement.time3");
    bills.idle();
    bills.click("statement.kwoChip");
    ASSERT_TRUE(testsupport::runUntil([&] { return bills.top<finance::KwoBillsPage>() != nullptr; }));
    bills.click("statement.back");
    ASSERT_TRUE(testsupport::runUntil([&] { return bills.root->depth() == 1; }));
    EXPECT_EQ(bills.page->state().timeIndex(), 3);
    EXPECT_EQ(bills.page->state().rows().size(), 1);
}
