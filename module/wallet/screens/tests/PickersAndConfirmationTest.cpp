// The network pickers over the real chain table, the QR sheet, and the
// transfer confirmation sending to the local EVM node: what each shows, what
// it closes with, and that cancelling sends nothing.
#include "HandlerFixture.h"
#include "PhoneRoot.h"
#include "kit/CustomPop.h"
#include "media/QrCode.h"
#include "os/Config.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/Toast.h"
#include "wallet/context/transfer/WalletTransferHandler.h"
#include "wallet/lists/SelectCoinDelegate.h"
#include "wallet/screens/SelectChain.h"
#include "wallet/screens/SelectCoinWidget.h"
#include "wallet/screens/SelectTypeChain.h"
#include "wallet/utils/AppLanguage.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/widgets/BottomQRWidget.h"
#include "wallet/widgets/WalletTransferConfirmation.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace handlertest;

namespace {

const QString kRecipient = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");

class PickersTest : public HandlerTest, public screenstest::PhoneRoot {
protected:
    void SetUp() override
    {
        HandlerTest::SetUp();
        if (HasFatalFailure())
            return;
        PhoneRoot::setUp([&](const auto& f) { in(f); }, QStringLiteral("transfer"));
    }
    void TearDown() override
    {
        in([] { WalletLocale::languageNotifier().setValue(LanguageUtil::getLanguageLocale(AppLanguage::zh)); });
        HandlerTest::TearDown();
    }

    void english()
    {
        in([] {
            WalletLocale::setCurrentLanguage(AppLanguage::en);
            WalletLocale::languageNotifier().setValue(LanguageUtil::getLanguageLocale(AppLanguage::en));
        });
    }
    // A handler for the node's native coin from its first funded address.
    struct NodeTransfer {
        std::shared_ptr<ChainBean> chain;
        AssetBean asset;
        std::shared_ptr<WalletTransferHandler> handler;
    };
    NodeTransfer nodeTransfer()
    {
        const AccountBean account = nodeWallet();
        NodeTransfer t;
        t.chain = chainNamed(QStringLiteral("Anvil"));
        EXPECT_TRUE(t.chain);
        const auto from = t.chain ? addressOn(account, t.chain->cId) : nullptr;
        EXPECT_TRUE(from);
        if (!from)
            return t;
        t.asset = wallettest::nativeAsset(*t.chain, *from);
        t.handler = in([&] {
            return std::make_shared<WalletTransferHandler>(WalletTransferHandler::makeStore(t.asset), t.chain, from,
                *accounts, core().rpcService(), core().daoManager(), recorder());
        });
        await(in([&] { return t.handler->refreshGas(); }));
        return t;
    }
    // Pushes a picker and gives what it closed with (none while open).
    std::shared_ptr<std::optional<QVariant>> pushPicker(QWidget* page)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        root->push(page, [result](const QVariant& v) { *result = v; });
        return result;
    }
};

} // namespace

TEST_F(PickersTest, NetworkPickerShowsUnknownIdsAsAllAndClosesWithTheTappedId)
{
    const QList<std::shared_ptr<ChainBean>> table = chains().chains();
    ASSERT_GE(table.size(), 2);
    const QList<qint64> ids { -1, table[0]->cId, table[1]->cId };
    const auto lookup = [this](qint64 cId) { return chains().chainOf(cId); };
    for (const std::optional<qint64> marked :
        { std::optional<qint64>(), std::optional<qint64>(table[1]->cId), std::optional<qint64>(-1) }) {
        auto* picker = in([&] { return new SelectChain(ids, marked, lookup); });
        const auto result = pushPicker(picker);
        EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("selectChain.row0.label"))->text(), QStringLiteral("全部"));
        EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("selectChain.row2.label"))->text(), table[1]->chainName);
        int highlighted = 0;
        for (int i = 0; i < ids.size(); ++i)
            highlighted
                += picker->findChild<QWidget*>(QStringLiteral("selectChain.row%1").arg(i))->property("marked").toBool()
                ? 1
                : 0;
        EXPECT_EQ(highlighted, marked ? 1 : 0);
        if (marked) {
            const QString row = *marked == -1 ? QStringLiteral("selectChain.row0") : QStringLiteral("selectChain.row2");
            EXPECT_TRUE(picker->findChild<QWidget*>(row)->property("marked").toBool()) << "marked " << *marked;
        }
        QTest::mouseClick(picker->findChild<QWidget*>(QStringLiteral("selectChain.row1")), Qt::LeftButton);
        ASSERT_TRUE(result->has_value());
        EXPECT_EQ(**result, QVariant(table[0]->cId));
    }
}

