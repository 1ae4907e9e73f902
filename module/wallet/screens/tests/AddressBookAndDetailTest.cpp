// The address book and the transaction detail through the opened wallet: an
// entry saved on the book and picked for a transfer, the transfer confirmed
// and mined by the local EVM node, and its detail following the chain until
// it is confirmed and stored.
#include "AppScreensFixture.h"
#include "harness/TestSupport.h"
#include "wallet/context/transfer/WalletTransferHandler.h"
#include "wallet/lists/AddressBookDelegate.h"
#include "wallet/lists/AddressBookModel.h"
#include "wallet/screens/AddressBookPage.h"
#include "wallet/screens/TranInfoPage.h"
#include "wallet/screens/TranInfoState.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/utils/AmountFormatter.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/widgets/Input.h"
#include "wallet/widgets/WalletTransferConfirmation.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace wallettest;

namespace {

const QString kRecipient = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");

class BookAndDetailTest : public AppScreensTest {
protected:
    // The pages follow a new language as the root app passes it down.
    void useLanguage(const QString& key)
    {
        AppScreensTest::useLanguage(key);
        app->navigator()->retranslatePages();
    }
    // Taps the network picker's row of the chain named `name`.
    void pickChain(const QString& name)
    {
        ASSERT_TRUE(live(QStringLiteral("selectChain")));
        for (int i = 0;; ++i) {
            auto* label = live<QLabel>(QStringLiteral("selectChain.row%1.label").arg(i));
            ASSERT_TRUE(label) << name.toStdString();
            if (label->text() == name) {
                tap(QStringLiteral("selectChain.row%1").arg(i));
                ASSERT_TRUE(gone(QStringLiteral("selectChain")));
                return;
            }
        }
    }
    // Fills the open sheet and presses its button.
    void save(const QString& address, const QString& name)
    {
        live<Input>(QStringLiteral("addressBookSheet.address"))->setText(address);
        live<Input>(QStringLiteral("addressBookSheet.name"))->setText(name);
        toasts.clear();
        tap(QStringLiteral("addressBookSheet.save"));
    }
    void tapCard(AddressBookPage* page, int row, AddressBookDelegate::Area area)
    {
        QListView* list = page->list();
        const QRect rect = list->visualRect(page->model()->index(row));
        const QPoint at = area == AddressBookDelegate::Area::Remove ? AddressBookDelegate::removeRect(rect).center()
            : area == AddressBookDelegate::Area::Copy               ? AddressBookDelegate::copyRect(rect).center()
                                                      : AddressBookDelegate::cardRect(rect).center() - QPoint(40, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace

TEST_F(BookAndDetailTest, AnAddressBookEntryIsUsedInATransferAndItsDetailFollowsTheChain)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("zh_CN"));
    const AccountBean account = nodeWallet(app);
    WalletDependencies& deps = brindle::readHandler(app->scope().get(), walletDependenciesProvider());
    std::shared_ptr<ChainBean> chain;
    for (const auto& c : deps.chainService->chains())
        if (c->chainName == QLatin1String("Anvil"))
            chain = c;
    ASSERT_TRUE(chain);

    // Opened to pick a recipient; the book is empty.
    std::optional<QVariant> picked;
    [](MainApp* app, RouteArguments args, std::optional<QVariant>* out) -> QCoro::Task<void> {
        *out = co_await app->pushNamedAndWait(QStringLiteral("/address_book"), std::move(args));
    }(app, RouteArguments::list({ chain, account, true }), &picked);
    auto* page = live<AddressBookPage>(QStringLiteral("AddressBookPage"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(live(QStringLiteral("addressBook.emptyTitle"))->isVisible());
    testsupport::drainEvents(5); // the first frame is drawn
    testsupport::screenshot(page, "wallet-address-book-empty");
    // The hint's lines have the room they need: nothing clipped at the top or bottom.
    for (const char* name : { "addressBook.emptyTitle", "addressBook.emptyText" }) {
        auto* hint = live<QLabel>(QLatin1String(name));
        ASSERT_TRUE(hint) << name;
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << name;
        EXPECT_GE(hint->contentsRect().height(), hint->fontMetrics().height()) << name;
    }
    testsupport::LogCapture log;
    EXPECT_TRUE(systemBack());
    EXPECT_TRUE(log.contains(QStringLiteral("----------didpop:")));
    EXPECT_EQ(app->navigator()->top(), page) << "the system back does not leave the book";

    // Adding: the network first, then the checks of the handler.
    tap(QStringLiteral("addressBook.add"));
    pickChain(QStringLiteral("Anvil"));
    ASSERT_TRUE(live(QStringLiteral("addressBookSheet")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("sheet.title"))->text(), QStringLiteral("添加地址"));
    save(kRecipient, QString());
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 4000));
    EXPECT_EQ(toasts, QStringList { shown(QStringLiteral("请输入备注")) });
    save(QStringLiteral(" ") + kRecipient, QStringLiteral("Bob"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 4000));
    EXPECT_EQ(toasts, QStringList { shown(QStringLiteral("转账地址格式输入错误")) })
        << "validated as typed, blank included";
    save(kRecipient, QStringLiteral("Bob"));
    ASSERT_TRUE(gone(QStringLiteral("addressBookSheet")));
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 1; }, 4000));
    EXPECT_TRUE(page->list()->isVisible());
    EXPECT_EQ(page->model()->data(page->model()->index(0), AddressBookModel::AddressRole).toString(), kRecipient);
    EXPECT_EQ(page->model()->data(page->model()->index(0), AddressBookModel::ChainNameRole).toString(),
        QStringLiteral("Anvil"));

    // The same address twice is refused; the sheet stays until closed.
    tap(QStringLiteral("addressBook.add"));
    pickChain(QStringLiteral("Anvil"));
    save(kRecipient, QStringLiteral("Bob 2"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 4000));
    EXPECT_EQ(toasts, QStringList { shown(QStringLiteral("当前转账地址已添加")) });
    tap(QStringLiteral("sheet.close"));
    ASSERT_TRUE(gone(QStringLiteral("addressBookSheet")));

    // Editing: a cleared remark is refused and changes nothing; a new one is stored.
    [[maybe_unused]] QCoro::Task<void> editing = page->showAddDialog(chain, page->model()->entry(0));
    EXPECT_EQ(live<QLabel>(QStringLiteral("sheet.title"))->text(), QStringLiteral("编辑地址"));
    EXPECT_EQ(live<Input>(QStringLiteral("addressBookSheet.address"))->text(), kRecipient);
    EXPECT_EQ(live<QPushButton>(QStringLiteral("addressBookSheet.save"))->text(), QStringLiteral("保存"));
    save(kRecipient, QString());
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 4000));
    EXPECT_EQ(toasts, QStringList { shown(QStringLiteral("请输入备注")) });
    EXPECT_EQ(page->model()->entry(0).name, QStringLiteral("Bob"));
    save(kRecipient, QStringLiteral("Bobby"));
    ASSERT_TRUE(gone(QStringLiteral("addressBookSheet")));
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->entry(0).name == QLatin1String("Bobby"); }, 4000));

    // A store that refuses the entry: the sheet says so and stays open.
    const QString carol = QStringLiteral("0x3C44CdDdB6a900fa2b585dd299e03d12FA4293BC");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(core().daoManager().database().path().toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                      "CREATE TRIGGER full_disk BEFORE INSERT ON address_books BEGIN "
                      "SELECT RAISE(ABORT, 'database or disk is full'); END",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    tap(QStringLiteral("addressBook.add"));
    pickChain(QStringLiteral("Anvil"));
    save(carol, QStringLiteral("Carol"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 4000));
    EXPECT_EQ(toasts, QStringList { shown(QStringLiteral("保存失败")) });
    EXPECT_TRUE(live(QStringLiteral("addressBookSheet")));
    EXPECT_EQ(page->model()->rowCount(), 1);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(core().daoManager().database().path().toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER full_disk", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // The network changed on the sheet itself is the one the entry is saved on;
    // deleted at once from its card.
    tap(QStringLiteral("addressBookSheet.chain"));
    pickChain(QStringLiteral("Anvil B"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("addressBookSheet.chainName"))->text(), QStringLiteral("Anvil B"));
    save(carol, QStringLiteral("Carol"));
    ASSERT_TRUE(gone(QStringLiteral("addressBookSheet")));
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 2; }, 4000));
    EXPECT_EQ(page->model()->data(page->model()->index(1), AddressBookModel::ChainNameRole).toString(),
        QStringLiteral("Anvil B"))
        << "every chain's entries, each with its own chain";
    tapCard(page, 1, AddressBookDelegate::Area::Remove);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 1; }, 4000));

    // Copy works in selection mode too.
    tapCard(page, 0, AddressBookDelegate::Area::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), kRecipient);
    testsupport::screenshot(app, QStringLiteral("wallet-address-book"));
    useLanguage(QStringLiteral("en_US"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("appBar.title"))->text().trimmed(), QStringLiteral("Address book"));
    testsupport::screenshot(app, QStringLiteral("wallet-address-book-en"));
    useLanguage(QStringLiteral("zh_CN"));

    // A tap on the card closes the page with the address.
    tapCard(page, 0, AddressBookDelegate::Area::Card);
    ASSERT_TRUE(testsupport::runUntil([&] { return picked.has_value(); }, 4000));
    ASSERT_EQ(picked->toStringList(), QStringList { kRecipient });
    const QString to = picked->toStringList().first();

    // The transfer to the picked address, confirmed and mined by the node.
    std::shared_ptr<AddressBean> from;
    for (const auto& a : *account.addresses)
        if (a->cId == chain->cId)
            from = a;
    ASSERT_TRUE(from);
    const AssetBean asset = nativeAsset(*chain, *from);
    auto handler = in([&] {
        return std::make_shared<WalletTransferHandler>(WalletTransferHandler::makeStore(asset), chain, from,
            *deps.accountService, core().rpcService(), core().daoManager(),
            HandlerToast([this](const QString& t) { toasts << t; }));
    });
    evmtest::await(in([&] { return handler->refreshGas(); }));
    std::shared_ptr<TranBean> sent;
    WalletTransferConfirmation::Transfer transfer;
    transfer.handler = handler;
    transfer.asset = asset;
    transfer.chain = chain;
    transfer.toAddress = to;
    transfer.amountText = QStringLiteral("0.5");
    transfer.openTranInfo = [&](const AssetBean& a, const TranBean& tran, const std::shared_ptr<ChainBean>& on) {
        sent = std::make_shared<TranBean>(tran);
        app->pushNamed(QStringLiteral("/tran_info"), RouteArguments::list({ a, sent, on }));
    };
    [[maybe_unused]] QCoro::Task<void> confirming
        = WalletTransferConfirmation::confirm(app->navigator()->top(), transfer);
    tap(QStringLiteral("confirm.ok"));
    ASSERT_TRUE(testsupport::runUntil([&] { return sent != nullptr; }, 15000));
    EXPECT_EQ(sent->to.toLower(), kRecipient.toLower());

    // The detail: sent and pending, then in a block, then confirmed 12 blocks on.
    std::optional<testsupport::VirtualTime> virtualTime(std::in_place);
    testsupport::VirtualTime& time = *virtualTime;
    auto* detail = live<TranInfoPage>(QStringLiteral("TranInfoPage"));
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->following());
    ASSERT_TRUE(time.runUntil([&] { return detail->state().tran().status == TransactionStatus::confirming; }, 800));
    EXPECT_EQ(live<QLabel>(QStringLiteral("tranInfo.amount"))->text(), QStringLiteral("- 0.50 ETH"));
    EXPECT_EQ(live<QLabel>(QStringLiteral("tranInfo.row5.value"))->property("value").toString(), sent->txId);
    EXPECT_NE(live<QLabel>(QStringLiteral("tranInfo.row0.value"))->property("value").toString(), QString())
        << "the block is known";
    EXPECT_TRUE(live<QLabel>(QStringLiteral("tranInfo.subtitle"))->text().contains(QStringLiteral("/12")))
        << "confirming n of 12";
    testsupport::screenshot(app, QStringLiteral("wallet-tran-info"));
    useLanguage(QStringLiteral("en_US"));
    EXPECT_EQ(
        live<QLabel>(QStringLiteral("appBar.title"))->text().trimmed(), shown(QStringLiteral("转账详情")).trimmed());
    testsupport::screenshot(app, QStringLiteral("wallet-tran-info-en"));

    node().rpc(QStringLiteral("anvil_mine"), QJsonArray { 12 });
    ASSERT_TRUE(time.runUntil([&] { return detail->state().tran().status == TransactionStatus::confirmed; }, 800));
    EXPECT_FALSE(detail->following()) << "a confirmed transaction is not followed";
    EXPECT_EQ(sent->status, TransactionStatus::confirmed) << "the opener sees the new status";
    EXPECT_EQ(live(QStringLiteral("tranInfo.status"))->property("image").toString(),
        QStringLiteral("assets/img/src_assets_imgs_finishing.gif"));
    EXPECT_TRUE(live<QLabel>(QStringLiteral("tranInfo.subtitle"))->text().endsWith(shown(QStringLiteral("成功"))));
    // Stored with its block and status.
    const auto storedStatus = [&] {
        const QList<Transaction> rows = evmtest::await(
            in([&] { return core().daoManager().transactionDao().getTransactionsListByAccountId(account.accountId); }));
        for (const Transaction& row : rows)
            if (row.txId() == sent->txId)
                return row.status();
        return qint64(-9);
    };
    EXPECT_TRUE(testsupport::runUntil([&] { return storedStatus() == TransactionStatus::confirmed; }, 4000));
    virtualTime.reset();

    // A transaction the chain reverts ends failed, with the chain's reason and the gas it cost all the same.
    const QString reverted = node()
                                 .rpc(QStringLiteral("eth_sendTransaction"),
                                     { QJsonObject { { QStringLiteral("from"), node().accounts().at(0) },
                                         { QStringLiteral("data"), QStringLiteral("0x60006000fd") }, // revert(0, 0)
                                         { QStringLiteral("gas"), QStringLiteral("0x30d40") } } })
                                 .toString();
    const QJsonObject receipt = node().waitForReceipt(reverted).toObject();
    ASSERT_EQ(receipt.value(QStringLiteral("status")).toString(), QStringLiteral("0x0"));
    auto failing = std::make_shared<TranBean>(*sent);
    failing->transactionsId.reset();
    failing->txId = reverted;
    failing->block.clear();
    failing->blockNum.clear();
    failing->fee = QStringLiteral("0");
    failing->gasPrice.clear();
    failing->status = TransactionStatus::pending;
    app->navigator()->pop();
    ASSERT_TRUE(gone(QStringLiteral("TranInfoPage")));
    app->pushNamed(QStringLiteral("/tran_info"), RouteArguments::list({ asset, failing, chain }));
    ASSERT_TRUE(testsupport::runUntil([&] { return failing->status == TransactionStatus::failed; }, 8000));
    // The detail is drawn anew on each move: its labels are read where they are now.
    const auto textOf = [&](const char* name, const char* property) {
        QLabel* label = live<QLabel>(QString::fromLatin1(name));
        return label ? label->property(property).toString() : QString();
    };
    ASSERT_TRUE(testsupport::runUntil([&] {
        return textOf("tranInfo.subtitle", "text").endsWith(QStringLiteral("(execution reverted)"));
    })) << textOf("tranInfo.subtitle", "text").toStdString();
    EXPECT_TRUE(textOf("tranInfo.subtitle", "text").contains(shown(QStringLiteral("失败"))));
    const BigInt paid = parseQuantity(receipt.value(QStringLiteral("gasUsed")).toString())
        * parseQuantity(receipt.value(QStringLiteral("effectiveGasPrice")).toString());
    const QString fee = textOf("tranInfo.row2.value", "value").remove(QChar(0x200B));
    const QString coins = fee.section(QLatin1Char(' '), 0, 0);
    const QString wei = coins.section(QLatin1Char('.'), 0, 0)
        + coins.section(QLatin1Char('.'), 1).leftJustified(18, QLatin1Char('0'));
    EXPECT_TRUE(fee.endsWith(QLatin1Char(' ') + failing->gasSymbol)) << fee.toStdString();
    EXPECT_EQ(parseQuantity(wei), paid) << "the fee shown, " << fee.toStdString() << ", is the gas the node took";
    testsupport::screenshot(app, QStringLiteral("wallet-tran-info-failed"));
    leave(app, finished);
}

