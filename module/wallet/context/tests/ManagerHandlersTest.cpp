#include "HandlerFixture.h"
#include "harness/TestSupport.h"
#include "wallet/context/addressbook/AddressBookProviders.h"
#include "wallet/context/manager/AccountManagerHandler.h"
#include "wallet/context/manager/ChainManagerHandler.h"
#include "wallet/context/manager/PasswordAttempts.h"
#include "wallet/context/manager/WalletManagerHandler.h"
#include "wallet/service/MarketService.h"
#include "wallet/utils/SpUtil.h"

using namespace handlertest;

TEST_F(HandlerTest, AccountManagementChecksTheirInputsAndThePassword)
{
    nodeWallet(QStringLiteral("first"));
    auto h = in([&] {
        return std::make_shared<AccountManagerHandler>(AccountManagerHandler::makeStore(), *accounts, recorder());
    });
    h->updateAccount(accounts->accountList().first());
    EXPECT_EQ(h->state().name, QStringLiteral("first"));

    // The toasts read as the Chinese catalogue words them (the engine's first locale).
    struct NameCase {
        QString name;
        bool ok;
    } names[] = { { QString(), false }, { QStringLiteral("!!__"), false }, { QStringLiteral("-a-"), true },
        { QStringLiteral("2024"), true }, { QStringLiteral("钱包"), true } };
    for (const NameCase& c : names) {
        toasts.clear();
        EXPECT_EQ(await(in([&] { return h->changeName(c.name); })), c.ok) << c.name.toStdString();
        EXPECT_EQ(toasts.value(0), c.ok ? QStringLiteral("修改成功") : QStringLiteral("备注名只能输入中英文或数字"));
    }
    EXPECT_EQ(accounts->accountList().first().accountName, QStringLiteral("钱包"));

    struct PwdCase {
        QString current, next, repeated, toast;
        bool ok;
    } pwds[] = {
        { QStringLiteral("pw-123"), QStringLiteral("12345"), QStringLiteral("54321"),
            QStringLiteral("密码必须为6-20位数字、字母或符号"), false },
        { QStringLiteral("pw-123"), QStringLiteral("123456"), QStringLiteral("123457"),
            QStringLiteral("两次输入的密码不一致"), false },
        { QStringLiteral("wrong"), QStringLiteral("123456"), QStringLiteral("123456"), QStringLiteral("当前密码错误"),
            false },
        { QStringLiteral("pw-123"), QStringLiteral("123456"), QStringLiteral("123456"), QStringLiteral("修改成功"),
            true },
        { QStringLiteral("pw-123"), QStringLiteral("abcdef"), QStringLiteral("abcdef"), QStringLiteral("当前密码错误"),
            false }, // the old one is gone
        { QStringLiteral("123456"), QStringLiteral("abcdef"), QStringLiteral("abcdef"), QStringLiteral("修改成功"),
            true },
    };
    for (const PwdCase& c : pwds) {
        toasts.clear();
        EXPECT_EQ(await(in([&] { return h->changePWD(c.current, c.next, c.repeated); })), c.ok)
            << c.toast.toStdString();
        EXPECT_EQ(toasts.value(0), c.toast);
    }
    // The password changes of the same visit keep the name it was given, in
    // the stored row and in the wallet the handler holds.
    await(in([&] { return accounts->refreshAccount(); }));
    EXPECT_EQ(accounts->accountList().first().accountName, QStringLiteral("钱包"));
    EXPECT_EQ(h->state().accountBean.value().accountName, QStringLiteral("钱包"));
    EXPECT_EQ(h->state().accountBean.value().accountPwd, accounts->accountList().first().accountPwd);

    // Deleting takes the password in the handler itself.
    EXPECT_FALSE(await(in([&] { return h->deleteAccount(QStringLiteral("123456")); })));
    EXPECT_EQ(accounts->accountList().size(), 1);
    EXPECT_TRUE(await(in([&] { return h->deleteAccount(QStringLiteral("abcdef")); })));
    EXPECT_TRUE(accounts->accountList().isEmpty());
}

TEST_F(HandlerTest, WrongPasswordsSlowTheNextChecksThenLockTheWallet)
{
    testsupport::VirtualTime time;
    nodeWallet(QStringLiteral("first"));
    const auto handler = [&] {
        auto h = in([&] {
            return std::make_shared<AccountManagerHandler>(AccountManagerHandler::makeStore(), *accounts, recorder());
        });
        h->updateAccount(accounts->accountList().first());
        return h;
    };
    auto h = handler();
    const auto check = [&](const QString& password) {
        toasts.clear();
        return await(in([&] { return h->checkPwd(password); }));
    };
    const QString right = QStringLiteral("pw-123");
    const QString wrong = QStringLiteral("wrong1");
    // Two free tries; a right password clears the count.
    EXPECT_FALSE(check(wrong));
    EXPECT_FALSE(check(wrong));
    EXPECT_TRUE(check(right));
    for (int i = 0; i < PasswordAttempts::kFreeFailures; ++i)
        EXPECT_FALSE(check(wrong));
    EXPECT_EQ(toasts, QStringList { QStringLiteral("当前密码错误") });
    // Now even the right one waits, and says so.
    EXPECT_FALSE(check(right));
    EXPECT_EQ(toasts, QStringList { QStringLiteral("请稍后再试") });
    time.advance(PasswordAttempts::kFirstWaitMs);
    // Each wrong one past the free tries doubles the wait.
    qint64 wait = PasswordAttempts::kFirstWaitMs;
    for (int failures = PasswordAttempts::kFreeFailures + 1; failures < PasswordAttempts::kLockOutFailures;
        ++failures) {
        EXPECT_FALSE(check(wrong));
        wait *= 2;
        time.advance(wait - 1);
        EXPECT_FALSE(check(right)) << failures;
        EXPECT_EQ(toasts, QStringList { QStringLiteral("请稍后再试") });
        time.advance(1);
    }
    EXPECT_FALSE(check(wrong));
    // Locked: a new handler over the stored count and a store loaded again from its file refuse too.
    h = handler();
    time.advance(PasswordAttempts::kLockOutMs - 1);
    EXPECT_FALSE(check(right));
    const PasswordAttempts stored
        = PasswordAttempts::parse(SpUtil(SpUtil::defaultPath()).getString(PasswordAttempts::key()));
    EXPECT_EQ(stored.failures, PasswordAttempts::kLockOutFailures);
    EXPECT_TRUE(stored.blocked(time.clock().nowMs()));
    time.advance(1);
    EXPECT_TRUE(check(right));
    EXPECT_EQ(PasswordAttempts::parse(SpUtil(SpUtil::defaultPath()).getString(PasswordAttempts::key())).failures, 0);

    // Unreadable stored texts count as no failures.
    for (const char* text : { "", "x", "1,2,3", "-4,5", "2,abc" })
        EXPECT_EQ(PasswordAttempts::parse(QString::fromLatin1(text)).failures, 0) << text;
}

