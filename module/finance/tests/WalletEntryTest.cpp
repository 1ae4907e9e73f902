#include "FinanceRun.h"
#include "api/HostCall.h"
#include "finance/FinanceHomePage.h"
#include "finance/WalletEntryFlow.h"
#include "harness/FakeKeychain.h"
#include "kit/CustomPop.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/data/db/DbError.h"
#include "wallet/data/db/WalletDatabase.h"
#include "wallet/service/sdk/NimboWalletSdk.h"

#include <QCoroFuture>
#include <QPromise>

using namespace financerun;
using finance::FinanceHomePage;

namespace {

// The wallet as the SDK would show it: a page pushed over the home after
// `pushAfterMs` (never when negative), whose opening ends when it is popped.
struct FakeWallet {
    int starts = 0;
    int opens = 0;
    qint64 startMs = 0;
    std::optional<QString> startFailure;
    qint64 pushAfterMs = 300;

    void install(FinanceRun& screen)
    {
        screen.in([this] {
            NimboWalletSdk::setCoreStart([this]() -> QCoro::Task<void> {
                ++starts;
                if (startMs > 0)
                    co_await shellapi::waitMs(startMs);
                if (startFailure)
                    throw NimboWalletSdkException(QStringLiteral("SDK_INIT_FAILED"), *startFailure, true);
            });
            NimboWalletSdk::setOpener([this](QPointer<QWidget> context, QString, int, QString) -> QCoro::Task<void> {
                ++opens;
                shell::Navigator* root = kit::CustomPop::rootNavigator(context);
                if (pushAfterMs < 0) {
                    // A wallet that never opens: the wait ends only with the engine.
                    co_await shellapi::waitMs(24 * 3600 * 1000, shell::EngineRef::of(context).get());
                    co_return;
                }
                co_await shellapi::waitMs(pushAfterMs, shell::EngineRef::of(context).get());
                auto page = new QWidget;
                page->setObjectName(QStringLiteral("walletRoot"));
                auto popped = std::make_shared<QPromise<void>>();
                popped->start();
                QFuture<void> gone = popped->future();
                root->push(page, [popped](const QVariant&) { popped->finish(); });
                co_await gone;
            });
        });
    }
};

struct WalletHome : FinanceRun {
    testsupport::VirtualTime time;
    FakeWallet wallet;
    FinanceHomePage* page = nullptr;

    WalletHome()
    {
        wallet.install(*this);
        page = start<FinanceHomePage>();
        testsupport::runUntil([this] { return !page->loading(); });
    }
    // Lets virtual time pass in small steps, answering host calls in between.
    void pass(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 10) {
            time.advance(10);
            testsupport::drainEvents(2);
        }
    }
    int count(const QString& method) const { return int(hostMethods().count(method)); }
    QString dialogMessage() const { return text(QStringLiteral("web3Failed.message")); }
};

} // namespace

TEST(WalletEntry, OpensTheWalletOverTheHomeAndLeavesFullScreenWhenItIsLeft)
{
    WalletHome home;
    home.click("financeHeader.web3Tab");
    home.pass(20);
    EXPECT_TRUE(home.page->overlayShown());
    home.click("financeHeader.web3Tab"); // a second tap while opening does nothing
    home.pass(1000);
    EXPECT_EQ(home.root->depth(), 2) << "the wallet is pushed after 300 ms";
    EXPECT_TRUE(home.page->overlayShown()) << "the overlay stays 1.2 s after the tap";
    EXPECT_EQ(home.page->overlayText(), "正在打开 Web3 钱包...");
    home.pass(300);
    EXPECT_FALSE(home.page->overlayShown());
    EXPECT_EQ(home.wallet.starts, 1);
    EXPECT_EQ(home.wallet.opens, 1);
    EXPECT_GE(home.count("enterFullscreen"), 1);
    EXPECT_EQ(home.count("exitFullscreen"), 0) << "full screen lasts while the wallet is open";

    home.root->pop();
    home.pass(50);
    EXPECT_EQ(home.count("exitFullscreen"), 1);
    EXPECT_FALSE(home.page->walletEntry()->opening());

    home.click("financeHeader.web3Tab");
    home.pass(20);
    EXPECT_EQ(home.page->overlayText(), "正在打开 Web3 钱包...") << "no SDK start the second time";
    home.pass(1500);
    EXPECT_EQ(home.root->depth(), 2);
    EXPECT_EQ(home.wallet.starts, 1);
    EXPECT_EQ(home.wallet.opens, 2);
}

TEST(WalletEntry, ASlowSdkStartShowsItsOwnText)
{
    WalletHome home;
    home.wallet.startMs = 5000;
    home.click("financeHeader.web3Tab");
    home.pass(100);
    EXPECT_EQ(home.page->overlayText(), "正在初始化 Web3 钱包...");
    home.pass(5000);
    EXPECT_EQ(home.page->overlayText(), "正在打开 Web3 钱包...");
    home.pass(600);
    EXPECT_EQ(home.root->depth(), 2);
    EXPECT_FALSE(home.page->overlayShown());
}

