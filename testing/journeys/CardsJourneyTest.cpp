// The card journey through the real program on the local world: a card
// opened from the card account with its minimum deposit on it, recharged
// (not below that minimum) from the my-cards page with its
// CVV shown on request, money moved to the card and back to the account on
// the finance home's card transfer page, and currencies exchanged with a quote and a local
// estimate, the money moving on the finance fake. What one screen shows of an
// amount, a fee or a limit, the others and the ledger hold to: a balance the
// accounts show can all be exchanged, the fee and the amount to the card add
// up to what is paid, the limits stated are those the transfer keeps, and a
// long remark leaves the page within the window.
#include "FinanceBackEnd.h"
#include "ShownTexts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using journeys::amountOf;
using journeys::FinanceBackEnd;
using journeys::JourneyApp;

namespace {

// The demo user on the local world, logged in to the finance tab.
class CardsJourney : public journeys::Journey { };

bool is(const QString& expected, const QString& text)
{
    return text == expected;
}

// The balance of the user's only card on the finance back end.
double onlyCardBalance(FinanceBackEnd& backEnd, const QString& token)
{
    const QJsonArray cards = backEnd.cards(token);
    if (cards.size() != 1)
        return -1;
    const QJsonValue balance = cards.at(0).toObject().value("balance");
    return balance.isString() ? amountOf(balance.toString()) : balance.toDouble();
}

} // namespace

