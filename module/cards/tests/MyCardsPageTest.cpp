// The my-cards page against the finance fake: the card shown first, the
// statements of the card on screen only, the periods, the CVV with its
// e-mail code, the remark and the benefits.
#include "cards/MyCardsPage.h"

#include "CardsScreen.h"
#include "cards/CardCvvSheet.h"
#include "cards/CardFace.h"
#include "cards/CardListLoader.h"
#include "cards/CardStatementView.h"
#include "harness/TestSupport.h"
#include "os/Log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRegularExpression>

using namespace cardsrun;
using cards::MyCardsPage;

namespace {

// Whether a log line holds the digits as a word of their own: a three-digit
// CVV is found by chance inside other numbers of the log (times, ports) and
// inside hexadecimal words (the token's short hash).
bool loggedAsNumber(const testsupport::LogCapture& log, const QString& digits)
{
    const QRegularExpression alone(
        QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(QRegularExpression::escape(digits)));
    for (const QString& line : log.lines())
        if (line.contains(alone))
            return true;
    return false;
}

struct MyCardsScreen : CardsScreen {
    MyCardsPage* page = nullptr;
    int first = 0;
    int second = 0;
    void open(int cardId)
    {
        first = first ? first : 0;
        page = start<MyCardsPage>([cardId] { return new MyCardsPage(QJsonObject { { "id", cardId } }); });
        EXPECT_TRUE(testsupport::runUntil([this] { return page->loaded(); }));
    }
    MyCardsScreen()
    {
        first = addCard(111028, "25.5");
        second = addCard(2, "3");
        fakefinance::FakeLedger::Card* card = finance.ledger().card(kUser, second);
        card->records.prepend({ { "trade_type", "Coffee" }, { "amount", "12.50" }, { "trade_status", "成功" },
            { "source", "auth" }, { "trade_time", "2026-12-17 09:30:00" }, { "create_time", "2026-12-17 09:30:00" } });
        card->records.prepend(
            { { "trade_type", "Refund" }, { "amount", "-2" }, { "trade_status", "失败" }, { "source", "refund" },
                { "trade_time", "2026-12-18 08:00:00" }, { "create_time", "2026-12-18 08:00:00" } });
    }
    QList<fakehttp::Request> history() const { return requests("/api/user/card/transaction/history"); }
};

} // namespace

TEST(MyCardsPage, ShowsTheTappedCardAndOnlyItsStatement)
{
    MyCardsScreen s;
    s.open(s.second);
    EXPECT_EQ(s.page->cards().size(), 2);
    EXPECT_EQ(s.page->currentIndex(), 1);
    cards::CardStatementView* shown = s.page->statementOf(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return !shown->loading() && shown->rows().size() == 2; }));
    ASSERT_EQ(s.history().size(), 1) << "the card passed over loads nothing";
    EXPECT_EQ(s.history().last().query.queryItemValue("id"), QString::number(s.second));
    EXPECT_EQ(s.history().last().query.queryItemValue("size"), "50");
    EXPECT_FALSE(s.history().last().query.hasQueryItem("begin_time"));
    QWidget* cardPage = s.page->cardPage(1);
    EXPECT_EQ(cardPage->findChild<QLabel*>("myCards.label")->text(), "MASTERCARD Card");
    EXPECT_EQ(cardPage->findChild<QLabel*>("myCards.balance")->text(), "3.00");
    EXPECT_NE(cardPage->findChild<QWidget*>("myCards.dot1"), nullptr);
    testsupport::drainEvents();
    testsupport::screenshot(s.page, QStringLiteral("cards-my-cards"));

    // A period sends its dates; the one in force does not load again.
    const int loads = s.history().size();
    shown->choosePeriod(shown->period());
    EXPECT_EQ(s.history().size(), loads);
    shown->choosePeriod(cards::CardListLoader::periods().at(0));
    ASSERT_TRUE(testsupport::runUntil([&] { return s.history().size() == loads + 1 && !shown->loading(); }));
    EXPECT_TRUE(s.history().last().query.hasQueryItem("begin_time"));

    // The period sheet marks the period in force and sets the one tapped.
    s.page->cardPage(1)->findChild<QPushButton*>("statement.period")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("statementPeriods.row3") != nullptr; }));
    EXPECT_TRUE(s.find<QPushButton>("statementPeriods.row0")->text().endsWith("✓"));
    EXPECT_EQ(s.find<QPushButton>("statementPeriods.row1")->text(), "Last 30 Days");
    s.click("statementPeriods.row3");
    ASSERT_TRUE(testsupport::runUntil([&] { return shown->period() == cards::CardListLoader::allPeriod(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !shown->loading() && shown->rows().size() == 2; }));
    EXPECT_FALSE(s.history().last().query.hasQueryItem("begin_time"));

    // Swiping to the first card makes its statement the active one.
    s.page->onCardChanged(0);
    EXPECT_FALSE(shown->isActive());
    EXPECT_TRUE(shown->rows().isEmpty());
    cards::CardStatementView* other = s.page->statementOf(0);
    ASSERT_TRUE(testsupport::runUntil([&] { return !other->loading() && other->isActive(); }));
    EXPECT_EQ(s.history().last().query.queryItemValue("id"), QString::number(s.first));
}

