#include "WalletDbTestSupport.h"
#include "harness/PrivateKeyring.h"
#include "wallet/core/PasswordHashCodec.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace walletdbtest;

namespace {
const QString kEntropy = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kPrivateKey = QStringLiteral("4c0883a69102937d6231471b5dbb6204fe512961708279f2e3e8a5d4b8e3a1ff");
} // namespace

TEST_F(WalletDbTest, AddAccountHashesProtectsAndFillsDefaults)
{
    AccountDao& dao = manager().accountDao();
    const qint64 first
        = await(dao.addAccount(QStringLiteral("main"), kEntropy, QStringLiteral("pw"), 0, QStringLiteral("eoa")));
    const qint64 second
        = await(dao.addAccount(QStringLiteral("other"), QString(), QStringLiteral("pw"), 1, QStringLiteral("eoa")));
    const qint64 third = await(dao.addAccount(
        QStringLiteral("kept"), QStringLiteral("enc:v2:already"), QStringLiteral("x"), 1, QStringLiteral("eoa")));
    const QList<Account> list = await(dao.getAccountList());
    ASSERT_EQ(list.size(), 3);
    const Account& a = list[0];
    EXPECT_EQ(a.accountId(), first);
    EXPECT_TRUE(a.content().startsWith(QStringLiteral("enc:v2:")));
    EXPECT_EQ(codec.unprotectOrOriginal(a.content()), kEntropy);
    EXPECT_EQ(a.status(), 1);
    EXPECT_EQ(a.walletType(), QStringLiteral("eoa"));
    EXPECT_FALSE(a.mpcKeyId());
    EXPECT_EQ(a.createdAt(), a.updatedAt());
    EXPECT_TRUE(PasswordHashCodec::verify(QStringLiteral("pw"), a.pwd()));
    EXPECT_TRUE(PasswordHashCodec::isArgon2id(list[1].pwd()));
    EXPECT_NE(a.pwd(), list[1].pwd());
    EXPECT_EQ(list[1].accountId(), second);
    EXPECT_EQ(list[1].content(), QString());
    EXPECT_EQ(list[2].accountId(), third);
    EXPECT_EQ(list[2].content(), QStringLiteral("enc:v2:already"));
}

