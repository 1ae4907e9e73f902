// What the app does with what it keeps on the device when that goes wrong
// between two runs: a keyring that lost its entries, a home another account
// logs into, and each store found damaged or emptied. Each run of the program
// is a JourneyApp of its own over the same home.
#include "JourneyFixture.h"
#include "harness/PrivateKeyring.h"
#include "os/LibSqlite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <cmath>
#include <sqlite3.h>

namespace journeys {
namespace {

QString documents(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("Documents"));
}

// Words of a wallet other than the demo one (a public test phrase).
constexpr const char* kSecondWords = "legal winner thank year wave sausage worth useful legal winner thank yellow";

QString keyringFile(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("Library/Keychains/login.keychain"));
}

// The demo wallet imported from the Web3 tab, to its home page.
void importDemoWallet(JourneyApp& app, const QJsonObject& manifest, bool openTab = true)
{
    if (openTab)
        ASSERT_TRUE(app.tap("financeHeader.web3Tab")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("intro.import")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("intro.import")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("importPage.secret")) << app.error().toStdString();
    ASSERT_TRUE(app.type("importPage.secret", manifest["demoWallet"]["mnemonic"].toString()))
        << app.error().toStdString();
    ASSERT_TRUE(app.type("importPage.password", QStringLiteral("123456"))) << app.error().toStdString();
    ASSERT_TRUE(app.type("importPage.repeat", QStringLiteral("123456"))) << app.error().toStdString();
    ASSERT_TRUE(app.tap("importPage.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("walletHome.receive")) << app.error().toStdString();
}

// A text shown whole: on one line it fits the room it has, wrapped its
// label is tall enough for the lines it takes, and it lies inside the window.
void showsWhole(JourneyApp& app, const QString& name)
{
    const QJsonArray texts = app.texts();
    bool found = false;
    for (const QJsonValue& v : texts) {
        const QJsonObject t = v.toObject();
        if (t.value("name").toString() != name)
            continue;
        found = true;
        const double needed = t.value("needed").toDouble();
        const double room = t.value("room").toDouble();
        const QJsonArray g = t.value("geometry").toArray();
        if (t.value("wraps").toBool()) {
            // At least that many lines, of at least 17 points each (the
            // messages checked here are set in 13 or 14 points).
            const int lines = int(std::ceil(needed / std::max(room, 1.0)));
            EXPECT_GE(g.at(3).toInt(), lines * 17)
                << name.toStdString() << " is cut: " << t.value("text").toString().toStdString();
        } else {
            EXPECT_LE(needed, room) << name.toStdString() << " is cut: " << t.value("text").toString().toStdString();
        }
        EXPECT_GE(g.at(0).toInt(), 0) << name.toStdString();
        EXPECT_LE(g.at(0).toInt() + g.at(2).toInt(), 390) << name.toStdString();
        EXPECT_EQ(t.value("shown").toArray(), g) << name.toStdString() << " is partly covered or outside the window";
    }
    EXPECT_TRUE(found) << name.toStdString() << " is not shown";
}

// Takes the named entries out of the home's keyring file.
void removeFromKeyring(const QTemporaryDir& home, const QStringList& accounts)
{
    const QString path = keyringFile(home);
    QJsonObject all = QJsonDocument::fromJson(testsupport::readFile(path)).object();
    for (const QString& key : all.keys())
        if (accounts.contains(key.section(QLatin1Char('\x1f'), 1)))
            all.remove(key);
    ASSERT_TRUE(testsupport::writeFile(path, QJsonDocument(all).toJson(QJsonDocument::Compact)));
}

int pageSizeOf(const QByteArray& store)
{
    const int size = (quint8(store.at(16)) << 8) | quint8(store.at(17));
    return size == 1 ? 65536 : size;
}

// What a crash leaves after the store took `texts` messages: the store file
// as a clean exit left it, the messages only in its log, and the log's index.
struct LeftByACrash {
    QByteArray db, wal, shm;
};
LeftByACrash messagesOnlyInTheLog(const QString& path, const QByteArray& closed, int texts)
{
    LeftByACrash left;
    EXPECT_TRUE(testsupport::writeFile(path, closed));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    sqlite3* db = nullptr;
    EXPECT_EQ(LIBSQLITE(sqlite3_open_v2)(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(LIBSQLITE(sqlite3_exec)(
                  db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr),
        SQLITE_OK);
    for (int i = 1; i <= texts; ++i) {
        const QByteArray insert = QStringLiteral("INSERT INTO chat_msg (_acount_uid, _uid, senderId, msgType, "
                                                 "finger_print_of_protocal, text, send_status) VALUES "
                                                 "('400001', '400002', '400002', '0', 'fp-crash-%1', "
                                                 "'acknowledged text %1', 1)")
                                      .arg(i)
                                      .toUtf8();
        EXPECT_EQ(LIBSQLITE(sqlite3_exec)(db, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    left = { testsupport::readFile(path), testsupport::readFile(path + QStringLiteral("-wal")),
        testsupport::readFile(path + QStringLiteral("-shm")) };
    // Closed as a crash would: nothing copied from the log into the file.
    LIBSQLITE(sqlite3_db_config)(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    LIBSQLITE(sqlite3_close_v2)(db);
    return left;
}

// Every file of the folder `from`, copied into `to` at the same places.
void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        EXPECT_TRUE(QFile::copy(file, target)) << file.toStdString();
    }
}

// Waits for the alert that says the keyring is locked, its way on "重试",
// its way out "退出", what is true of the login (a new one is not kept yet),
// and nothing that calls the secure store damaged.
enum class LoginIs { Kept, New };
void saysTheKeyringIsLocked(JourneyApp& app, const char* step, LoginIs login)
{
    ASSERT_TRUE(app.waitForText("alertTitleLabel", [](const QString& t) { return t == "密钥环已锁定"; }))
        << step << ": " << app.error().toStdString();
    ASSERT_TRUE(app.shot(QLatin1String(step)));
    showsWhole(app, "alertMessageLabel");
    const QString message = app.text("alertMessageLabel");
    EXPECT_TRUE(message.contains("解锁")) << message.toStdString();
    EXPECT_EQ(message.contains("您的登录没有失效"), login == LoginIs::Kept) << step << ": " << message.toStdString();
    EXPECT_EQ(app.text("alertAction0"), "重试") << step;
    EXPECT_EQ(app.text("alertAction1"), "退出") << step;
    for (const QJsonValue& t : app.texts()) {
        const QString text = t.toObject().value("text").toString();
        EXPECT_FALSE(text.contains("安全存储") || text.contains("登录未完成")) << step << ": " << text.toStdString();
    }
    EXPECT_FALSE(app.output().contains("SECURE_STORE_WRITE_FAILED")) << step;
}

// From the wallet's home: the wallet list, then its import page with the
// words, behind the wallets' password; ends on the wallet list.
void importFromWalletList(JourneyApp& app, const QString& words)
{
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    ASSERT_TRUE(must(app.tap("walletHome.wallet")));
    ASSERT_TRUE(must(app.tap("walletManager.add")));
    ASSERT_TRUE(must(app.tap("walletManager.add1")));
    ASSERT_TRUE(must(app.waitFor("importPage.secret")));
    ASSERT_TRUE(must(app.type("importPage.secret", words)));
    ASSERT_TRUE(must(app.tap("importPage.confirm")));
    ASSERT_TRUE(must(app.waitFor("importPage.existingPassword")));
    ASSERT_TRUE(must(app.type("importPage.existingPassword", QStringLiteral("123456"))));
    ASSERT_TRUE(must(app.tap("importPage.existingPassword.confirm")));
    ASSERT_TRUE(must(app.waitFor("walletManager.list")));
}

// One value of the wallet store's row of the wallet so named (`sql` reads
// it, with the name as its one parameter); empty when there is none.
QString walletValue(const QTemporaryDir& home, const char* sql, const QString& name)
{
    const QByteArray path = (documents(home) + QStringLiteral("/wallet-db.sqlite")).toUtf8();
    sqlite3* db = nullptr;
    QString value;
    if (LIBSQLITE(sqlite3_open_v2)(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The app may be writing the file: the read waits for its turn.
        LIBSQLITE(sqlite3_busy_timeout)(db, 10000);
        sqlite3_stmt* statement = nullptr;
        const QByteArray bound = name.toUtf8();
        if (LIBSQLITE(sqlite3_prepare_v2)(db, sql, -1, &statement, nullptr) == SQLITE_OK
            && LIBSQLITE(sqlite3_bind_text)(statement, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT)
                == SQLITE_OK
            && LIBSQLITE(sqlite3_step)(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(statement, 0)));
        LIBSQLITE(sqlite3_finalize)(statement);
    }
    LIBSQLITE(sqlite3_close_v2)(db);
    return value;
}

// The stored password hash of the wallet so named.
QString passwordHashOf(const QTemporaryDir& home, const QString& name)
{
    return walletValue(home, "SELECT pwd FROM accounts WHERE account_name = ?", name);
}

// The wallet's address on the EVM networks (the one "0x" address of 40 hex digits).
QString evmAddressOf(const QTemporaryDir& home, const QString& name)
{
    return walletValue(home,
        "SELECT a.address FROM account_address a JOIN accounts n ON n.account_id = a.account_id "
        "WHERE n.account_name = ? AND a.address LIKE '0x%' AND length(a.address) = 42 LIMIT 1",
        name);
}

} // namespace

// The desktop's keyring locked (a screen lock, or a keyring copied with its
// folder whose password nobody gives): the app says it is locked, at login
// and at start, and goes on once the person unlocks it. Secrets go to the
// real keyring here, as they do outside the tests.
TEST_F(Journey, ALockedKeyringIsSaidAsLockedAtLoginAndAtStart)
{
    QString error;
    ASSERT_FALSE(testsupport::PrivateKeyring::start(&error).isEmpty()) << error.toStdString();
    const QByteArray chosen = qgetenv("TOLVANA_KEYCHAIN");
    qunsetenv("TOLVANA_KEYCHAIN");
    const auto restore = qScopeGuard([&] {
        if (chosen.isNull())
            qunsetenv("TOLVANA_KEYCHAIN");
        else
            qputenv("TOLVANA_KEYCHAIN", chosen);
        testsupport::PrivateKeyring::unlock();
    });

    // The login page came up; then the keyring is locked, and the login's
    // tokens cannot be kept.
    JourneyApp& app = launch("keyring-locked");
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    skipOnboarding(app);
    ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
    ASSERT_TRUE(testsupport::PrivateKeyring::lock(&error)) << error.toStdString();
    ASSERT_TRUE(app.type("login.emailField", kDemoEmail)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("login.sendCodeButton")) << app.error().toStdString();
    ASSERT_TRUE(app.type("login.codeField", kCode)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("login.loginButton")) << app.error().toStdString();
    saysTheKeyringIsLocked(app, "login-keyring-locked", LoginIs::New);
    if (HasFatalFailure())
        return;
    // Unlocked, and tried again: the login goes on without another code.
    ASSERT_TRUE(testsupport::PrivateKeyring::unlock(&error)) << error.toStdString();
    ASSERT_TRUE(app.tap("alertAction0")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("financeHeader")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("logged-in-once-unlocked"));
    ASSERT_TRUE(app.stop());

    // A copy of the home, started while the keyring is locked: whatever the
    // keyring holds for it is out of reach, so the start says the keyring is
    // locked instead of showing the login page.
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    copyFolder(home_.path(), copy.path());
    ASSERT_TRUE(testsupport::PrivateKeyring::lock(&error)) << error.toStdString();
    JourneyApp copied("keyring-locked-copy", world().configPath(), copy.path());
    ASSERT_TRUE(copied.start()) << copied.error().toStdString();
    saysTheKeyringIsLocked(copied, "start-keyring-locked", LoginIs::Kept);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(copied.find("login.emailField").value("visible").toBool()) << "no login page under the alert";
    // While it stays locked, the way out ends the app as a clean exit does.
    ASSERT_TRUE(copied.tap("alertAction1")) << copied.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return copied.processId() == 0; }, JourneyApp::kWaitMs))
        << "the app goes on after its way out";
    EXPECT_TRUE(copied.output().contains("exit 0")) << copied.output().right(2000).toStdString();
    JourneyApp reopened("keyring-locked-reopened", world().configPath(), copy.path());
    ASSERT_TRUE(reopened.start()) << reopened.error().toStdString();
    saysTheKeyringIsLocked(reopened, "start-keyring-locked-again", LoginIs::Kept);
    if (HasFatalFailure())
        return;
    // Unlocked: the keyring holds nothing of this home (another home's
    // secrets are not its own), so it asks for a login, which now holds.
    ASSERT_TRUE(testsupport::PrivateKeyring::unlock(&error)) << error.toStdString();
    ASSERT_TRUE(reopened.tap("alertAction0")) << reopened.error().toStdString();
    logIn(reopened, kDemoEmail);
    EXPECT_TRUE(reopened.stop());
}

// The keyring lost between two runs: the start says so; before the way on is
// taken the page says what it does (the file is kept, the wallets stay); the
// wallets stay, named, with their secrets to import again, and the first
// one's words bring it back in its place, chosen, while the second still
// waits for its own.
TEST_F(Journey, TheKeyringLostIsToldAndTheWalletIsImportedAgain)
{
    if (!startLoggedIn("keyring-lost"))
        return;
    importDemoWallet(*app_, world().manifest());
    if (HasFatalFailure())
        return;
    // Named as the app names a wallet without a name of its own.
    ASSERT_TRUE(app_->waitForText("walletHome.walletName", [](const QString& t) { return t == "钱包 1"; }))
        << app_->error().toStdString();
    // A second wallet, the one in use when the keyring goes.
    importFromWalletList(*app_, QString::fromLatin1(kSecondWords));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app_->tap("appBar.back")) << app_->error().toStdString();
    ASSERT_TRUE(app_->waitForText("walletHome.walletName", [](const QString& t) { return t == "钱包 2"; }))
        << app_->error().toStdString();
    ASSERT_FALSE(imUidOf(*app_).isEmpty()) << app_->output().right(3000).toStdString();
    ASSERT_TRUE(app_->stop());

    // The keyring's entries are gone; the home keeps everything else.
    ASSERT_TRUE(testsupport::writeFile(keyringFile(home_), "{}"));
    JourneyApp again("keyring-lost-again", world().configPath(), home_.path());
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    logIn(again, kDemoEmail);
    if (HasFatalFailure())
        return;
    // A fresh IM login, not the stored id with a token that is gone.
    EXPECT_FALSE(imUidOf(again).isEmpty()) << again.output().right(3000).toStdString();

    ASSERT_TRUE(again.tap("financeHeader.web3Tab")) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("web3Failed.message")) << again.error().toStdString();
    EXPECT_TRUE(again.text("web3Failed.message").startsWith("本机的钱包密钥已不可用"))
        << again.text("web3Failed.message").toStdString();
    // The login's own toast goes first, so that the picture shows the whole message.
    testsupport::runUntil(
        [&] {
            for (const QJsonValue& t : again.texts())
                if (t.toObject().value("text").toString().contains(QStringLiteral("登录成功")))
                    return false;
            return true;
        },
        JourneyApp::kWaitMs);
    ASSERT_TRUE(again.shot("keys-missing"));
    showsWhole(again, "web3Failed.message");
    // Said before the tap: the file is kept, the wallets and what they hold stay.
    showsWhole(again, "web3Failed.importWhat");
    for (const char* said : { "副本", "不会删除", "名称、地址簿和交易记录都会保留" })
        EXPECT_TRUE(again.text("web3Failed.importWhat").contains(QString::fromUtf8(said))) << said;
    // By now the IM start is long done: it asked nobody to log in again.
    EXPECT_FALSE(again.find("alertMessageLabel").value("visible").toBool())
        << again.text("alertMessageLabel").toStdString();
    EXPECT_FALSE(again.output().contains("已有有效的 IM 用户"));

    const QString wallet = documents(home_) + QStringLiteral("/wallet-db.sqlite");
    const QByteArray before = testsupport::readFile(wallet);
    ASSERT_TRUE(again.tap("web3Failed.import")) << again.error().toStdString();
    // The wallet opens on its wallets, the one in use before, which say that
    // their secrets are to be imported again.
    ASSERT_TRUE(again.waitForText("walletHome.walletName", [](const QString& t) { return t == "钱包 2"; }))
        << again.error().toStdString();
    ASSERT_TRUE(again.shot("wallets-kept"));
    // A send from a wallet without its secret is refused on the send page,
    // before any password, saying where its words go in again.
    ASSERT_TRUE(again.tap("walletHome.send")) << again.error().toStdString();
    const int eth = again.waitForRow(QStringLiteral("selectCoin.list"),
        [](const QString& text, const QStringList&) { return text.section(QLatin1Char('\n'), 0, 0) == "ETH"; });
    ASSERT_GE(eth, 0) << again.error().toStdString();
    ASSERT_TRUE(again.tapRow(QStringLiteral("selectCoin.list"), eth)) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("transfer.amount")) << again.error().toStdString();
    ASSERT_TRUE(again.type("transfer.amount", QStringLiteral("0.01"))) << again.error().toStdString();
    ASSERT_TRUE(again.type("transfer.recipient", QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8")))
        << again.error().toStdString();
    ASSERT_TRUE(again.tap("transfer.confirm")) << again.error().toStdString();
    ASSERT_TRUE(again.waitForText("toastText", [](const QString& t) {
        return t.contains("密钥已丢失") && t.contains("钱包列表中重新导入");
    })) << again.error().toStdString();
    ASSERT_TRUE(again.shot("send-without-secret"));
    EXPECT_FALSE(again.find("transfer.password").value("visible").toBool()) << "no password is asked";
    ASSERT_TRUE(again.tap("appBar.back")) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("walletHome.wallet")) << again.error().toStdString();
    ASSERT_TRUE(again.tap("walletHome.wallet")) << again.error().toStdString();
    // Each row says, under the name, that its secret is to be imported again (drawn: see the picture).
    ASSERT_GE(again.waitForRow(QStringLiteral("walletManager.list"),
                  [&](const QString& text, const QStringList&) { return text.startsWith("钱包 2"); }),
        0)
        << again.error().toStdString();
    QStringList rows = journeys::rowTexts(again, QStringLiteral("walletManager.list"));
    ASSERT_EQ(rows.size(), 2) << rows.join(" | ").toStdString();
    ASSERT_TRUE(again.shot("secrets-to-import"));
    ASSERT_TRUE(again.tap("appBar.back")) << again.error().toStdString();

    // The demo wallet's words again: that wallet, in its place, signs again
    // and is the one chosen; the other still waits for its own words (see
    // the picture).
    const QJsonObject manifest = world().manifest();
    importFromWalletList(again, manifest["demoWallet"]["mnemonic"].toString());
    if (HasFatalFailure())
        return;
    const auto marked = [&](int row) {
        const QJsonArray parts = again.find(QStringLiteral("walletManager.list")).value("parts").toArray();
        return parts.at(row).toArray().contains(QStringLiteral("mark"));
    };
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            rows = journeys::rowTexts(again, QStringLiteral("walletManager.list"));
            return rows.size() == 2 && rows[0].startsWith("钱包 1") && marked(0);
        },
        JourneyApp::kWaitMs))
        << rows.join(" | ").toStdString();
    EXPECT_TRUE(rows[1].startsWith("钱包 2")) << rows[1].toStdString();
    EXPECT_FALSE(marked(1));
    ASSERT_TRUE(again.shot("imported-again"));
    ASSERT_TRUE(again.tap("appBar.back")) << again.error().toStdString();
    EXPECT_TRUE(again.waitForText("walletHome.walletName", [](const QString& t) { return t == "钱包 1"; }))
        << again.error().toStdString();
    ASSERT_TRUE(again.shot("home-after-import"));
    // The file as it was is kept, unchanged, beside the one in use.
    const QStringList kept = QDir(documents(home_)).entryList({ QStringLiteral("wallet-db.sqlite.keys-lost-*") });
    ASSERT_GE(kept.size(), 1) << QDir(documents(home_)).entryList().join(", ").toStdString();
    EXPECT_EQ(testsupport::readFile(documents(home_) + QLatin1Char('/') + kept.first()), before);
    EXPECT_TRUE(again.stop());
}