TEST_F(PickersTest, TypePickerPutsTheEvmGroupFirstThenChainsByCoinType)
{
    const QList<TypeChain> choices = SelectTypeChain::getTypeChain(chains().chains());
    ASSERT_GE(choices.size(), 2);
    EXPECT_EQ(choices[0].name, QStringLiteral("EVM"));
    for (const auto& chain : choices[0].chains)
        EXPECT_EQ(chain->chainId, ChainBean::kEvm);
    for (int i = 2; i < choices.size(); ++i)
        EXPECT_LE(choices[i - 1].chains.first()->chainId, choices[i].chains.first()->chainId);
    // Two networks claiming network id 1: the first gives the group's icon.
    auto mainnet = std::make_shared<ChainBean>(*choices[0].chains.first());
    mainnet->networkId = 1;
    mainnet->chainIcon = QStringLiteral("first.png");
    auto claimant = std::make_shared<ChainBean>(*mainnet);
    claimant->chainIcon = QStringLiteral("second.png");
    EXPECT_EQ(TypeChain::groupsOf({ mainnet, claimant }).first().icon, QStringLiteral("first.png"));

    english();
    auto* picker = in([&] { return new SelectTypeChain(choices, choices[1]); });
    const auto result = pushPicker(picker);
    EXPECT_EQ(
        picker->findChild<QLabel*>(QStringLiteral("appBar.title"))->text().trimmed(), QStringLiteral("Select network"));
    EXPECT_EQ(
        bool(picker->findChild<QWidget*>(QStringLiteral("selectTypeChain.row0.strip"))), choices[0].chains.size() > 1);
    EXPECT_FALSE(picker->findChild<QWidget*>(QStringLiteral("selectTypeChain.row1.strip")));
    EXPECT_TRUE(picker->findChild<QWidget*>(QStringLiteral("selectTypeChain.row1"))->property("marked").toBool());
    testsupport::screenshot(&window, QStringLiteral("wallet-select-type-chain"));
    QTest::mouseClick(picker->findChild<QWidget*>(QStringLiteral("selectTypeChain.row0")), Qt::LeftButton);
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->value<TypeChain>().name, QStringLiteral("EVM"));
}

TEST_F(PickersTest, QrSheetShowsTheAddressCopiesItAndSavesTheCode)
{
    QTemporaryDir album;
    Config::instance().set(QStringLiteral("media.albumDir"), album.path());
    auto* sheet = in([&] { return new BottomQRWidget(kRecipient, QString(), home); });
    sheet->show();
    const QList<media::DecodedCode> read = media::decodeQrCodes(sheet->capture());
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().text, kRecipient) << "the code holds the plain address";
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("qr.text"))->text(), kRecipient);

    sheet->findChild<QPushButton*>(QStringLiteral("qr.copy"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), kRecipient);
    EXPECT_EQ(toast(), QStringLiteral("已复制 ") + kRecipient);

    Config::instance().set(QStringLiteral("media.photoAccess"), QStringLiteral("denied"));
    sheet->findChild<QPushButton*>(QStringLiteral("qr.save"))->click();
    EXPECT_TRUE(toast().startsWith(QStringLiteral("操作失败: "))) << toast().toStdString();
    EXPECT_TRUE(QDir(album.path()).entryList(QDir::Files).isEmpty()) << "nothing is saved";
    Config::instance().set(QStringLiteral("media.photoAccess"), QStringLiteral("full"));
    sheet->findChild<QPushButton*>(QStringLiteral("qr.save"))->click();
    EXPECT_EQ(toast(), QStringLiteral("保存成功"));
    EXPECT_EQ(QDir(album.path()).entryList(QDir::Files).size(), 1);
    Config::instance().set(QStringLiteral("media.albumDir"), QString());
}

