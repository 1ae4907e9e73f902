// The card account, catalogue and card opening pages against the finance
// fake: what they show, where they lead, and the card fee that opening a
// card takes from the account.
#include "CardsScreen.h"
#include "cards/CardAccountPage.h"
#include "cards/CardCatalogue.h"
#include "cards/CardOpenPage.h"
#include "cards/ExchangePage.h"
#include "cards/MyCardsPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

using namespace cardsrun;
using cards::CardAccountPage;

TEST(CardAccountPage, EmptyAccountOpensACardAndReloads)
{
    CardsScreen s;
    s.finance.ledger().setBalance(kUser, "USDT", "100");
    CardAccountPage* page = s.start<CardAccountPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
    EXPECT_TRUE(page->cardList().isEmpty());
    EXPECT_TRUE(page->shortcutsShown());
    EXPECT_TRUE(s.find("cardAccount.exchange")->isVisible());
    EXPECT_TRUE(s.find("cardAccount.transfer")->isVisible());
    EXPECT_EQ(s.text("cardAccount.noData"), "No Data");
    EXPECT_EQ(s.text("cardAccount.title"), "Card Account");

    s.click("cardAccount.apply");
    auto* open = s.waitForTop<cards::CardOpenPage>();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return !open->loading(); }));
    ASSERT_TRUE(open->selected());
    EXPECT_EQ(open->selected()->value("card_type_id").toString(), "111028") << "the first type offered";
    EXPECT_EQ(s.text("cardOpen.cardFee"), "10 USDT");
    EXPECT_EQ(s.text("cardOpen.minDeposit"), "20 USDT");
    EXPECT_EQ(s.text("cardOpen.withdrawFee"), "Withdraw Fee: 1%");
    testsupport::drainEvents();
    testsupport::screenshot(open, QStringLiteral("cards-card-open"));
    s.click("cardOpen.kwoNo");
    EXPECT_FALSE(open->payWithKwo());
    s.click("cardOpen.confirm");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return s.top<CardAccountPage>() == page && page->cardList().size() == 1; }));
    EXPECT_EQ(s.balance("USDT"), "70.00") << "the card fee and the minimum deposit left the account";
    const QJsonObject body = QJsonDocument::fromJson(s.requests("/api/card/create").last().body).object();
    EXPECT_EQ(body, (QJsonObject { { "card_type_id", "111028" }, { "kwo_amount", false } }));
    EXPECT_FALSE(page->shortcutsShown());
    EXPECT_FALSE(s.find("cardAccount.exchange")->isVisible());
    EXPECT_EQ(s.text("cardAccount.cardTitle"), "VISA Debit Card");
    EXPECT_EQ(s.text("cardAccount.cardBalance"), "20.00") << "the card opens holding its minimum deposit";
    testsupport::drainEvents();
    testsupport::screenshot(page, QStringLiteral("cards-card-account"));

    // A card opens the my-cards page on it; coming back always reloads.
    const int lists = s.requestsTo("/api/user/card/list");
    s.click("cardAccount.card0");
    auto* mine = s.waitForTop<cards::MyCardsPage>();
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return mine->loaded(); }));
    s.root->pop();
    EXPECT_TRUE(
        testsupport::runUntil([&] { return s.requestsTo("/api/user/card/list") >= lists + 2 && !page->loading(); }));
}