// A second wallet, whose owner changed its password, imported again by its
// words after the keyring was lost: the import asks for that wallet's own
// password (the first wallet's is refused), and the wallet then sends with
// it, its stored password the one its owner set.
TEST_F(Journey, AWalletImportedAgainAfterTheKeyringWasLostKeepsItsOwnPassword)
{
    if (!startLoggedIn("keyring-lost-password"))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    importDemoWallet(app, world().manifest());
    if (HasFatalFailure())
        return;
    importFromWalletList(app, QString::fromLatin1(kSecondWords));
    if (HasFatalFailure())
        return;
    // The second wallet's own password, on its page.
    const int second = app.waitForRow(QStringLiteral("walletManager.list"),
        [](const QString& text, const QStringList&) { return text.startsWith("钱包 2"); });
    ASSERT_GE(second, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletManager.list"), second, QStringLiteral("title"))));
    ASSERT_TRUE(must(app.waitFor("accountManager.password")));
    ASSERT_TRUE(must(app.tap("accountManager.password")));
    ASSERT_TRUE(must(app.type("accountManager.current", QStringLiteral("123456"))));
    ASSERT_TRUE(must(app.type("accountManager.new", QStringLiteral("246802"))));
    ASSERT_TRUE(must(app.type("accountManager.repeat", QStringLiteral("246802"))));
    ASSERT_TRUE(must(app.tap("accountManager.changePassword.confirm")));
    ASSERT_TRUE(must(app.waitGone("accountManager.changePassword.confirm")));
    const QString firstHash = passwordHashOf(home_, QStringLiteral("钱包 1"));
    QString secondHash;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            secondHash = passwordHashOf(home_, QStringLiteral("钱包 2"));
            return !secondHash.isEmpty() && secondHash != firstHash;
        },
        JourneyApp::kWaitMs))
        << "the second wallet's password was changed";
    const QString address = evmAddressOf(home_, QStringLiteral("钱包 2"));
    ASSERT_FALSE(address.isEmpty());
    journeys::evmNodeCall(
        world().manifest(), QStringLiteral("anvil_setBalance"), { address, QStringLiteral("0x8ac7230489e80000") });
    ASSERT_TRUE(app.stop());

    ASSERT_TRUE(testsupport::writeFile(keyringFile(home_), "{}"));
    JourneyApp again("keyring-lost-password-again", world().configPath(), home_.path());
    const auto still = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << again.error().toStdString();
    };
    ASSERT_TRUE(still(again.start()));
    logIn(again, kDemoEmail);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(still(again.tap("financeHeader.web3Tab")));
    ASSERT_TRUE(still(again.waitFor("web3Failed.import")));
    ASSERT_TRUE(still(again.tap("web3Failed.import")));
    ASSERT_TRUE(still(again.waitFor("walletHome.wallet")));

    // The second wallet's words: the first wallet's password is not its own.
    ASSERT_TRUE(still(again.tap("walletHome.wallet")));
    ASSERT_TRUE(still(again.tap("walletManager.add")));
    ASSERT_TRUE(still(again.tap("walletManager.add1")));
    ASSERT_TRUE(still(again.waitFor("importPage.secret")));
    ASSERT_TRUE(still(again.type("importPage.secret", QString::fromLatin1(kSecondWords))));
    ASSERT_TRUE(still(again.tap("importPage.confirm")));
    ASSERT_TRUE(still(again.waitFor("importPage.existingPassword")));
    ASSERT_TRUE(still(again.type("importPage.existingPassword", QStringLiteral("123456"))));
    ASSERT_TRUE(still(again.tap("importPage.existingPassword.confirm")));
    ASSERT_TRUE(still(again.waitUntilShows("toastText", QStringLiteral("当前密码错误"))))
        << "the first wallet's password is refused";
    ASSERT_TRUE(again.shot("other-wallets-password-refused"));
    EXPECT_TRUE(again.find("importPage.existingPassword").value("visible").toBool()) << "the sheet stays";
    ASSERT_TRUE(still(again.type("importPage.existingPassword", QStringLiteral("246802"))));
    ASSERT_TRUE(still(again.tap("importPage.existingPassword.confirm")));
    ASSERT_TRUE(still(again.waitFor("walletManager.list")));
    ASSERT_TRUE(again.shot("imported-with-its-own-password"));
    // The list shows before the import's last write has landed: the wallet is
    // there again once its row is, with the password it had.
    QString importedHash;
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            importedHash = passwordHashOf(home_, QStringLiteral("钱包 2"));
            return !importedHash.isEmpty();
        },
        JourneyApp::kWaitMs));
    EXPECT_EQ(importedHash, secondHash) << "the stored password is unchanged";
    EXPECT_EQ(passwordHashOf(home_, QStringLiteral("钱包 1")), firstHash);

    // It sends with its own password, and only with it.
    ASSERT_TRUE(still(again.tap("appBar.back")));
    ASSERT_TRUE(still(again.waitForText("walletHome.walletName", [](const QString& t) { return t == "钱包 2"; })));
    const int held = again.waitForRow(QStringLiteral("walletHome.assets"), [](const QString& text, const QStringList&) {
        return text.section(QLatin1Char('\n'), 0, 0) == "ETH"
            && text.section(QLatin1Char('\n'), 2, 2).remove(QLatin1Char(',')).toDouble() > 0;
    });
    ASSERT_GE(held, 0) << again.error().toStdString();
    ASSERT_TRUE(still(again.tap("walletHome.send")));
    const int eth = again.waitForRow(QStringLiteral("selectCoin.list"),
        [](const QString& text, const QStringList&) { return text.section(QLatin1Char('\n'), 0, 0) == "ETH"; });
    ASSERT_GE(eth, 0) << again.error().toStdString();
    ASSERT_TRUE(still(again.tapRow(QStringLiteral("selectCoin.list"), eth)));
    ASSERT_TRUE(still(again.waitForText(
        "transfer.fee", [](const QString& fee) { return fee.section(QLatin1Char(' '), 0, 0).toDouble() > 0; })));
    const QString recipient = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");
    const boost::multiprecision::cpp_int before = journeys::evmBalance(world().manifest(), recipient);
    ASSERT_TRUE(still(again.type("transfer.amount", QStringLiteral("0.01"))));
    ASSERT_TRUE(still(again.type("transfer.recipient", recipient)));
    ASSERT_TRUE(still(again.tap("transfer.confirm")));
    ASSERT_TRUE(still(again.waitFor("transfer.password")));
    ASSERT_TRUE(still(again.type("transfer.password", QStringLiteral("123456"))));
    ASSERT_TRUE(still(again.tap("transfer.password.confirm")));
    ASSERT_TRUE(still(again.waitForText("toastText", [](const QString& t) { return t.contains("密码错误"); })))
        << "a send refuses the first wallet's password";
    EXPECT_FALSE(again.find("confirm.ok").value("visible").toBool());
    ASSERT_TRUE(still(again.type("transfer.password", QStringLiteral("246802"))));
    ASSERT_TRUE(still(again.tap("transfer.password.confirm")));
    ASSERT_TRUE(still(again.waitFor("confirm.ok")));
    ASSERT_TRUE(still(again.tap("confirm.ok")));
    ASSERT_TRUE(still(again.waitFor("TranInfoPage")));
    ASSERT_TRUE(again.shot("sent-with-its-own-password"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            return journeys::evmBalance(world().manifest(), recipient) - before
                == boost::multiprecision::cpp_int("10000000000000000");
        },
        20000))
        << "the send arrived";
    EXPECT_TRUE(again.stop());
}

