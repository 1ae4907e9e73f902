// The dapp provider through the real program on the local world: the demo
// wallet imported, the loopback dapp page opened from the wallet's discover
// tab in the browser, where the page moves the browser to the local EVM
// network, connects, has a message and typed data signed that it checks
// itself, has the wallet name the message's signer and sends 0.01 ETH that the
// local node mines, each after the user's answer on the sheet naming the
// page's origin (one send refused first), then 0.01 ETH again written as a
// decimal text with a leading zero, which the sheet shows as it is sent.
// A connect on a network of another family offers the EVM address, and the
// network the browser moved to outlives a restart. A message too long or no
// text is refused before any sheet, and a long one is shown cut and signed.
// Both sends are then among the wallet's records with the fees the node charged.
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "harness/TestSupport.h"

#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

using journeys::JourneyApp;

namespace {

class DappProviderJourney : public journeys::Journey {
protected:
    ::testing::AssertionResult must(bool done)
    {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app_->error().toStdString();
    }
    // The loopback dapp page's address.
    QString dappPage()
    {
        return world()
            .manifest()[QStringLiteral("servers")][QStringLiteral("dapppage")][QStringLiteral("addresses")][0]
            .toString();
    }
    // From the finance home: the demo wallet imported, on the wallet home.
    bool importDemoWallet()
    {
        JourneyApp& app = *app_;
        return app.tap("financeHeader.web3Tab") && app.waitFor("intro.import") && app.tap("intro.import")
            && app.waitFor("importPage.secret")
            && app.type("importPage.secret",
                world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString())
            && app.type("importPage.password", QStringLiteral("123456"))
            && app.type("importPage.repeat", QStringLiteral("123456")) && app.tap("importPage.confirm")
            && app.waitFor("walletHome.receive");
    }
};

} // namespace

