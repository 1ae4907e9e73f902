// The transfer, receive, wallet and network pages through the opened wallet,
// against the real database and the local EVM node: a transfer typed on the
// page moves the balance on the node; the receive QR code reads back as the
// address; a network is added only once its node answered with a network id
// the wallet does not have; a wallet is deleted only with its password, and
// the settings then give way to the intro. A transfer on a Solana network of
// the local Solana runtime arrives there and is listed among the records.
#include "AppScreensFixture.h"
#include "ChainTestAccount.h"
#include "SolanaNode.h"
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"
#include "media/QrCode.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"
#include "wallet/lists/TranListModel.h"
#include "wallet/pages/manage/ChainNodeListPage.h"
#include "wallet/pages/manage/ManageRowDelegate.h"
#include "wallet/pages/manage/TransferChecks.h"
#include "wallet/pages/manage/WalletReceivePage.h"
#include "wallet/screens/HomePageLogic.h"
#include "wallet/screens/TranInfoPage.h"
#include "wallet/screens/TransactionListPage.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/widgets/Input.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace wallettest;

namespace {

const QString kRecipient = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");
const char* const kPassword = "pw-123";

class ManagePagesTest : public AppScreensTest {
protected:
    void SetUp() override
    {
        AppScreensTest::SetUp();
        if (HasFatalFailure())
            return;
        beforeOpening();
        if (HasFatalFailure())
            return;
        app = open(finished);
        ASSERT_TRUE(app);
        ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
        useLanguage(QStringLiteral("zh_CN"));
        account = nodeWallet(app);
        deps = &brindle::readHandler(app->scope().get(), walletDependenciesProvider());
        for (const auto& c : deps->chainService->chains())
            if (c->chainName == QLatin1String("Anvil"))
                anvil = c;
        ASSERT_TRUE(anvil);
        from = HomePageLogic::addressOn(account, anvil->cId);
        ASSERT_TRUE(from);
    }
    // The chain table is still to be read: a fixture may write its own.
    virtual void beforeOpening() { }
    void useLanguage(const QString& key)
    {
        AppScreensTest::useLanguage(key);
        app->navigator()->retranslatePages();
    }
    void push(const QString& route, const RouteArguments& args)
    {
        in([&] { return app->pushNamed(route, args); });
    }
    // Types into the wallet's input or the plain field of that name, whichever the page has.
    void typeInto(const QString& name, const QString& text)
    {
        Input* input = nullptr;
        QLineEdit* field = nullptr;
        testsupport::runUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const QList<Input*> inputs = root->findChildren<Input*>(name);
                const QList<QLineEdit*> fields = root->findChildren<QLineEdit*>(name);
                input = inputs.size() == 1 ? inputs.first() : nullptr;
                field = fields.size() == 1 ? fields.first() : nullptr;
                return input || field;
            },
            kScreenWaitMs);
        if (input) {
            input->setText(text);
            return;
        }
        ASSERT_TRUE(field) << name.toStdString();
        field->setText(text);
    }
    // The next toast, as the user reads it.
    QString nextToast()
    {
        testsupport::runUntil([&] { return !toasts.isEmpty(); }, 15000);
        return toasts.isEmpty() ? QString() : toasts.takeFirst();
    }
    BigInt balanceOf(const QString& address)
    {
        return BigInt(node()
                .rpc(QStringLiteral("eth_getBalance"), QJsonArray { address, QStringLiteral("latest") })
                .toString()
                .toStdString());
    }
    // Taps a row of a management list, or the named part drawn in it.
    void tapRow(const QString& list, int row, const QString& part = {})
    {
        auto* view = live<QListView>(list);
        ASSERT_TRUE(view) << list.toStdString();
        const QModelIndex index = view->model()->index(row, 0);
        const QRect rect = view->visualRect(index);
        QPoint at = rect.center() + QPoint(0, rect.height() / 4);
        if (!part.isEmpty()) {
            auto* delegate = dynamic_cast<ManageRowDelegate*>(view->itemDelegate());
            ASSERT_TRUE(delegate);
            for (const auto& p : delegate->rowParts(rect, index))
                if (p.first == part)
                    at = p.second.center();
        }
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    using BigInt = boost::multiprecision::cpp_int;
    AccountBean account;
    WalletDependencies* deps = nullptr;
    std::shared_ptr<ChainBean> anvil;
    std::shared_ptr<AddressBean> from;
};

// The wallet with a Solana network on the local Solana runtime besides the EVM node.
class SolanaTransferTest : public ManagePagesTest {
public:
    static void SetUpTestSuite()
    {
        ManagePagesTest::SetUpTestSuite();
        solana_ = std::make_unique<solananode::SolanaNode>();
        if (!solana_->start())
            startError_ = solana_->error();
    }
    static void TearDownTestSuite()
    {
        solana_.reset();
        ManagePagesTest::TearDownTestSuite();
    }

protected:
    void beforeOpening() override
    {
        ASSERT_TRUE(startError_.isEmpty()) << "no local Solana node: " << startError_.toStdString();
        writeChainConfig(QJsonArray {
            chainEntry(QStringLiteral("Anvil"), 60, QString::number(evmnode::AnvilNode::kChainId), proxy().url(),
                QStringLiteral("ETH"), 18, QStringLiteral("m/44'/60'/0'/0/0")),
            chainEntry(QStringLiteral("Solana"), 501, QStringLiteral("101"), solana_->url(), QStringLiteral("SOL"), 9,
                QStringLiteral("m/44'/501'/0'/0'")),
        });
    }
    // The table's Solana network and the wallet's address on it.
    void findSolana()
    {
        for (const auto& c : deps->chainService->chains())
            if (c->chainId == 501)
                solana = c;
        ASSERT_TRUE(solana);
        onSolana = HomePageLogic::addressOn(account, solana->cId);
        ASSERT_TRUE(onSolana);
    }
    qint64 lamportsOf(const QString& address)
    {
        return qint64(solana_->rpc(QStringLiteral("getBalance"), QJsonArray { address })
                .toObject()
                .value(QStringLiteral("value"))
                .toDouble());
    }