namespace {

// A sent transaction "0xabc" in the given block, with its status.
TranBean sentIn(const QString& block, const QString& blockNum, int status)
{
    TranBean tran;
    tran.txId = QStringLiteral("0xabc");
    tran.block = block;
    tran.blockNum = blockNum;
    tran.status = status;
    return tran;
}

} // namespace

TEST(TranInfoState, StatusMovesByHeightAndReceipt)
{
    TranBean tran = sentIn(QStringLiteral("0xblock"), QStringLiteral("100"), TransactionStatus::confirming);
    TranInfoState state(tran);
    EXPECT_EQ(state.confirmationCount(), QStringLiteral("--"));
    EXPECT_EQ(state.onStreamHeight(111), TranInfoState::Step::Redraw);
    EXPECT_EQ(state.statusSuffix(), qMakePair(QStringLiteral("确认中（@）"), QStringLiteral("11/12")));
    EXPECT_EQ(state.onStreamHeight(112), TranInfoState::Step::Stored);
    EXPECT_EQ(state.statusSuffix().first, QStringLiteral("成功"));
    EXPECT_EQ(state.onStreamHeight(113), TranInfoState::Step::Stop);

    // Pending without a block: the receipt moves it; a failed one stays failed.
    tran.block = QStringLiteral("--");
    tran.blockNum = QStringLiteral("-1");
    tran.status = TransactionStatus::pending;
    TranInfoState pending(tran);
    EXPECT_FALSE(pending.onHeight(50)) << "no block yet";
    EXPECT_EQ(pending.onStreamHeight(50), TranInfoState::Step::NeedsReceipt);
    EXPECT_FALSE(pending.onReceipt(TranFromChain {}, 50));
    EXPECT_TRUE(pending.onReceipt(TranFromChain { QStringLiteral("0xb"), QStringLiteral("49"), QStringLiteral("21000"),
                                      QStringLiteral("2"), 1, QStringLiteral("execution reverted") },
        50));
    EXPECT_EQ(pending.statusSuffix().first, QStringLiteral("失败"));
    EXPECT_EQ(pending.failure(), QStringLiteral("execution reverted")) << "the chain's reason";
    EXPECT_EQ(pending.statusImage(), QStringLiteral("assets/img/ic_tran_fail.png"));
    EXPECT_EQ(pending.onStreamHeight(51), TranInfoState::Step::Stop);
    EXPECT_EQ(pending.feeText(60, 18), QStringLiteral("0.000000000000042 ") + tran.gasSymbol) << "21000 gas at 2 wei";

    tran.txId = QStringLiteral("  ");
    EXPECT_EQ(TranInfoState(tran).statusSuffix().first, QStringLiteral("待广播"));
    tran.txId = QStringLiteral("0xabc");
    tran.block.clear();
    EXPECT_EQ(TranInfoState(tran).statusSuffix().first, QStringLiteral("进行中"));
    tran.status = -2;
    EXPECT_EQ(TranInfoState(tran).statusSuffix().first, QStringLiteral("待签名"));
}