TEST_F(PickersTest, ConfirmationShowsWhatIsSentAndSendsOnlyOnConfirm)
{
    NodeTransfer sending = nodeTransfer();
    ASSERT_TRUE(sending.handler);
    const auto chain = sending.chain;
    const AssetBean asset = sending.asset;
    auto handler = sending.handler;
    sending.handler.reset();
    english();

    std::optional<TranBean> opened;
    const auto transfer = [&](const QString& amount) {
        WalletTransferConfirmation::Transfer t;
        t.handler = handler;
        t.asset = asset;
        t.chain = chain;
        t.toAddress = kRecipient;
        t.amountText = amount;
        t.openTranInfo = [&](const AssetBean&, const TranBean& tran, const std::shared_ptr<ChainBean>& on) {
            EXPECT_EQ(on, chain);
            opened = tran;
        };
        return t;
    };
    const auto before = await(in([&] { return core().rpcService().getBalance(chain->cId, kRecipient); }));

    // Cancel sends nothing.
    bool ended = false;
    [](QWidget* from, WalletTransferConfirmation::Transfer t, bool* done) -> QCoro::Task<void> {
        co_await WalletTransferConfirmation::confirm(from, std::move(t));
        *done = true;
    }(home, transfer(QStringLiteral("1.25")), &ended);
    auto* amount = window.findChild<QLabel*>(QStringLiteral("confirm.amount"));
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->property("value").toString(), QStringLiteral("1.25 ") + chain->symbol);
    auto* address = window.findChild<QLabel*>(QStringLiteral("confirm.address"));
    EXPECT_EQ(address->property("value").toString(), kRecipient) << "the whole address";
    EXPECT_EQ(address->text().remove(QChar(0x200B)), kRecipient);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("confirm.fee"))->property("value").toString(),
        handler->gas().gasFormat() + QLatin1Char(' ') + chain->symbol);
    testsupport::screenshot(&window, QStringLiteral("wallet-transfer-confirmation"));
    window.findChild<QPushButton*>(QStringLiteral("confirm.cancel"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }));
    settle();
    EXPECT_EQ(await(in([&] { return core().rpcService().getBalance(chain->cId, kRecipient); })), before);
    EXPECT_FALSE(opened);

    // Confirm: sent and mined by the node, then its detail replaces the transfer screen.
    ended = false;
    [](QWidget* from, WalletTransferConfirmation::Transfer t, bool* done) -> QCoro::Task<void> {
        co_await WalletTransferConfirmation::confirm(from, std::move(t));
        *done = true;
    }(home, transfer(QStringLiteral("1.25")), &ended);
    window.findChild<QPushButton*>(QStringLiteral("confirm.ok"))->click();
    EXPECT_EQ(root->overlayCount(), 1) << "the sheet gave way to the loading dialog";
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }, 15000));
    EXPECT_EQ(root->overlayCount(), 0);
    EXPECT_EQ(toast(), QStringLiteral("Withdrawal Successful"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->amount, TranBean::BigInt("1250000000000000000"));
    EXPECT_EQ(balanceAfter(chain->cId, kRecipient, before) - before, TranBean::BigInt("1250000000000000000"));
    settle();

    // A transfer the handler refuses: the toast, and the user stays.
    opened.reset();
    ended = false;
    [](QWidget* from, WalletTransferConfirmation::Transfer t, bool* done) -> QCoro::Task<void> {
        co_await WalletTransferConfirmation::confirm(from, std::move(t));
        *done = true;
    }(home, transfer(QStringLiteral("0.0000000000000000001")), &ended);
    window.findChild<QPushButton*>(QStringLiteral("confirm.ok"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }, 15000));
    EXPECT_EQ(toast(), QStringLiteral("Transfer Failed"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(root->depth(), 1);

    // The transfer screen lets go of its handler while the transfer is on its
    // way: the sheet's share keeps it until the transfer has answered.
    ended = false;
    [](QWidget* from, WalletTransferConfirmation::Transfer t, bool* done) -> QCoro::Task<void> {
        co_await WalletTransferConfirmation::confirm(from, std::move(t));
        *done = true;
    }(home, transfer(QStringLiteral("0.5")), &ended);
    window.findChild<QPushButton*>(QStringLiteral("confirm.ok"))->click();
    const std::weak_ptr<WalletTransferHandler> held = handler;
    handler.reset();
    EXPECT_FALSE(held.expired());
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }, 15000));
    EXPECT_EQ(toast(), QStringLiteral("Withdrawal Successful"));
    EXPECT_TRUE(held.expired()) << "dropped once the transfer ended";
}

