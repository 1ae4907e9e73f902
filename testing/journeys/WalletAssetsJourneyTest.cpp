// The wallet's asset screens through the real program on the local world:
// from the finance home into the wallet with the world's funded wallet
// imported, its home showing the balances of the local EVM node and Solana
// runtime, a coin's page, the token list and the records tab, which invites a
// first deposit while the wallet has no stored transaction.
#include "JourneyApp.h"
#include "JourneyFixture.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class WalletAssetJourney : public journeys::Journey { };

// A row of `symbol` that shows more than `least` of it.
JourneyApp::RowTest holding(const QString& symbol, double least)
{
    return [symbol, least](const QString& row, const QStringList&) {
        const QStringList lines = row.split(QLatin1Char('\n'));
        return lines.value(0) == symbol && lines.value(2).toDouble() > least;
    };
}

} // namespace

TEST_F(WalletAssetJourney, TheImportedWalletsHomeShowsTheNodesBalancesAndItsCoinTokensAndRecords)
{
    ASSERT_TRUE(startLoggedIn(QStringLiteral("wallet-assets")));
    JourneyApp& app = *app_;
    const QString mnemonic = world().manifest().value("demoWallet").toObject().value("mnemonic").toString();
    ASSERT_FALSE(mnemonic.isEmpty());

    // Into the wallet from the finance home's "Web3", importing the world's funded wallet.
    ASSERT_TRUE(app.tap("financeHeader.web3Tab")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("intro.import")) << app.error().toStdString();
    ASSERT_TRUE(app.type("importPage.secret", mnemonic)) << app.error().toStdString();
    ASSERT_TRUE(app.type("importPage.password", QStringLiteral("123456"))) << app.error().toStdString();
    ASSERT_TRUE(app.type("importPage.repeat", QStringLiteral("123456"))) << app.error().toStdString();
    ASSERT_TRUE(app.tap("importPage.confirm")) << app.error().toStdString();

    // The home: the node's 10000 ETH (less what the world's set-up spent) and the runtime's 100 SOL.
    ASSERT_TRUE(app.waitFor("walletHome")) << app.error().toStdString();
    ASSERT_GE(app.waitForRow("walletHome.assets", holding(QStringLiteral("ETH"), 9999)), 0)
        << app.error().toStdString();
    const int sol = app.waitForRow("walletHome.assets", holding(QStringLiteral("SOL"), 99));
    ASSERT_GE(sol, 0) << app.error().toStdString();
    // The world's token is valued at its coin's rate, as the coins are.
    ASSERT_GE(app.waitForRow("walletHome.assets",
                  [](const QString& row, const QStringList&) {
                      return row.startsWith(QLatin1String("USDT\n")) && row.contains(QLatin1String("$ 1"));
                  }),
        0)
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-home"));

    // A coin's page, back to the home.
    ASSERT_TRUE(app.tapRow("walletHome.assets", sol)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mutilCoin")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("coinInfo.balance")) << app.error().toStdString();
    EXPECT_GT(app.text("coinInfo.balance").toDouble(), 99);
    ASSERT_TRUE(app.shot("wallet-coin"));
    ASSERT_TRUE(app.tap("appBar.back")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("mutilCoin")) << app.error().toStdString();

    // The token list of all chains, back to the home.
    ASSERT_TRUE(app.tap("walletHome.tokens")) << app.error().toStdString();
    // The world's token, on the home's list, is among the tokens of all chains with its switch.
    ASSERT_GE(app.waitForRow("tokenList.list",
                  [](const QString& row, const QStringList& parts) {
                      return row.startsWith(QLatin1String("USDT"), Qt::CaseInsensitive)
                          && parts.contains(QStringLiteral("switch"));
                  }),
        0)
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-token-list"));
    ASSERT_TRUE(app.tap("appBar.back")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("tokenList")) << app.error().toStdString();

    // The records tab from the home's action card.
    ASSERT_TRUE(app.tap("walletHome.records")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("transactionList.deposit")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-records"));

    // Out of the wallet, back on the finance home.
    ASSERT_TRUE(app.tap("walletMain.tab0")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("walletHome.exit")) << app.error().toStdString();
    EXPECT_TRUE(app.stop());
}
