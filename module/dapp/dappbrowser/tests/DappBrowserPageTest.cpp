// The single-tab dapp browser ("/dapp_browser") over the real wallet (database, back-end fake, the local EVM node) and
// a real web page: the loopback dapp page connects, has a message and typed data signed that it checks itself, has the
// wallet name a message's signer and sends a transaction the node mines, through the injected provider and the
// confirmation sheets, with the user's cancel and confirm.
#include "dapp/dappbrowser/DappBrowserPage.h"

#include "AppScreensFixture.h"
#include "dapp/provider/DappProviderBridge.h"
#include "dapppage/FakeDappPage.h"
#include "harness/TestSupport.h"
#include "wallet/service/sdk/WalletDependencies.h"

#include <QLabel>
#include <QPushButton>

using namespace wallettest;

namespace {

class DappBrowserPageTest : public AppScreensTest {
protected:
    void SetUp() override
    {
        AppScreensTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(pages.listen());
        ASSERT_TRUE(dapp.missing().isEmpty()) << dapp.missing().toStdString();
    }

    // A value the page computed, read by script; invalid while it has none.
    QVariant read(const QString& expression)
    {
        std::optional<QVariant> out;
        page->webView()->evaluate(expression, [&out](const QVariant& v) { out = v; });
        testsupport::runUntil([&] { return out.has_value(); }, 5000);
        return out.value_or(QVariant());
    }
    // Waits for the page's result `key` (a span the page fills).
    QString result(const char* key, int ms = 20000)
    {
        QString value;
        testsupport::runUntil(
            [&] {
                value = read(QStringLiteral("String((window.dappResults || {})['%1'] || '')").arg(QLatin1String(key)))
                            .toString();
                return !value.isEmpty();
            },
            ms);
        return value;
    }
    void press(const char* button)
    {
        read(QStringLiteral("document.getElementById('%1').click(); true").arg(QLatin1String(button)));
    }
    void clearResults() { read(QStringLiteral("window.dappResults.error = ''; true")); }
    QString shownRow(const char* row)
    {
        auto* label = live<QLabel>(QStringLiteral("dappDialog.") + QLatin1String(row));
        return label ? label->property("value").toString() : QString();
    }

    // "/dapp_browser" at the loopback page on the node's chain ("Anvil").
    DappBrowserPage* openBrowser(const AccountBean& account)
    {
        for (const auto& c : in([] { return WalletEngine::current().chainService().chains(); }))
            if (c->chainName == QLatin1String("Anvil"))
                anvil = c;
        std::shared_ptr<AddressBean> address;
        for (const auto& a : *account.addresses)
            if (anvil && a->cId == anvil->cId)
                address = a;
        if (!anvil || !address)
            return nullptr;
        app->pushNamed(QStringLiteral("/dapp_browser"),
            RouteArguments::list({ dapp.baseUrl() + QStringLiteral("/"), anvil, account, address }));
        return live<DappBrowserPage>(QStringLiteral("DappBrowserPage"));
    }

    std::shared_ptr<ChainBean> anvil;
    fakehttp::HttpServer pages;
    fakedapp::FakeDappPage dapp { pages };
    DappBrowserPage* page = nullptr;
};

} // namespace

