#include "WalletDbTestSupport.h"
#include "harness/TestPaths.h"
#include "wallet/data/db/DbWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace walletdbtest;

namespace {

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

class WalletDatabaseTest : public WalletDbTest {
protected:
    // The ids left in a table, ascending, as "2,3".
    QString ids(const QString& table, const QString& id)
    {
        QStringList out;
        for (const QVariantList& row : sql(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(id, table)))
            out << row[0].toString();
        return out.join(QLatin1Char(','));
    }

    QString schemaDump()
    {
        QStringList lines;
        for (const QVariantList& row : sql(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                          "WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid")))
            lines << QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString());
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
};

TEST_F(WalletDatabaseTest, NewFileGetsTheExpectedSchemaAndVersion7)
{
    openDatabase();
    const QString expected = readFile(testpaths::inSource(QStringLiteral(WALLETDB_TEST_DIR "/expected-schema.tsv")));
    EXPECT_EQ(schemaDump().toStdString(), expected.toStdString());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);

    // Tables in declaration order, then the 16 indexes, then the 6 triggers.
    QStringList kinds;
    for (const QVariantList& row :
        sql(QStringLiteral("SELECT type FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid")))
        kinds << row[0].toString();
    EXPECT_EQ(kinds.count(QStringLiteral("table")), 14);
    EXPECT_EQ(kinds.count(QStringLiteral("index")), 16);
    EXPECT_EQ(kinds.count(QStringLiteral("trigger")), 6);
    EXPECT_EQ(kinds.lastIndexOf(QStringLiteral("table")), 13);
    EXPECT_EQ(kinds.indexOf(QStringLiteral("trigger")), 30);
    QStringList tables;
    for (const TableMeta* t : manager().database().allTables())
        tables << QLatin1String(t->name);
    QStringList created;
    for (const QVariantList& row : sql(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid")))
        created << row[0].toString();
    EXPECT_EQ(created, tables);
}

TEST_F(WalletDatabaseTest, FileIsUntouchedUntilTheFirstStatement)
{
    const QString path = WalletDatabase::defaultPath();
    ASSERT_EQ(QFileInfo(path).fileName(), QStringLiteral("wallet-db.sqlite"));
    ASSERT_TRUE(path.startsWith(testsupport::home()));
    manager();
    testsupport::drainEvents();
    EXPECT_FALSE(QFile::exists(path));
    openDatabase();
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(WalletDatabaseTest, FileAndItsFolderAreOwnerOnly)
{
    const QString path = WalletDatabase::defaultPath();
    openDatabase();
    EXPECT_EQ(testsupport::fileMode(path), 0600u);
    EXPECT_EQ(testsupport::fileMode(QFileInfo(path).absolutePath()), 0700u);
}

TEST_F(WalletDatabaseTest, GuardTriggersAcceptAndRefuse)
{
    openDatabase();
    const QString addr = QStringLiteral(
        "INSERT INTO account_address (private_key, public_key, address, account_id, c_id, path, status) "
        "VALUES ('', '', ?, 1, 1, 'm', ?)");
    const QString bal
        = QStringLiteral("INSERT INTO balances (c_id, token_id, aa_id, balance, status) VALUES (1, ?, 1, ?, ?)");
    const QString tx = QStringLiteral(
        "INSERT INTO transactions (from_address, to_address, account_address, tx_id, block, block_num, "
        "amount, fee, gas_price, status, time, type, c_id, contract_address, approve, aa_id, ps) "
        "VALUES ('a', 'b', 'a', ?, '', ?, ?, ?, '0', ?, ?, 0, 1, 'coin', '', 1, '')");
    struct Case {
        const char* name;
        QString sql;
        QVariantList params;
        QString error;
    };
    const Case cases[] = {
        { "address status 1", addr, { "0x1", 1 }, {} },
        { "address status -1", addr, { "0x2", -1 }, {} },
        { "address status 0", addr, { "0x3", 0 }, {} },
        { "address status 2", addr, { "0x4", 2 }, "invalid account_address.status" },
        { "balance 0", bal, { 1, "0", 1 }, {} },
        { "balance huge", bal, { 2, "123456789012345678901234567890", 0 }, {} },
        { "balance not a number reads as 0", bal, { 3, "abc", 1 }, {} },
        { "balance negative", bal, { 4, "-1", 1 }, "invalid balances row" },
        { "balance status 2", bal, { 5, "1", 2 }, "invalid balances row" },
        { "tx status 2", tx, { "0xa", "1", "1", "0", 2, 10 }, {} },
        { "tx status -1 empty block", tx, { "0xb", "", "1", "0", -1, 10 }, {} },
        { "tx status 3", tx, { "0xc", "1", "1", "0", 3, 10 }, "invalid transactions row" },
        { "tx negative time", tx, { "0xd", "1", "1", "0", 0, -1 }, "invalid transactions row" },
        { "tx negative amount", tx, { "0xe", "1", "-5", "0", 0, 10 }, "invalid transactions row" },
        { "tx negative fee", tx, { "0xf", "1", "1", "-0.5", 0, 10 }, "invalid transactions row" },
        { "tx negative block", tx, { "0xg", "-3", "1", "0", 0, 10 }, "invalid transactions row" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        try {
            exec(c.sql, c.params);
        } catch (const DbError& e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error);
    }
    // The update guards refuse the same values.
    EXPECT_THROW(exec(QStringLiteral("UPDATE account_address SET status = 5")), DbError);
    EXPECT_THROW(exec(QStringLiteral("UPDATE balances SET balance = '-2'")), DbError);
    EXPECT_THROW(exec(QStringLiteral("UPDATE transactions SET status = 9")), DbError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM balances WHERE balance = '-2'")).toInt(), 0);
}

TEST_F(WalletDatabaseTest, UpgradesEveryOlderVersionTo7KeepingItsData)
{
    for (int version = 1; version <= 6; ++version) {
        SCOPED_TRACE(QStringLiteral("from version %1").arg(version).toStdString());
        manager_.reset();
        useFixture(version);
        const QString olderContent
            = scalar(QStringLiteral("SELECT content FROM accounts WHERE account_id = 3")).toString();
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'uniq_transactions_aa_chain_tx'"))
                .toInt(),
            version == 6 ? 1 : 0);
        openDatabase();
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);

        // Every table and index of version 7 is there, the old transaction index is not.
        for (const char* index : { "uniq_transactions_aa_chain_tx_contract",
                 "uniq_account_address_account_chain_address", "idx_nft_aa", "uniq_nft_aa_contract_token" })
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), { index }).toInt(), 1)
                << index;
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'uniq_transactions_aa_chain_tx'"))
                .toInt(),
            0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")).toInt(), 6);
        EXPECT_EQ(count(QStringLiteral("browser")), version >= 4 ? 1 : 0);

        // Columns that came later hold their defaults.
        EXPECT_EQ(scalar(QStringLiteral("SELECT coin_id FROM tokens WHERE token_id = 3")).toInt(), -1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT customer_type FROM chains WHERE c_id = 2")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT register_api FROM account_address WHERE aa_id = 2")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT wallet_type FROM accounts WHERE account_id = 1")).toString(),
            QStringLiteral("eoa"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT key_source FROM account_address WHERE aa_id = 2")).toString(),
            QStringLiteral("local"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT coin_id FROM market_caches WHERE market_id = 1")).toString(),
            QStringLiteral("bitcoin"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT price_usd FROM market_caches WHERE market_id = 1")).toString(),
            QStringLiteral("{\"usd\":1.5}"));

        // Trimmed, then de-duplicated keeping the highest id.
        EXPECT_EQ(ids(QStringLiteral("account_address"), QStringLiteral("aa_id")), QStringLiteral("2,3"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT address FROM account_address WHERE aa_id = 2")).toString(),
            QStringLiteral("0xAbC"));
        EXPECT_EQ(ids(QStringLiteral("balances"), QStringLiteral("balance_id")), QStringLiteral("2,3"));
        EXPECT_EQ(ids(QStringLiteral("transactions"), QStringLiteral("transaction_id")), QStringLiteral("2,3,4,5"));
        EXPECT_EQ(ids(QStringLiteral("address_books"), QStringLiteral("address_book_id")), QStringLiteral("2"));
        EXPECT_EQ(ids(QStringLiteral("tokens"), QStringLiteral("token_id")), QStringLiteral("2,3,4"));
        EXPECT_EQ(ids(QStringLiteral("nft_details"), QStringLiteral("nft_asset_id")), QStringLiteral("2"));
        EXPECT_EQ(ids(QStringLiteral("chains"), QStringLiteral("c_id")), QStringLiteral("2,3"));
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT network_id FROM chains WHERE c_id = 3")).toString(), QStringLiteral("1"));

        // Secrets: plain values protected from version 6 on, empty and older ones left as they were.
        const QString content = scalar(QStringLiteral("SELECT content FROM accounts WHERE account_id = 1")).toString();
        const QString key
            = scalar(QStringLiteral("SELECT private_key FROM account_address WHERE aa_id = 2")).toString();
        const QString data
            = scalar(QStringLiteral("SELECT data FROM multi_sign_transactions WHERE multi_sign_transactions_id = 1"))
                  .toString();
        if (version < 6) {
            EXPECT_TRUE(content.startsWith(QStringLiteral("enc:v2:")));
            EXPECT_EQ(codec.unprotectOrOriginal(content), QStringLiteral("a1b2c3d4e5f6a7b8a1b2c3d4e5f6a7b8"));
            EXPECT_EQ(codec.unprotectOrOriginal(key),
                QStringLiteral("4c0883a69102937d6231471b5dbb6204fe512961708279f2e3e8a5d4b8e3a1ff"));
            EXPECT_EQ(codec.unprotectOrOriginal(data), QStringLiteral("0xa9059cbb"));
            EXPECT_TRUE(data.startsWith(QStringLiteral("enc:v2:")));
        } else {
            // A file at version 6 has been through that step already.
            EXPECT_EQ(content, QStringLiteral("a1b2c3d4e5f6a7b8a1b2c3d4e5f6a7b8"));
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT content FROM accounts WHERE account_id = 2")).toString(), QString());
        EXPECT_EQ(scalar(QStringLiteral("SELECT content FROM accounts WHERE account_id = 3")).toString(), olderContent);
        EXPECT_EQ(codec.unprotectOrOriginal(olderContent), QStringLiteral("c0ffee"));
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT data FROM multi_sign_transactions WHERE multi_sign_transactions_id = 2"))
                .toString(),
            QString());
    }
}

TEST_F(WalletDatabaseTest, FailingUpgradeLeavesTheFileAsItWas)
{
    useFixture(5);
    SecureKeyManager noKeyYet(nullptr);
    SensitiveDataCodec unkeyedCodec(noKeyYet);
    {
        auto early = DaoManager::create(unkeyedCodec);
        const auto error = failure(early->accountDao().getAccountList());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DbError::Kind::Codec);
        // Nothing of the upgrade stayed: version, columns, rows and plain values as before.
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), 5);
        EXPECT_EQ(count(QStringLiteral("account_address")), 3);
        EXPECT_EQ(scalar(QStringLiteral("SELECT content FROM accounts WHERE account_id = 1")).toString(),
            QStringLiteral("a1b2c3d4e5f6a7b8a1b2c3d4e5f6a7b8"));
        EXPECT_EQ(scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'"))
                      .toInt(),
            0);

        // The next statement tries the open again and succeeds once the key is there.
        noKeyYet.initializeNow();
        EXPECT_EQ(await(early->accountDao().getAccountList()).size(), 3);
    }
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);
}

