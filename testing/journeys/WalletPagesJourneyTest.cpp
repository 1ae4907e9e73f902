// The wallet's own pages through the real program on the local world: the
// demo wallet imported, its receive code read back from the screen, a
// transfer on the local EVM node from the transfer page, a network added
// once its node answered (and refused for a node of a network the wallet
// already has), and the wallet deleted behind its password.
#include "AnvilNode.h"
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "harness/LocalWorldTest.h"
#include "harness/TestSupport.h"
#include "media/QrCode.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>
#include <memory>

using journeys::areaOf;
using journeys::JourneyApp;

namespace {

using BigInt = boost::multiprecision::cpp_int;

const QString kRecipient = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");
const QString kPassword = QStringLiteral("123456");

class WalletPagesJourney : public testsupport::LocalWorldTest {
protected:
    void TearDown() override
    {
        if (!app_)
            return;
        EXPECT_EQ(app_->outsideAttempts(), QStringList()) << "what the program tried to reach off loopback";
        if (HasFailure())
            std::cerr << "The program said:\n" << app_->output().right(6000).toStdString() << std::endl;
    }
    // The program on the world, logged in on the finance tab.
    JourneyApp* startLoggedIn(const QString& journey)
    {
        app_ = std::make_unique<JourneyApp>(journey, world().configPath(), home_.path());
        JourneyApp& app = *app_;
        [&] {
            ASSERT_TRUE(app.start()) << app.error().toStdString();
            ASSERT_TRUE(app.waitFor("onboarding.skipButton")) << app.error().toStdString();
            ASSERT_TRUE(app.tap("onboarding.skipButton")) << app.error().toStdString();
            ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
            ASSERT_TRUE(app.type("login.emailField", QStringLiteral("demo@tolvana.app")));
            ASSERT_TRUE(app.tap("login.sendCodeButton")) << app.error().toStdString();
            ASSERT_TRUE(app.type("login.codeField", QStringLiteral("123456")));
            ASSERT_TRUE(app.tap("login.loginButton")) << app.error().toStdString();
            ASSERT_TRUE(app.waitFor("financeHeader")) << app.error().toStdString();
        }();
        return ::testing::Test::HasFatalFailure() ? nullptr : &app;
    }
    // The world's EVM node, asked directly.
    QJsonValue nodeCall(const QString& method, const QJsonArray& params)
    {
        return journeys::evmNodeCall(world().manifest(), method, params);
    }
    BigInt balanceOf(const QString& address) { return journeys::evmBalance(world().manifest(), address); }
    QString evmUrl() { return journeys::evmNodeUrl(world().manifest()); }

    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
};

} // namespace