TEST(WalletEntry, FailuresShowOneDialogWithTheirMessage)
{
    {
        WalletHome home;
        home.wallet.startFailure = QStringLiteral("SocketException: Failed host lookup: 'relay'");
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_EQ(home.dialogMessage(), "网络连接异常，Web3 钱包打开失败，请检查网络后重试");
        EXPECT_EQ(home.count("enterFullscreen"), 0);
        EXPECT_EQ(home.count("exitFullscreen"), 0) << "a failed start never asks to leave full screen";
        EXPECT_FALSE(home.page->overlayShown());
        home.click("web3Failed.ok");
        home.wallet.startFailure.reset();
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_EQ(home.wallet.starts, 2) << "the start is tried again";
        EXPECT_EQ(home.root->depth(), 2);
    }
    {
        WalletHome home;
        home.wallet.pushAfterMs = -1;
        home.click("financeHeader.web3Tab");
        home.pass(19000);
        EXPECT_TRUE(home.page->overlayShown());
        home.pass(2500);
        EXPECT_EQ(home.dialogMessage(), "连接 Web3 服务超时，请稍后重试");
        EXPECT_EQ(home.count("exitFullscreen"), 1);
        EXPECT_FALSE(home.page->walletEntry()->opening());
    }
    {
        WalletHome home;
        home.wallet.startFailure = QStringLiteral("wallet database is locked");
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_EQ(home.dialogMessage(), "Web3 钱包暂不可用，请稍后重试");
    }
    {
        // A damaged wallet file: no "try later", since retrying cannot mend it.
        WalletHome home;
        home.wallet.startFailure = QLatin1String(DbError::kDamagedMarker) + QStringLiteral(": file is not a database");
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_TRUE(home.dialogMessage().startsWith("本机的钱包数据文件已损坏")) << home.dialogMessage().toStdString();
        EXPECT_TRUE(home.dialogMessage().contains("助记词"));
        EXPECT_FALSE(home.dialogMessage().contains("稍后"));
    }
    {
        // The keyring lost the wallet's keys: not the keychain's "unlock and
        // retry" nor "try later", but the way on, which opens the wallet anew.
        WalletHome home;
        home.wallet.startFailure = QLatin1String(SecureKeyManager::kKeysMissingMarker)
            + QStringLiteral(": the keychain holds no column key for the protected values");
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_TRUE(home.dialogMessage().startsWith("本机的钱包密钥已不可用")) << home.dialogMessage().toStdString();
        EXPECT_TRUE(home.dialogMessage().contains("助记词"));
        // Tall enough for every wrapped line of the message.
        const QLabel* message = home.find<QLabel>("web3Failed.message");
        ASSERT_TRUE(message);
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        home.wallet.startFailure.reset();
        home.click("web3Failed.import");
        home.pass(1300);
        EXPECT_EQ(home.wallet.starts, 2);
        EXPECT_EQ(home.root->depth(), 2) << "the wallet opens on its create and import page";
    }
    {
        // A damaged or emptied wallet file kept aside: where it went, in a text that can wrap.
        WalletHome home;
        const QString kept
            = QStringLiteral("/home/someone/.local/tolvana/Documents/wallet-db.sqlite.damaged-20260101-000000");
        home.wallet.startFailure = QLatin1String(WalletDatabase::kKeptAsideMarker) + QStringLiteral(" at \"") + kept
            + QStringLiteral("\": emptied (0 bytes)");
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_TRUE(home.dialogMessage().remove(QChar(0x200B)).contains(kept)) << home.dialogMessage().toStdString();
        EXPECT_TRUE(home.find<QWidget>("web3Failed.import"));
    }
    {
        // The wallet's file deleted while its key is kept: said, with the way on.
        WalletHome home;
        home.wallet.startFailure = QLatin1String(WalletDatabase::kGoneMarker)
            + QStringLiteral(": /home/someone/.local/tolvana/Documents/wallet-db.sqlite");
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_TRUE(home.dialogMessage().startsWith("本机的钱包数据文件已不存在"))
            << home.dialogMessage().toStdString();
        EXPECT_TRUE(home.find<QWidget>("web3Failed.import"));
    }
    {
        // No way on where there is nothing to import into.
        WalletHome home;
        home.wallet.startFailure = QStringLiteral("wallet database is locked");
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_FALSE(home.find<QWidget>("web3Failed.import"));
    }
    {
        // No keyring on this desktop: the key store's own refusal, which
        // waiting never mends.
        testsupport::FakeKeychain none;
        none.failure = testsupport::FakeKeychain::Failure::Unavailable;
        WalletHome home;
        try {
            SecureKeyManager(&none).initializeNow();
        } catch (const std::exception& e) {
            home.wallet.startFailure = QString::fromUtf8(e.what());
        }
        ASSERT_TRUE(home.wallet.startFailure);
        home.click("financeHeader.web3Tab");
        home.pass(1300);
        EXPECT_EQ(home.dialogMessage(), "系统密钥环不可用或已锁定，无法安全保存钱包密钥。请解锁或启动密钥环后重试");
    }
}
