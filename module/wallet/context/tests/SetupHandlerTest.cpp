#include "HandlerFixture.h"
#include "wallet/context/setup/WalletSetupHandler.h"
#include "wallet/core/PasswordHashCodec.h"

using namespace handlertest;

namespace {

// BIP-39's all-zero entropy and its published first EVM address.
const QString kAbandon
    = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
const QString kAbandonEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
// Another of BIP-39's published vectors (entropy 7f × 16).
const QString kLegal = QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
// The development node's published first key and its address.
const QString kNodeKey = QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
const QString kNodeAddress = QStringLiteral("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");

class SetupTest : public HandlerTest {
protected:
    std::shared_ptr<WalletSetupHandler> handler()
    {
        return in([&] {
            return std::make_shared<WalletSetupHandler>(
                WalletSetupHandler::makeStore(), chains(), *addresses, *accounts, core().daoManager(), recorder());
        });
    }
    int importWords(WalletSetupHandler& h, const QString& words, const QString& name = QString())
    {
        return await(in([&] { return h.importFromMnemonic(words, name, QStringLiteral("pw-123")); }));
    }
    int importKey(WalletSetupHandler& h, const QString& key, const QString& name, std::optional<TypeChain> network)
    {
        return await(in([&] { return h.importFromPrivateKey(key, name, QStringLiteral("pw-123"), network); }));
    }
    void broughtBackWithItsOwnPassword(bool byKey);
};

} // namespace

TEST_F(SetupTest, ImportByMnemonicWithItsRefusals)
{
    auto h = handler();
    const QStringList words = kAbandon.split(QLatin1Char(' '));
    struct Case {
        QString words, name, toast;
    } refused[] = {
        { QStringList(words.mid(0, 11)).join(QLatin1Char(' ')), QString(), QStringLiteral("助记词输入有误") },
        { kAbandon + QStringLiteral(" about"), QString(), QStringLiteral("助记词输入有误") },
        { QStringLiteral("abandon ")
                + QStringList(words.mid(1))
                    .join(QLatin1Char(' '))
                    .replace(QStringLiteral("about"), QStringLiteral("zzzz")),
            QString(), QStringLiteral("助记词输入有误") },
    };
    for (const Case& c : refused) {
        toasts.clear();
        EXPECT_EQ(importWords(*h, c.words, c.name), -1) << c.words.toStdString();
        EXPECT_EQ(toasts.last(), c.toast);
        EXPECT_FALSE(h->state().loading);
    }
    // A doubled blank between the words is normalised away.
    QString doubled = kAbandon;
    doubled.replace(QStringLiteral("abandon about"), QStringLiteral("abandon  about"));
    EXPECT_EQ(importWords(*h, doubled), 0);
    ASSERT_EQ(accounts->accountList().size(), 1);
    const AccountBean wallet = accounts->accountList().first();
    EXPECT_EQ(wallet.walletName(), QStringLiteral("钱包 1"));
    EXPECT_EQ(addressOn(wallet, chainNamed(QStringLiteral("Anvil"))->cId)->address, kAbandonEvm);

    toasts.clear();
    EXPECT_EQ(importWords(*h, kAbandon, QStringLiteral("again")), -1); // already imported
    EXPECT_EQ(toasts.last(), QStringLiteral("助记词输入有误"));
    EXPECT_EQ(importWords(*h, kLegal, QStringLiteral("钱包 1")), -1);
    EXPECT_EQ(toasts.last(), QStringLiteral("该钱包名已被占用"));
    // A second wallet shows no password fields; it takes the first one's password, checked before anything is stored.
    EXPECT_FALSE(h->needPwd());
    toasts.clear();
    EXPECT_EQ(await(in([&] { return h->importFromMnemonic(kLegal, QString(), QStringLiteral("pw-999")); })), -1);
    EXPECT_EQ(toasts, QStringList { QStringLiteral("当前密码错误") });
    EXPECT_EQ(await(in([&] { return h->importFromMnemonic(kLegal, QString(), QString()); })), -1)
        << "never stored without a password";
    EXPECT_EQ(accounts->accountList().size(), 1);
    EXPECT_EQ(importWords(*h, kLegal), 1);
    // Named as the app names an unnamed wallet, in its language, and numbered on.
    EXPECT_EQ(accounts->accountList().last().walletName(), QStringLiteral("钱包 2"));
    EXPECT_TRUE(await(
        in([&] { return accounts->checkPwd(accounts->accountList().last().accountId, QStringLiteral("pw-123")); })));
}

