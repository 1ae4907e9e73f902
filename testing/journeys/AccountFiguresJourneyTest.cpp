// Figures that change while a page is not on show: money that reaches a new
// user while another tab is open shows on the finance home when its tab is
// chosen again, and the USDT account page lists it as the bills do.
#include "FinanceBackEnd.h"

#include <gtest/gtest.h>

using journeys::FinanceBackEnd;
using journeys::JourneyApp;

namespace {

class AccountFiguresJourney : public journeys::Journey { };

} // namespace

TEST_F(AccountFiguresJourney, MoneyThatArrivesShowsOnTheHomeAndTheUsdtAccount)
{
    const QString newcomer = QStringLiteral("newcomer@tolvana.app");
    if (!startLoggedIn("account-figures", newcomer))
        return;
    JourneyApp& app = *app_;
    const auto fail = [&] { return app.error().toStdString(); };
    ASSERT_TRUE(app.waitForText("balanceCard.amount", [](const QString& t) { return t == "0.00"; })) << fail();
    ASSERT_TRUE(app.shot("home-empty"));

    // While the messages tab is on show, the demo user sends 100 USDT.
    ASSERT_TRUE(app.tap("tabItem1")) << fail();
    FinanceBackEnd backEnd(world().configPath());
    const QString demo = backEnd.logIn(journeys::kDemoEmail);
    ASSERT_TRUE(backEnd.transfer(demo, newcomer, "USDT", "100"));
    ASSERT_TRUE(app.tap("tabItem0")) << fail();
    ASSERT_TRUE(app.waitForText("balanceCard.amount", [](const QString& t) { return t == "100.00"; }))
        << "the home reads its figures again when shown: " << fail();
    ASSERT_TRUE(app.shot("home-credited"));

    // The USDT account lists the money that came in.
    ASSERT_TRUE(app.tap("balanceCard.accounts")) << fail();
    ASSERT_TRUE(app.waitFor("allAccounts.usdt")) << fail();
    ASSERT_TRUE(app.shot("accounts"));
    EXPECT_TRUE(app.sideways().isEmpty())
        << "the accounts page scrolls sideways: " << app.sideways().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(app.tap("allAccounts.usdt")) << fail();
    ASSERT_TRUE(app.waitForText("account.recordAmount", [](const QString& t) { return t == "+100.00"; })) << fail();
    EXPECT_FALSE(app.find("account.emptyRecords").value("visible").toBool());
    ASSERT_TRUE(app.shot("usdt-account"));
}
