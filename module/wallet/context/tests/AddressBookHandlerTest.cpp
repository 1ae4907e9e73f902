#include "wallet/context/addressbook/AddressBookHandler.h"

#include "WalletDbTestSupport.h"

using namespace walletdbtest;

namespace {

// EIP-55's published checksum examples.
const QString kEvmA = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
const QString kEvmB = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");

std::shared_ptr<ChainBean> chain(qint64 cId, qint64 chainId)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainId = chainId;
    return c;
}

class AddressBookTest : public WalletDbTest {
protected:
    AccountBean account(qint64 id)
    {
        AccountBean a;
        a.accountId = id;
        return a;
    }
    std::shared_ptr<AddressBookHandler> handler(qint64 accountId, std::shared_ptr<ChainBean> c)
    {
        return std::make_shared<AddressBookHandler>(
            notifier, c, account(accountId), repository, HandlerToast([this](const QString& t) { toasts << t; }));
    }

    std::shared_ptr<AddressBookNotifier> notifier = std::make_shared<AddressBookNotifier>();
    std::shared_ptr<AddressBookRepository> repository = std::make_shared<DefaultAddressBookRepository>(manager());
    std::shared_ptr<ChainBean> evm = chain(1, 60);
    std::shared_ptr<ChainBean> tron = chain(2, 195);
    QStringList toasts;
};

} // namespace

TEST_F(AddressBookTest, AddRefusesInOrderAndDuplicatesAcrossWallets)
{
    auto mine = handler(1, evm);
    ASSERT_TRUE(await(mine->addAddress(kEvmA, QStringLiteral("friend"))));
    auto other = handler(2, evm);

    struct Case {
        QString address, name;
        std::shared_ptr<ChainBean> chain;
        QString toast;
    } cases[] = {
        { QString(), QStringLiteral("x"), nullptr, QStringLiteral("请输入地址") },
        { kEvmB, QString(), nullptr, QStringLiteral("请输入备注") },
        { kEvmB, QStringLiteral("x"), tron, QStringLiteral("转账地址格式输入错误") },
        { QStringLiteral("0x12"), QStringLiteral("x"), nullptr, QStringLiteral("转账地址格式输入错误") },
        { kEvmA, QStringLiteral("x"), nullptr, QStringLiteral("当前转账地址已添加") },
        { kEvmB, QStringLiteral("friend"), nullptr, QStringLiteral("当前名称已添加") },
    };
    for (const Case& c : cases) {
        toasts.clear();
        EXPECT_FALSE(await(other->addAddress(c.address, c.name, c.chain))) << c.toast.toStdString();
        EXPECT_EQ(toasts, QStringList { c.toast });
    }
    EXPECT_EQ(count(QStringLiteral("address_books")), 1);

    // The duplicate test is exact: the same address in lower case is another entry.
    toasts.clear();
    EXPECT_TRUE(await(other->addAddress(kEvmA.toLower(), QStringLiteral("lower"))));
    EXPECT_TRUE(toasts.isEmpty());
    ASSERT_EQ(other->state().addressList.size(), 1);
    EXPECT_EQ(other->state().addressList[0].address, kEvmA.toLower());
    EXPECT_EQ(other->state().addressList[0].cId, 1);
    // One state for the whole wallet app: the wallet that refreshed last.
    EXPECT_EQ(mine->state(), other->state());
}

TEST_F(AddressBookTest, EditChangesEntryAllowsDuplicatesAndDeleteLeavesEmptyList)
{
    ASSERT_TRUE(await(handler(1, evm)->addAddress(kEvmA, QStringLiteral("a"))));
    auto h = handler(2, evm);
    ASSERT_TRUE(await(h->addAddress(kEvmB, QStringLiteral("b"))));
    AddressBookBean entry = h->state().addressList[0];

    EXPECT_FALSE(await(h->updateAddress(kEvmA, QStringLiteral("b2"), entry, tron)));
    EXPECT_EQ(toasts, QStringList { QStringLiteral("转账地址输入错误") });
    EXPECT_EQ(entry.address, kEvmB);

    // An address another wallet saved is no obstacle to an edit.
    EXPECT_TRUE(await(h->updateAddress(kEvmA, QStringLiteral("b2"), entry)));
    EXPECT_EQ(entry.address, kEvmA);
    EXPECT_EQ(entry.name, QStringLiteral("b2"));
    ASSERT_EQ(h->state().addressList.size(), 1);
    EXPECT_EQ(h->state().addressList[0], entry);

    await(h->deleteAddress(entry.addressBookId));
    EXPECT_TRUE(h->state().addressList.isEmpty());
    EXPECT_EQ(count(QStringLiteral("address_books")), 1);
}

TEST_F(AddressBookTest, NotifierSignalsOnlyOnChange)
{
    int changes = 0;
    QObject::connect(notifier.get(), &AddressBookNotifier::changed, notifier.get(), [&] { ++changes; });
    auto h = handler(1, evm);
    await(h->refreshAddressBook());
    EXPECT_EQ(changes, 0); // empty stays empty
    ASSERT_TRUE(await(h->addAddress(kEvmA, QStringLiteral("a"))));
    EXPECT_EQ(changes, 1);
    await(h->refreshAddressBook());
    EXPECT_EQ(changes, 1);
}