TEST(CardAccountPage, FailuresAndTheExchangeShortcut)
{
    CardsScreen s;
    s.finance.failNext("/api/user/card/list", 500);
    CardAccountPage* page = s.start<CardAccountPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
    ASSERT_TRUE(page->error());
    EXPECT_TRUE(page->error()->startsWith("Network error: ")) << page->error()->toStdString();
    EXPECT_TRUE(page->shortcutsShown()) << "no cards and no load running";
    s.click("cardAccount.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading() && !page->error(); }));

    // A refused list is told with the server's message or "Load failed", not shown as no cards.
    s.finance.failNextWithCode("/api/user/card/list", 500, QStringLiteral("busy"));
    s.addCard(111031, "5");
    page->loadUserCards();
    EXPECT_FALSE(page->shortcutsShown()) << "hidden while a load runs";
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
    EXPECT_EQ(page->error().value_or(""), "busy");
    EXPECT_FALSE(s.find("cardAccount.noData")->isVisible());
    s.finance.failNextWithCode("/api/user/card/list", 500);
    s.click("cardAccount.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
    EXPECT_EQ(page->error().value_or(""), "Load failed");
    s.click("cardAccount.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading() && !page->error(); }));
    EXPECT_EQ(page->cardList().size(), 1);

    s.click("cardAccount.exchange");
    EXPECT_NE(s.waitForTop<cards::ExchangePage>(), nullptr);
    s.root->pop();
    testsupport::drainEvents();
    EXPECT_EQ(s.top<CardAccountPage>(), page);
}

// Each type of the catalogue opens a card that is what its opening page said:
// the minimum deposit on it, a number under the type's BIN, and on the card's
// benefits the withdrawal fee the opening page named.
TEST(CardCatalogue, EachTypeOpensTheCardItsOpeningPageDescribes)
{
    for (int offer = 0; offer < 4; ++offer) {
        SCOPED_TRACE(offer);
        CardsScreen s;
        s.finance.ledger().setBalance(kUser, "USDT", "1000");
        auto* apply = s.start<cards::ApplyPage>();
        ASSERT_TRUE(testsupport::runUntil([&] { return !apply->loading(); }));
        ASSERT_EQ(apply->cardTypes().size(), 4);
        const QString bin = apply->cardTypes().at(offer).value("card_bin").toString();
        ASSERT_FALSE(bin.isEmpty());
        s.click(QStringLiteral("apply.applyNow%1").arg(offer));
        auto* open = s.waitForTop<cards::CardOpenPage>();
        ASSERT_NE(open, nullptr);
        testsupport::drainEvents();
        const QString minDeposit = s.text("cardOpen.minDeposit");
        const QString withdrawFee = s.text("cardOpen.withdrawFee");
        ASSERT_TRUE(minDeposit.endsWith(" USDT")) << minDeposit.toStdString();
        s.click("cardOpen.kwoNo");
        s.click("cardOpen.confirm");
        ASSERT_TRUE(testsupport::runUntil([&] { return s.top<cards::ApplyPage>() == apply; }));
        ASSERT_EQ(s.finance.ledger().account(kUser).cards.size(), 1);
        const int id = s.finance.ledger().account(kUser).cards.first().id;

        auto* mine = s.start<cards::MyCardsPage>([id] { return new cards::MyCardsPage(QJsonObject { { "id", id } }); });
        ASSERT_TRUE(testsupport::runUntil([&] { return mine->loaded(); }));
        ASSERT_EQ(mine->cards().size(), 1);
        const QJsonObject card = mine->cards().first();
        EXPECT_EQ(card.value("balance").toString().toDouble(), minDeposit.section(' ', 0, 0).toDouble())
            << "the card holds the minimum deposit its page named: " << minDeposit.toStdString();
        EXPECT_TRUE(card.value("card_no").toString().startsWith(bin))
            << card.value("card_no").toString().toStdString() << " under BIN " << bin.toStdString();
        mine->cardPage(0)->findChild<QPushButton*>("myCards.benefits")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return s.find("benefits") != nullptr; }));
        if (withdrawFee.endsWith('%')) {
            const double named = withdrawFee.section(' ', -1).chopped(1).toDouble();
            EXPECT_EQ(s.text("benefits.withdrawFee"), QStringLiteral("%1 %").arg(named, 0, 'f', 2))
                << "the opening page said " << withdrawFee.toStdString();
        }
        if (offer == 0) {
            testsupport::drainEvents();
            testsupport::screenshot(s.find("benefits"), QStringLiteral("cards-benefits-as-opened"));
        }
    }
}