    std::shared_ptr<ChainBean> solana;
    std::shared_ptr<AddressBean> onSolana;
    static inline std::unique_ptr<solananode::SolanaNode> solana_;
    static inline QString startError_;
};

} // namespace

TEST_F(ManagePagesTest, ATransferTypedOnThePageMovesTheBalanceOnTheNode)
{
    const BigInt held = balanceOf(from->address);
    AssetBean asset = nativeAsset(*anvil, *from);
    asset.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(held, 18));
    push(QStringLiteral("/transfer"), RouteArguments::list({ anvil, asset, from }));
    ASSERT_TRUE(live(QStringLiteral("WalletTransferPage")));
    // The fee arrives from the node and rebuilds the page.
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            auto* fee = live<QLabel>(QStringLiteral("transfer.fee"));
            return fee && !fee->text().startsWith(QLatin1String("0.00 "));
        },
        15000));
    EXPECT_TRUE(live<QLabel>(QStringLiteral("transfer.fee"))->text().endsWith(QLatin1String(" ETH")));

    // Refusals, each before any password: an empty form, then the balance with its fee.
    tap(QStringLiteral("transfer.confirm"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("请输入转账数量")));
    tap(QStringLiteral("transfer.all"));
    EXPECT_EQ(live<QLineEdit>(QStringLiteral("transfer.amount"))->text(),
        TransferChecks::availableText(AmountFormatter::of(held, 18)))
        << "the balance, cut to what the field takes";
    typeInto(QStringLiteral("transfer.recipient"), kRecipient);
    tap(QStringLiteral("transfer.confirm"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("可用余额不足"))) << "the whole balance leaves nothing for the fee";
    typeInto(QStringLiteral("transfer.recipient"), QStringLiteral("TLa2f6VPqDgRE67v1736s7bJ8Ray5wYjU7"));
    typeInto(QStringLiteral("transfer.amount"), QStringLiteral("1.5"));
    tap(QStringLiteral("transfer.confirm"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("转账地址输入错误")));
    EXPECT_TRUE(absent(QStringLiteral("transfer.password"))) << "no password asked for a refused transfer";
    // The recipient with one letter's case changed: its checksum no longer matches.
    typeInto(QStringLiteral("transfer.recipient"), QStringLiteral("0x70997970c51812dc3A010C7d01b50e0d17dc79C8"));
    tap(QStringLiteral("transfer.confirm"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("转账地址输入错误")));
    EXPECT_TRUE(absent(QStringLiteral("transfer.password"))) << "no password asked for a mistyped address";

    // A good one: the password (a wrong one first), the confirmation, the node.
    typeInto(QStringLiteral("transfer.recipient"), kRecipient);
    const BigInt before = balanceOf(kRecipient);
    tap(QStringLiteral("transfer.confirm"));
    ASSERT_TRUE(live(QStringLiteral("transfer.password")));
    testsupport::screenshot(app, QStringLiteral("wallet-transfer-password"));
    typeInto(QStringLiteral("transfer.password"), QStringLiteral("wrong-1"));
    tap(QStringLiteral("transfer.password.confirm"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("密码错误")));
    typeInto(QStringLiteral("transfer.password"), QString::fromLatin1(kPassword));
    tap(QStringLiteral("transfer.password.confirm"));
    ASSERT_TRUE(live(QStringLiteral("confirm.ok")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("confirm.amount"))->text(), QStringLiteral("1.5 ETH"));
    tap(QStringLiteral("confirm.ok"));
    ASSERT_TRUE(live(QStringLiteral("TranInfoPage"))) << "the detail takes the transfer page's place";
    EXPECT_TRUE(gone(QStringLiteral("WalletTransferPage")));
    node().rpc(QStringLiteral("anvil_mine"), QJsonArray { 1 });
    EXPECT_TRUE(
        testsupport::runUntil([&] { return balanceOf(kRecipient) - before == BigInt("1500000000000000000"); }, 15000))
        << "exactly 1.5 ETH arrived";
    leave(app, finished);
}

// The biometric switch stays on after the phone's biometrics are gone: a
// transfer and a backup ask for the password instead of ending without a word
// on every try, for good.
TEST_F(ManagePagesTest, WithoutABiometricOnThePhoneTheSwitchedOnChecksAskThePassword)
{
    ASSERT_TRUE(evmtest::await(in([] { return BiometricConfigService::enableBiometric(); })));
    const struct {
        const char* name;
        std::function<void()> open;
        const char* password;
    } flows[] = {
        { "transfer",
            [&] {
                AssetBean asset = nativeAsset(*anvil, *from);
                asset.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(balanceOf(from->address), 18));
                push(QStringLiteral("/transfer"), RouteArguments::list({ anvil, asset, from }));
                ASSERT_TRUE(live(QStringLiteral("WalletTransferPage")));
                typeInto(QStringLiteral("transfer.recipient"), kRecipient);
                typeInto(QStringLiteral("transfer.amount"), QStringLiteral("1.5"));
                tap(QStringLiteral("transfer.confirm"));
            },
            "transfer.password" },
        { "backup",
            [&] {
                push(QStringLiteral("/account_manager"), RouteArguments::list({ account, anvil }));
                ASSERT_TRUE(live(QStringLiteral("AccountManagerPage")));
                tap(QStringLiteral("accountManager.backup"));
            },
            "accountManager.backupPassword" },
    };
    for (const auto& f : flows) {
        SCOPED_TRACE(f.name);
        f.open();
        EXPECT_TRUE(live(QString::fromLatin1(f.password)));
    }
}