TEST_F(SetupTest, ImportByPrivateKeyWithItsRefusals)
{
    auto h = handler();
    ASSERT_EQ(importKey(*h, kNodeKey, QStringLiteral("node"), evmGroup()), 0);
    const AccountBean wallet = accounts->accountList().first();
    EXPECT_EQ(addressOn(wallet, chainNamed(QStringLiteral("Anvil"))->cId)->address, kNodeAddress);

    struct Case {
        QString key, name;
        bool network;
        QString toast; // empty: the service's own refusal
    } refused[] = {
        { kNodeKey, QStringLiteral("node"), true, QStringLiteral("该钱包名已被占用") },
        { QStringLiteral("0x") + kNodeKey.toUpper(), QStringLiteral("other"), false, QStringLiteral("请选择网络 ") },
        { QStringLiteral("0x") + kNodeKey.toUpper(), QStringLiteral("other"), true, QStringLiteral("该钱包已导入") },
        { QStringLiteral("  ") + kNodeKey + QStringLiteral(" "), QStringLiteral("other"), true,
            QStringLiteral("该钱包已导入") },
        { QString(64, QLatin1Char('0')), QStringLiteral("zero"), true, QString() },
        { QStringLiteral("not a key"), QStringLiteral("text"), true, QString() },
    };
    for (const Case& c : refused) {
        toasts.clear();
        EXPECT_EQ(importKey(*h, c.key, c.name, c.network ? std::optional(evmGroup()) : std::nullopt), -1)
            << c.key.toStdString();
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toasts.value(0), c.toast) << c.key.toStdString();
        }
        EXPECT_FALSE(h->state().loading);
    }
    EXPECT_EQ(accounts->accountList().size(), 1);
}

// After a lost keyring took the wallets' secrets, a later wallet whose owner
// changed its password is brought back by its words or its key: the import
// takes that wallet's own password, not the first wallet's, and the wallet
// keeps it (its stored hash unchanged).
void SetupTest::broughtBackWithItsOwnPassword(bool byKey)
{
    {
        auto h = handler();
        ASSERT_EQ(importWords(*h, kAbandon), 0);
        ASSERT_EQ(byKey ? importKey(*h, kNodeKey, QStringLiteral("second"), evmGroup())
                        : importWords(*h, kLegal, QStringLiteral("second")),
            1);
        const qint64 second = accounts->accountList().last().accountId;
        // As the wallet's page changes it: the new password's hash stored.
        const QString changed = PasswordHashCodec::hashForStorage(QStringLiteral("pw-246"));
        await(in([&] { return accounts->changePassword(second, changed); }));
        const auto hashOf = [&](qint64 id) {
            return await(in([&] {
                return core().daoManager().database().run<QString>([id](Connection& c) {
                    return c.select(QStringLiteral("SELECT pwd FROM accounts WHERE account_id = ?"), { id })
                        .value(0)
                        .value(0)
                        .toString();
                });
            }));
        };
        const QString own = hashOf(second);
        await(in([&] {
            return core().daoManager().database().run<void>([](Connection& c) {
                c.exec(QStringLiteral("UPDATE accounts SET content = ''"));
                c.exec(QStringLiteral("UPDATE account_address SET private_key = ''"));
            });
        }));
        await(in([&] { return accounts->refreshAccount(); }));
        ASSERT_TRUE(accounts->accountList().last().secretLost());

        const std::optional<qint64> owner = await(in([&] {
            return h->passwordOwnerOf(
                byKey, byKey ? kNodeKey : kLegal, byKey ? std::optional(evmGroup()) : std::nullopt);
        }));
        EXPECT_EQ(owner, second);
        toasts.clear();
        EXPECT_FALSE(await(in([&] { return h->checkExistingPwd(QStringLiteral("pw-123"), owner); })));
        EXPECT_EQ(toasts.value(0), QStringLiteral("当前密码错误"));
        const int answer = byKey
            ? await(in(
                  [&] { return h->importFromPrivateKey(kNodeKey, QString(), QStringLiteral("pw-246"), evmGroup()); }))
            : await(in([&] { return h->importFromMnemonic(kLegal, QString(), QStringLiteral("pw-246")); }));
        EXPECT_EQ(answer, 1) << toasts.join(QLatin1Char(' ')).toStdString();
        await(in([&] { return accounts->refreshAccount(); }));
        EXPECT_FALSE(accounts->accountList().last().secretLost());
        EXPECT_EQ(accounts->accountList().size(), 2) << "the same wallet, no third";
        EXPECT_EQ(hashOf(second), own) << "the password its owner set, unchanged";
        EXPECT_TRUE(await(in([&] { return accounts->checkPwd(second, QStringLiteral("pw-246")); })));
        // Words or a key of no lost wallet take the first wallet's password, as before.
        EXPECT_EQ(await(in([&] {
            return h->passwordOwnerOf(
                false, QStringLiteral("zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong"), std::nullopt);
        })),
            std::nullopt);
    }
}