TEST(CardCatalogue, FiltersOffersAndOpensTheChosenType)
{
    CardsScreen s;
    s.finance.ledger().setBalance(kUser, "USDT", "3");
    auto* page = s.start<cards::ApplyPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
    EXPECT_EQ(page->cardTypes().size(), 4);
    EXPECT_EQ(s.text("apply.organization0"), "Visa");
    EXPECT_EQ(s.text("apply.organization3"), "MasterCard");
    testsupport::drainEvents();
    testsupport::screenshot(page, QStringLiteral("cards-catalogue"));
    s.click("apply.filter1");
    EXPECT_EQ(page->filter(), 1);
    EXPECT_NE(s.find("apply.offer1"), nullptr) << "VIRTUAL in capitals counts";
    EXPECT_EQ(s.find("apply.offer2"), nullptr);
    s.click("apply.tab2");
    EXPECT_EQ(page->topTab(), 2);
    EXPECT_NE(s.find("apply.offer0"), nullptr) << "the tabs only move their bar";

    const int typeRequests = s.requestsTo("/api/card/type");
    s.click("apply.applyNow1");
    auto* open = s.waitForTop<cards::CardOpenPage>();
    ASSERT_NE(open, nullptr);
    testsupport::drainEvents();
    EXPECT_EQ(s.requestsTo("/api/card/type"), typeRequests) << "a given type needs no request";
    EXPECT_EQ(open->selected()->value("card_type_id").toString(), "111031");
    EXPECT_EQ(s.text("cardOpen.withdrawFee"), "Withdraw Fee: Not available");

    // The fee is more than the account holds: the refusal shows and the page stays.
    s.click("cardOpen.confirm");
    EXPECT_TRUE(testsupport::runUntil([&] { return !s.toast().isEmpty() && !open->submitting(); }));
    EXPECT_EQ(s.top<cards::CardOpenPage>(), open);
    EXPECT_TRUE(s.finance.ledger().account(kUser).cards.isEmpty());
    s.root->pop();
    testsupport::drainEvents();
    EXPECT_EQ(s.requestsTo("/api/card/type"), typeRequests) << "closing without a card reloads nothing";

    s.finance.failNextWithCode("/api/card/type", 500, QStringLiteral("maintenance"));
    page->loadCardTypes();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
    EXPECT_EQ(s.text("apply.errorMessage"), "maintenance");
    s.finance.failNext("/api/card/type", 200, R"({"code": 200, "data": []})");
    s.click("apply.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
    EXPECT_FALSE(page->error());
    EXPECT_NE(s.find("apply.empty"), nullptr) << "an empty list is the empty view";
}

// A card opened from the catalogue brings the catalogue back loaded again;
// each way a load fails shows its own text, in the app's language.
TEST(CardCatalogue, AnOpenedCardReloadsAndEachFailureSaysWhy)
{
    {
        CardsScreen s;
        s.finance.ledger().setBalance(kUser, "USDT", "100");
        auto* page = s.start<cards::ApplyPage>();
        ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
        const int typeRequests = s.requestsTo("/api/card/type");
        s.click("apply.applyNow0");
        auto* open = s.waitForTop<cards::CardOpenPage>();
        ASSERT_NE(open, nullptr);
        s.click("cardOpen.kwoNo");
        s.click("cardOpen.confirm");
        ASSERT_TRUE(testsupport::runUntil([&] { return s.top<cards::ApplyPage>() == page; }));
        EXPECT_EQ(s.finance.ledger().account(kUser).cards.size(), 1);
        EXPECT_TRUE(testsupport::runUntil([&] {
            return s.requestsTo("/api/card/type") == typeRequests + 1 && !page->loading();
        })) << "the catalogue loads again";
        EXPECT_FALSE(page->error());
    }
    const struct {
        const char* language;
        int status;
        const char* body;
        const char* shown; // the whole text, or its start when it ends in ": "
    } failures[] = {
        { "en", 200, R"({"code": 500, "msg": "maintenance", "message": "other"})", "maintenance" },
        { "en", 200, R"({"code": 500, "message": "closed tonight"})", "closed tonight" },
        { "en", 200, R"({"code": 500})", "Failed to load card types" },
        { "zh", 200, R"({"code": 500})", "获取卡片类型失败" },
        { "ja", 200, R"({"code": 200})", "カード種類の取得に失敗しました" },
        { "en", 200, R"({"code": 200, "data": {"card_type": "virtual"}})", "Network error: " },
        { "zh", 502, "", "网络错误: " },
        { "ko", 502, "", "네트워크 오류: " },
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.body);
        CardsScreen s(QString::fromLatin1(f.language));
        s.finance.failNext("/api/card/type", f.status, f.body);
        auto* page = s.start<cards::ApplyPage>();
        ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
        const QString shown = QString::fromUtf8(f.shown);
        const QString text = s.text("apply.errorMessage");
        if (shown.endsWith(QStringLiteral(": ")))
            EXPECT_TRUE(text.startsWith(shown) && text.size() > shown.size()) << text.toStdString();
        else
            EXPECT_EQ(text, shown);
        EXPECT_TRUE(s.find("apply.retry")->isVisible());
    }
}