// The same for a change of password, whose sheet checks the current one.
TEST_F(ManagePagesTest, WithoutABiometricOnThePhoneAChangeOfPasswordOpensItsSheet)
{
    ASSERT_TRUE(evmtest::await(in([] { return BiometricConfigService::enableBiometric(); })));
    push(QStringLiteral("/account_manager"), RouteArguments::list({ account, anvil }));
    ASSERT_TRUE(live(QStringLiteral("AccountManagerPage")));
    tap(QStringLiteral("accountManager.password"));
    EXPECT_TRUE(live(QStringLiteral("accountManager.current")));
}

// A fee the node could not estimate is not shown as a fee of 0.00, and no
// transfer goes on to the password on a fee that was not read: 确认 asks for
// the fee again, says when it still cannot be read, and goes on once it is.
TEST_F(ManagePagesTest, AFeeTheNodeCouldNotEstimateIsToldAsNotRead)
{
    proxy().setResult(QStringLiteral("eth_gasPrice"), QStringLiteral("not a price"));
    AssetBean asset = nativeAsset(*anvil, *from);
    asset.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(balanceOf(from->address), 18));
    push(QStringLiteral("/transfer"), RouteArguments::list({ anvil, asset, from }));
    ASSERT_TRUE(live(QStringLiteral("WalletTransferPage")));
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            auto* fee = live<QLabel>(QStringLiteral("transfer.fee"));
            return fee && fee->text() == QStringLiteral("加载失败");
        },
        15000))
        << live<QLabel>(QStringLiteral("transfer.fee"))->text().toStdString();

    // The whole balance: with the fee taken as 0 it would pass, and the node would refuse it.
    typeInto(QStringLiteral("transfer.recipient"), kRecipient);
    tap(QStringLiteral("transfer.all"));
    const int asked = proxy().count(QStringLiteral("eth_gasPrice"));
    tap(QStringLiteral("transfer.confirm"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("预估矿工费")) + QStringLiteral(": 加载失败"));
    EXPECT_GT(proxy().count(QStringLiteral("eth_gasPrice")), asked) << "the fee is asked again";
    EXPECT_TRUE(absent(QStringLiteral("transfer.password"))) << "no password on a fee not read";

    // The node answers again: the same tap reads the fee, then decides on it.
    proxy().setResult(QStringLiteral("eth_gasPrice"), QJsonValue::Undefined);
    tap(QStringLiteral("transfer.confirm"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("可用余额不足"))) << "the whole balance leaves nothing for the fee";
    EXPECT_TRUE(live<QLabel>(QStringLiteral("transfer.fee"))->text().endsWith(QLatin1String(" ETH")));
    typeInto(QStringLiteral("transfer.amount"), QStringLiteral("0.01"));
    tap(QStringLiteral("transfer.confirm"));
    EXPECT_TRUE(testsupport::runUntil([&] { return live(QStringLiteral("transfer.password")) != nullptr; }, 15000))
        << toasts.join(" | ").toStdString();
}

// A wallet whose secret went with a lost keyring is refused a send before any
// password; once its words are imported again it sends at once, also while
// the home has not yet come back to it.
TEST_F(ManagePagesTest, AWalletWhoseSecretIsImportedAgainSendsWithItsPasswordAtOnce)
{
    app->rebuildHome();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return app->homeHandler() && app->homeHandler()->state().account; }, 15000));
    WalletHandler* handler = app->homeHandler();
    const qint64 id = account.accountId;
    evmtest::await(in([&] {
        return core().daoManager().database().run<void>([id](Connection& c) {
            c.execute(QStringLiteral("UPDATE accounts SET content = '' WHERE account_id = ?"), { id });
        });
    }));
    evmtest::await(in([&] { return deps->accountService->refreshAccount(); }));
    const AccountBean lost = deps->accountService->accountOf(id).value();
    ASSERT_TRUE(lost.secretLost());
    evmtest::await(in([&] { return handler->changeAccount(lost); }));
    const auto current = [&] { return in([] { return WalletHandler::currentAccount(); }); };
    ASSERT_TRUE(testsupport::runUntil([&] { return current() && current()->secretLost(); }, 15000));

    AssetBean asset = nativeAsset(*anvil, *from);
    asset.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(balanceOf(from->address), 18));
    const auto confirmSend = [&] {
        push(QStringLiteral("/transfer"), RouteArguments::list({ anvil, asset, from }));
        EXPECT_TRUE(testsupport::runUntil(
            [&] {
                auto* fee = live<QLabel>(QStringLiteral("transfer.fee"));
                return fee && fee->text().endsWith(QLatin1String(" ETH")) && !fee->text().startsWith("0.00 ");
            },
            15000));
        typeInto(QStringLiteral("transfer.amount"), QStringLiteral("0.01"));
        typeInto(QStringLiteral("transfer.recipient"), kRecipient);
        toasts.clear();
        tap(QStringLiteral("transfer.confirm"));
    };
    confirmSend();
    EXPECT_EQ(nextToast(),
        shown(
            QStringLiteral("该钱包的密钥已丢失，无法转账。请点首页的钱包名称，在钱包列表中重新导入它的助记词或私钥")));
    EXPECT_TRUE(absent(QStringLiteral("transfer.password"))) << "no password for a wallet that cannot sign";
    in([&] { app->navigator()->pop(); });
    ASSERT_TRUE(gone(QStringLiteral("WalletTransferPage")));

    // Its words again, as the import page brings them in; the home's own
    // return to the wallet (a choice, a write) has not happened yet.
    ASSERT_TRUE(evmtest::await(in([&] {
        return deps->addressService->setupFromMnemonic(
            QString::fromLatin1(evmnode::AnvilNode::kMnemonic), QString(), QString::fromLatin1(kPassword));
    })));
    evmtest::await(in([&] { return deps->accountService->refreshAccount(); }));
    ASSERT_FALSE(deps->accountService->accountOf(id)->secretLost());
    confirmSend();
    EXPECT_TRUE(testsupport::runUntil([&] { return live(QStringLiteral("transfer.password")) != nullptr; }, 15000))
        << toasts.join(" | ").toStdString();
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(" | ").toStdString();
}