TEST_F(DappBrowserPageTest, TheLoopbackDappConnectsSignsAndSendsWithTheUsersAnswers)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("en_US"));
    const AccountBean account = nodeWallet(app);
    app->rebuildHome();

    // The wallet's address on the node's chain, as a browser opens the route with it.
    page = openBrowser(account);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->webView()) << "the web engine made no page";
    ASSERT_EQ(result("provider"), QStringLiteral("injected"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return live<QLabel>(QStringLiteral("dappBrowser.title"))->text() == QLatin1String("Loopback Dapp"); },
        10000));
    const QString origin = dapp.baseUrl();
    EXPECT_EQ(read(QStringLiteral("window.ethereum.selectedAddress")), QVariant()) << "no address before connecting";

    // Connect: refused, then agreed.
    press("connect");
    ASSERT_TRUE(live(QStringLiteral("dappDialog.connect")));
    EXPECT_EQ(shownRow("origin"), origin);
    tap(QStringLiteral("dappDialog.cancel"));
    EXPECT_EQ(result("error"), QStringLiteral("connect: 4001 user cancel"));
    clearResults();
    press("connect");
    ASSERT_TRUE(live(QStringLiteral("dappDialog.connect")));
    // The wallet's current account, funded on the node for the send below.
    const QString own = shownRow("address");
    ASSERT_TRUE(own.startsWith(QLatin1String("0x"))) << own.toStdString();
    node().rpc(QStringLiteral("anvil_setBalance"), { own, QStringLiteral("0x8ac7230489e80000") });
    tap(QStringLiteral("dappDialog.confirm"));
    EXPECT_EQ(result("account"), own);

    // A signature the page checks itself.
    press("sign");
    ASSERT_TRUE(live(QStringLiteral("dappDialog.sign")));
    EXPECT_EQ(shownRow("origin"), origin);
    EXPECT_EQ(shownRow("text"), QStringLiteral("Sign in to Loopback Dapp")) << "the message reads as its text";
    tap(QStringLiteral("dappDialog.confirm"));
    EXPECT_EQ(result("verified"), QStringLiteral("yes"));

    // Typed data the page checks with the published library, and the signer
    // of the message above, named by the wallet without a sheet.
    press("signTyped");
    ASSERT_TRUE(live(QStringLiteral("dappDialog.sign")));
    EXPECT_TRUE(shownRow("text").contains(QLatin1String("\"primaryType\":\"Mail\""))) << shownRow("text").toStdString();
    tap(QStringLiteral("dappDialog.confirm"));
    EXPECT_EQ(result("typedVerified"), QStringLiteral("yes")) << result("error", 1).toStdString();
    press("recover");
    EXPECT_EQ(result("recovered"), QStringLiteral("yes")) << result("error", 1).toStdString();

    // A transaction: refused, then sent and mined.
    press("send");
    ASSERT_TRUE(live(QStringLiteral("dappDialog.sendTran")));
    EXPECT_EQ(shownRow("amount"), QStringLiteral("0.01 ETH"));
    EXPECT_EQ(shownRow("to").toLower(), QStringLiteral("0x000000000000000000000000000000000000dead"));
    EXPECT_EQ(shownRow("network"), QStringLiteral("Anvil"));
    testsupport::screenshot(root, QStringLiteral("dapp-browser-send"));
    tap(QStringLiteral("dappDialog.cancel"));
    EXPECT_TRUE(result("error").startsWith(QLatin1String("send: ")));
    EXPECT_TRUE(read(QStringLiteral("window.dappResults.tx || ''")).toString().isEmpty());
    press("send");
    ASSERT_TRUE(live(QStringLiteral("dappDialog.sendTran")));
    tap(QStringLiteral("dappDialog.confirm"));
    EXPECT_TRUE(result("tx").startsWith(QLatin1String("0x")));
    EXPECT_TRUE(result("mined", 30000).startsWith(QLatin1String("block "))) << result("error").toStdString();
}

TEST_F(DappBrowserPageTest, ARequestFromAnotherOriginIsNotServed)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    const AccountBean account = nodeWallet(app);
    page = openBrowser(account);
    ASSERT_TRUE(page && page->webView());
    ASSERT_EQ(result("provider"), QStringLiteral("injected"));

    // The page's own requests are served; a message claiming another origin
    // (or carrying no document) never reaches a sheet.
    const QString body
        = QStringLiteral(R"({"id":1,"name":"eth_requestAccounts","network":"ethereum","params":{},"documentId":"x"})");
    for (const QString& origin : { QStringLiteral("https://evil.example"), QStringLiteral("null") }) {
        // What the relay hands over for a message of another document.
        page->findChild<DappProviderBridge*>()->receive(origin, body);
    }
    testsupport::drainEvents();
    EXPECT_TRUE(absent(QStringLiteral("dappDialog.connect")));
    page->findChild<DappProviderBridge*>()->receive(dapp.baseUrl(), body);
    EXPECT_TRUE(live(QStringLiteral("dappDialog.connect"))) << "the page's own origin is served";
    tap(QStringLiteral("dappDialog.cancel"));
    EXPECT_TRUE(gone(QStringLiteral("dappDialog.connect")));

    // The chain the page sees follows the user's pick.
    EXPECT_EQ(read(QStringLiteral("window.ethereum.chainId")).toString(),
        QStringLiteral("0x") + QString::number(anvil->networkId, 16));
    tap(QStringLiteral("dappBrowser.chain"));
    tap(QStringLiteral("dappBrowser.chain1"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return live<QPushButton>(QStringLiteral("dappBrowser.chain"))->text() == QLatin1String("Anvil B"); }));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return read(QStringLiteral("window.ethereum && window.ethereum.chainId")).toString() == "0x38"; },
        15000));
}

TEST_F(DappBrowserPageTest, TheChosenTranslationIsThePagesAndReachesTheSite)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    page = openBrowser(nodeWallet(app));
    ASSERT_TRUE(page && page->webView());
    ASSERT_EQ(result("provider"), QStringLiteral("injected"));
    EXPECT_FALSE(page->handler().state().translateLang);

    tap(QStringLiteral("dappBrowser.translate"));
    tap(QStringLiteral("dappBrowser.language3"));
    EXPECT_TRUE(testsupport::runUntil([&] { return page->handler().state().translateLang == QStringLiteral("ja"); }))
        << "the page's state keeps the choice";
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            return read(QStringLiteral("document.cookie")).toString().contains(QLatin1String("googtrans=/auto/ja"));
        },
        15000))
        << "the site's translator reads it";
}