TEST(TranInfoState, FeeFiguresAreDecimalOrHexNeverOctal)
{
    TranBean tran = sentIn(QStringLiteral("0xblock"), QStringLiteral("100"), TransactionStatus::confirming);
    for (const auto& [fee, price] : { std::pair { "21000", "1000000000" }, std::pair { "021000", "01000000000" },
             std::pair { "0x5208", "0x3b9aca00" } }) {
        tran.fee = QString::fromLatin1(fee);
        tran.gasPrice = QString::fromLatin1(price);
        EXPECT_EQ(TranInfoState(tran).feeText(60, 18), QStringLiteral("0.000021 ") + tran.gasSymbol)
            << fee << " " << price;
    }
}

TEST(TranInfoState, OnlyAKnownBlockOrAReceiptStatusMovesAPendingTransaction)
{
    // The receipt's statuses: 0 final by the chain's own word, 1 failed, 2 in a block.
    for (const auto& [receiptStatus, expected] : {
             std::pair { 0, TransactionStatus::confirmed },
             std::pair { 1, TransactionStatus::failed },
             std::pair { 2, TransactionStatus::confirming },
         }) {
        TranInfoState state(sentIn(QStringLiteral("--"), QStringLiteral("-1"), TransactionStatus::pending));
        EXPECT_TRUE(state.onReceipt(TranFromChain { QStringLiteral("0xb"), QStringLiteral("49"),
                                        QStringLiteral("21000"), QStringLiteral("2"), receiptStatus, {} },
            50));
        EXPECT_EQ(state.tran().status, expected) << "receipt status " << receiptStatus;
        EXPECT_EQ(state.tran().blockNum, QStringLiteral("49"));
    }
    // A block number that is unknown or not a number never settles, on either path.
    for (const QString& blockNum : { QStringLiteral("-1"), QString(), QStringLiteral("abc"), QStringLiteral("0") }) {
        for (const QString& block : { QStringLiteral("--"), QStringLiteral("0xb") }) {
            TranInfoState state(sentIn(block, blockNum, TransactionStatus::pending));
            EXPECT_FALSE(state.onHeight(500)) << blockNum.toStdString();
            EXPECT_EQ(state.onStreamHeight(501), TranInfoState::Step::NeedsReceipt) << blockNum.toStdString();
            EXPECT_EQ(state.tran().status, TransactionStatus::pending)
                << blockNum.toStdString() << " " << block.toStdString();
        }
    }
    // The shared transaction is the one changed.
    auto shared = std::make_shared<TranBean>();
    shared->block = QStringLiteral("0xb");
    shared->blockNum = QStringLiteral("100");
    shared->status = TransactionStatus::pending;
    TranInfoState state(shared);
    EXPECT_TRUE(state.onHeight(200));
    EXPECT_EQ(shared->status, TransactionStatus::confirmed);
}