TEST(MyCardsPage, LateStatementRepliesAreDropped)
{
    MyCardsScreen s;
    s.finance.setDelayMs("/api/user/card/transaction/history", 150);
    s.open(s.first);
    // Across three cards quickly: only the card finally shown keeps a statement.
    s.page->onCardChanged(1);
    s.page->onCardChanged(0);
    cards::CardStatementView* shown = s.page->statementOf(0);
    ASSERT_TRUE(testsupport::runUntil([&] { return s.history().size() >= 3 && !shown->loading(); }));
    testsupport::drainEvents();
    EXPECT_TRUE(shown->rows().isEmpty()) << "the first card has no rows";
    EXPECT_TRUE(s.page->statementOf(1)->rows().isEmpty()) << "the passed-over card's reply was dropped";
    EXPECT_FALSE(s.page->statementOf(1)->loading());
    s.finance.setDelayMs("/api/user/card/transaction/history", 0);

    s.finance.failNextWithCode("/api/user/card/transaction/history", 500);
    shown->loadTransactions();
    ASSERT_TRUE(testsupport::runUntil([&] { return !shown->loading(); }));
    EXPECT_EQ(shown->error().value_or(""), "Load failed");
    s.finance.failNext("/api/user/card/transaction/history", 500);
    s.page->cardPage(0)->findChild<QPushButton*>("statement.retry")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !shown->loading(); }));
    EXPECT_EQ(shown->error().value_or(""), "Network error, please check and retry");
}

TEST(MyCardsPage, AnOlderPeriodsLateFailureLeavesTheNewerStatement)
{
    MyCardsScreen s;
    s.open(s.second);
    cards::CardStatementView* shown = s.page->statementOf(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return !shown->loading() && shown->rows().size() == 2; }));
    ASSERT_EQ(shown->period(), cards::CardListLoader::allPeriod());
    testsupport::LogCapture log;
    // Each request's end, whichever it is: its rows, its failure, or dropped.
    const QRegularExpression ended(QStringLiteral(" #\\d+ (dropped|failed after|\\d+ rows after)"));
    const auto ends = [&] {
        int n = 0;
        for (const QString& line : log.lines())
            n += line.contains(ended) ? 1 : 0;
        return n;
    };

    const QString path = QStringLiteral("/api/user/card/transaction/history");
    s.server.holdAnswers(path);
    s.finance.failNext(path, 500);
    shown->choosePeriod(cards::CardListLoader::periods().at(1));
    ASSERT_TRUE(testsupport::runUntil([&] { return s.server.heldCount(path) == 1; }));
    // The person changes their mind before the first answer.
    shown->choosePeriod(cards::CardListLoader::allPeriod());
    ASSERT_TRUE(testsupport::runUntil([&] { return s.server.heldCount(path) == 2; }));
    s.server.releaseAnswers(path);
    ASSERT_TRUE(testsupport::runUntil([&] { return ends() == 2; })) << log.lines().join('\n').toStdString();
    testsupport::drainEvents();
    EXPECT_FALSE(shown->loading());
    EXPECT_FALSE(shown->error().has_value()) << shown->error().value_or("").toStdString();
    EXPECT_EQ(shown->rows().size(), 2) << "the statement of the period in force";
    EXPECT_EQ(shown->period(), cards::CardListLoader::allPeriod());
}