TEST_F(WalletDatabaseTest, ADamagedFileIsReportedAsDamagedAndLeftAsItWas)
{
    // A wallet file with accounts, then damaged two ways: its header garbled,
    // and cut short.
    useFixture(5);
    const QByteArray whole = testsupport::readFile(WalletDatabase::defaultPath());
    ASSERT_GT(whole.size(), 8192);
    QByteArray garbled = whole;
    garbled.replace(0, 16, QByteArray(16, 'x'));
    for (const QByteArray& damaged : { garbled, whole.left(whole.size() / 2) }) {
        ASSERT_TRUE(testsupport::writeFile(WalletDatabase::defaultPath(), damaged));
        auto daos = DaoManager::create(codec);
        const auto error = failure(daos->accountDao().getAccountList());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DbError::Kind::Damaged) << error->message().toStdString();
        EXPECT_TRUE(error->message().startsWith(QLatin1String(DbError::kDamagedMarker)))
            << error->message().toStdString();
        daos.reset();
        EXPECT_EQ(testsupport::readFile(WalletDatabase::defaultPath()), damaged) << "nothing was written to it";
    }
}

TEST_F(WalletDatabaseTest, AHigherVersionRunsNoStepAndIsMarked7)
{
    openDatabase();
    await(manager().addressBookDao().addAddressBook(1, QStringLiteral(" 0xkeep "), 1, QStringLiteral("n")));
    manager_.reset();
    exec(QStringLiteral("PRAGMA user_version = 9"));
    openDatabase();
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT address FROM address_books")).toString(), QStringLiteral(" 0xkeep "));
}