TEST_F(WalletDbTest, AccountLookupsByContentAndName)
{
    AccountDao& dao = manager().accountDao();
    const qint64 id
        = await(dao.addAccount(QStringLiteral("main"), kEntropy, QStringLiteral("pw"), 0, QStringLiteral("eoa")));
    // A row from before protection holds its content in plain text.
    exec(QStringLiteral("INSERT INTO accounts (account_name, content, pwd) VALUES ('legacy', 'feedface', 'x')"));

    EXPECT_EQ(await(dao.getAccountByContent(kEntropy))->accountId(), id);
    EXPECT_EQ(await(dao.getAccountByContent(QStringLiteral("feedface")))->accountName(), QStringLiteral("legacy"));
    EXPECT_FALSE(await(dao.getAccountByContent(QStringLiteral("0000"))));
    EXPECT_EQ(await(dao.getAccountByName(QStringLiteral("main")))->accountId(), id);
    EXPECT_FALSE(await(dao.getAccountByName(QStringLiteral("MAIN"))));

    await(dao.addAccount(QStringLiteral("main"), QStringLiteral("ab"), QStringLiteral("pw"), 1, QStringLiteral("eoa")));
    const auto error = failure(dao.getAccountByName(QStringLiteral("main")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DbError::Kind::MoreThanOneRow);
}

TEST_F(WalletDbTest, UpdateAccountWritesOnlyPresentValues)
{
    AccountDao& dao = manager().accountDao();
    const qint64 id
        = await(dao.addAccount(QStringLiteral("main"), kEntropy, QStringLiteral("pw"), 0, QStringLiteral("eoa")));
    const Account before = *await(dao.getAccountByName(QStringLiteral("main")));
    AccountsCompanion change;
    change.setAccountName(QStringLiteral("renamed")).setPwd(QStringLiteral("v2$new"));
    EXPECT_TRUE(await(dao.updateAccount(id, change)));
    EXPECT_FALSE(await(dao.updateAccount(id + 100, change)));
    const Account after = *await(dao.getAccountByName(QStringLiteral("renamed")));
    EXPECT_EQ(after.pwd(), QStringLiteral("v2$new"));
    EXPECT_EQ(after.content(), before.content());
    EXPECT_EQ(after.updatedAt(), before.updatedAt());
}

TEST_F(WalletDbTest, DeleteAccountRemovesItsAddressesInOneTransaction)
{
    AccountDao& accounts = manager().accountDao();
    AccountAddressDao& addresses = manager().accountAddressDao();
    const qint64 id
        = await(accounts.addAccount(QStringLiteral("main"), kEntropy, QStringLiteral("pw"), 0, QStringLiteral("eoa")));
    const qint64 other = await(accounts.addAccount(
        QStringLiteral("other"), QStringLiteral("01"), QStringLiteral("pw"), 0, QStringLiteral("eoa")));
    for (qint64 cId : { 1, 2 })
        await(addresses.insert(
            id, QStringLiteral("0xA"), cId, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString()));
    await(addresses.insert(
        other, QStringLiteral("0xB"), 1, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString()));
    exec(QStringLiteral("UPDATE account_address SET status = -1 WHERE c_id = 2"));

    EXPECT_TRUE(await(accounts.deleteAccount(id)));
    EXPECT_TRUE(await(addresses.getAAByAccountId(id)).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM account_address WHERE account_id = ?"), { id }).toInt(), 0);
    EXPECT_EQ(await(addresses.getAAByAccountId(other)).size(), 1);
    // No row: false, and the address delete still ran (removing nothing).
    EXPECT_FALSE(await(accounts.deleteAccount(id)));
    exec(QStringLiteral("INSERT INTO account_address (private_key, public_key, address, account_id, c_id, path) VALUES "
                        "('', '', 'orphan', 77, 1, 'm')"));
    EXPECT_FALSE(await(accounts.deleteAccount(77)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM account_address WHERE account_id = 77")).toInt(), 0);

    // When the address delete fails, the account row stays.
    exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON account_address BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ASSERT_TRUE(failure(accounts.deleteAccount(other)));
    EXPECT_TRUE(await(accounts.getAccountByName(QStringLiteral("other"))));
}

TEST_F(WalletDbTest, AddressReadsSkipRemovedRowsWhereTheySaySo)
{
    AccountAddressDao& dao = manager().accountAddressDao();
    const qint64 live = await(
        dao.insert(1, QStringLiteral("0xA"), 1, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString()));
    const qint64 removed = await(
        dao.insert(1, QStringLiteral("0xB"), 1, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString()));
    exec(QStringLiteral("UPDATE account_address SET status = -1 WHERE aa_id = ?"), { removed });

    EXPECT_EQ(await(dao.getAAByAccountId(1)).size(), 1);
    EXPECT_EQ(await(dao.getAAByChainId(1)).size(), 1);
    EXPECT_FALSE(await(dao.getAAByAddress(QStringLiteral("0xB"), 1)));
    EXPECT_EQ(await(dao.getAAByAddress(QStringLiteral("0xA"), 1))->aaId(), live);
    EXPECT_EQ(await(dao.getAAById(removed))->status(), -1);
    EXPECT_EQ(await(dao.deleteAllByAccount(1)), 2);
}

TEST_F(WalletDbTest, AddressInsertProtectsKeysAndRegisters)
{
    AccountAddressDao& dao = manager().accountAddressDao();
    const qint64 id = await(dao.insert(1, QStringLiteral("0xA"), 1, QStringLiteral("local"),
        QStringLiteral("m/44'/60'/0'/0/0"), kPrivateKey, QString()));
    const AccountAddressData row = *await(dao.getAAById(id));
    EXPECT_TRUE(row.privateKey().startsWith(QStringLiteral("enc:v2:")));
    EXPECT_EQ(codec.unprotectOrOriginal(row.privateKey()), kPrivateKey);
    EXPECT_EQ(row.registerApi(), 1);
    EXPECT_EQ(row.keySource(), QStringLiteral("local"));
    EXPECT_FALSE(row.keyRef());
    EXPECT_FALSE(row.mpcMetadata());
    EXPECT_EQ(row.status(), 1);

    // Same wallet, chain and address again: refused by the unique index.
    const auto duplicate = failure(
        dao.insert(1, QStringLiteral("0xA"), 1, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString()));
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->kind(), DbError::Kind::Constraint);

    // Copying rows to a new chain keeps their stored key text; a failing row leaves none of the batch.
    QList<AccountAddressCompanion> copies;
    for (const AccountAddressData& template_ : await(dao.getAAByChainId(1))) {
        AccountAddressCompanion c;
        c.setPrivateKey(template_.privateKey())
            .setPublicKey(QString())
            .setAddress(template_.address())
            .setAccountId(1)
            .setCId(5)
            .setPath(template_.path())
            .setRegisterApi(1)
            .setStatus(1);
        copies << c;
    }
    AccountAddressCompanion plain;
    plain.setPrivateKey(QStringLiteral("abcd"))
        .setPublicKey(QString())
        .setAddress(QStringLiteral("0xP"))
        .setAccountId(1)
        .setCId(5)
        .setPath(QStringLiteral("m"));
    copies << plain;
    await(dao.insertAAList(copies));
    const QList<AccountAddressData> copied = await(dao.getAAByChainId(5));
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[0].privateKey(), row.privateKey());
    EXPECT_EQ(codec.unprotectOrOriginal(copied[1].privateKey()), QStringLiteral("abcd"));
    EXPECT_TRUE(copied[1].privateKey().startsWith(QStringLiteral("enc:v2:")));
    EXPECT_TRUE(failure(dao.insertAAList({ plain, plain })));
    EXPECT_EQ(await(dao.getAAByChainId(5)).size(), 2);
}

TEST_F(WalletDbTest, RegistrationMarksOnlyExistingRows)
{
    AccountAddressDao& dao = manager().accountAddressDao();
    await(
        dao.insert(1, QStringLiteral("0xA"), 1, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString()));
    exec(QStringLiteral("INSERT INTO account_address (private_key, public_key, address, account_id, c_id, path) VALUES "
                        "('', '', '0xOld', 1, 1, 'm')"));
    exec(QStringLiteral("INSERT INTO account_address (private_key, public_key, address, account_id, c_id, path, "
                        "status) VALUES ('', '', '0xGone', 1, 1, 'm', -1)"));
    const QList<AccountAddressData> pending = await(dao.getUnregisteredAddresses());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].address(), QStringLiteral("0xOld"));
    EXPECT_EQ(await(dao.markAddressesAsRegistered({ pending[0].aaId(), 999, 1000 })), 1);
    EXPECT_TRUE(await(dao.getUnregisteredAddresses()).isEmpty());
    EXPECT_EQ(await(dao.markAddressesAsRegistered({})), 0);
}