// A record reopened long after its block: the receipt settles it at once,
// without waiting for a block that an idle chain may not make.
TEST(TranInfoState, AReceiptLongPastItsBlockIsConfirmedAtOnce)
{
    TranInfoState state(sentIn(QString(), QString(), TransactionStatus::confirming));
    ASSERT_TRUE(state.onReceipt(TranFromChain { QStringLiteral("0xb"), QStringLiteral("49"), QStringLiteral("21000"),
                                    QStringLiteral("2"), 2, {} },
        64));
    EXPECT_EQ(state.tran().status, TransactionStatus::confirmed);
    EXPECT_EQ(state.statusSuffix().first, QStringLiteral("成功"));
    EXPECT_FALSE(state.follows());
}

// Each chain's fee in its own coin, exactly what the node charged.
TEST(TranInfoState, TheFeeIsWhatEachChainCharged)
{
    struct Case {
        const char* chain;
        qint64 coinType;
        int decimals;
        const char *fee, *gasPrice, *block, *shown;
    } cases[] = {
        { "EVM: gas used times its price", 60, 18, "21000", "1000000000", "0xb", "0.000021" },
        { "Solana: lamports, the priority fee included", 501, 9, "5001", "1", "7", "0.000005001" },
        { "Sui: MIST, net of the rebate, the price given as 0", 784, 9, "2500000", "0", "9", "0.0025" },
        { "Tron: the sun burnt, also stored as the price", 195, 6, "6153000", "6153000", "12", "6.153" },
        { "Tron: a transfer on free bandwidth", 195, 6, "0", "0", "12", "0.00" },
        { "a sent row before the chain has it", 501, 9, "0", "0", "", "--" },
        { "EVM before its receipt", 60, 18, "0", "0", "", "--" },
    };
    for (const Case& c : cases) {
        TranBean tran = sentIn(QString::fromLatin1(c.block), QStringLiteral("7"), TransactionStatus::confirmed);
        tran.fee = QString::fromLatin1(c.fee);
        tran.gasPrice = QString::fromLatin1(c.gasPrice);
        tran.gasSymbol = QStringLiteral("COIN");
        EXPECT_EQ(TranInfoState(tran).feeText(c.coinType, c.decimals), QString::fromLatin1(c.shown) + " COIN")
            << c.chain;
    }
}