TEST_F(SetupTest, AWalletBroughtBackByItsWordsAfterALostKeyringKeepsItsOwnPassword)
{
    broughtBackWithItsOwnPassword(false);
}

TEST_F(SetupTest, AWalletBroughtBackByItsKeyAfterALostKeyringKeepsItsOwnPassword)
{
    broughtBackWithItsOwnPassword(true);
}

TEST_F(SetupTest, CreateConfirmsPickedWordsAndStoresOnlyWithAPassword)
{
    auto h = handler();
    const QString mnemonic = in([&] { return h->generateMnemonic(); });
    const QStringList words = WalletSetupHandler::wordsOf(mnemonic);
    ASSERT_EQ(words.size(), 12);
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), 12);
    EXPECT_EQ(h->state().step, WalletCreateSteps::pwd); // the first wallet sets the password
    // The text form hides the mnemonic. Single words are not looked for: a
    // field name ("step", "error") can be a mnemonic word by chance.
    const QString text = h->state().toString();
    EXPECT_FALSE(text.contains(mnemonic));
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        EXPECT_FALSE(text.contains(words[i] + QLatin1Char(' ') + words[i + 1])) << i;

    h->shuffleWords(mnemonic);
    h->setPickedPositions({ 3, 7, 11 });
    h->removeShuffleWords(words[4]); // wrong first pick
    EXPECT_TRUE(h->state().isError);
    EXPECT_EQ(toasts.last(), QStringLiteral("顺序不正确"));
    h->addShuffleWords(words[4]);
    EXPECT_FALSE(h->state().isError);
    for (int position : { 3, 7, 11 })
        h->removeShuffleWords(words[position - 1]);
    EXPECT_FALSE(h->state().isError);
    EXPECT_EQ(h->state().checkMnemonic.size(), 3);
    h->removeShuffleWords(words[0]); // a fourth pick changes nothing
    EXPECT_EQ(h->state().checkMnemonic.size(), 3);

    EXPECT_EQ(await(in([&] { return h->confirmMnemonic(QStringLiteral("other words")); })), -1);
    // No password given: nothing is stored, and it is not reported as stored.
    EXPECT_EQ(await(in([&] { return h->confirmMnemonic(mnemonic); })), WalletSetupHandler::kStoreFailed);
    EXPECT_TRUE(accounts->accountList().isEmpty());
    EXPECT_TRUE(h->commitNamePwd(QStringLiteral("pw-123")));
    EXPECT_FALSE(h->vPwd(QStringLiteral("pw-12")));
    EXPECT_EQ(toasts.last(), QStringLiteral("两次密码输入不一致"));
    EXPECT_TRUE(h->vPwd(QStringLiteral("pw-123")));
    EXPECT_FALSE(h->state().toString().contains(QStringLiteral("pw-123")));
    EXPECT_EQ(await(in([&] { return h->confirmMnemonic(mnemonic); })), 0);
    ASSERT_EQ(accounts->accountList().size(), 1);

    // Backing the wallet up shows its mnemonic again and stores nothing.
    auto backup = handler();
    await(in([&] { return backup->initMnemonic(accounts->accountList().first()); }));
    EXPECT_EQ(backup->state().mnemonic, mnemonic);
    EXPECT_EQ(backup->state().step, WalletCreateSteps::display);
    EXPECT_EQ(backup->state().showTip, 1);
    EXPECT_EQ(await(in([&] { return backup->confirmMnemonic(mnemonic); })), 1);
    EXPECT_EQ(accounts->accountList().size(), 1);

    // A second wallet skips the password steps and is stored only with the first one's password.
    auto second = handler();
    EXPECT_FALSE(second->needPwd());
    const QString other = in([&] { return second->generateMnemonic(); });
    EXPECT_EQ(second->state().step, WalletCreateSteps::tip);
    toasts.clear();
    EXPECT_EQ(await(in([&] { return second->confirmMnemonic(other); })), -1);
    EXPECT_EQ(toasts, QStringList { QStringLiteral("当前密码错误") });
    second->commitNamePwd(QStringLiteral("pw-000"));
    EXPECT_EQ(await(in([&] { return second->confirmMnemonic(other); })), -1);
    EXPECT_EQ(accounts->accountList().size(), 1);
    second->commitNamePwd(QStringLiteral("pw-123"));
    EXPECT_EQ(await(in([&] { return second->confirmMnemonic(other); })), 2);
    ASSERT_EQ(accounts->accountList().size(), 2);
    EXPECT_TRUE(await(
        in([&] { return accounts->checkPwd(accounts->accountList().last().accountId, QStringLiteral("pw-123")); })));
}