// The transfer page's address check through the wallet core the page asks: a
// mixed-case EVM address is its EIP-55 checksum, and one whose case does not
// match is refused with the page's invalid-address text; one case throughout
// carries no checksum. EIP-55's own vectors and the well-known burn address.
TEST(TransferAddressCheck, RefusesAnEvmAddressWhoseCaseBreaksItsChecksum)
{
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        { "0x000000000000000000000000000000000000dEaD", true },
        { "0x000000000000000000000000000000000000DEAd", false },
        { "0x000000000000000000000000000000000000dead", true },
        { "0x000000000000000000000000000000000000DEAD", true },
        { "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", true },
        { "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeD", false },
        { "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359", true },
        { "0xFB6916095ca1df60bB79Ce92cE3Ea74c37c5d359", false },
        { "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB", true },
        { "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb", true },
        { "0xd1220a0cf47c7b9be7a2e6ba89f429762e7b9adB", false },
        { "0x70997970C51812dc3A010C7d01b50e0d17dc79C8", true },
        { "0x70997970c51812dc3A010C7d01b50e0d17dc79C8", false },
        { "0x52908400098527886E0F7030069857D2E4169EE7", true },
        { "0xde709f2102306220921060314715629080e2fb77", true },
    };
    for (const auto& c : cases) {
        TransferChecks::Input in;
        in.amountText = QStringLiteral("0.1");
        in.recipient = QString::fromLatin1(c.address);
        in.sendingCoinType = 60;
        in.selectedCoinType = 60;
        in.balance = TransferChecks::BigInt("1000000000000000000");
        in.fee = TransferChecks::BigInt("21000000000000");
        in.isValid
            = [](const QString& address, int coinType) { return WalletCoreLink::isValidAddress(address, coinType); };
        EXPECT_EQ(TransferChecks::check(in).failure, c.valid ? QString() : QStringLiteral("转账地址输入错误"))
            << c.address;
    }
}

// The transfer page shows the recipient its opener gave as the fourth item
// (the home's scan, with or without the coin of all chains after it), and
// none for the send action's coin there or the coin page's three items.
TEST_F(ManagePagesTest, TheTransferPageShowsTheRecipientItWasOpenedWith)
{
    const AssetBean asset = nativeAsset(*anvil, *from);
    auto coin = std::make_shared<MutilChainAssetBean>();
    coin->assets = { asset };
    coin->cId = anvil->cId;
    coin->symbol = asset.symbol;
    coin->name = asset.name;
    const struct {
        const char* opener;
        RouteArguments arguments;
        QString recipient;
    } cases[] = {
        { "a scanned address", RouteArguments::list({ anvil, asset, from, kRecipient }), kRecipient },
        { "a scanned address and its coin", RouteArguments::list({ anvil, asset, from, kRecipient, coin }),
            kRecipient },
        { "the send action", RouteArguments::list({ anvil, asset, from, coin }), QString() },
        { "the coin page", RouteArguments::list({ anvil, asset, from }), QString() },
    };
    for (const auto& c : cases) {
        push(QStringLiteral("/transfer"), c.arguments);
        auto* recipient = live<QLineEdit>(QStringLiteral("transfer.recipient"));
        ASSERT_TRUE(recipient) << c.opener;
        EXPECT_EQ(recipient->text(), c.recipient) << c.opener;
        in([&] { return app->navigator()->pop(); });
        ASSERT_TRUE(gone(QStringLiteral("WalletTransferPage"))) << c.opener;
    }
    leave(app, finished);
}