TEST_F(DappProviderJourney, TheLoopbackDappConnectsSignsAndSendsThroughTheInjectedProvider)
{
    if (!startLoggedIn(QStringLiteral("dappprovider")))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    const QJsonObject manifest = world().manifest();
    const QString page
        = manifest[QStringLiteral("servers")][QStringLiteral("dapppage")][QStringLiteral("addresses")][0].toString();
    ASSERT_FALSE(page.isEmpty());

    ASSERT_TRUE(must(importDemoWallet()));
    const boost::multiprecision::cpp_int before
        = journeys::evmBalance(manifest, QStringLiteral("0x000000000000000000000000000000000000dEaD"));
    // The coin's own row, with what it holds once read from the node.
    const auto ethHeld = [](const QString& row, const QStringList&) {
        return row.section(QLatin1Char('\n'), 0, 0) == "ETH"
            && row.section(QLatin1Char('\n'), 2, 2).remove(QLatin1Char(',')).toDouble() > 0;
    };
    const int ethRow = app.waitForRow(QStringLiteral("walletHome.assets"), ethHeld);
    ASSERT_GE(ethRow, 0) << app.error().toStdString();
    const QString ethBefore = journeys::rowTexts(app, QStringLiteral("walletHome.assets")).value(ethRow);

    // The discover tab opens the page in the browser; the page asks for the
    // local EVM network (31337) before anything else.
    ASSERT_TRUE(must(app.tap("walletMain.tab2")));
    ASSERT_TRUE(must(app.waitFor("discover.address")));
    ASSERT_TRUE(must(app.type("discover.address", page + QStringLiteral("/#auto:0x7a69"))));
    ASSERT_TRUE(must(app.tap("discover.go")));
    ASSERT_TRUE(must(app.waitFor("browser.page")));
    ASSERT_TRUE(must(app.waitFor("dappDialog.switchChain")));
    EXPECT_EQ(app.text("dappDialog.origin"), page);
    ASSERT_TRUE(app.shot("switch"));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));

    // Connect, as the page asks next.
    ASSERT_TRUE(must(app.waitFor("dappDialog.connect")));
    EXPECT_EQ(app.text("dappDialog.origin"), page);
    ASSERT_TRUE(app.shot("connect"));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));

    // The signature the page checks itself.
    ASSERT_TRUE(must(app.waitFor("dappDialog.sign")));
    EXPECT_EQ(app.text("dappDialog.origin"), page);
    ASSERT_TRUE(app.shot("sign"));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));
    ASSERT_TRUE(must(app.waitForText("browser.address",
        [](const QString& t) { return t.contains(QLatin1String("verified")) || t.contains(QLatin1String("error")); })));
    EXPECT_EQ(app.text("browser.address"), QStringLiteral("Loopback Dapp: verified"));

    // Typed data the page checks itself, then the signer of the message,
    // which the wallet names without asking.
    ASSERT_TRUE(must(app.waitFor("dappDialog.sign")));
    EXPECT_EQ(app.text("dappDialog.origin"), page);
    ASSERT_TRUE(app.shot("typed"));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) {
        return t.contains(QLatin1String("recovered")) || t.contains(QLatin1String("error"));
    })));
    EXPECT_EQ(app.text("browser.address"), QStringLiteral("Loopback Dapp: recovered"));

    // The transaction: refused once, then sent and mined.
    ASSERT_TRUE(must(app.waitFor("dappDialog.sendTran")));
    EXPECT_EQ(app.text("dappDialog.origin"), page);
    ASSERT_TRUE(app.shot("send"));
    ASSERT_TRUE(must(app.tap("dappDialog.cancel")));
    ASSERT_TRUE(must(app.waitForText(
        "browser.address", [](const QString& t) { return t.contains(QLatin1String("send refused")); })));
    ASSERT_TRUE(must(app.waitFor("dappDialog.sendTran")));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));
    ASSERT_TRUE(must(app.waitForText("browser.address",
        [](const QString& t) { return t.endsWith(QLatin1String("mined")) || t.endsWith(QLatin1String("error")); })));
    EXPECT_EQ(app.text("browser.address"), QStringLiteral("Loopback Dapp: mined"));
    ASSERT_TRUE(app.shot("mined"));
    EXPECT_EQ(journeys::evmBalance(manifest, QStringLiteral("0x000000000000000000000000000000000000dEaD")) - before,
        boost::multiprecision::cpp_int("10000000000000000"))
        << "0.01 ETH arrived on the node";

    // The same amount as a decimal text with a leading zero: the sheet shows
    // the amount the wallet signs and the node moves.
    ASSERT_TRUE(must(app.waitFor("dappDialog.sendTran")));
    EXPECT_EQ(app.text("dappDialog.amount"), QStringLiteral("0.01 ETH"));
    ASSERT_TRUE(app.shot("send-decimal"));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) {
        return t.endsWith(QLatin1String("decimal mined")) || t.endsWith(QLatin1String("error"));
    })));
    EXPECT_EQ(app.text("browser.address").toStdString(), "Loopback Dapp: decimal mined");
    EXPECT_EQ(journeys::evmBalance(manifest, QStringLiteral("0x000000000000000000000000000000000000dEaD")) - before,
        boost::multiprecision::cpp_int("20000000000000000"))
        << "0.01 ETH more arrived on the node";

    // Out of the browser, a look at the coin brings the chain's news to the
    // wallet: both sends are among its records, as the node holds them, and
    // one opens its detail, done, with the fee the node charged.
    // The first back closes the page's tab, the second the browser.
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("browser.empty")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitGone("browser.page")));
    ASSERT_TRUE(must(app.tap("walletMain.tab0")));
    const int eth = app.waitForRow(QStringLiteral("walletHome.assets"), ethHeld);
    ASSERT_GE(eth, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletHome.assets"), eth)));
    ASSERT_TRUE(must(app.waitFor("mutilCoin")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitGone("mutilCoin")));
    // Read again, the coin holds less by what the page sent.
    ASSERT_GE(
        app.waitForRow(QStringLiteral("walletHome.assets"),
            [&](const QString& row, const QStringList& parts) { return ethHeld(row, parts) && row != ethBefore; }),
        0)
        << "the home still shows " << ethBefore.toStdString();
    ASSERT_TRUE(must(app.tap("walletMain.tab3")));
    const auto sendToDead = [](const QString& row) {
        const QString shown = QString(row).remove(QChar(0x200B));
        return shown.contains(QLatin1String("0x000000000000000000000000000000000000dEaD"), Qt::CaseInsensitive)
            && shown.contains(QLatin1String("0.01")) && shown.contains(QLatin1String("ETH"));
    };
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            const QStringList rows = journeys::rowTexts(app, QStringLiteral("transactionList.list"));
            return std::count_if(rows.begin(), rows.end(), sendToDead) == 2;
        },
        JourneyApp::kWaitMs))
        << journeys::rowTexts(app, QStringLiteral("transactionList.list")).join(" / ").toStdString();
    ASSERT_TRUE(app.shot("records"));
    const int sent = app.waitForRow(QStringLiteral("transactionList.list"),
        [&](const QString& row, const QStringList&) { return sendToDead(row); });
    ASSERT_GE(sent, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("transactionList.list"), sent)));
    ASSERT_TRUE(must(app.waitFor("TranInfoPage")));
    const QString hash = app.text(QStringLiteral("tranInfo.row5.value")).remove(QChar(0x200B));
    const boost::multiprecision::cpp_int fee = journeys::evmFeeOf(manifest, hash);
    ASSERT_GT(fee, 0) << "the node holds " << hash.toStdString();
    // The fee in ETH, exact, with at least two decimals, as the detail shows it.
    QString digits = QString::fromStdString(fee.str()).rightJustified(19, QLatin1Char('0'));
    QString fraction = digits.right(18);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString shownFee = digits.left(digits.size() - 18) + QLatin1Char('.')
        + fraction.leftJustified(2, QLatin1Char('0')) + QStringLiteral(" ETH");
    EXPECT_TRUE(must(app.waitForText(
        "tranInfo.subtitle", [](const QString& t) { return t.endsWith(QStringLiteral("成功")); }, 30000)));
    EXPECT_TRUE(must(app.waitForText(
        "tranInfo.row2.value", [&](const QString& t) { return QString(t).remove(QChar(0x200B)) == shownFee; })))
        << "the fee the node charged, " << shownFee.toStdString();
    ASSERT_TRUE(app.shot("record"));
    EXPECT_TRUE(app.stop()) << "the program leaves cleanly on SIGTERM";
}