TEST_F(CardsJourney, OpenRechargeAndTransferACardShowItsCvvAndExchangeCurrencies)
{
    FinanceBackEnd backEnd(world().configPath());
    const QString demo = backEnd.logIn(journeys::kDemoEmail);
    ASSERT_FALSE(demo.isEmpty());
    const double demoBefore = amountOf(backEnd.usdt(demo));
    ASSERT_GE(demoBefore, 300.0) << "the world gives the demo user money";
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

    // Opening a card takes its fee and its minimum deposit, which the card then holds.
    ASSERT_TRUE(app.tap("cardAccount.apply")) << fail();
    ASSERT_TRUE(app.waitForText("cardOpen.cardFee", [](const QString& t) { return is("10 USDT", t); })) << fail();
    EXPECT_EQ(app.text("cardOpen.minDeposit"), "20 USDT");
    ASSERT_TRUE(app.shot("card-open"));
    ASSERT_TRUE(app.tap("cardOpen.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("cardAccount.card0", 10000)) << fail();
    ASSERT_TRUE(app.waitForText("cardAccount.cardBalance", [](const QString& t) { return is("20.00", t); }))
        << "the card holds the minimum deposit the page named: " << fail();
    ASSERT_TRUE(app.shot("card-account"));
    ASSERT_TRUE(app.waitGone("toastText")) << fail();

    // The card on the my-cards page.
    ASSERT_TRUE(app.tap("cardAccount.card0")) << fail();
    ASSERT_TRUE(app.waitFor("myCards.balance")) << fail();
    ASSERT_TRUE(app.shot("my-cards"));
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), demoBefore - 30) << "the card fee and the minimum deposit";
    EXPECT_DOUBLE_EQ(onlyCardBalance(backEnd, demo), 20.0);

    // Top Up: the card recharge page, its confirmation and the card's new balance.
    ASSERT_TRUE(app.tap("myCards.topUp")) << fail();
    ASSERT_TRUE(app.waitForText("cardRecharge.balance", [](const QString& t) { return t.endsWith("4970.00 USDT"); }))
        << "the balance names the account that pays: " << fail();
    // Below the card's minimum: refused before any sheet, and nothing moves.
    ASSERT_TRUE(app.type("cardRecharge.amount", "5")) << fail();
    ASSERT_TRUE(app.tap("cardRecharge.confirm")) << fail();
    ASSERT_TRUE(app.waitForText("toastText", [](const QString& t) { return is("最低充值金额为 20.00 USD", t); }))
        << fail();
    EXPECT_FALSE(app.find("cardRechargeSheet.confirm").value("found").toBool());
    ASSERT_TRUE(app.shot("card-recharge-below-minimum"));
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), demoBefore - 30);
    // Half a dollar: its fee of 1 % is a cent, which comes out of it.
    ASSERT_TRUE(app.type("cardRecharge.amount", ".5")) << fail();
    ASSERT_TRUE(app.waitForText("cardRecharge.arrival", [](const QString& t) { return is("0.49 USD", t); }))
        << "what reaches the card and the fee add up to the half dollar paid: " << fail();
    EXPECT_EQ(app.text("cardRecharge.fee"), QStringLiteral("手续费：0.01 USD（1.00%）"));
    ASSERT_TRUE(app.shot("card-recharge-half-dollar"));
    ASSERT_TRUE(app.type("cardRecharge.amount", "100")) << fail();
    ASSERT_TRUE(app.shot("card-recharge"));
    ASSERT_TRUE(app.tap("cardRecharge.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("cardRechargeSheet.confirm")) << fail();
    EXPECT_EQ(app.text("cardRechargeSheet.arrival"), "99.00 USD");
    EXPECT_EQ(app.text("cardRechargeSheet.fee"), "1.00 USD");
    ASSERT_TRUE(app.shot("card-recharge-confirm"));
    ASSERT_TRUE(app.tap("cardRechargeSheet.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("cardRechargeSuccess.button0", 10000)) << fail();
    ASSERT_TRUE(app.shot("card-recharge-done"));
    ASSERT_TRUE(app.tap("cardRechargeSuccess.button0")) << fail();
    // What the sheet showed is what moved: 100 left the USDT account, 99 reached
    // the card, and the card's statement lists it as money in.
    ASSERT_TRUE(app.waitForText("myCards.balance", [](const QString& t) { return is("119.00", t); }))
        << "the card gets the amount less the fee: " << fail();
    ASSERT_GE(app.waitForRow("statement.rows",
                  [](const QString& text, const QStringList&) { return text.split('\n').contains("+99.00"); }),
        0)
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("my-cards-recharged"));
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), demoBefore - 130);
    EXPECT_DOUBLE_EQ(onlyCardBalance(backEnd, demo), 119.0);

    // A remark of 41 characters names the card; the page stays within the
    // window, its balance, benefits and statement amounts on show.
    const QString remark = QStringLiteral("Household groceries and school trips 2027");
    ASSERT_EQ(remark.size(), 41);
    ASSERT_TRUE(app.tap("myCards.remark")) << fail();
    ASSERT_TRUE(app.type("remarkSheet.input", remark)) << fail();
    ASSERT_TRUE(app.tap("remarkSheet.confirm")) << fail();
    ASSERT_TRUE(app.waitForText("myCards.label", [](const QString& t) { return t.startsWith("Household"); })) << fail();
    ASSERT_TRUE(app.waitForText("myCards.balance", [](const QString& t) { return is("119.00", t); })) << fail();
    ASSERT_TRUE(app.waitGone("toastText")) << fail();
    ASSERT_TRUE(app.shot("my-cards-long-remark"));
    const QStringList wide = journeys::widerThanTheWindow(app);
    EXPECT_TRUE(wide.isEmpty()) << "my cards with a long remark:\n" << wide.join('\n').toStdString();

    // Its CVV only after the e-mail code.
    ASSERT_TRUE(app.tap("myCards.cvv")) << fail();
    ASSERT_TRUE(app.tap("cvvSheet.getCode")) << fail();
    ASSERT_TRUE(app.waitForText("cvvSheet.getCode", [](const QString& t) { return t.endsWith('s'); })) << fail();
    ASSERT_TRUE(app.type("cvvSheet.code", "123456")) << fail();
    ASSERT_TRUE(app.tap("cvvSheet.confirm")) << fail();
    static const QRegularExpression cvv(QStringLiteral("^\\d{3}$"));
    ASSERT_TRUE(app.waitForText("security.value2", [](const QString& t) { return cvv.match(t).hasMatch(); })) << fail();
    ASSERT_TRUE(app.shot("card-security"));
    ASSERT_TRUE(app.waitGone("toastText")) << fail();
    ASSERT_TRUE(app.tap("security.confirm")) << fail();
    ASSERT_TRUE(app.waitGone("security.value2")) << fail();
    ASSERT_TRUE(app.tap("myCards.back")) << fail();

    // The card account shows the new balance.
    ASSERT_TRUE(app.waitForText("cardAccount.cardBalance", [](const QString& t) { return is("119.00", t); }))
        << "the card account reads the cards again: " << fail();
    ASSERT_TRUE(app.shot("card-account-recharged"));
    ASSERT_TRUE(app.tap("cardAccount.back")) << fail();
    // The accounts page names the card's kind in the app's language.
    ASSERT_TRUE(app.waitForText("allAccounts.cardType0", [](const QString& t) { return is("电子借记卡", t); }))
        << app.text("allAccounts.cardType0").toStdString();
    ASSERT_TRUE(app.shot("all-accounts-card"));
    EXPECT_TRUE(app.sideways().isEmpty())
        << "the accounts page scrolls sideways: " << app.sideways().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(app.tap("allAccounts.back")) << fail();

    // The finance home's card transfer: 20 (the card's minimum) from the
    // account to the card, which the USDT account pays, as the page and its sheet say.
    ASSERT_TRUE(app.tap("funcButtons.cardTransfer")) << fail();
    ASSERT_TRUE(app.tap("cardTransfer.card0")) << fail();
    ASSERT_TRUE(
        app.waitForText("cardTransfer.available", [](const QString& t) { return t.endsWith(": 4870.00 USDT"); }))
        << "the balance of the account that pays: " << app.text("cardTransfer.available").toStdString();
    // The limits the page states are the card's, and the transfer keeps them.
    // They come with the card's details, which may reach the page after its balance.
    EXPECT_TRUE(app.waitForText("cardTransfer.minimum", [](const QString& t) { return t == "20 USD"; }))
        << app.text("cardTransfer.minimum").toStdString();
    EXPECT_TRUE(app.waitForText("cardTransfer.maximum", [](const QString& t) { return t == "10000 USD"; }))
        << app.text("cardTransfer.maximum").toStdString();
    ASSERT_TRUE(app.shot("card-transfer-limits"));
    const QStringList wideTransfer = journeys::widerThanTheWindow(app);
    EXPECT_TRUE(wideTransfer.isEmpty()) << "the card transfer page with a long remark:\n"
                                        << wideTransfer.join('\n').toStdString();
    ASSERT_TRUE(app.type("cardTransfer.amount", "10000.01")) << fail();
    ASSERT_TRUE(app.tap("cardTransfer.submit")) << fail();
    ASSERT_TRUE(app.tap("cardTransferSheet.confirm")) << fail();
    ASSERT_TRUE(app.waitForText(
        "cardTransferResult.message", [](const QString& t) { return is("最高充值金额为 10000.00 USD", t); }))
        << "above the maximum the page names: " << fail();
    ASSERT_TRUE(app.shot("card-transfer-above-maximum"));
    ASSERT_TRUE(app.tap("cardTransferResult.button0")) << fail();
    ASSERT_TRUE(app.waitGone("cardTransferResult.button0")) << fail();
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), demoBefore - 130) << "nothing moved";
    ASSERT_TRUE(app.type("cardTransfer.amount", "20")) << fail();
    ASSERT_TRUE(app.tap("cardTransfer.submit")) << fail();
    ASSERT_TRUE(app.waitFor("cardTransferSheet.confirm")) << fail();
    EXPECT_EQ(app.text("cardTransferSheet.fromTitle"), "USDT账户");
    EXPECT_TRUE(app.text("cardTransferSheet.fromBalance").endsWith("4870.00 USDT"))
        << app.text("cardTransferSheet.fromBalance").toStdString();
    EXPECT_EQ(app.text("cardTransferSheet.amount"), "20 USDT");
    ASSERT_TRUE(app.shot("card-transfer-to-card-confirm"));
    ASSERT_TRUE(app.tap("cardTransferSheet.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("cardTransferResult.button0", 10000)) << fail();
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), demoBefore - 150) << "the sheet's 20 left the USDT account";
    EXPECT_DOUBLE_EQ(onlyCardBalance(backEnd, demo), 138.8) << "the card gets it less the fee";
    ASSERT_TRUE(app.tap("cardTransferResult.button0")) << fail();

    // Then 40 from the card back to the account.
    ASSERT_TRUE(app.waitFor("cardTransfer.card0")) << fail();
    ASSERT_TRUE(app.tap("cardTransfer.toAccount")) << fail();
    ASSERT_TRUE(app.tap("cardTransfer.card0")) << fail();
    ASSERT_TRUE(app.type("cardTransfer.amount", "40")) << fail();
    ASSERT_TRUE(app.shot("card-transfer"));
    ASSERT_TRUE(app.tap("cardTransfer.submit")) << fail();
    ASSERT_TRUE(app.waitFor("cardTransferSheet.confirm")) << fail();
    ASSERT_TRUE(app.shot("card-transfer-confirm"));
    ASSERT_TRUE(app.tap("cardTransferSheet.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("cardTransferResult.button1", 10000)) << fail();
    ASSERT_TRUE(app.shot("card-transfer-done"));
    ASSERT_TRUE(app.tap("cardTransferResult.button1")) << fail();
    ASSERT_TRUE(app.waitGone("cardTransfer.submit")) << fail();
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), demoBefore - 110.4) << "the 40 less the card's withdrawal fee";
    EXPECT_DOUBLE_EQ(onlyCardBalance(backEnd, demo), 98.8);

    // The exchange from the finance home: quote, estimate, trial, booking.
    ASSERT_TRUE(app.tap("funcButtons.exchange")) << fail();
    ASSERT_TRUE(app.waitForText("exchange.rateLine", [](const QString& t) { return is("1 USDT = 1.0000 USD", t); }))
        << fail();
    ASSERT_TRUE(app.waitForText("exchange.fromBalance", [](const QString& t) { return is("4889.60 USDT", t); }))
        << "the card fee, the card's net 100 and the withdrawal fee left the account: " << fail();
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
    ASSERT_TRUE(app.waitForText("exchange.fromBalance", [](const QString& t) { return is("4789.60 USDT", t); }))
        << fail();
    ASSERT_TRUE(app.waitForText("exchange.toBalance", [](const QString& t) { return is("5099.00 USD", t); }))
        << "99 USD after the fee of one per cent: " << fail();
    ASSERT_TRUE(app.shot("exchange-balances"));

    // Into another currency: the sheet's fee is in the currency paid, and the
    // ledger takes exactly that, converting the rest at the rate shown.
    ASSERT_TRUE(app.tap("exchange.to.HKD")) << fail();
    ASSERT_TRUE(app.waitForText("exchange.rateLine", [](const QString& t) { return is("1 USDT = 7.8125 HKD", t); }))
        << fail();
    ASSERT_TRUE(app.type("exchange.amount", "100")) << fail();
    ASSERT_TRUE(app.tap("exchange.submit")) << fail();
    ASSERT_TRUE(app.waitFor("exchangeSheet.confirm")) << fail();
    EXPECT_EQ(app.text("exchangeSheet.fee"), "1.00 USDT");
    EXPECT_EQ(app.text("exchangeSheet.receive"), QStringLiteral("🇭🇰 773.44 HKD"));
    ASSERT_TRUE(app.shot("exchange-confirm-hkd"));
    const double usdtBeforeHkd = amountOf(backEnd.usdt(demo));
    EXPECT_EQ(backEnd.balance(demo, "hkd"), "0.00");
    ASSERT_TRUE(app.tap("exchangeSheet.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("exchangeResult.continue")) << fail();
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), usdtBeforeHkd - 100) << "the amount paid, its fee within it";
    EXPECT_EQ(backEnd.balance(demo, "hkd"), "773.44") << "99 USDT at 7.8125, booked at the cent";
    ASSERT_TRUE(app.tap("exchangeResult.continue")) << fail();
    ASSERT_TRUE(app.waitForText("exchange.toBalance", [](const QString& t) { return is("773.44 HKD", t); }))
        << "the balance as the accounts and the result name it: " << fail();

    // The whole HKD balance, as the accounts show it, exchanged back.
    ASSERT_TRUE(app.tap("exchange.back")) << fail();
    ASSERT_TRUE(app.tap("balanceCard.accounts")) << fail();
    ASSERT_TRUE(app.waitFor("fiatRow.HKD")) << fail();
    const QString hkdShown = app.text("fiatRow.amount", QStringLiteral("fiatRow.HKD")).section(' ', 0, 0);
    EXPECT_EQ(hkdShown, "773.44");
    ASSERT_TRUE(app.shot("all-accounts-hkd"));
    ASSERT_TRUE(app.tap("allAccounts.back")) << fail();
    ASSERT_TRUE(app.tap("funcButtons.exchange")) << fail();
    ASSERT_TRUE(app.tap("exchange.from.HKD")) << fail();
    ASSERT_TRUE(app.waitForText("exchange.fromBalance", [&](const QString& t) { return is(hkdShown + " HKD", t); }))
        << fail();
    ASSERT_TRUE(app.waitForText("exchange.rateLine", [](const QString& t) { return is("1 HKD = 0.1280 USD", t); }))
        << fail();
    ASSERT_TRUE(app.type("exchange.amount", hkdShown)) << fail();
    ASSERT_TRUE(app.tap("exchange.submit")) << fail();
    ASSERT_TRUE(app.waitFor("exchangeSheet.confirm")) << fail();
    ASSERT_TRUE(app.shot("exchange-confirm-all-hkd"));
    ASSERT_TRUE(app.tap("exchangeSheet.confirm")) << fail();
    ASSERT_TRUE(app.waitFor("exchangeResult.title")) << fail();
    ASSERT_TRUE(app.shot("exchange-all-hkd-done"));
    ASSERT_EQ(app.text("exchangeResult.title"), QStringLiteral("兑换成功"))
        << app.text("exchangeResult.message").toStdString();
    ASSERT_TRUE(app.tap("exchangeResult.continue")) << fail();
    ASSERT_TRUE(app.waitForText("exchange.fromBalance", [](const QString& t) { return is("0.00 HKD", t); }))
        << "nothing is left of it: " << fail();
    EXPECT_EQ(backEnd.balance(demo, "hkd"), "0.00");
    ASSERT_TRUE(app.shot("exchange-hkd-spent"));

    // The bills' type filter offers "全部" once, beside the kinds of records.
    ASSERT_TRUE(app.tap("exchange.back")) << fail();
    ASSERT_TRUE(app.tap("funcButtons.bills")) << fail();
    ASSERT_TRUE(app.waitFor("statement.type1")) << fail();
    ASSERT_TRUE(app.shot("bills-filters"));
    QStringList chips;
    for (int i = 0; app.find(QStringLiteral("statement.type%1").arg(i)).value("found").toBool(); ++i)
        chips << app.text(QStringLiteral("statement.type%1").arg(i));
    EXPECT_EQ(chips.count(QStringLiteral("全部")), 1) << chips.join(' ').toStdString();
}