TEST(TranInfoState, AmountSymbolAndExplorerAddress)
{
    TranBean tran;
    tran.direction = true;
    tran.decimals = 18;
    tran.amount = TranBean::BigInt("1500000000000000000");
    tran.txId = QStringLiteral("0xabc");
    EXPECT_EQ(TranInfoState(tran).amountLine(QStringLiteral("USDT")), QStringLiteral("+ 1.50 USDT"));
    const QString contract = QStringLiteral("0x") + QString(40, QLatin1Char('a'));
    EXPECT_TRUE(TranInfoState::isContractSymbol(contract));
    EXPECT_FALSE(TranInfoState::isContractSymbol(QStringLiteral("USDT")));
    EXPECT_EQ(TranInfoState::shortContractLabel(contract), QStringLiteral("0xaa...aa"));
    for (const auto& [base, coinType, url] : {
             std::tuple { QStringLiteral("https://scan.test"), 60, QStringLiteral("https://scan.test/tx/0xabc") },
             std::tuple { QStringLiteral("https://scan.test/"), 60, QStringLiteral("https://scan.test/tx/0xabc") },
             std::tuple {
                 QStringLiteral("https://tron.test"), 195, QStringLiteral("https://tron.test/#/transaction/0xabc") },
             std::tuple { QString(), 60, QString() },
         }) {
        tran.blockscan = base;
        EXPECT_EQ(TranInfoState(tran).explorerUrl(coinType), url) << base.toStdString();
    }
    tran.txId.clear();
    tran.blockscan = QStringLiteral("https://scan.test");
    EXPECT_EQ(TranInfoState(tran).explorerUrl(60), QString()) << "no id, no button";
}