TEST(MyCardsPage, CvvOnRequestWithAnEmailCode)
{
    testsupport::VirtualTime time;
    MyCardsScreen s;
    s.finance.ledger().account(kUser).email = kUser;
    QString mailed;
    s.finance.setCodeSink([&](const QString&, const QString& code) { mailed = code; });
    testsupport::LogCapture log;
    s.open(s.first);
    QWidget* cardPage = s.page->cardPage(0);
    cardPage->findChild<QPushButton*>("myCards.cvv")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find<cards::CardCvvSheet>("cvvSheet") != nullptr; }));
    auto* sheet = s.find<cards::CardCvvSheet>("cvvSheet");

    s.click("cvvSheet.confirm");
    EXPECT_EQ(sheet->error().value_or(""), "Please enter code");
    EXPECT_EQ(s.requestsTo("/api/card/cvv/query"), 0);

    s.click("cvvSheet.getCode");
    ASSERT_TRUE(testsupport::runUntil([&] { return sheet->countdown() == 60; }));
    EXPECT_FALSE(mailed.isEmpty());
    EXPECT_EQ(s.requests("/api/email/code").last().query.queryItemValue("event"), "query-cvv");
    EXPECT_EQ(s.find<QPushButton>("cvvSheet.getCode")->text(), "60s");
    s.click("cvvSheet.getCode");
    EXPECT_EQ(s.requestsTo("/api/email/code"), 1) << "nothing during the countdown";
    time.advance(1000);
    EXPECT_TRUE(time.runUntil([&] { return sheet->countdown() == 59; }));

    s.find<QLineEdit>("cvvSheet.code")->setText("000000");
    s.click("cvvSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return !sheet->verifying() && sheet->error(); }));
    EXPECT_EQ(*sheet->error(), "验证码错误或已过期");
    EXPECT_EQ(s.find<QLineEdit>("cvvSheet.code")->text(), "000000") << "the typed code stays";
    QTest::keyClick(s.find<QLineEdit>("cvvSheet.code"), Qt::Key_Backspace);
    EXPECT_FALSE(sheet->error()) << "typing clears the error";

    s.find<QLineEdit>("cvvSheet.code")->setText(mailed);
    s.click("cvvSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("security") != nullptr; }));
    const fakefinance::FakeLedger::Card* card = s.finance.ledger().card(kUser, s.first);
    EXPECT_EQ(s.text("security.value0"), cards::CardFace::formatCardNumber(card->cardNo));
    EXPECT_EQ(s.text("security.value1"), "12/29");
    EXPECT_EQ(s.text("security.value2"), card->cvv);
    s.click("security.copy2");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), card->cvv);
    EXPECT_TRUE(testsupport::runUntil([&] { return s.toast() == "Copied to clipboard"; }));
    testsupport::drainEvents();
    testsupport::screenshot(s.find("security"), QStringLiteral("cards-security"));
    s.click("security.confirm");
    testsupport::drainEvents();
    EXPECT_EQ(s.find("security"), nullptr);
    EXPECT_FALSE(loggedAsNumber(log, card->cvv)) << "the CVV is never logged";
    EXPECT_FALSE(loggedAsNumber(log, card->cardNo)) << "nor the card number";

    // A closed sheet takes its countdown with it.
    cardPage->findChild<QPushButton*>("myCards.cvv")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find<cards::CardCvvSheet>("cvvSheet") != nullptr; }));
    EXPECT_EQ(s.find<QPushButton>("cvvSheet.getCode")->text(), "Get Code");
}

TEST(MyCardsPage, CvvCodeFailures)
{
    MyCardsScreen s;
    s.open(s.first);
    s.page->cardPage(0)->findChild<QPushButton*>("myCards.cvv")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find<cards::CardCvvSheet>("cvvSheet") != nullptr; }));
    auto* sheet = s.find<cards::CardCvvSheet>("cvvSheet");
    s.finance.ledger().account(kUser).email.clear();
    s.finance.failNext("/api/user/usertoken", 200, R"({"code": 200, "data": {"email": ""}})");
    s.click("cvvSheet.getCode");
    ASSERT_TRUE(testsupport::runUntil([&] { return !sheet->sending() && sheet->error(); }));
    EXPECT_EQ(*sheet->error(), "No email bound");
    s.finance.failNext("/api/user/usertoken", 200, R"({"code": 200, "data": {"email": "a@b.test"}})");
    s.finance.failNextWithCode("/api/email/code", 429, QStringLiteral("too often"));
    s.click("cvvSheet.getCode");
    ASSERT_TRUE(testsupport::runUntil([&] { return !sheet->sending() && sheet->error(); }));
    EXPECT_EQ(*sheet->error(), "too often");
    EXPECT_EQ(sheet->countdown(), 0);
    EXPECT_TRUE(s.find<QPushButton>("cvvSheet.getCode")->isEnabled());
}