// Receiving a coin: one held on one chain is taken with its tap; one held on
// two chains asks which, and is received on the chain tapped there.
TEST_F(ManagePagesTest, ACoinOnTwoChainsIsReceivedOnTheChainTheUserTaps)
{
    std::shared_ptr<ChainBean> other;
    std::shared_ptr<AddressBean> otherAddress;
    for (const auto& a : *account.addresses) {
        const std::shared_ptr<ChainBean> c = in([&] { return deps->chainService->chainOf(a->cId); });
        if (!other && c && c->cId != anvil->cId)
            other = c, otherAddress = a;
    }
    ASSERT_TRUE(other);
    const auto coinOf = [](const QList<AssetBean>& lines) {
        auto coin = std::make_shared<MutilChainAssetBean>();
        coin->assets = lines;
        coin->cId = lines.first().cId;
        coin->symbol = lines.first().symbol;
        coin->name = lines.first().name;
        return coin;
    };
    AssetBean onAnvil = nativeAsset(*anvil, *from);
    AssetBean onOther = nativeAsset(*other, *otherAddress);
    onOther.symbol = onAnvil.symbol;
    onOther.name = onAnvil.name;
    // As the home gives them: a coin on one chain with the wallet's address there.
    const QList<std::shared_ptr<MutilChainAssetBean>> coins { coinOf({ onAnvil }), coinOf({ onAnvil, onOther }) };
    coins.first()->address = from->address;
    const struct {
        const char* coin;
        int row;
        // The network row tapped, or none when the coin's tap takes it.
        std::optional<int> network;
        std::shared_ptr<ChainBean> chain;
        QString address;
    } cases[] = {
        { "on one chain", 0, std::nullopt, anvil, from->address },
        { "on two chains", 1, 1, other, otherAddress->address },
    };
    for (const auto& c : cases) {
        std::optional<QVariant> picked;
        [](MainApp* app, RouteArguments args, std::optional<QVariant>* out) -> QCoro::Task<void> {
            *out = co_await app->pushNamedAndWait(QStringLiteral("/receive_select_coin_chain"), std::move(args));
        }(app, RouteArguments::list({ coins, account }), &picked);
        ASSERT_TRUE(live(QStringLiteral("WalletReceiveSelectionPage"))) << c.coin;
        testsupport::drainEvents();
        tapRow(QStringLiteral("selectCoin.list"), c.row);
        testsupport::drainEvents();
        if (c.network) {
            EXPECT_FALSE(picked) << c.coin << ": taken before its network was chosen";
            auto* networks = live<QListView>(QStringLiteral("receiveNetworks.list"));
            ASSERT_TRUE(networks) << c.coin;
            EXPECT_EQ(networks->model()->rowCount(), 2) << c.coin;
            tapRow(QStringLiteral("receiveNetworks.list"), *c.network);
        }
        ASSERT_TRUE(testsupport::runUntil([&] { return picked.has_value(); }, kScreenWaitMs)) << c.coin;
        const auto entry = picked->value<std::shared_ptr<MutilChainAssetBean>>();
        ASSERT_TRUE(entry) << c.coin;
        EXPECT_EQ(entry->cId, c.chain->cId) << c.coin;
        EXPECT_EQ(entry->address, c.address) << c.coin;
        ASSERT_TRUE(gone(QStringLiteral("WalletReceiveSelectionPage"))) << c.coin;
    }
    leave(app, finished);
}

// A wallet row whose secret went with a lost keyring says so under its name:
// a sentence longer than the row's width (Japanese here) wraps onto a second
// line, centred with the rest, and the address keeps its own line below it,
// rather than the sentence losing its middle.
TEST_F(ManagePagesTest, AWalletRowsLongSentenceWrapsAndItsAddressKeepsItsLine)
{
    QStandardItemModel model;
    const auto row = [&](const QString& line) {
        auto* item = new QStandardItem(QStringLiteral("財布 2  ✎"));
        item->setData(line, ManageRowDelegate::LineRole);
        item->setData(QStringLiteral("EVM: 0x9858EfFD...34EcaEda94"), ManageRowDelegate::SecondLineRole);
        item->setData(QStringLiteral("コピー"), ManageRowDelegate::ActionRole);
        item->setData(true, ManageRowDelegate::CardRole);
        model.appendRow(item);
        return model.index(model.rowCount() - 1, 0);
    };
    const QModelIndex shortLine = row(QStringLiteral("$ 0.00"));
    const QModelIndex longLine = row(
        QStringLiteral("鍵が失われました。このウォレットのリカバリーフレーズまたは秘密鍵を再度インポートしてください"));
    ManageRowDelegate delegate(110, {});
    const QRect rect(0, 0, 390, 110);
    const QRect shortTitle = delegate.titleRect(rect, shortLine);
    const QRect longTitle = delegate.titleRect(rect, longLine);
    EXPECT_LE(longTitle.top(), shortTitle.top() - 6) << "the wrapped lines are centred with the title";

    // Drawn: ink on the sentence's second line and on the address's line below it.
    QImage image(rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    in([&] {
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = rect;
        delegate.paint(&painter, option, longLine);
        return 0;
    });
    const auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = longTitle.left(); x < longTitle.left() + 150; ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    return true;
        return false;
    };
    const int below = longTitle.bottom() + 1;
    EXPECT_TRUE(inked(below, below + 18)) << "the sentence's first line";
    EXPECT_TRUE(inked(below + 18, below + 36)) << "the sentence's second line";
    EXPECT_TRUE(inked(below + 36, below + 54)) << "the rest of the sentence and the address, below it";
    image.save(testpaths::inBuild(QStringLiteral("screenshots/wallet-row-lost-keys.png")));
}

TEST_F(ManagePagesTest, TheReceiveCodeReadsBackAsTheAddress)
{
    push(QStringLiteral("/receive"), RouteArguments::of(from));
    auto* page = live<WalletReceivePage>(QStringLiteral("WalletReceivePage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(live<QLabel>(QStringLiteral("receive.title"))->text(),
        QStringLiteral("Anvil ") + shown(QStringLiteral("收款")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("receive.address"))->text(), from->address);
    // What the user sees on the screen decodes to the address alone.
    testsupport::drainEvents(5);
    const QImage seen = live<QLabel>(QStringLiteral("receive.qr"))->grab().toImage();
    const QList<media::DecodedCode> codes = media::decodeQrCodes(seen);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, from->address);
    testsupport::screenshot(app, QStringLiteral("wallet-receive"));
    // The open page follows a new wallet language.
    useLanguage(QStringLiteral("en_US"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            auto* title = live<QLabel>(QStringLiteral("receive.title"));
            return title && title->text() == QStringLiteral("Anvil ") + shown(QStringLiteral("收款"));
        },
        4000));
    EXPECT_NE(shown(QStringLiteral("收款")), QStringLiteral("收款"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("receive.note"))->text(),
        shown(QStringLiteral("仅支持接受")).trimmed() + QStringLiteral(" (Anvil) ") + shown(QStringLiteral("网络资产")))
        << "one blank on each side of the network";
    testsupport::screenshot(app, QStringLiteral("wallet-receive-en"));
    leave(app, finished);
}