TEST_F(WalletDatabaseTest, StatementsRunInTheOrderTheyWereSent)
{
    TokenDao& tokens = manager().tokenDao();
    std::vector<Outcome<qint64>> outcomes(20);
    for (int i = 0; i < 20; ++i)
        capture(tokens.insertToken(1, QStringLiteral("0x%1").arg(i), 18, i, QStringLiteral("T"), QStringLiteral("T")),
            &outcomes[size_t(i)]);
    ASSERT_TRUE(testsupport::runUntil([&] { return outcomes.back().done; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(outcomes[size_t(i)].value.value_or(-1), i + 1);
}

TEST_F(WalletDatabaseTest, UpgradeLeavesNoPlainSecretInTheFile)
{
    // The protected values replace plain ones in place: the plain bytes must not
    // linger in the freed space of the file's pages.
    const QByteArray secrets[] = { "a1b2c3d4e5f6a7b8a1b2c3d4e5f6a7b8",
        "4c0883a69102937d6231471b5dbb6204fe512961708279f2e3e8a5d4b8e3a1ff", "0xa9059cbb" };
    for (int version : { 1, 5 }) {
        SCOPED_TRACE(version);
        manager_.reset();
        useFixture(version);
        openDatabase();
        manager_.reset(); // closes the connection
        QFile file(WalletDatabase::defaultPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QByteArray& secret : secrets)
            EXPECT_FALSE(bytes.contains(secret)) << secret.constData();
    }
}

TEST_F(WalletDatabaseTest, RowsFromBeforeTheGuardsDoNotBlockTheUpgrade)
{
    // Rows written before the guard triggers existed may hold values they now
    // refuse; trimming rewrites every row and must not make the file unopenable.
    for (int version : { 5, 6 }) {
        SCOPED_TRACE(version);
        manager_.reset();
        useFixture(version);
        for (const char* guard : { "trg_transactions_guard_update", "trg_account_address_status_guard_insert" })
            exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(guard)));
        exec(QStringLiteral("UPDATE transactions SET status = 7, tx_id = ' 0xold ' WHERE transaction_id = 4"));
        exec(QStringLiteral(
            "INSERT INTO account_address (private_key, public_key, address, account_id, c_id, path, status) "
            "VALUES ('', '', ' 0xlegacy ', 9, 9, 'm', 2)"));
        openDatabase();
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);
        EXPECT_EQ(scalar(QStringLiteral("SELECT tx_id FROM transactions WHERE status = 7")).toString(),
            QStringLiteral("0xold"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM account_address WHERE address = '0xlegacy'")).toInt(), 2);
        // The guards are back for every new write.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")).toInt(), 6);
        EXPECT_THROW(exec(QStringLiteral("UPDATE account_address SET status = 3 WHERE aa_id = 2")), DbError);
    }
}

// The program keeps its wallet database open to its very end, and a page's
// last save is posted as its window goes: what was posted then is written,
// even behind a long job, before the program ends.
TEST(WalletDatabaseAtExit, WhatWasPostedAsTheProgramEndedIsWritten)
{
    const QString childPath = qEnvironmentVariable("WALLETDB_EXIT_CHILD");
    if (!childPath.isEmpty()) {
        // The program's side: a worker never destroyed (kept where the leak
        // check still finds it), the last write behind a long one.
        static DbWorker* const worker = new DbWorker(childPath, [](Connection& c) {
            c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS filler (n INTEGER)"));
            c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS last (what TEXT)"));
        });
        worker->post([](Connection* c, std::exception_ptr) {
            if (!c)
                return;
            c->transaction([&] {
                for (int i = 0; i < 200000; ++i)
                    c->execute(QStringLiteral("INSERT INTO filler VALUES (?)"), { i });
            });
        });
        worker->post([](Connection* c, std::exception_ptr) {
            if (c)
                c->execute(QStringLiteral("INSERT INTO last VALUES ('the window')"));
        });
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("at-exit.db"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WALLETDB_EXIT_CHILD"), path);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=WalletDatabaseAtExit.WhatWasPostedAsTheProgramEndedIsWritten") });
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    Connection c(path);
    c.open();
    EXPECT_EQ(
        c.select(QStringLiteral("SELECT what FROM last")), (QList<QVariantList> { { QStringLiteral("the window") } }));
    c.close();
}