TEST_F(WalletPagesJourney, ReceiveSendAddANetworkAndDeleteTheWallet)
{
    JourneyApp* started = startLoggedIn(QStringLiteral("walletpages"));
    if (!started)
        return;
    JourneyApp& app = *started;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };

    // The demo wallet, imported by its words.
    ASSERT_TRUE(must(app.tap("financeHeader.web3Tab")));
    ASSERT_TRUE(must(app.waitFor("intro.import")));
    ASSERT_TRUE(must(app.tap("intro.import")));
    ASSERT_TRUE(must(app.waitFor("importPage.secret")));
    const QString words = world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString();
    ASSERT_FALSE(words.isEmpty());
    ASSERT_TRUE(must(app.type("importPage.secret", words)));
    ASSERT_TRUE(must(app.type("importPage.password", kPassword)));
    ASSERT_TRUE(must(app.type("importPage.repeat", kPassword)));
    ASSERT_TRUE(must(app.tap("importPage.confirm")));
    ASSERT_TRUE(must(app.waitFor("walletHome.receive")));
    ASSERT_TRUE(app.shot("wallet-home"));

    // Receive, by network: the code on the screen reads back as the address shown.
    ASSERT_TRUE(must(app.tap("walletHome.receive")));
    ASSERT_TRUE(must(app.waitFor("receiveSelect.tabs")));
    ASSERT_TRUE(app.shot("receive-select"));
    ASSERT_TRUE(must(app.tap("tabBar.tab1")));
    const int ethereum
        = app.waitForRow(QStringLiteral("receiveChains.list"), [](const QString& text, const QStringList&) {
              return text.contains(QLatin1String("EVM")) || text.startsWith(QLatin1String("Ethereum"));
          });
    ASSERT_GE(ethereum, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("receiveChains.list"), ethereum)));
    ASSERT_TRUE(must(app.waitFor("receive.qr")));
    ASSERT_TRUE(app.shot("receive"));
    const QString shownAddress = app.text("receive.address");
    const QList<media::DecodedCode> codes = media::decodeQrCodes(areaOf(app.lastShot(), app.find("receive.qr")));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, shownAddress) << "the code holds the address alone";
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // Send 1.25 ETH on the local node from the transfer page.
    const BigInt before = balanceOf(kRecipient);
    ASSERT_TRUE(must(app.tap("walletHome.send")));
    const int eth = app.waitForRow(QStringLiteral("selectCoin.list"), [](const QString& text, const QStringList&) {
        return text.contains(QLatin1String("eth"), Qt::CaseInsensitive);
    });
    ASSERT_GE(eth, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("selectCoin.list"), eth)));
    // The page is drawn anew once the fee is estimated: what is typed before that would not show.
    ASSERT_TRUE(must(app.waitForText(
        "transfer.fee", [](const QString& fee) { return fee.section(QLatin1Char(' '), 0, 0).toDouble() > 0; })));
    ASSERT_TRUE(must(app.type("transfer.amount", QStringLiteral("1.25"))));
    ASSERT_TRUE(must(app.type("transfer.recipient", kRecipient)));
    ASSERT_TRUE(app.shot("transfer"));
    ASSERT_TRUE(must(app.tap("transfer.confirm")));
    ASSERT_TRUE(must(app.waitFor("transfer.password")));
    ASSERT_TRUE(must(app.type("transfer.password", kPassword)));
    ASSERT_TRUE(must(app.tap("transfer.password.confirm")));
    ASSERT_TRUE(must(app.waitFor("confirm.ok")));
    ASSERT_TRUE(app.shot("transfer-confirm"));
    ASSERT_TRUE(must(app.tap("confirm.ok")));
    ASSERT_TRUE(must(app.waitFor("TranInfoPage")));
    ASSERT_TRUE(app.shot("transfer-sent"));
    EXPECT_TRUE(
        testsupport::runUntil([&] { return balanceOf(kRecipient) - before == BigInt("1250000000000000000"); }, 20000))
        << "1.25 ETH arrived on the node";
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // A network by its node: the world's node is a network the wallet has; a node of its own is added.
    evmnode::AnvilNode other;
    ASSERT_TRUE(other.start()) << other.error().toStdString();
    other.rpc(QStringLiteral("anvil_setChainId"), QJsonArray { 4242 });
    ASSERT_TRUE(must(app.tap("walletHome.settings")));
    ASSERT_TRUE(must(app.waitFor("setting.item3")));
    ASSERT_TRUE(app.shot("settings"));
    ASSERT_TRUE(must(app.tap("setting.item3")));
    ASSERT_TRUE(must(app.waitFor("chainManager.tabs")));
    ASSERT_TRUE(app.shot("networks"));
    ASSERT_TRUE(must(app.tap("tabBar.tab1")));
    ASSERT_TRUE(must(app.tap("chainManager.add")));
    ASSERT_TRUE(must(app.waitFor("addChain.name")));
    ASSERT_TRUE(must(app.type("addChain.name", QStringLiteral("Local4242"))));
    ASSERT_TRUE(must(app.type("addChain.rpcUrl", evmUrl())));
    ASSERT_TRUE(must(app.tap("addChain.save")));
    ASSERT_TRUE(must(app.waitGone("wallet.loadingDialog")));
    EXPECT_TRUE(app.waitFor("addChain.save", 3000)) << "refused: the node is a network the wallet has";
    ASSERT_TRUE(must(app.type("addChain.rpcUrl", other.url())));
    ASSERT_TRUE(must(app.type("addChain.chainId", QStringLiteral("4242"))));
    ASSERT_TRUE(app.shot("add-network"));
    ASSERT_TRUE(must(app.tap("addChain.save")));
    ASSERT_TRUE(must(app.waitGone("addChain.save")));
    const int added = app.waitForRow(QStringLiteral("chainManager.custom"),
        [](const QString& text, const QStringList&) { return text.startsWith(QLatin1String("Local4242")); });
    ASSERT_GE(added, 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("networks-custom"));
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("chainManager.custom"), added)));
    ASSERT_TRUE(app.waitForText("chainNode.latency", [](const QString& t) { return t.endsWith(QLatin1String(" ms")); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("network-node"));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("chainManager.tabs")));
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // The wallet page from the wallet list; deleting needs the password.
    ASSERT_TRUE(must(app.waitFor("setting.wallet")));
    ASSERT_TRUE(must(app.tap("setting.wallet")));
    const int wallet = app.waitForRow(QStringLiteral("walletManager.list"),
        [](const QString&, const QStringList& parts) { return parts.contains(QLatin1String("title")); });
    ASSERT_GE(wallet, 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-list"));
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletManager.list"), wallet, QStringLiteral("title"))));
    ASSERT_TRUE(must(app.waitFor("accountManager.delete")));
    ASSERT_TRUE(app.shot("wallet-page"));
    ASSERT_TRUE(must(app.tap("accountManager.delete")));
    ASSERT_TRUE(must(app.waitFor("normalDialog.button")));
    ASSERT_TRUE(must(app.tap("normalDialog.button")));
    ASSERT_TRUE(must(app.waitFor("accountManager.deletePassword")));
    ASSERT_TRUE(must(app.type("accountManager.deletePassword", QStringLiteral("654321"))));
    ASSERT_TRUE(must(app.tap("accountManager.deletePassword.confirm")));
    EXPECT_TRUE(app.waitFor("accountManager.deletePassword.confirm", 3000)) << "a wrong password deletes nothing";
    ASSERT_TRUE(must(app.type("accountManager.deletePassword", kPassword)));
    ASSERT_TRUE(app.shot("delete-wallet"));
    ASSERT_TRUE(must(app.tap("accountManager.deletePassword.confirm")));
    ASSERT_TRUE(must(app.waitFor("intro.import"))) << "with no wallet left the intro comes back";
    ASSERT_TRUE(app.shot("wallet-deleted"));
    EXPECT_TRUE(app.stop()) << "the program leaves cleanly on SIGTERM";
}