TEST_F(ManagePagesTest, ACustomNetworkIsAddedOnlyAsItsNodeAnswers)
{
    evmnode::AnvilNode other;
    ASSERT_TRUE(other.start()) << other.error().toStdString();
    other.rpc(QStringLiteral("anvil_setChainId"), QJsonArray { 4242 });
    push(QStringLiteral("/chain_manager"), RouteArguments());
    ASSERT_TRUE(live(QStringLiteral("ChainManagerPage")));
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            auto* list = live<QListView>(QStringLiteral("chainManager.defaults"));
            return list && list->model()->rowCount() == 4;
        },
        4000));
    testsupport::screenshot(app, QStringLiteral("wallet-networks"));
    useLanguage(QStringLiteral("en_US"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            auto* tab = live<QWidget>(QStringLiteral("tabBar.tab0"));
            return tab && tab->findChild<QLabel*>()
                && tab->findChild<QLabel*>()->text() == shown(QStringLiteral("默认网络"));
        },
        4000))
        << "the network list follows a new language";
    testsupport::screenshot(app, QStringLiteral("wallet-networks-en"));
    useLanguage(QStringLiteral("zh_CN"));
    tap(QStringLiteral("tabBar.tab1"));
    tap(QStringLiteral("chainManager.add"));
    ASSERT_TRUE(live(QStringLiteral("AddChainPage")));

    struct Case {
        const char* why;
        QString name, url, chainId, explorer;
        QString toast;
    };
    const Case refused[] = {
        { "no name", QString(), other.url(), QString(), QString(), QStringLiteral("请输入网络名称") },
        { "a name the wallet has", QStringLiteral("Anvil"), other.url(), QString(), QString(),
            QStringLiteral("网络名称已添加") },
        { "not a web address", QStringLiteral("Mine"), QStringLiteral("ftp://127.0.0.1:1"), QString(), QString(),
            QStringLiteral("RPC URL格式有误") },
        { "no node there", QStringLiteral("Mine"), QStringLiteral("http://127.0.0.1:9"), QString(), QString(),
            QStringLiteral("RPC网络不支持 当前只支持添加Ethereum协议网络") },
        { "a chain id the node does not have", QStringLiteral("Mine"), other.url(), QStringLiteral("56"), QString(),
            QStringLiteral("链ID不正确") },
        { "a node of a network the wallet has cannot take it over", QStringLiteral("Mine"), node().url(), QString(),
            QString(), QStringLiteral("链ID已添加") },
        { "an explorer without a scheme", QStringLiteral("Mine"), other.url(), QString(), QStringLiteral("scan.test"),
            QStringLiteral("区块链浏览器URL格式有误") },
    };
    for (const Case& c : refused) {
        typeInto(QStringLiteral("addChain.name"), c.name);
        typeInto(QStringLiteral("addChain.rpcUrl"), c.url);
        typeInto(QStringLiteral("addChain.chainId"), c.chainId);
        typeInto(QStringLiteral("addChain.explorer"), c.explorer);
        tap(QStringLiteral("addChain.save"));
        EXPECT_EQ(nextToast(), shown(c.toast)) << c.why;
        EXPECT_TRUE(gone(QStringLiteral("wallet.loadingDialog"))) << c.why;
    }
    const qint64 rowsBefore = evmtest::await(in([&] { return core().daoManager().chainDao().getChainList(); })).size();
    EXPECT_EQ(rowsBefore, 4) << "nothing stored by a refused save";

    typeInto(QStringLiteral("addChain.name"), QStringLiteral("Mine"));
    typeInto(QStringLiteral("addChain.rpcUrl"), other.url());
    typeInto(QStringLiteral("addChain.chainId"), QStringLiteral("4242"));
    typeInto(QStringLiteral("addChain.symbol"), QString());
    typeInto(QStringLiteral("addChain.explorer"), QString());
    testsupport::screenshot(app, QStringLiteral("wallet-add-network"));
    tap(QStringLiteral("addChain.save"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("添加RPC网络成功")));
    ASSERT_TRUE(gone(QStringLiteral("AddChainPage")));
    std::shared_ptr<ChainBean> mine;
    for (const auto& c : deps->chainService->chains())
        if (c->chainName == QLatin1String("Mine"))
            mine = c;
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->networkId, 4242);
    EXPECT_EQ(mine->customerType, 2);
    EXPECT_EQ(mine->symbol, QStringLiteral("ETH"));
    EXPECT_TRUE(deps->rpcService->getService(mine->cId)) << "the facade reaches the new node";
    const QList<AccountAddressData> addresses
        = evmtest::await(in([&] { return core().daoManager().accountAddressDao().getAAByChainId(mine->cId); }));
    ASSERT_EQ(addresses.size(), 1) << "the wallet has its address on the new network";
    EXPECT_EQ(addresses.first().address(), from->address);

    // Listed among the user's networks; its node page measures it and removes it.
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            auto* list = live<QListView>(QStringLiteral("chainManager.custom"));
            return list && list->model()->rowCount() == 1;
        },
        4000));
    testsupport::screenshot(app, QStringLiteral("wallet-networks-custom"));
    tapRow(QStringLiteral("chainManager.custom"), 0);
    ASSERT_TRUE(live(QStringLiteral("ChainNodeListPage")));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return live<QLabel>(QStringLiteral("chainNode.latency"))->text().endsWith(QLatin1String(" ms")); },
        8000));
    testsupport::screenshot(app, QStringLiteral("wallet-network-node"));
    tap(QStringLiteral("chainNode.delete"));
    tap(QStringLiteral("alert.confirm"));
    ASSERT_TRUE(gone(QStringLiteral("ChainManagerPage"))) << "the node page and the list close";
    EXPECT_FALSE(deps->chainService->chainOf(mine->cId));
    leave(app, finished);
}