TEST(CardOpenPage, WithoutTypesOrWithAFailure)
{
    CardsScreen s(QStringLiteral("zh"));
    s.finance.failNext("/api/card/type", 200, R"({"code": 200, "data": []})");
    auto* open = s.start<cards::CardOpenPage>([] { return new cards::CardOpenPage(std::nullopt); });
    ASSERT_TRUE(testsupport::runUntil([&] { return !open->loading(); }));
    EXPECT_FALSE(open->selected());
    EXPECT_EQ(s.text("cardOpen.noTypes"), "暂无可开通的卡片类型");
    EXPECT_FALSE(s.find("cardOpen.confirm")->isVisible());
    s.finance.failNext("/api/card/type", 502);
    s.click("cardOpen.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return !open->loading(); }));
    ASSERT_TRUE(open->error());
    EXPECT_TRUE(open->error()->startsWith("网络错误: "));
}

// An opening carries no request id: a reply lost after the server opened the
// card is found in the account, and no second card is paid for.
TEST(CardOpenPage, AnOpeningWhoseReplyWasLostIsPaidOnce)
{
    struct Case {
        const char* name;
        bool booked;
        bool accountReadFailsToo;
    };
    for (const Case& c : { Case { "opened, the account read at once", true, false },
             Case { "opened, the account unread until the next confirm", true, true },
             Case { "not opened", false, false } }) {
        SCOPED_TRACE(c.name);
        CardsScreen s;
        s.finance.ledger().setBalance(kUser, "USDT", "100");
        CardAccountPage* page = s.start<CardAccountPage>();
        ASSERT_TRUE(testsupport::runUntil([&] { return !page->loading(); }));
        s.click("cardAccount.apply");
        auto* open = s.waitForTop<cards::CardOpenPage>();
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(testsupport::runUntil([&] { return !open->loading(); }));
        s.click("cardOpen.kwoNo");
        if (c.booked)
            s.finance.loseNextReply("/api/card/create", 504, 1, [&] {
                if (c.accountReadFailsToo)
                    s.finance.failNext("/api/user/usertoken", 503);
            });
        else
            s.finance.failNext("/api/card/create", 504);
        s.click("cardOpen.confirm");
        EXPECT_TRUE(open->submitting()) << "busy while it runs";
        if (c.accountReadFailsToo || !c.booked) {
            ASSERT_TRUE(testsupport::runUntil([&] { return !open->submitting(); }));
            if (c.accountReadFailsToo)
                EXPECT_EQ(s.toast(),
                    "The outcome is not known yet: confirming again checks your balance first and never pays twice");
            else
                EXPECT_TRUE(s.toast().startsWith("Network error: ")) << s.toast().toStdString();
            ASSERT_EQ(s.top<cards::CardOpenPage>(), open);
            s.click("cardOpen.confirm");
        }
        ASSERT_TRUE(
            testsupport::runUntil([&] { return s.top<CardAccountPage>() == page && page->cardList().size() == 1; }));
        EXPECT_EQ(s.requestsTo("/api/card/create"), c.booked ? 1 : 2);
        EXPECT_EQ(s.finance.ledger().account(kUser).cards.size(), 1);
        EXPECT_EQ(s.balance("USDT"), "70.00") << "one card fee and one deposit";
    }
}