TEST_F(DappProviderJourney, APageIsServedOnlyOnTheChainItWasToldOf)
{
    if (!startLoggedIn(QStringLiteral("dappprovider-chains")))
        return;
    JourneyApp& app = *app_;
    const QString page = dappPage();
    ASSERT_TRUE(must(importDemoWallet()));

    // Page A opens on the browser's first chain, which is no EVM one here.
    ASSERT_TRUE(must(app.tap("walletMain.tab2")));
    ASSERT_TRUE(must(app.type("discover.address", page + QStringLiteral("/?tab=a"))));
    ASSERT_TRUE(must(app.tap("discover.go")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Loopback Dapp"; })));

    // Page B, in a tab of its own, moves the browser to the local EVM network.
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tap("browser.viewer.add")));
    ASSERT_TRUE(must(app.type("urlInput.field", page + QStringLiteral("/?tab=b#auto:0x7a69"))));
    ASSERT_TRUE(must(app.key("urlInput.field", QStringLiteral("Return"))));
    ASSERT_TRUE(must(app.waitFor("dappDialog.switchChain")));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));
    ASSERT_TRUE(must(app.waitFor("dappDialog.connect")));
    ASSERT_TRUE(must(app.tap("dappDialog.cancel")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t.endsWith("error"); })));

    // Back on page A, which was never told of that network, a connect (its
    // button, pressed from the keyboard) is refused as asked on a chain
    // the page is not on: no sheet, nothing signed on a chain it never saw.
    const auto onPage = [&](const QString& text) { return must(journeys::foundOnPage(app, text)); };
    ASSERT_TRUE(must(app.tap("browser.tabCounter")));
    ASSERT_TRUE(must(app.tapRow("browser.viewer.grid", 0)));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Loopback Dapp"; })));
    // Found on the page, its button keeps the page's focus. The find's end
    // and the key reach the page on separate channels, so on a busy machine
    // the key can come before the button holds the focus and do nothing; as
    // a person would, press again (the button has the focus by then).
    ASSERT_TRUE(onPage(QStringLiteral("Connect")));
    bool refused = false;
    for (int press = 0; press < 3 && !refused; ++press) {
        ASSERT_TRUE(must(app.key("browser.webView", QStringLiteral("Return"))));
        refused = journeys::foundOnPage(app, QStringLiteral("connect: 4901"), 15000);
    }
    ASSERT_TRUE(refused) << "the connect was never answered on the page";
    EXPECT_FALSE(app.waitFor("dappDialog.connect", 0)) << "a sheet for a page on another chain";
    ASSERT_TRUE(app.shot("refused-on-another-chain"));

    EXPECT_TRUE(app.stop());
}

