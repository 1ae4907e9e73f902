// The card journey through the real program on the local world: a card
// opened from the card account, seen on the my-cards page with its CVV shown
// on request, and currencies exchanged with a quote and a local estimate,
// the money moving on the finance fake.
#include "JourneyApp.h"
#include "harness/LocalWorldTest.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using journeys::JourneyApp;

namespace {

class CardsJourney : public testsupport::LocalWorldTest {
protected:
    void TearDown() override
    {
        if (app_) {
            EXPECT_EQ(app_->outsideAttempts(), QStringList()) << "what the program tried to reach off loopback";
            if (HasFailure())
                std::cerr << "The program said:\n" << app_->output().right(6000).toStdString() << std::endl;
        }
    }
    // Starts the program and logs the demo user in, to the finance tab.
    bool startLoggedIn(const QString& journey)
    {
        app_ = std::make_unique<JourneyApp>(journey, world().configPath(), home_.path());
        JourneyApp& app = *app_;
        [&] {
            ASSERT_TRUE(app.start()) << app.error().toStdString();
            ASSERT_TRUE(app.waitFor("onboarding.skipButton")) << app.error().toStdString();
            ASSERT_TRUE(app.tap("onboarding.skipButton")) << app.error().toStdString();
            ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
            ASSERT_TRUE(app.type("login.emailField", "demo@tolvana.app")) << app.error().toStdString();
            ASSERT_TRUE(app.tap("login.sendCodeButton")) << app.error().toStdString();
            ASSERT_TRUE(app.type("login.codeField", "123456")) << app.error().toStdString();
            ASSERT_TRUE(app.tap("login.loginButton")) << app.error().toStdString();
            ASSERT_TRUE(app.waitFor("financeHeader")) << app.error().toStdString();
        }();
        return !HasFatalFailure();
    }

    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
};

bool is(const QString& expected, const QString& text)
{
    return text == expected;
}

} // namespace

TEST_F(CardsJourney, OpenACardShowItsCvvAndExchangeCurrencies)
{
    if (!startLoggedIn("cards"))
        return;
    JourneyApp& app = *app_;
    const auto fail = [&] { return app.error().toStdString(); };

    // All accounts, then the card account, still without a card.
    ASSERT_TRUE(app.tap("balanceCard.accounts")) << fail();
    ASSERT_TRUE(app.tap("allAccounts.noCards")) << fail();
    ASSERT_TRUE(app.waitFor("cardAccount.apply")) << fail();
    ASSERT_TRUE(app.waitFor("cardAccount.exchange")) << fail();
    ASSERT_TRUE(app.shot("card-account-empty"));

    // Opening a card takes its fee and lists the card.
    ASSERT_TRUE(app.tap("cardAccount.apply")) << fail();
    ASSERT_TRUE(app.waitForText("cardOpen.cardFee", [](const QString& t) { return is("10 USDT", t); })) << fail();
    ASSERT_TRUE(app.shot("card-open"));
    ASSERT_TRUE(app.tap("cardOpen.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("cardAccount.card0", 10000)) << fail();
    ASSERT_TRUE(app.waitForText("cardAccount.cardBalance", [](const QString& t) { return is("0.00", t); })) << fail();
    ASSERT_TRUE(app.shot("card-account"));

    // The card on the my-cards page, its CVV only after the e-mail code.
    ASSERT_TRUE(app.tap("cardAccount.card0")) << fail();
    ASSERT_TRUE(app.waitFor("myCards.balance")) << fail();
    ASSERT_TRUE(app.shot("my-cards"));
    ASSERT_TRUE(app.tap("myCards.cvv")) << fail();
    ASSERT_TRUE(app.tap("cvvSheet.getCode")) << fail();
    ASSERT_TRUE(app.waitForText("cvvSheet.getCode", [](const QString& t) { return t.endsWith('s'); })) << fail();
    ASSERT_TRUE(app.type("cvvSheet.code", "123456")) << fail();
    ASSERT_TRUE(app.tap("cvvSheet.confirm")) << fail();
    static const QRegularExpression cvv(QStringLiteral("^\\d{3}$"));
    ASSERT_TRUE(app.waitForText("security.value2", [](const QString& t) { return cvv.match(t).hasMatch(); })) << fail();
    ASSERT_TRUE(app.shot("card-security"));
    ASSERT_TRUE(app.tap("security.confirm")) << fail();
    ASSERT_TRUE(app.waitGone("security.value2")) << fail();
    ASSERT_TRUE(app.tap("myCards.back")) << fail();
    ASSERT_TRUE(app.tap("cardAccount.back")) << fail();
    ASSERT_TRUE(app.tap("allAccounts.back")) << fail();

    // The exchange from the finance home: quote, estimate, trial, booking.
    ASSERT_TRUE(app.tap("funcButtons.exchange")) << fail();
    ASSERT_TRUE(app.waitForText("exchange.rateLine", [](const QString& t) { return is("1 USDT = 1.0000 USD", t); }))
        << fail();
    ASSERT_TRUE(app.waitForText("exchange.fromBalance", [](const QString& t) { return is("4990.00 USDT", t); }))
        << "the card fee left the account: " << fail();
    ASSERT_TRUE(app.type("exchange.amount", "100")) << fail();
    ASSERT_TRUE(app.waitForText("exchange.expected", [](const QString& t) { return is("100.00", t); })) << fail();
    ASSERT_TRUE(app.shot("exchange"));
    ASSERT_TRUE(app.tap("exchange.submit")) << fail();
    ASSERT_TRUE(app.waitFor("exchangeSheet.confirm")) << fail();
    ASSERT_TRUE(app.shot("exchange-confirm"));
    ASSERT_TRUE(app.tap("exchangeSheet.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("exchangeResult.continue")) << fail();
    ASSERT_TRUE(app.shot("exchange-done"));
    ASSERT_TRUE(app.tap("exchangeResult.continue")) << fail();
    ASSERT_TRUE(app.waitForText("exchange.fromBalance", [](const QString& t) { return is("4890.00 USDT", t); }))
        << fail();
    ASSERT_TRUE(app.waitForText("exchange.toBalance", [](const QString& t) { return is("5099.00 USD", t); }))
        << "99 USD after the fee of one per cent: " << fail();
    ASSERT_TRUE(app.shot("exchange-balances"));
}