TEST_F(HandlerTest, WalletAndNetworkListsFollowTheServices)
{
    nodeWallet(QStringLiteral("first"));
    MarketService market(core().daoManager(), core().api());
    auto wallets = in([&] {
        return std::make_unique<WalletManagerHandler>(WalletManagerHandler::makeStore(*accounts), *accounts, market);
    });
    EXPECT_EQ(wallets->state().accountList.size(), 1);
    await(in([&] { return wallets->refreshAllAccountList(); }));
    EXPECT_EQ(wallets->state().accountList.first().accountName, QStringLiteral("first"));
    EXPECT_TRUE(wallets->state().multiSignAccountList.isEmpty());
    EXPECT_TRUE(testsupport::runUntil([&] { return wallets->refreshesRunning() == 0; }))
        << "the handler's own first refresh ends too";

    // A catalogue that orders its networks against their rows: the list still goes by c_id.
    QList<Chain> rows = await(in([&] { return core().daoManager().chainDao().getChainList(); }));
    std::sort(rows.begin(), rows.end(), [](const Chain& a, const Chain& b) { return a.cId() > b.cId(); });
    int order = 0;
    for (const Chain& row : rows) {
        const Chain reordered = row.copyWithOrderBy(order++);
        await(in([&] { return chains().updateChain(reordered); }));
    }
    ASSERT_GT(chains().ChainList().first()->cId, chains().ChainList().last()->cId);
    ChainManagerHandler networks(ChainManagerHandler::makeStore(), chains());
    networks.refreshChainList();
    const auto& list = networks.state().chainList;
    ASSERT_EQ(list.size(), 4);
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1]->cId, list[i]->cId);
}

TEST_F(HandlerTest, AddressBookHandlersAreSharedPerAccountAndChain)
{
    const auto evm = chainNamed(QStringLiteral("Anvil"));
    ASSERT_TRUE(evm);
    auto tron = std::make_shared<ChainBean>(*evm);
    tron->cId = evm->cId + 1000;
    tron->chainId = 195;
    AccountBean first, second;
    first.accountId = 1;
    second.accountId = 2;
    // The root app's container of one opening, and of the next.
    const auto container = [] {
        auto scope = std::make_shared<brindle::ProviderScope>();
        scope->override(addressBookFamilyProvider(), std::make_shared<AddressBookFamily>());
        return scope;
    };
    const auto opening = container();
    const auto next = container();
    const brindle::ProviderScope screen(opening); // a screen's scope below the root app
    in([&] {
        const auto a = addressBookHandlerProvider(&screen, first, evm);
        // An equal pair made of other objects is the same member.
        EXPECT_EQ(addressBookHandlerProvider(opening.get(), first, std::make_shared<ChainBean>(*evm)), a);
        const auto b = addressBookHandlerProvider(opening.get(), second, evm);
        const auto c = addressBookHandlerProvider(opening.get(), first, tron);
        EXPECT_NE(addressBookHandlerProvider(next.get(), first, evm), a) << "each opening has its own";
        EXPECT_NE(addressBookStateProvider(next.get()), addressBookStateProvider(opening.get()));
        try {
            addressBookStateProvider(nullptr);
            ADD_FAILURE() << "outside the wallet's root app";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("addressBookStateProvider is not initialized."));
        }
        EXPECT_NE(a, b);
        EXPECT_NE(a, c);
        EXPECT_EQ(b->account().accountId, 2);
        EXPECT_EQ(c->chain(), tron);
        // One application-wide state behind every member.
        EXPECT_EQ(&a->state(), &addressBookStateProvider(opening.get())->state());
        EXPECT_EQ(&b->state(), &c->state());
    });
    // Refused input reaches the user through the engine's toast.
    toasts.clear();
    EXPECT_FALSE(await(
        in([&] { return useAddressBook(opening.get(), evm, first).addAddress(QString(), QStringLiteral("x")); })));
    EXPECT_EQ(toasts, QStringList { QStringLiteral("请输入地址") });
    ASSERT_TRUE(await(in([&] {
        return useAddressBook(opening.get(), evm, second)
            .addAddress(QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"), QStringLiteral("friend"));
    })));
    EXPECT_EQ(in([&] { return addressBookStateProvider(opening.get())->state().addressList.size(); }), 1);
    EXPECT_TRUE(in([&] { return addressBookStateProvider(next.get())->state().addressList.isEmpty(); }));
}
