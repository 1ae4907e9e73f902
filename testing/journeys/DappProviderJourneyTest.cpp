// The dapp provider through the real program on the local world: the demo
// wallet imported, the loopback dapp page opened from the wallet's discover
// tab in the browser, where the page moves the browser to the local EVM
// network, connects, has a message and typed data signed that it checks
// itself, has the wallet name the message's signer and sends 0.01 ETH that the
// local node mines, each after the user's answer on the sheet naming the
// page's origin (one send refused first).
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "harness/TestSupport.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

using journeys::JourneyApp;

namespace {

class DappProviderJourney : public journeys::Journey { };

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

    ASSERT_TRUE(must(app.tap("financeHeader.web3Tab")));
    ASSERT_TRUE(must(app.waitFor("intro.import")));
    ASSERT_TRUE(must(app.tap("intro.import")));
    ASSERT_TRUE(must(app.waitFor("importPage.secret")));
    ASSERT_TRUE(must(
        app.type("importPage.secret", manifest[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString())));
    ASSERT_TRUE(must(app.type("importPage.password", QStringLiteral("123456"))));
    ASSERT_TRUE(must(app.type("importPage.repeat", QStringLiteral("123456"))));
    ASSERT_TRUE(must(app.tap("importPage.confirm")));
    ASSERT_TRUE(must(app.waitFor("walletHome.receive")));
    const boost::multiprecision::cpp_int before
        = journeys::evmBalance(manifest, QStringLiteral("0x000000000000000000000000000000000000dEaD"));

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
    EXPECT_TRUE(app.stop()) << "the program leaves cleanly on SIGTERM";
}