TEST_F(ManagePagesTest, AWalletIsDeletedOnlyWithItsPasswordAndTheIntroFollows)
{
    // The wallet made after the intro showed: the home comes as the create flow brings it.
    app->rebuildHome();
    WalletHandler* home = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (home = app->homeHandler()) != nullptr; }, 4000));
    ASSERT_TRUE(testsupport::runUntil([&] { return home->state().account.has_value(); }, 8000));
    push(QStringLiteral("/setting"), RouteArguments::of(home));
    ASSERT_TRUE(live(QStringLiteral("SettingPage")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("setting.walletName"))->text(),
        shown(QStringLiteral("@的钱包"), QStringLiteral("node")));
    testsupport::screenshot(app, QStringLiteral("wallet-settings"));

    // Preferences: the unit stored ("USD" when none) and the wallet language, picked from its sheet.
    tap(QStringLiteral("setting.item2"));
    ASSERT_TRUE(live(QStringLiteral("PreferenceScreen")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("preference.unit.value"))->text(), QStringLiteral("USD"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("preference.language.value"))->text(), QStringLiteral("简体中文"));
    tap(QStringLiteral("preference.language"));
    tap(QStringLiteral("language_en"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return live<QLabel>(QStringLiteral("preference.language.value"))->text() == QLatin1String("English"); },
        4000));
    testsupport::screenshot(app, QStringLiteral("wallet-preferences-en"));
    tap(QStringLiteral("preference.language"));
    tap(QStringLiteral("language_zh"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return live<QLabel>(QStringLiteral("preference.language.value"))->text() == QStringLiteral("简体中文"); },
        4000));
    app->navigator()->pop();
    ASSERT_TRUE(gone(QStringLiteral("PreferenceScreen")));

    tap(QStringLiteral("setting.wallet"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            auto* list = live<QListView>(QStringLiteral("walletManager.list"));
            return list && list->model()->rowCount() == 1;
        },
        4000));
    testsupport::screenshot(app, QStringLiteral("wallet-list"));
    {
        // The chosen wallet's row ends with the kit's selection dot: the accent ring round a white dot.
        // Which wallet is chosen reaches the list a moment after its rows.
        QListView* view = nullptr;
        QRect mark;
        ASSERT_TRUE(testsupport::runUntil(
            [&] {
                view = live<QListView>(QStringLiteral("walletManager.list"));
                auto* delegate = view ? dynamic_cast<ManageRowDelegate*>(view->itemDelegate()) : nullptr;
                if (!delegate || view->model()->rowCount() != 1)
                    return false;
                const QModelIndex index = view->model()->index(0, 0);
                for (const auto& p : delegate->rowParts(view->visualRect(index), index))
                    if (p.first == QLatin1String("mark"))
                        mark = p.second;
                return !mark.isNull();
            },
            4000))
            << "no wallet of the list is marked as the chosen one";
        ASSERT_EQ(mark.size(), QSize(16, 16));
        const QImage shown = view->viewport()->grab().toImage();
        EXPECT_EQ(shown.pixelColor(mark.left() + 2, mark.top() + 8).rgb(), QColor(0xFF0978FE).rgb());
        EXPECT_EQ(shown.pixelColor(mark.left() + 8, mark.top() + 8).rgb(), QColor(Qt::white).rgb());
    }
    tapRow(QStringLiteral("walletManager.list"), 0, QStringLiteral("title"));
    ASSERT_TRUE(live(QStringLiteral("AccountManagerPage")));
    testsupport::screenshot(app, QStringLiteral("wallet-account"));

    // Confirmed, then the password: a wrong one deletes nothing.
    tap(QStringLiteral("accountManager.delete"));
    tap(QStringLiteral("normalDialog.button"));
    typeInto(QStringLiteral("accountManager.deletePassword"), QStringLiteral("wrong-1"));
    tap(QStringLiteral("accountManager.deletePassword.confirm"));
    EXPECT_FALSE(nextToast().isEmpty());
    EXPECT_EQ(evmtest::await(in([&] { return core().daoManager().accountDao().getAccountList(); })).size(), 1);
    typeInto(QStringLiteral("accountManager.deletePassword"), QString::fromLatin1(kPassword));
    tap(QStringLiteral("accountManager.deletePassword.confirm"));
    ASSERT_TRUE(gone(QStringLiteral("AccountManagerPage")));
    EXPECT_TRUE(evmtest::await(in([&] { return core().daoManager().accountDao().getAccountList(); })).isEmpty());
    EXPECT_TRUE(evmtest::await(in([&] {
        return core().daoManager().accountAddressDao().getAAByChainId(anvil->cId);
    })).isEmpty());
    // The empty list closes, the settings close, and the intro takes the home's place.
    ASSERT_TRUE(gone(QStringLiteral("WalletManagerPage")));
    ASSERT_TRUE(gone(QStringLiteral("SettingPage")));
    ASSERT_TRUE(live(QStringLiteral("intro.create")));
    leave(app, finished);
}

