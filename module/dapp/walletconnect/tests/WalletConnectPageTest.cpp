// The WalletConnect page ("/wallet_connect") over the opened wallet, with a
// recording client in place of the network: the connection text it refuses
// (missing, not a WalletConnect text), the multi-signature guard, and the
// stored session an empty connection text falls back to.
#include "dapp/walletconnect/WalletConnectPage.h"

#include "AppScreensFixture.h"
#include "dapp/walletconnect/WalletConnectSessionStorage.h"
#include "harness/TestSupport.h"
#include "shell/AppStrings.h"
#include "ui/Toast.h"
#include "wallet/utils/SpUtil.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>

using namespace wallettest;

namespace {

// Takes the session and answers nothing; the page shows what it has.
class SilentClient : public WalletConnectClient {
public:
    using WalletConnectClient::WalletConnectClient;
    QCoro::Task<void> approveSession(bool, QStringList, qint64) override { co_return; }
    QCoro::Task<void> request(QString, RequestId) override { co_return; }
    QCoro::Task<void> requestDynamic(QJsonValue, RequestId) override { co_return; }
    QCoro::Task<void> rejectRequest(std::optional<QString>, RequestId, int) override { co_return; }
    QCoro::Task<void> killSession() override { co_return; }
    QCoro::Task<void> disconnect() override { co_return; }
};

class WalletConnectPageTest : public AppScreensTest {
protected:
    void SetUp() override
    {
        AppScreensTest::SetUp();
        if (HasFatalFailure())
            return;
        WalletConnectPage::setClientFactory([this](QWidget* page, QString uri) -> QCoro::Task<WalletConnectClient*> {
            connectedWith << uri;
            co_return new SilentClient(page);
        });
        app = open(finished);
        ASSERT_TRUE(app);
        ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
        account = nodeWallet(app);
        for (const auto& c : in([] { return WalletEngine::current().chainService().chains(); }))
            if (c->chainName == QLatin1String("Anvil"))
                chain = c;
        ASSERT_TRUE(chain);
        for (const auto& a : *account.addresses)
            if (a->cId == chain->cId)
                address = a;
        ASSERT_TRUE(address);
    }
    void TearDown() override
    {
        WalletConnectPage::setClientFactory({});
        AppScreensTest::TearDown();
    }

    void openPage(const QString& uri, const AccountBean& who)
    {
        app->pushNamed(QStringLiteral("/wallet_connect"), RouteArguments::list({ uri, chain, who, address }));
    }
    // The toast showing now, "" when none.
    static QString toast()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* t = qobject_cast<Toast*>(w); t && t->isShowing())
                return t->text();
        return QString();
    }
    QString appText(const char* key)
    {
        return in([key] { return shell::S().text(QLatin1String(key)); });
    }

    AccountBean account;
    std::shared_ptr<ChainBean> chain;
    std::shared_ptr<AddressBean> address;
    QStringList connectedWith;
};

const QString kUri = QStringLiteral("wc:8a5e5bdc-a0e4-4702-ba63-8f1a5655744f@1?bridge=https%3A%2F%2Fbridge.example"
                                    "&key=41791102999c339c844880b23950704cc43aa840f3739e365323cda4dfa89e7a");

} // namespace

TEST_F(WalletConnectPageTest, RefusesAMissingOrForeignTextAndMultiSignatureWallets)
{
    AccountBean multisig = account;
    multisig.walletType = QStringLiteral("MultiSig");
    struct Case {
        const char* what;
        QString uri;
        AccountBean who;
        const char* toast;
    };
    const QList<Case> cases {
        { "no text and none stored", QString(), account, "walletConnect.invalidSession" },
        { "not a connection text", QStringLiteral("https://dapp.example/?key=1"), account,
            "walletConnect.invalidSession" },
        { "the prefix in capitals", QStringLiteral("WC:topic@1?bridge=x&key=y"), account,
            "walletConnect.invalidSession" },
        { "a text without @", QStringLiteral("wc:topic?bridge=x&key=y"), account, "walletConnect.invalidSession" },
        { "a multi-signature wallet", kUri, multisig, "walletConnect.multisig" },
    };
    for (const Case& c : cases) {
        openPage(c.uri, c.who);
        EXPECT_TRUE(testsupport::runUntil([&] { return toast() == appText(c.toast); }, kScreenWaitMs)) << c.what;
        EXPECT_TRUE(gone(QStringLiteral("WalletConnectPage"))) << c.what;
        testsupport::runUntil([&] { return toast().isEmpty(); }, kScreenWaitMs);
    }
    EXPECT_TRUE(connectedWith.isEmpty()) << "no connection was made";
}

TEST_F(WalletConnectPageTest, AnEmptyTextConnectsWithTheStoredSessionAndShowsItsDapp)
{
    const QVariantMap meta { { "name", "Stored Dapp" }, { "url", "https://stored.example" },
        { "icons", QVariantList() } };
    evmtest::await(in([&] { return WalletConnectSessionStorage::saveSession(meta, kUri); }));
    // The stored text carries the session key: it is not kept as it was given.
    const std::optional<QString> raw = evmtest::await(in([] { return getStringFromLocalStorage("walletConnect"); }));
    ASSERT_TRUE(raw && !raw->isEmpty());
    EXPECT_FALSE(raw->contains(QLatin1String("41791102999c")));

    openPage(QString(), account);
    auto* name = live<QLabel>(QStringLiteral("walletConnect.name"));
    ASSERT_TRUE(name) << "the stored dapp is shown while the page connects";
    EXPECT_EQ(name->text(), QStringLiteral("Stored Dapp"));
    EXPECT_TRUE(testsupport::runUntil([&] { return !connectedWith.isEmpty(); }));
    EXPECT_EQ(connectedWith, QStringList { kUri });
    testsupport::screenshot(root, QStringLiteral("wallet-connect-stored"));

    // A text in the route wins over the stored one.
    app->navigator()->pop();
    EXPECT_TRUE(gone(QStringLiteral("WalletConnectPage")));
    const QString other = QString(kUri).replace(QLatin1String("8a5e5bdc"), QLatin1String("9b6f6ced"));
    openPage(other, account);
    EXPECT_TRUE(testsupport::runUntil([&] { return connectedWith.size() == 2; }));
    EXPECT_EQ(connectedWith.value(1), other);
}