TEST(SetupWords, HintsPostedWordsAndRandomPositions)
{
    EXPECT_EQ(WalletSetupHandler::getTip(QStringLiteral("abandon ab")),
        (QStringList {
            "abandon", "ability", "able", "about", "above", "absent", "absorb", "abstract", "absurd", "abuse" }));
    EXPECT_TRUE(WalletSetupHandler::getTip(QStringLiteral("abandon ")).isEmpty());
    EXPECT_TRUE(WalletSetupHandler::getTip(QStringLiteral("zoo")).isEmpty());
    EXPECT_EQ(WalletSetupHandler::postWord(QStringLiteral("abandon ab"), QStringLiteral("ability")),
        QStringLiteral("abandon ability "));
    QStringList eleven(11, QStringLiteral("abandon"));
    EXPECT_EQ(
        WalletSetupHandler::postWord(eleven.join(QLatin1Char(' ')) + QStringLiteral(" ab"), QStringLiteral("about")),
        eleven.join(QLatin1Char(' ')) + QStringLiteral(" about"));
    for (int round = 0; round < 20; ++round) {
        const QList<int> three = WalletSetupHandler::getRandomThree();
        ASSERT_EQ(three.size(), 3);
        EXPECT_EQ(QSet<int>(three.begin(), three.end()).size(), 3);
        for (int p : three)
            EXPECT_TRUE(p >= 1 && p <= 12);
    }
}

TEST_F(SetupTest, MpcWalletsAreRefusedWhileTheFeatureIsOff)
{
    auto h = handler();
    const int before = accounts->accountList().size();
    EXPECT_EQ(await(in([&] { return h->createMpcWallet(QStringLiteral("mpc")); })), -1);
    EXPECT_EQ(toasts, QStringList { QStringLiteral("MPC功能未开启") });
    EXPECT_FALSE(h->state().loading);
    await(in([&] { return accounts->refreshAccount(); }));
    EXPECT_EQ(accounts->accountList().size(), before) << "nothing is stored";
}
