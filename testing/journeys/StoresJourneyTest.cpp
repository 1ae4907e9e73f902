// What the app does with what it keeps on the device when that goes wrong
// between two runs: a keyring that lost its entries, a home another account
// logs into, and each store found damaged or emptied. Each run of the program
// is a JourneyApp of its own over the same home.
#include "JourneyFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <cmath>

namespace journeys {
namespace {

QString documents(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("Documents"));
}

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

// The IM user the program logged into the IM server as, from its log.
QString imUidOf(JourneyApp& app)
{
    static const QRegularExpression line(QStringLiteral("IM HTTP 登录成功 uid=(\\S+)"));
    QString uid;
    testsupport::runUntil(
        [&] {
            const QRegularExpressionMatch m = line.match(app.output());
            uid = m.hasMatch() ? m.captured(1) : QString();
            return !uid.isEmpty();
        },
        JourneyApp::kWaitMs);
    return uid;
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

} // namespace

// The keyring lost between two runs: the start says so; before the way on is
// taken the page says what it does (the file is kept, the wallets stay); the
// wallet stays, named, with its secret to import again, which its words
// bring back into the same wallet.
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
    // The wallet opens on its wallets, which say that their secrets are to be imported again.
    ASSERT_TRUE(again.waitForText("walletHome.walletName", [](const QString& t) { return t == "钱包 1"; }))
        << again.error().toStdString();
    ASSERT_TRUE(again.shot("wallets-kept"));
    ASSERT_TRUE(again.tap("walletHome.wallet")) << again.error().toStdString();
    // The row says, under the name, that the secret is to be imported again (drawn: see the picture).
    ASSERT_GE(again.waitForRow(QStringLiteral("walletManager.list"),
                  [&](const QString& text, const QStringList&) { return text.startsWith("钱包 1"); }),
        0)
        << again.error().toStdString();
    QStringList rows = journeys::rowTexts(again, QStringLiteral("walletManager.list"));
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(again.shot("secrets-to-import"));
    ASSERT_TRUE(again.tap("appBar.back")) << again.error().toStdString();

    // The demo wallet's words again: that wallet, in its place, signs again.
    const QJsonObject manifest = world().manifest();
    importFromWalletList(again, manifest["demoWallet"]["mnemonic"].toString());
    if (HasFatalFailure())
        return;
    ASSERT_GE(again.waitForRow(QStringLiteral("walletManager.list"),
                  [&](const QString& text, const QStringList&) { return text.startsWith("钱包 1"); }),
        0)
        << again.error().toStdString();
    rows = journeys::rowTexts(again, QStringLiteral("walletManager.list"));
    EXPECT_EQ(rows.size(), 1) << "the same wallet, no second one";
    ASSERT_TRUE(again.shot("imported-again"));
    // The file as it was is kept, unchanged, beside the one in use.
    const QStringList kept = QDir(documents(home_)).entryList({ QStringLiteral("wallet-db.sqlite.keys-lost-*") });
    ASSERT_GE(kept.size(), 1) << QDir(documents(home_)).entryList().join(", ").toStdString();
    EXPECT_EQ(testsupport::readFile(documents(home_) + QLatin1Char('/') + kept.first()), before);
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

    struct Damage {
        const char* step;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        { "message-store-emptied", [&] { ASSERT_TRUE(testsupport::writeFile(messages, QByteArray())); } },
        { "message-log-emptied",
            [&] {
                ASSERT_TRUE(testsupport::writeFile(messages, running));
                ASSERT_TRUE(testsupport::writeFile(messages + QStringLiteral("-wal"), QByteArray()));
                ASSERT_TRUE(testsupport::writeFile(messages + QStringLiteral("-shm"), runningIndex));
            } },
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
        showsWhole(next, "alertMessageLabel");
        // A way on: the new history, or the kept files' location taken along.
        EXPECT_EQ(next.text("alertAction0"), "使用新的聊天记录") << damage.step;
        EXPECT_EQ(next.text("alertAction1"), "复制文件位置") << damage.step;
        const bool copy = run == 1;
        ASSERT_TRUE(next.tap(copy ? "alertAction1" : "alertAction0")) << next.error().toStdString();
        ASSERT_TRUE(next.waitGone("alertMessageLabel")) << next.error().toStdString();
        if (copy)
            EXPECT_TRUE(next.waitForText("toastText", [](const QString& t) { return t == "复制成功"; }))
                << next.error().toStdString();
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
    EXPECT_TRUE(last.stop());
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