TEST_F(Journey, ASecondAccountOnTheSameHomeGetsItsOwnIMIdentity)
{
    if (!startLoggedIn("second-account"))
        return;
    const QString first = imUidOf(*app_);
    ASSERT_FALSE(first.isEmpty()) << app_->output().right(3000).toStdString();
    ASSERT_TRUE(app_->stop());

    // The first account's session is over (its product tokens gone); its IM
    // identity and token are still in the home.
    removeFromKeyring(home_, { QStringLiteral("tolvana_jwt_token"), QStringLiteral("tolvana_refresh_token") });
    JourneyApp other("second-account-friend", world().configPath(), home_.path());
    ASSERT_TRUE(other.start()) << other.error().toStdString();
    logIn(other, QStringLiteral("friend@tolvana.app"));
    if (HasFatalFailure())
        return;
    const QString second = imUidOf(other);
    EXPECT_FALSE(second.isEmpty()) << other.output().right(3000).toStdString();
    EXPECT_NE(second, first) << "the friend connects as herself";
    ASSERT_TRUE(other.tap("tabItem3")) << other.error().toStdString();
    ASSERT_TRUE(other.shot("friend-messages"));
    EXPECT_TRUE(other.stop());
}

TEST_F(Journey, EachDamagedStoreIsKeptAsideAndTold)
{
    if (!startLoggedIn("damaged-stores"))
        return;
    importDemoWallet(*app_, world().manifest());
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(imUidOf(*app_).isEmpty());
    const QString messages = documents(home_) + QStringLiteral("/sparrowtalk_pro.db");
    ASSERT_TRUE(QFileInfo::exists(messages));
    // What a crash would leave: the store as it is while the program runs,
    // the recent writes in its log.
    QByteArray running, runningLog, runningIndex;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            running = testsupport::readFile(messages);
            runningLog = testsupport::readFile(messages + QStringLiteral("-wal"));
            runningIndex = testsupport::readFile(messages + QStringLiteral("-shm"));
            return !running.isEmpty() && !runningLog.isEmpty() && !runningIndex.isEmpty();
        },
        JourneyApp::kWaitMs));
    ASSERT_TRUE(app_->stop());
    // A clean exit leaves nothing only in the log.
    EXPECT_LE(QFileInfo(messages + QStringLiteral("-wal")).size(), 0);
    const QByteArray closed = testsupport::readFile(messages);
    const int page = pageSizeOf(closed);
    ASSERT_GE(closed.size() / page, 6) << closed.size();

    struct Damage {
        const char* step;
        std::function<void()> apply;
        const char* found; // what the program's log says it found
        bool lastMessagesLost; // a damaged log: the alert says recent messages may be missing
    };
    const Damage damages[] = {
        { "message-store-emptied", [&] { ASSERT_TRUE(testsupport::writeFile(messages, QByteArray())); },
            "emptied (0 bytes)", false },
        { "message-log-emptied",
            [&] {
                ASSERT_TRUE(testsupport::writeFile(messages, running));
                ASSERT_TRUE(testsupport::writeFile(messages + QStringLiteral("-wal"), QByteArray()));
                ASSERT_TRUE(testsupport::writeFile(messages + QStringLiteral("-shm"), runningIndex));
            },
            "does not match its index", true },
        // Header and schema sound, a page of the tables overwritten.
        { "message-store-overwritten-in-the-middle",
            [&] {
                QByteArray bytes = closed;
                bytes.replace((closed.size() / page / 2) * page, page, QByteArray(page, '\x7f'));
                ASSERT_TRUE(testsupport::writeFile(messages, bytes));
                QFile::remove(messages + QStringLiteral("-wal"));
                QFile::remove(messages + QStringLiteral("-shm"));
            },
            "damaged pages", false },
        // After a crash, three acknowledged texts only in the log, and a
        // frame in its middle overwritten: SQLite would replay the log up to
        // that frame and drop the texts after it.
        { "message-log-overwritten-in-the-middle",
            [&] {
                LeftByACrash left = messagesOnlyInTheLog(messages, closed, 3);
                const int frame = 24 + page;
                const int frames = int((left.wal.size() - 32) / frame);
                ASSERT_GE(frames, 3);
                left.wal.replace(32 + (frames / 2) * frame + 24, page, QByteArray(page, '\x7f'));
                ASSERT_TRUE(testsupport::writeFile(messages, left.db));
                ASSERT_TRUE(testsupport::writeFile(messages + QStringLiteral("-wal"), left.wal));
                ASSERT_TRUE(testsupport::writeFile(messages + QStringLiteral("-shm"), left.shm));
            },
            "damaged in the middle", true },
        // The same texts, the end of the log overwritten: the last one is
        // as much acknowledged as the others.
        { "message-log-end-overwritten",
            [&] {
                LeftByACrash left = messagesOnlyInTheLog(messages, closed, 3);
                left.wal.replace(left.wal.size() - 1024, 1024, QByteArray(1024, '\x7f'));
                ASSERT_TRUE(testsupport::writeFile(messages, left.db));
                ASSERT_TRUE(testsupport::writeFile(messages + QStringLiteral("-wal"), left.wal));
                ASSERT_TRUE(testsupport::writeFile(messages + QStringLiteral("-shm"), left.shm));
            },
            "damaged in a committed frame", true },
        // A copy of the home without the log's index, the log cut in half.
        { "message-log-cut-without-its-index",
            [&] {
                LeftByACrash left = messagesOnlyInTheLog(messages, closed, 3);
                ASSERT_TRUE(testsupport::writeFile(messages, left.db));
                ASSERT_TRUE(
                    testsupport::writeFile(messages + QStringLiteral("-wal"), left.wal.left(left.wal.size() / 2)));
                QFile::remove(messages + QStringLiteral("-shm"));
            },
            "cut inside a frame", true },
    };
    int run = 0;
    for (const Damage& damage : damages) {
        damage.apply();
        if (HasFatalFailure())
            return;
        JourneyApp next(QStringLiteral("damaged-stores-%1").arg(++run), world().configPath(), home_.path());
        ASSERT_TRUE(next.start()) << next.error().toStdString();
        ASSERT_TRUE(next.waitForText("alertMessageLabel",
            [](const QString& text) {
                return QString(text).remove(QChar(0x200B)).contains("sparrowtalk_pro.db.damaged-");
            }))
            << damage.step << ": " << next.error().toStdString();
        ASSERT_TRUE(next.shot(QLatin1String(damage.step)));
        EXPECT_TRUE(next.output().contains(QLatin1String(damage.found)))
            << damage.step << ": " << next.output().right(3000).toStdString();
        showsWhole(next, "alertMessageLabel");
        EXPECT_EQ(next.text("alertMessageLabel").contains("最近保存的消息无法读取"), damage.lastMessagesLost)
            << damage.step << ": " << next.text("alertMessageLabel").toStdString();
        // A way on: the new history, or the kept files' location taken along.
        EXPECT_EQ(next.text("alertAction0"), "使用新的聊天记录") << damage.step;
        EXPECT_EQ(next.text("alertAction1"), "复制文件位置") << damage.step;
        const bool copy = run == 1;
        ASSERT_TRUE(next.tap(copy ? "alertAction1" : "alertAction0")) << next.error().toStdString();
        ASSERT_TRUE(next.waitGone("alertMessageLabel")) << next.error().toStdString();
        if (copy)
            EXPECT_TRUE(next.waitUntilShows("toastText", QStringLiteral("复制成功"))) << next.error().toStdString();
        EXPECT_TRUE(next.stop());
    }

    // The wallet's file emptied: kept aside, told, and the way on imports the wallet again.
    ASSERT_TRUE(testsupport::writeFile(documents(home_) + QStringLiteral("/wallet-db.sqlite"), QByteArray()));
    JourneyApp last(QStringLiteral("damaged-stores-wallet"), world().configPath(), home_.path());
    ASSERT_TRUE(last.start()) << last.error().toStdString();
    ASSERT_TRUE(last.waitFor("financeHeader.web3Tab")) << last.error().toStdString();
    ASSERT_TRUE(last.tap("financeHeader.web3Tab")) << last.error().toStdString();
    ASSERT_TRUE(last.waitFor("web3Failed.message")) << last.error().toStdString();
    EXPECT_TRUE(last.text("web3Failed.message").remove(QChar(0x200B)).contains("wallet-db.sqlite.damaged-"))
        << last.text("web3Failed.message").toStdString();
    ASSERT_TRUE(last.shot("wallet-emptied"));
    showsWhole(last, "web3Failed.message");
    ASSERT_TRUE(last.tap("web3Failed.import")) << last.error().toStdString();
    importDemoWallet(last, world().manifest(), false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(last.stop());

    // The wallet's file deleted while the keyring keeps its key: said, not a
    // Web3 tab with no wallet in it, and the way on imports the wallet again.
    const QString wallet = documents(home_) + QStringLiteral("/wallet-db.sqlite");
    ASSERT_TRUE(QFileInfo::exists(wallet));
    for (const QString& file : { wallet, wallet + QStringLiteral("-wal"), wallet + QStringLiteral("-shm") })
        QFile::remove(file);
    JourneyApp deleted(QStringLiteral("damaged-stores-wallet-deleted"), world().configPath(), home_.path());
    ASSERT_TRUE(deleted.start()) << deleted.error().toStdString();
    ASSERT_TRUE(deleted.waitFor("financeHeader.web3Tab")) << deleted.error().toStdString();
    ASSERT_TRUE(deleted.tap("financeHeader.web3Tab")) << deleted.error().toStdString();
    ASSERT_TRUE(deleted.waitFor("web3Failed.message")) << deleted.error().toStdString();
    EXPECT_TRUE(deleted.text("web3Failed.message").startsWith("本机的钱包数据文件已不存在"))
        << deleted.text("web3Failed.message").toStdString();
    ASSERT_TRUE(deleted.shot("wallet-deleted"));
    showsWhole(deleted, "web3Failed.message");
    ASSERT_TRUE(deleted.tap("web3Failed.import")) << deleted.error().toStdString();
    importDemoWallet(deleted, world().manifest(), false);
    EXPECT_TRUE(deleted.stop());
}