TEST_F(SolanaTransferTest, ASolanaTransferTypedOnThePageArrivesAndIsListed)
{
    constexpr qint64 kSol = 1'000'000'000;
    findSolana();
    if (HasFatalFailure())
        return;
    const std::shared_ptr<AddressBean> payer = onSolana;
    solana_->airdrop(payer->address, 2 * kSol);
    // A busy network's recent fees, as a live node reports them.
    solana_->setPriorityFees({ 0, 1000 });
    app->rebuildHome();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return app->homeHandler() && app->homeHandler()->state().account.has_value(); }, 8000));

    AssetBean asset = nativeAsset(*solana, *payer);
    asset.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(2 * kSol, 9));
    push(QStringLiteral("/transfer"), RouteArguments::list({ solana, asset, payer }));
    ASSERT_TRUE(live(QStringLiteral("WalletTransferPage")));
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            auto* fee = live<QLabel>(QStringLiteral("transfer.fee"));
            return fee && fee->text().section(QLatin1Char(' '), 0, 0).toDouble() > 0;
        },
        15000))
        << "the runtime's fee";
    EXPECT_TRUE(live<QLabel>(QStringLiteral("transfer.fee"))->text().endsWith(QLatin1String(" SOL")));
    useLanguage(QStringLiteral("en_US"));
    testsupport::drainEvents(5);
    testsupport::screenshot(app, QStringLiteral("wallet-transfer-en"));
    useLanguage(QStringLiteral("zh_CN"));

    // An EVM address is no Solana recipient; a Solana one is.
    typeInto(QStringLiteral("transfer.amount"), QStringLiteral("0.25"));
    typeInto(QStringLiteral("transfer.recipient"), kRecipient);
    tap(QStringLiteral("transfer.confirm"));
    EXPECT_EQ(nextToast(), shown(QStringLiteral("转账地址输入错误")));
    const QString recipient = chaintest::newAccount(501).address;
    typeInto(QStringLiteral("transfer.recipient"), recipient);
    testsupport::screenshot(app, QStringLiteral("wallet-transfer-sol"));
    tap(QStringLiteral("transfer.confirm"));
    typeInto(QStringLiteral("transfer.password"), QString::fromLatin1(kPassword));
    tap(QStringLiteral("transfer.password.confirm"));
    ASSERT_TRUE(live(QStringLiteral("confirm.ok")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("confirm.amount"))->text(), QStringLiteral("0.25 SOL"));
    tap(QStringLiteral("confirm.ok"));
    ASSERT_TRUE(live(QStringLiteral("TranInfoPage")));
    EXPECT_TRUE(testsupport::runUntil([&] { return lamportsOf(recipient) == kSol / 4; }, 15000))
        << "exactly 0.25 SOL arrived";

    // The records list it, to the recipient, in SOL.
    tap(QStringLiteral("appBar.back"));
    ASSERT_TRUE(gone(QStringLiteral("TranInfoPage")));
    tap(QStringLiteral("walletHome.records"));
    TransactionListPage* records = nullptr;
    const auto listed = [&] {
        records = live<TransactionListPage>(QStringLiteral("transactionList"));
        if (!records || !records->model())
            return false;
        TranListModel* model = records->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row), TranListModel::PartyRole).toString() == recipient
                && model->data(model->index(row), TranListModel::SymbolRole).toString() == QLatin1String("SOL"))
                return true;
        return false;
    };
    EXPECT_TRUE(testsupport::runUntil(listed, 15000)) << "the transfer is among the records";
    testsupport::screenshot(app, QStringLiteral("wallet-records-sol"));
    leave(app, finished);
}

// A chain that answered for its coin but not for its tokens: the token's row
// keeps the amount last read and says that it was not read; the next
// refresh reads it again.
TEST_F(SolanaTransferTest, TokensTheNodeDidNotGiveAreSaidNotReadOnTheHome)
{
    findSolana();
    if (HasFatalFailure())
        return;
    const std::shared_ptr<AddressBean> holder = onSolana;
    solana_->airdrop(holder->address, 1'000'000'000);
    const QString mint = chaintest::newAccount(501).address;
    solana_->createMint(mint, 6, holder->address, QStringLiteral("Test Coin"), QStringLiteral("TCN"));
    solana_->mintTo(mint, holder->address, 5'000'000);
    evmtest::await(in([&] {
        return deps->chainService->addToken(solana->cId, mint, QStringLiteral("6"), 1, QStringLiteral("TCN"),
            holder->aaId, QStringLiteral("TCN"), false);
    }));
    app->rebuildHome();
    ASSERT_TRUE(testsupport::runUntil([&] { return app->homeHandler() && app->homeHandler()->state().account; }, 8000));
    WalletHandler* handler = app->homeHandler();
    auto* home = live<HomePage>(QStringLiteral("walletHome"));
    ASSERT_TRUE(home);
    const auto rowOf = [&](const QString& symbol) { return homeRow(home, symbol); };
    const auto refresh = [&] {
        evmtest::await(in([&] { return handler->fetchOwnBalance(); }));
        return testsupport::runUntil([&] { return !handler->state().loading; });
    };
    ASSERT_TRUE(refresh());
    const QStringList read = rowOf(QStringLiteral("TCN"));
    ASSERT_EQ(read.value(2).toDouble(), 5) << read.join(" | ").toStdString();

    solana_->fail(QStringLiteral("getTokenAccountsByOwner"), 500, QStringLiteral("token index down"), 1);
    ASSERT_TRUE(refresh());
    const QStringList failed = rowOf(QStringLiteral("TCN"));
    EXPECT_EQ(failed.value(3), QStringLiteral("加载失败")) << failed.join(" | ").toStdString();
    EXPECT_EQ(failed.value(2), read.value(2)) << "the last amount read stays";
    EXPECT_TRUE(rowOf(QStringLiteral("SOL")).value(3).startsWith(QStringLiteral("≈ ")))
        << rowOf(QStringLiteral("SOL")).join(" | ").toStdString();
    // The home is drawn again on the next turns, as its state changes.
    EXPECT_TRUE(testsupport::runUntil([&] { return live(QStringLiteral("walletHome.balancesUnread"))->isVisible(); }));

    ASSERT_TRUE(refresh());
    EXPECT_TRUE(rowOf(QStringLiteral("TCN")).value(3).startsWith(QStringLiteral("≈ ")))
        << rowOf(QStringLiteral("TCN")).join(" | ").toStdString();
}