TEST_F(DappProviderJourney, AConnectOnANonEvmNetworkOffersTheEvmAddressAndTheNetworkOutlivesARestart)
{
    if (!startLoggedIn(QStringLiteral("dappprovider-other-network")))
        return;
    JourneyApp& app = *app_;
    const QString page = dappPage();
    ASSERT_TRUE(must(importDemoWallet()));

    // The page opens on the browser's first network, which is no EVM one here.
    ASSERT_TRUE(must(app.tap("walletMain.tab2")));
    ASSERT_TRUE(must(app.type("discover.address", page)));
    ASSERT_TRUE(must(app.tap("discover.go")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) { return t == "Loopback Dapp"; })));

    // Its connect offers the wallet's EVM address on an EVM network, in one sheet.
    ASSERT_TRUE(must(journeys::foundOnPage(app, QStringLiteral("Connect"))));
    bool asked = false;
    for (int press = 0; press < 3 && !asked; ++press) {
        ASSERT_TRUE(must(app.key("browser.webView", QStringLiteral("Return"))));
        asked = app.waitFor("dappDialog.connect", 15000);
    }
    ASSERT_TRUE(asked) << "no sheet for a connect on another network";
    const QString network = app.text("dappDialog.network");
    EXPECT_FALSE(network.isEmpty());
    EXPECT_TRUE(app.text("dappDialog.address").startsWith(QLatin1String("0x")));
    ASSERT_TRUE(app.shot("connect-on-another-network"));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));
    ASSERT_TRUE(must(journeys::foundOnPage(app, QStringLiteral("Account: 0x"))));

    // The network sheet marks the network the browser moved to.
    const auto markedRow = [](JourneyApp& on) {
        if (!on.tap("browser.network") || !on.waitFor("bottomSelect.cancel"))
            return -2;
        int marked = -1;
        for (int row = 0; row < 20 && on.waitFor(QStringLiteral("bottomSelect.row%1").arg(row), 0); ++row)
            if (on.waitFor(QStringLiteral("bottomSelect.check%1").arg(row), 0))
                marked = marked == -1 ? row : -3;
        return on.shot("network-sheet") && on.tap("bottomSelect.cancel") ? marked : -4;
    };
    const int chosen = markedRow(app);
    ASSERT_GE(chosen, 0) << "the network sheet marks none, or more than one";
    ASSERT_TRUE(app.stop());

    // Started again, the browser opens on that network.
    JourneyApp& again = launch(QStringLiteral("dappprovider-other-network-again"));
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    if (!again.waitFor("financeHeader", 15000))
        logIn(again, journeys::kDemoEmail);
    ASSERT_TRUE(again.tap("financeHeader.web3Tab") && again.waitFor("walletHome") && again.tap("walletMain.tab2"))
        << again.error().toStdString();
    ASSERT_TRUE(again.type("discover.address", page) && again.tap("discover.go")) << again.error().toStdString();
    ASSERT_TRUE(again.waitForText("browser.address", [](const QString& t) { return t == "Loopback Dapp"; }))
        << again.error().toStdString();
    EXPECT_EQ(markedRow(again), chosen);
    EXPECT_TRUE(again.stop());
}

TEST_F(DappProviderJourney, AMessageTooLongOrNoTextIsRefusedBeforeAnySheetAndALongOneIsShownCut)
{
    if (!startLoggedIn(QStringLiteral("dappprovider-limits")))
        return;
    JourneyApp& app = *app_;
    const QString page = dappPage();
    ASSERT_TRUE(must(importDemoWallet()));
    ASSERT_TRUE(must(app.tap("walletMain.tab2")));
    ASSERT_TRUE(must(app.type("discover.address", page + QStringLiteral("/#limits:0x7a69"))));
    ASSERT_TRUE(must(app.tap("discover.go")));
    ASSERT_TRUE(must(app.waitFor("dappDialog.switchChain")));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));
    ASSERT_TRUE(must(app.waitFor("dappDialog.connect")));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));

    // A message of 2 MB and one that is a number are refused as invalid,
    // each before any sheet (the page waits on each answer in turn), and
    // both ways of asking for the accounts name one checksummed address.
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) {
        return t.endsWith(QLatin1String("limits refused")) || t.endsWith(QLatin1String("error"));
    })));
    EXPECT_EQ(app.text("browser.address").toStdString(), "Loopback Dapp: limits refused");

    // A message of 100 KiB: the sheet shows its start and says its size; confirmed, it is signed whole.
    ASSERT_TRUE(must(app.waitFor("dappDialog.sign")));
    // The label may break the text anywhere (zero-width spaces); what it shows is the rest.
    const QString shown = app.text("dappDialog.text").remove(QChar(0x200B));
    EXPECT_EQ(shown.size(), 1001) << "the start of the text and an ellipsis";
    EXPECT_TRUE(shown.startsWith(QLatin1String("aaaa")) && shown.endsWith(QChar(0x2026)))
        << shown.left(40).toStdString();
    EXPECT_TRUE(app.text("dappDialog.size").contains(QLatin1String("102400")))
        << app.text("dappDialog.size").toStdString();
    ASSERT_TRUE(app.shot("sign-long-message"));
    ASSERT_TRUE(must(app.tap("dappDialog.confirm")));
    ASSERT_TRUE(must(app.waitForText("browser.address", [](const QString& t) {
        return t.endsWith(QLatin1String("long verified")) || t.endsWith(QLatin1String("error"));
    })));
    EXPECT_EQ(app.text("browser.address").toStdString(), "Loopback Dapp: long verified");
    EXPECT_TRUE(app.stop());
}