// The columns of a table of an open SQLite file, in their order.
QStringList columnsOf(sqlite3* db, const char* table)
{
    QStringList columns;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = QByteArray("PRAGMA table_info(") + table + ")";
    if (LIBSQLITE(sqlite3_prepare_v2)(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK)
        while (LIBSQLITE(sqlite3_step)(statement) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(statement, 1)));
    LIBSQLITE(sqlite3_finalize)(statement);
    return columns;
}

// The first column of the first row `sql` gives, as a number (-1 for none).
qint64 firstNumber(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    qint64 value = -1;
    if (LIBSQLITE(sqlite3_prepare_v2)(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && LIBSQLITE(sqlite3_step)(statement) == SQLITE_ROW)
        value = LIBSQLITE(sqlite3_column_int64)(statement, 0);
    LIBSQLITE(sqlite3_finalize)(statement);
    return value;
}

// The USDT rows of the home (its first line is the symbol) and what each holds (the third line).
QList<double> usdtRows(JourneyApp& app)
{
    QList<double> held;
    for (const QString& row : rowTexts(app, QStringLiteral("walletHome.assets")))
        if (row.section(QLatin1Char('\n'), 0, 0) == QLatin1String("USDT"))
            held << row.section(QLatin1Char('\n'), 2, 2).remove(QLatin1Char(',')).toDouble();
    return held;
}

// A quote on the trade tab while the home shows a network other than EVM
// ones: the bridge's token, whose address it writes in lower case, is the
// wallet's own USDT. A wallet file that an earlier version left holding a
// twin of it in lower case, with balance rows of both for one address,
// opens at the next start, shows USDT once, and keeps what it holds.
TEST_F(Journey, AQuoteAddsNoSecondUsdtAndAWalletHoldingATwinOpens)
{
    if (!startLoggedIn("usdt-twin"))
        return;
    JourneyApp& app = *app_;
    importDemoWallet(app, world().manifest());
    if (HasFatalFailure())
        return;
    const QJsonObject manifest = world().manifest();
    const QString usdt = manifest["servers"]["evm"]["addresses"].toArray().at(1).toString();
    ASSERT_FALSE(usdt.isEmpty());
    ASSERT_TRUE(testsupport::runUntil([&] { return usdtRows(app).value(0) > 0; }, JourneyApp::kWaitMs))
        << rowTexts(app, QStringLiteral("walletHome.assets")).join(" / ").toStdString();
    // The home narrowed to Solana, as a person picks it from the network filter.
    pickWalletNetwork(app, QStringLiteral("Solana"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app.tap("walletMain.tab1")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("bridge.amount")) << app.error().toStdString();
    ASSERT_TRUE(app.type("bridge.amount", QStringLiteral("50"))) << app.error().toStdString();
    // The quote came back: the tokens of both sides were added before it.
    ASSERT_TRUE(app.waitForText("bridge.expected", [](const QString& t) { return t.toDouble() > 0; }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("quoted-on-solana"));
    ASSERT_TRUE(app.tap("walletMain.tab0")) << app.error().toStdString();
    pickWalletNetwork(app, QStringLiteral("全部"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app.stop());

    const QString wallet = documents(home_) + QStringLiteral("/wallet-db.sqlite");
    const QString sameToken
        = QStringLiteral("FROM tokens WHERE status <> -1 AND lower(contract_address) = '%1'").arg(usdt.toLower());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(
            LIBSQLITE(sqlite3_open_v2)(wallet.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const auto done = qScopeGuard([&] { LIBSQLITE(sqlite3_close_v2)(db); });
        EXPECT_EQ(firstNumber(db, QStringLiteral("SELECT COUNT(*) ") + sameToken), 1) << "the quote added no twin";

        // The twin an earlier version added: the token in lower case, a
        // balance row of it beside each one of the token's.
        const qint64 token = firstNumber(db, QStringLiteral("SELECT token_id ") + sameToken + " ORDER BY token_id");
        ASSERT_GT(token, 0);
        QStringList tokenColumns = columnsOf(db, "tokens");
        tokenColumns.removeAll(QStringLiteral("token_id"));
        QStringList tokenValues = tokenColumns;
        tokenValues.replace(
            tokenValues.indexOf(QStringLiteral("contract_address")), QStringLiteral("lower(contract_address)"));
        ASSERT_EQ(LIBSQLITE(sqlite3_exec)(db,
                      QStringLiteral("INSERT INTO tokens (%1) SELECT %2 FROM tokens WHERE token_id = %3")
                          .arg(tokenColumns.join(','), tokenValues.join(','))
                          .arg(token)
                          .toUtf8()
                          .constData(),
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        const qint64 twin = LIBSQLITE(sqlite3_last_insert_rowid)(db);
        QStringList balanceColumns = columnsOf(db, "balances");
        balanceColumns.removeAll(QStringLiteral("balance_id"));
        QStringList balanceValues = balanceColumns;
        balanceValues.replace(balanceValues.indexOf(QStringLiteral("token_id")), QString::number(twin));
        balanceValues.replace(balanceValues.indexOf(QStringLiteral("balance")), QStringLiteral("'0'"));
        ASSERT_EQ(LIBSQLITE(sqlite3_exec)(db,
                      QStringLiteral("INSERT INTO balances (%1) SELECT %2 FROM balances WHERE token_id = %3")
                          .arg(balanceColumns.join(','), balanceValues.join(','))
                          .arg(token)
                          .toUtf8()
                          .constData(),
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        ASSERT_GE(firstNumber(db, QStringLiteral("SELECT COUNT(*) FROM balances WHERE token_id = %1").arg(twin)), 1);
        ASSERT_EQ(firstNumber(db, QStringLiteral("SELECT COUNT(*) ") + sameToken), 2);
    }

    // The start after: the wallet opens, USDT once, holding what it held.
    JourneyApp next(QStringLiteral("usdt-twin-again"), world().configPath(), home_.path());
    ASSERT_TRUE(next.start()) << next.error().toStdString();
    ASSERT_TRUE(next.waitFor("financeHeader.web3Tab")) << next.error().toStdString();
    ASSERT_TRUE(next.tap("financeHeader.web3Tab")) << next.error().toStdString();
    ASSERT_TRUE(next.waitFor("walletHome.receive")) << next.output().right(3000).toStdString();
    EXPECT_TRUE(testsupport::runUntil([&] { return usdtRows(next).value(0) > 0; }, JourneyApp::kWaitMs))
        << rowTexts(next, QStringLiteral("walletHome.assets")).join(" / ").toStdString();
    ASSERT_TRUE(next.shot("twin-merged"));
    EXPECT_EQ(usdtRows(next).size(), 1)
        << rowTexts(next, QStringLiteral("walletHome.assets")).join(" / ").toStdString();
    EXPECT_FALSE(next.find("web3Failed.message").value("visible").toBool());
    EXPECT_TRUE(next.output().contains(QStringLiteral("修正小写合约地址"))) << "the repair ran";
    EXPECT_FALSE(next.output().contains(QLatin1String("SDK_OPEN_WALLET_FAILED")));
    ASSERT_TRUE(next.stop());
}

// The first page of the wallet's own tables overwritten, one table at a time,
// with the header and the schema sound: found when the wallet opens, kept
// aside, said, and the words imported again into a new file.
TEST_F(Journey, AWalletFileWithADamagedTableIsKeptAsideAndItsWordsImportedAgain)
{
    if (!startLoggedIn("damaged-wallet-pages"))
        return;
    importDemoWallet(*app_, world().manifest());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app_->stop());
    const QString wallet = documents(home_) + QStringLiteral("/wallet-db.sqlite");
    int run = 0;
    for (const char* table : { "accounts", "account_address", "chains" }) {
        // The file as a clean exit leaves it, everything in the file itself; the table's first page.
        int root = 0;
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(LIBSQLITE(sqlite3_open_v2)(wallet.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                SQLITE_OK);
            const auto done = qScopeGuard([&] { LIBSQLITE(sqlite3_close_v2)(db); });
            ASSERT_EQ(
                LIBSQLITE(sqlite3_exec)(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_stmt* statement = nullptr;
            ASSERT_EQ(LIBSQLITE(sqlite3_prepare_v2)(
                          db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &statement, nullptr),
                SQLITE_OK);
            LIBSQLITE(sqlite3_bind_text)(statement, 1, table, -1, SQLITE_STATIC);
            if (LIBSQLITE(sqlite3_step)(statement) == SQLITE_ROW)
                root = LIBSQLITE(sqlite3_column_int)(statement, 0);
            LIBSQLITE(sqlite3_finalize)(statement);
        }
        ASSERT_GT(root, 1) << table;
        QByteArray bytes = testsupport::readFile(wallet);
        const int page = pageSizeOf(bytes);
        ASSERT_GE(bytes.size(), root * page) << table;
        bytes.replace((root - 1) * page, page, QByteArray(page, '\x7f'));
        ASSERT_TRUE(testsupport::writeFile(wallet, bytes));
        QFile::remove(wallet + QStringLiteral("-wal"));
        QFile::remove(wallet + QStringLiteral("-shm"));

        JourneyApp next(QStringLiteral("damaged-wallet-%1").arg(++run), world().configPath(), home_.path());
        ASSERT_TRUE(next.start()) << next.error().toStdString();
        ASSERT_TRUE(next.waitFor("financeHeader.web3Tab")) << next.error().toStdString();
        ASSERT_TRUE(next.tap("financeHeader.web3Tab")) << next.error().toStdString();
        ASSERT_TRUE(next.waitFor("web3Failed.message")) << table << ": " << next.error().toStdString();
        EXPECT_TRUE(next.text("web3Failed.message").remove(QChar(0x200B)).contains("wallet-db.sqlite.damaged-"))
            << table << ": " << next.text("web3Failed.message").toStdString();
        EXPECT_TRUE(next.output().contains(QLatin1String("damaged pages")))
            << table << ": " << next.output().right(3000).toStdString();
        ASSERT_TRUE(next.shot(QStringLiteral("wallet-damaged-") + QLatin1String(table)));
        showsWhole(next, "web3Failed.message");
        ASSERT_TRUE(next.tap("web3Failed.import")) << table << ": " << next.error().toStdString();
        importDemoWallet(next, world().manifest(), false);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(next.stop());
    }
    // Each damaged file is kept as it was found, beside the new one.
    QStringList kept = QDir(documents(home_)).entryList({ QStringLiteral("wallet-db.sqlite.damaged-*") });
    kept.removeIf([](const QString& name) { return name.endsWith("-wal") || name.endsWith("-shm"); });
    EXPECT_EQ(kept.size(), 3) << QDir(documents(home_)).entryList().join(", ").toStdString();
}

// The world's servers out of reach (a closed port on loopback): the login
// pages say so instead of showing nothing.
TEST_F(Journey, TheLoginPagesSayWhenTheServersCannotBeReached)
{
    QJsonObject config = QJsonDocument::fromJson(testsupport::readFile(world().configPath())).object();
    // A port on loopback that nobody listens on: every connection is refused.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
    gone.close();
    for (const char* key : { "finance.apiBaseUrl", "imrest.baseUrl", "account.baseUrl" })
        config.insert(QLatin1String(key), closed);
    const QString path = home_.filePath(QStringLiteral("unreachable.json"));
    ASSERT_TRUE(testsupport::writeFile(path, QJsonDocument(config).toJson()));
    JourneyApp app("unreachable", path, home_.path());
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    skipOnboarding(app);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
    ASSERT_TRUE(app.type("login.emailField", kDemoEmail)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("login.sendCodeButton")) << app.error().toStdString();
    const auto saysUnreachable = [&] {
        for (const QJsonValue& t : app.texts())
            if (t.toObject().value("text").toString().contains(QStringLiteral("无法连接服务器")))
                return true;
        return false;
    };
    EXPECT_TRUE(testsupport::runUntil(saysUnreachable, JourneyApp::kWaitMs));
    ASSERT_TRUE(app.shot("send-code-unreachable"));
    // The toast goes; the page keeps saying it.
    ASSERT_TRUE(app.waitGone("toastText")) << app.error().toStdString();
    EXPECT_EQ(app.text("login.unreachable"), QStringLiteral("无法连接服务器，请检查网络连接后重试"));
    EXPECT_TRUE(saysUnreachable());
    ASSERT_TRUE(app.shot("still-said"));
    ASSERT_TRUE(app.type("login.codeField", kCode)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("login.loginButton")) << app.error().toStdString();
    EXPECT_TRUE(testsupport::runUntil(saysUnreachable, JourneyApp::kWaitMs));
    ASSERT_TRUE(app.shot("login-unreachable"));
    EXPECT_TRUE(app.stop());
}

} // namespace journeys
