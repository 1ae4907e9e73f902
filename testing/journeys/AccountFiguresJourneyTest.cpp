// Figures that change while a page is not on show: money that reaches a new
// user while another tab is open shows on the finance home when its tab is
// chosen again, and the USDT account page lists it as the bills do; in
// English, the home that cannot reach its service stays within the window.
#include "FinanceBackEnd.h"
#include "ShownTexts.h"

#include <QHostAddress>
#include <QTcpServer>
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

// In English, with the finance service out of reach, the home says so in a
// notice that runs over lines: the tabs, the balance card and the buttons stay
// within the window.
TEST_F(AccountFiguresJourney, TheEnglishHomeSaysTheServiceCannotBeReachedWithinTheWindow)
{
    if (!startLoggedIn("finance-unreachable"))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.waitGone("toastText")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("financeHeader.language")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("languageSheet.en")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("financeHeader.language", [](const QString& t) { return t.startsWith("English"); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.stop()) << app.error().toStdString();

    // Started again where no finance server answers: a port just let go.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
    gone.close();
    JourneyApp& again = launch(QStringLiteral("finance-unreachable-again"), { { "finance.apiBaseUrl", nowhere } });
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    ASSERT_TRUE(again.waitForText(
        "financeHome.offline", [](const QString& t) { return t.startsWith("The finance service cannot be reached"); },
        30000))
        << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("financeHeader.web3Tab")) << again.error().toStdString();
    ASSERT_TRUE(again.shot("home-unreachable-english"));
    const QStringList wide = journeys::widerThanTheWindow(again);
    EXPECT_TRUE(wide.isEmpty()) << "the English home with its notice:\n" << wide.join('\n').toStdString();
    EXPECT_TRUE(again.stop());
}