// The node takes the transfer but its answer comes after the time-out: the
// transfer's fate is not known, so it is not told as failed (which invites a
// second transfer) but kept pending under its hash, which the node knows.
TEST_F(PickersTest, ABroadcastWithoutAnAnswerInTimeStaysPendingUnderItsHash)
{
    NodeTransfer sending = nodeTransfer();
    ASSERT_TRUE(sending.handler);
    english();
    const auto before = await(in([&] { return core().rpcService().getBalance(sending.chain->cId, kRecipient); }));
    testsupport::VirtualTime time;
    proxy().setUnansweredAfterNode(QStringLiteral("eth_sendRawTransaction"));
    std::optional<TranBean> opened;
    WalletTransferConfirmation::Transfer t;
    t.handler = sending.handler;
    t.asset = sending.asset;
    t.chain = sending.chain;
    t.toAddress = kRecipient;
    t.amountText = QStringLiteral("0.75");
    t.openTranInfo = [&](const AssetBean&, const TranBean& tran, const std::shared_ptr<ChainBean>&) { opened = tran; };
    bool ended = false;
    [](QWidget* from, WalletTransferConfirmation::Transfer t, bool* done) -> QCoro::Task<void> {
        co_await WalletTransferConfirmation::confirm(from, std::move(t));
        *done = true;
    }(home, t, &ended);
    window.findChild<QPushButton*>(QStringLiteral("confirm.ok"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return proxy().count(QStringLiteral("eth_sendRawTransaction")) == 1; }));
    time.advance(3000);
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }, 15000));
    proxy().setUnansweredAfterNode({});
    proxy().server().closeStalled();
    EXPECT_NE(toast(), QStringLiteral("Transfer Failed"));
    EXPECT_TRUE(opened) << "its record, pending";
    if (opened)
        EXPECT_TRUE(node().waitForReceipt(opened->txId).isObject()) << "the hash the node has";
    EXPECT_EQ(balanceAfter(sending.chain->cId, kRecipient, before) - before, TranBean::BigInt("750000000000000000"))
        << "sent once";
    // The toast's timer runs on this test's clock: let it end before the clock does.
    time.advance(10000);
    settle();
}

TEST_F(PickersTest, CoinPickerNarrowsByChainAndNameAndClosesWithTheCoin)
{
    const auto anvil = chainNamed(QStringLiteral("Anvil"));
    const auto other = chainNamed(QStringLiteral("Anvil B"));
    ASSERT_TRUE(anvil && other);
    const auto coin = [](const QString& name, const QString& chainIcon, int lines, std::optional<QString> address) {
        auto c = std::make_shared<MutilChainAssetBean>();
        c->name = c->symbol = name;
        c->chainIcon = chainIcon;
        c->assets = QList<AssetBean>(lines);
        c->address = address;
        c->amount = QStringLiteral("1.00");
        c->price = QStringLiteral("0.00");
        return c;
    };
    const QList<std::shared_ptr<MutilChainAssetBean>> coins {
        coin(QStringLiteral("ETH"), anvil->chainIcon, 1, kRecipient),
        coin(QStringLiteral("USDT"), QStringLiteral("-"), 2, std::nullopt),
        coin(QStringLiteral("BNB"), other->chainIcon, 1, std::nullopt),
    };
    english();
    auto* picker = in([&] {
        return new SelectCoinWidget(
            { -1, anvil->cId, other->cId }, coins, 1, [this](qint64 cId) { return chains().chainOf(cId); });
    });
    const auto result = pushPicker(picker);
    // The catalogue's title is padded with blanks; the bar shows the words, whole.
    auto* title = picker->findChild<QLabel*>(QStringLiteral("appBar.title"));
    EXPECT_EQ(title->text(), QStringLiteral("Select transfer currency"));
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
    SelectCoinList* list = picker->coinList();
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_TRUE(picker->findChild<QPushButton*>(QStringLiteral("selectCoin.chip0"))->property("selected").toBool())
        << "all chains first";
    testsupport::screenshot(&window, QStringLiteral("wallet-select-coin"));

    picker->findChild<QPushButton*>(QStringLiteral("selectCoin.chip2"))->click();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->coin(0)->name, QStringLiteral("BNB"));
    picker->findChild<QPushButton*>(QStringLiteral("selectCoin.chip0"))->click();
    picker->findChild<QLineEdit*>(QStringLiteral("selectCoin.search"))->setText(QStringLiteral("usd"));
    ASSERT_EQ(list->model()->rowCount(), 1) << "the name, case aside";
    EXPECT_EQ(list->model()->data(list->model()->index(0), SelectCoinModel::MultiChainRole).toBool(), true);
    EXPECT_EQ(SelectCoinDelegate::subtitle(kRecipient, false, QStringLiteral("Multi-chain")),
        QStringLiteral("0x7099...dc79C8"));
    EXPECT_EQ(
        SelectCoinDelegate::subtitle(QString(), true, QStringLiteral("Multi-chain")), QStringLiteral("Multi-chain"));

    QListView* view = list->list();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list->model()->index(0)).center());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->value<std::shared_ptr<MutilChainAssetBean>>(), coins[1]);
}