TEST_F(WalletDbTest, NoSecretIsReadableInTheFile)
{
    await(manager().accountDao().addAccount(
        QStringLiteral("main"), kEntropy, QStringLiteral("my wallet password"), 0, QStringLiteral("eoa")));
    await(manager().accountAddressDao().insert(
        1, QStringLiteral("0xA"), 1, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString()));
    manager_.reset(); // closes the connection
    QFile file(WalletDatabase::defaultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const QString& secret : { kEntropy, kPrivateKey, QStringLiteral("my wallet password") })
        EXPECT_FALSE(bytes.contains(secret.toUtf8())) << secret.toStdString();
}

TEST_F(WalletDbTest, WritingASecretBeforeTheKeyIsLoadedFails)
{
    SecureKeyManager noKey(nullptr);
    SensitiveDataCodec unkeyed(noKey);
    auto early = DaoManager::create(unkeyed);
    const auto error = failure(
        early->accountDao().addAccount(QStringLiteral("a"), kEntropy, QStringLiteral("pw"), 0, QStringLiteral("eoa")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DbError::Kind::Codec);
    EXPECT_TRUE(failure(early->accountAddressDao().insert(
        1, QStringLiteral("0xA"), 1, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString())));
    EXPECT_TRUE(await(early->accountDao().getAccountList()).isEmpty());
    EXPECT_EQ(count(QStringLiteral("account_address")), 0);
}

namespace {

void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            ASSERT_TRUE(QFile::copy(path, target)) << path.toStdString();
    }
}

} // namespace

// The app's folder copied to another place or machine: what it holds must not
// open the wallet without the user's keyring.
TEST(WalletHomeCopy, TheCopyAloneYieldsNoMnemonicNorKey)
{
    QString error;
    ASSERT_FALSE(testsupport::PrivateKeyring::start(&error).isEmpty()) << error.toStdString();
    qunsetenv("TOLVANA_KEYCHAIN"); // the standard store, as the app has it
    const QString mnemonic = QStringLiteral(
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
    const QString original = testsupport::home();
    QString columnKey;
    {
        SecureKeyManager keys;
        keys.initializeNow();
        columnKey = keys.columnKey().value_or(QString());
        SensitiveDataCodec codec(keys);
        auto daos = DaoManager::create(codec);
        await(daos->accountDao().addAccount(
            QStringLiteral("main"), mnemonic, QStringLiteral("pw"), 0, QStringLiteral("eoa")));
        await(daos->accountAddressDao().insert(
            1, QStringLiteral("0xA"), 1, QStringLiteral("local"), QStringLiteral("m"), kPrivateKey, QString()));
        // At home the wallet reads its mnemonic back.
        EXPECT_EQ(codec.unprotectOrOriginal(await(daos->accountDao().getAccountList()).value(0).content()), mnemonic);
    }
    ASSERT_EQ(columnKey.size(), 32);

    QTemporaryDir copy(QDir::tempPath() + QStringLiteral("/tolvana-copy-XXXXXX"));
    copyTree(original, copy.path());
    QDirIterator files(copy.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QByteArray bytes = testsupport::readFile(files.next());
        ++count;
        for (const QString& secret : { mnemonic, kPrivateKey, columnKey })
            EXPECT_FALSE(bytes.contains(secret.toUtf8()))
                << files.filePath().toStdString() << " holds " << secret.toStdString();
    }
    EXPECT_GT(count, 0);

    // Started on the copy, the app finds no key for what the copy holds.
    qputenv("TOLVANA_HOME", copy.path().toUtf8());
    SecureKeyManager keys;
    keys.initializeNow();
    EXPECT_NE(keys.columnKey(), columnKey);
    SensitiveDataCodec codec(keys);
    auto daos = DaoManager::create(codec);
    const QList<Account> accounts = await(daos->accountDao().getAccountList());
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_THROW(codec.unprotectOrOriginal(accounts[0].content()), WalletCoreError);
    EXPECT_TRUE(accounts[0].content().startsWith(QStringLiteral("enc:v2:")));
    daos.reset();
    qputenv("TOLVANA_HOME", original.toUtf8());
}