TEST(MyCardsPage, RemarkBenefitsAndActions)
{
    MyCardsScreen s;
    s.open(s.first);
    s.page->onCardChanged(1);
    s.page->cardPage(1)->findChild<QPushButton*>("myCards.remark")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("remarkSheet") != nullptr; }));
    s.find<QLineEdit>("remarkSheet.input")->setText("Travel");
    s.click("remarkSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] {
        return s.find("remarkSheet") == nullptr && s.page->cards().size() == 2
            && s.page->cards().at(1).value("name_remark").toString() == "Travel";
    }));
    EXPECT_EQ(s.page->currentIndex(), 1) << "a reload stays on the card on show";
    EXPECT_EQ(s.page->cardPage(1)->findChild<QLabel*>("myCards.label")->text(), "Travel");
    s.page->onCardChanged(0);

    s.page->cardPage(0)->findChild<QPushButton*>("myCards.benefits")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("benefits") != nullptr; }));
    EXPECT_EQ(s.text("benefits.txFee"), "1.5 %");
    EXPECT_EQ(s.text("benefits.monthLimit"), "10000 USD");
    EXPECT_EQ(s.text("benefits.topUpFee"), "1.00 %");
    s.click("benefits.confirm");
    testsupport::drainEvents();

    s.page->cardPage(0)->findChild<QPushButton*>("myCards.withdraw")->click();
    EXPECT_TRUE(testsupport::runUntil([&] { return s.toast() == "Withdrawal coming soon"; }));
    s.page->onCardChanged(1);
    s.page->cardPage(1)->findChild<QPushButton*>("myCards.withdraw")->click();
    EXPECT_TRUE(testsupport::runUntil([&] { return s.toast() == "Withdrawal not supported for this card"; }));
}

TEST(MyCardsPage, ATopUpOfTheSecondCardComesBackToIt)
{
    MyCardsScreen s;
    s.finance.ledger().setBalance(kUser, "USDT", "50");
    s.open(s.first);
    s.page->onCardChanged(1);
    s.page->cardPage(1)->findChild<QPushButton*>("myCards.topUp")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return s.text("cardRecharge.balance").contains("50.00"); }));
    s.find<QLineEdit>("cardRecharge.amount")->setText("10");
    s.click("cardRecharge.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("cardRechargeSheet.confirm") != nullptr; }));
    s.click("cardRechargeSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find("cardRechargeSuccess.button0") != nullptr; }));
    // The page reloads its cards: the pager is built anew (the old page is
    // still there until the new one is made, so no address is reused).
    const QPointer<QWidget> before = s.page->cardPage(1);
    s.click("cardRechargeSuccess.button0");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.top<MyCardsPage>() && s.page->cardPage(1) != before.data(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return s.page->cardPage(1)->isVisible(); }));
    EXPECT_EQ(s.page->currentIndex(), 1);
    EXPECT_TRUE(s.page->statementOf(1)->isActive()) << "its statement is the one shown";
    testsupport::screenshot(s.page, QStringLiteral("cards-my-cards-after-top-up"));
}

TEST(MyCardsPage, WithoutCardsSaysWhyAndRetries)
{
    CardsScreen s;
    s.finance.failNext("/api/user/card/list", 500);
    auto* page = s.start<MyCardsPage>([] { return new MyCardsPage(QJsonObject { { "id", 1 } }); });
    ASSERT_TRUE(testsupport::runUntil([&] { return s.text("myCards.errorMessage").startsWith("Network error: "); }));
    s.click("myCards.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.text("myCards.errorMessage") == "No Data"; }));
    EXPECT_FALSE(page->loaded());
    s.addCard(111031, "1");
    s.click("myCards.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->loaded(); }));
    EXPECT_EQ(page->cards().size(), 1);
}
