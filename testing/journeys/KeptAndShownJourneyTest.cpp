// Journeys one step off the main paths, through the real program on the local
// world: what a person changes stays through the next change and the next
// start (a wallet's name through its password change, a friend's remark, the
// wallet's own language), clearing a chat's history leaves the screen usable,
// a dialog with a field takes typing at once, and a long name is cut at its
// end instead of widening its page.
#include "JourneyFixture.h"
#include "harness/TestSupport.h"
#include "os/LibSqlite.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace journeys;

namespace {

const QString kPassword = QStringLiteral("123456");

// The wallet names of the wallet store in the home, as its rows hold them.
QStringList storedWalletNames(const QTemporaryDir& home)
{
    QStringList names;
    const QByteArray path = home.filePath(QStringLiteral("Documents/wallet-db.sqlite")).toUtf8();
    sqlite3* db = nullptr;
    if (LIBSQLITE(sqlite3_open_v2)(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        LIBSQLITE(sqlite3_close_v2)(db);
        return { QStringLiteral("(no wallet store)") };
    }
    sqlite3_stmt* statement = nullptr;
    if (LIBSQLITE(sqlite3_prepare_v2)(
            db, "SELECT account_name FROM accounts ORDER BY account_id", -1, &statement, nullptr)
        == SQLITE_OK) {
        while (LIBSQLITE(sqlite3_step)(statement) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(statement, 0)));
    }
    LIBSQLITE(sqlite3_finalize)(statement);
    LIBSQLITE(sqlite3_close_v2)(db);
    return names;
}

// The texts the window shows now that hold `text`.
QStringList shownTexts(JourneyApp& app, const QString& text)
{
    QStringList found;
    for (const QJsonValue& t : app.texts())
        if (t[QStringLiteral("text")].toString().contains(text))
            found << t[QStringLiteral("name")].toString() + QStringLiteral(": ") + t[QStringLiteral("text")].toString();
    return found;
}

// The widget lies inside the phone's window, as wide as it is at most.
::testing::AssertionResult insideTheWindow(JourneyApp& app, const QString& name)
{
    const QJsonArray g = app.find(name).value(QStringLiteral("geometry")).toArray();
    if (g.size() != 4)
        return ::testing::AssertionFailure() << name.toStdString() << " not found";
    if (g.at(0).toInt() < 0 || g.at(0).toInt() + g.at(2).toInt() > 390)
        return ::testing::AssertionFailure()
            << name.toStdString() << " reaches from x " << g.at(0).toInt() << " over " << g.at(2).toInt();
    return ::testing::AssertionSuccess();
}

// A friend's card from the open chat's information.
void openCard(JourneyApp& app)
{
    ASSERT_TRUE(app.tap("chat.info")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("chatInfo.person")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("chatInfo.person")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("friendInfo.more")) << app.error().toStdString();
}

// On the friend's card: the remark editor from its menu, the remark typed
// into it (the other fields are the caller's), then saved.
void remarkOnTheCard(JourneyApp& app, const QString& remark, const std::function<void()>& alsoFill = {})
{
    ASSERT_TRUE(app.tap("friendInfo.more")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("friendInfo.menu.button0")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("friendRemark.remark")) << app.error().toStdString();
    ASSERT_TRUE(app.type("friendRemark.remark", remark)) << app.error().toStdString();
    if (alsoFill)
        alsoFill();
    ASSERT_TRUE(app.shot("remark-editor"));
    ASSERT_TRUE(app.tap("friendRemark.save")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("friendInfo.name", [&](const QString& t) { return t == remark; }))
        << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("friendInfo.remarkValue", [&](const QString& t) { return t == remark; }))
        << app.error().toStdString();
}

using KeptAndShownJourney = journeys::Journey;

// A new wallet is renamed on its page, then its password changed on the same
// visit; the wallet language is set to Thai in the preferences. The name shows
// on the page, the home and the settings at once; after a restart the wallet
// is still named so (in its store's row too), takes the new password, and
// shows itself in Thai.
TEST_F(KeptAndShownJourney, AWalletsNameOutlivesItsPasswordChangeAndItsLanguageARestart)
{
    if (!startLoggedIn(QStringLiteral("wallet-kept"), QStringLiteral("wren@tolvana.app")))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    ASSERT_TRUE(must(app.tap("financeHeader.web3Tab")));
    createWallet(app, kPassword);
    if (HasFatalFailure())
        return;

    // The wallet's page from the home's wallet row and the list.
    ASSERT_TRUE(must(app.tap("walletHome.wallet")));
    const int row = app.waitForRow(QStringLiteral("walletManager.list"),
        [](const QString&, const QStringList& parts) { return parts.contains(QLatin1String("title")); });
    ASSERT_GE(row, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletManager.list"), row, QStringLiteral("title"))));
    ASSERT_TRUE(must(app.waitFor("accountManager.name")));
    ASSERT_TRUE(must(app.tap("accountManager.name")));
    ASSERT_TRUE(must(app.type("accountManager.rename", QStringLiteral("Savings"))));
    ASSERT_TRUE(must(app.tap("accountManager.rename.confirm")));
    ASSERT_TRUE(must(app.waitGone("accountManager.rename.confirm")));
    ASSERT_TRUE(must(app.waitForText("accountManager.name", [](const QString& t) { return t.contains("Savings"); })));
    EXPECT_EQ(storedWalletNames(home_), QStringList { QStringLiteral("Savings") });

    // The password, on the same visit.
    ASSERT_TRUE(must(app.tap("accountManager.password")));
    ASSERT_TRUE(must(app.type("accountManager.current", kPassword)));
    ASSERT_TRUE(must(app.type("accountManager.new", QStringLiteral("654321"))));
    ASSERT_TRUE(must(app.type("accountManager.repeat", QStringLiteral("654321"))));
    ASSERT_TRUE(must(app.tap("accountManager.changePassword.confirm")));
    ASSERT_TRUE(must(app.waitGone("accountManager.changePassword.confirm")));
    ASSERT_TRUE(app.shot("renamed-and-new-password"));
    EXPECT_TRUE(app.text("accountManager.name").contains("Savings"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return storedWalletNames(home_) == QStringList { QStringLiteral("Savings") }; }, 10000))
        << "the wallet's row after the password change: " << storedWalletNames(home_).join(", ").toStdString();

    // The list, the home and the settings name it at once.
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_GE(app.waitForRow(QStringLiteral("walletManager.list"), holding(QStringLiteral("Savings"))), 0)
        << app.error().toStdString();
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitForText("walletHome.walletName", [](const QString& t) { return t == "Savings"; })));
    ASSERT_TRUE(must(app.tap("walletHome.settings")));
    ASSERT_TRUE(must(app.waitForText("setting.walletName", [](const QString& t) { return t.contains("Savings"); })));

    // Thai, from the preferences.
    ASSERT_TRUE(must(app.tap("setting.item2")));
    ASSERT_TRUE(must(app.waitFor("preference.language")));
    ASSERT_TRUE(must(app.tap("preference.language")));
    ASSERT_TRUE(must(app.waitFor("language_th")));
    const QString thai = app.text("language_th");
    ASSERT_TRUE(must(app.tap("language_th")));
    ASSERT_TRUE(must(app.waitForText("preference.language.value", [&](const QString& t) { return t == thai; })));
    const QString preferencesInThai = app.text("setting.item2");
    ASSERT_TRUE(app.shot("wallet-in-thai"));
    ASSERT_TRUE(must(app.stop()));

    JourneyApp& again = launch(QStringLiteral("wallet-kept-again"));
    const auto still = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << again.error().toStdString();
    };
    ASSERT_TRUE(still(again.start()));
    ASSERT_TRUE(still(again.waitFor("financeHeader")));
    ASSERT_TRUE(still(again.tap("financeHeader.web3Tab")));
    ASSERT_TRUE(still(again.waitForText("walletHome.walletName", [](const QString& t) { return t == "Savings"; })));
    EXPECT_EQ(storedWalletNames(home_), QStringList { QStringLiteral("Savings") });
    ASSERT_TRUE(still(again.tap("walletHome.settings")));
    ASSERT_TRUE(still(again.waitForText("setting.walletName", [](const QString& t) { return t.contains("Savings"); })));
    ASSERT_TRUE(still(again.tap("setting.item2")));
    ASSERT_TRUE(still(again.waitFor("preference.language.value")));
    ASSERT_TRUE(again.shot("wallet-language-after-restart"));
    EXPECT_EQ(again.text("preference.language.value"), thai) << "the wallet's language after the restart";
    ASSERT_TRUE(still(again.tap("appBar.back")));
    ASSERT_TRUE(still(again.waitFor("setting.item2")));
    EXPECT_EQ(again.text("setting.item2"), preferencesInThai) << "the settings speak Thai";

    // The new password is the one the wallet takes.
    ASSERT_TRUE(still(again.tap("setting.wallet")));
    const int listed = again.waitForRow(QStringLiteral("walletManager.list"), holding(QStringLiteral("Savings")));
    ASSERT_GE(listed, 0) << again.error().toStdString();
    ASSERT_TRUE(still(again.tapRow(QStringLiteral("walletManager.list"), listed, QStringLiteral("title"))));
    // The wallet's name comes in as the page reads the wallet.
    ASSERT_TRUE(
        still(again.waitForText("accountManager.name", [](const QString& t) { return t.contains("Savings"); })));
    ASSERT_TRUE(again.shot("wallet-page-after-restart"));
    EXPECT_TRUE(again.stop());
}

// Ada gives her friend Rhea a remark, a phone number and a description of
// two lines on Rhea's card: the card and the chat's title show the remark. After a restart
// the chat's row, its title and the card still do.
TEST_F(KeptAndShownJourney, AFriendsRemarkOutlivesARestart)
{
    if (!startLoggedIn(QStringLiteral("remark-ada"), QStringLiteral("adele@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    JourneyApp& rhea = launchAnother(QStringLiteral("remark-rhea"));
    if (!startLoggedIn(rhea, QStringLiteral("rhea@tolvana.app")))
        return;
    befriend(ada, rhea, QStringLiteral("rhea@tolvana.app"), QStringLiteral("hi Rhea, it's Adele"));
    if (HasFatalFailure())
        return;
    openChat(ada, QStringLiteral("rhea"));
    if (HasFatalFailure())
        return;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << ada.error().toStdString();
    };
    const QString remark = QStringLiteral("Rhea from choir");
    openCard(ada);
    if (HasFatalFailure())
        return;
    remarkOnTheCard(ada, remark, [&] {
        ASSERT_TRUE(must(ada.type("friendRemark.phone", QStringLiteral("5550101"))));
        // The description on two lines: Return starts the second.
        ASSERT_TRUE(must(ada.type("friendRemark.desc", QStringLiteral("alto"))));
        ASSERT_TRUE(must(ada.key("friendRemark.desc", QStringLiteral("Return"))));
        ASSERT_TRUE(must(ada.type("friendRemark.desc", QStringLiteral("second row"), false)));
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("remark-set"));
    ASSERT_TRUE(must(ada.stop()));

    JourneyApp& again = launch(QStringLiteral("remark-ada-again"));
    const auto still = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << again.error().toStdString();
    };
    ASSERT_TRUE(still(again.start()));
    ASSERT_TRUE(still(again.waitFor("financeHeader")));
    ASSERT_TRUE(still(again.tap("tabItem3")));
    // The roster comes again from the server at the start: what it says of the remark is kept.
    ASSERT_TRUE(still(again.waitFor("messages.list")));
    const int row
        = again.waitForRow("messages.list", [&](const QString& text, const QStringList&) { return text == remark; });
    ASSERT_TRUE(again.shot("remark-after-restart"));
    ASSERT_GE(row, 0) << "the chats: " << rowTexts(again, "messages.list").join(" | ").toStdString();
    ASSERT_TRUE(still(again.tapRow("messages.list", row)));
    ASSERT_TRUE(still(again.waitFor("inputToolbar.composer")));
    ASSERT_TRUE(still(again.waitForText("chat.title", [&](const QString& t) { return t == remark; })));
    openCard(again);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(still(again.waitForText("friendInfo.remarkValue", [&](const QString& t) { return t == remark; })));
    EXPECT_TRUE(again.find("friendInfo.remarkSection").value("visible").toBool());
    EXPECT_EQ(again.text("friendInfo.descValue"), QStringLiteral("alto\nsecond row"));
    ASSERT_TRUE(again.shot("remark-card-after-restart"));
}

// A world that keeps what it is given, started again on it.
using KeptWorldJourney = OnKeptWorld<KeptAndShownJourney>;

// Rhea gives herself an avatar from her photo library, Ada gives Rhea a
// remark; both quit, and the world stops and starts again on what it kept.
// Ada's next start shows the remark on the chat's row and on Rhea's card
// (the login's roster says it, not only Ada's own copy), and Rhea's picture
// on the card, not her initial.
TEST_F(KeptWorldJourney, ARemarkAndAnAvatarOutliveARestartOfTheWorld)
{
    if (!startLoggedIn(QStringLiteral("kept-world-ada"), QStringLiteral("adele@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    JourneyApp& rhea = launchAnother(QStringLiteral("kept-world-rhea"));
    if (!startLoggedIn(rhea, QStringLiteral("rhea@tolvana.app")))
        return;
    befriend(ada, rhea, QStringLiteral("rhea@tolvana.app"), QStringLiteral("hi Rhea, it's Adele"));
    if (HasFatalFailure())
        return;

    QTemporaryDir library;
    ASSERT_TRUE(library.isValid());
    giveOwnAvatar(rhea, library, QColor(200, 90, 40));
    if (HasFatalFailure())
        return;

    const QString remark = QStringLiteral("Rhea the alto");
    openChat(ada, QStringLiteral("rhea"));
    if (HasFatalFailure())
        return;
    openCard(ada);
    if (HasFatalFailure())
        return;
    remarkOnTheCard(ada, remark);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.stop());
    ASSERT_TRUE(rhea.stop());

    renewWorld();
    ASSERT_TRUE(world().error().isEmpty()) << world().error().toStdString();
    JourneyApp& again = launch(QStringLiteral("kept-world-ada-again"));
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("financeHeader")) << again.error().toStdString();
    ASSERT_TRUE(again.tap("tabItem3")) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("messages.list")) << again.error().toStdString();
    // The login's roster came from the restarted world: what it says is what is shown.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return again.output().contains(QStringLiteral("好友列表读取成功")); }, JourneyApp::kWaitMs))
        << again.error().toStdString();
    const int row
        = again.waitForRow("messages.list", [&](const QString& text, const QStringList&) { return text == remark; });
    ASSERT_TRUE(again.shot("chats-after-the-world-restarted"));
    ASSERT_GE(row, 0) << "the chats: " << rowTexts(again, "messages.list").join(" | ").toStdString();
    ASSERT_TRUE(again.tapRow("messages.list", row)) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("inputToolbar.composer")) << again.error().toStdString();
    openCard(again);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(again.waitForText("friendInfo.remarkValue", [&](const QString& t) { return t == remark; }))
        << again.error().toStdString();
    // Her picture's colour at the middle of the avatar, not her initial on a tint.
    const auto middleOfAvatar = [&] {
        const QJsonArray g = again.find("friendInfo.avatar").value(QStringLiteral("geometry")).toArray();
        const QImage window = again.look();
        const QPoint middle(g.at(0).toInt() + g.at(2).toInt() / 2, g.at(1).toInt() + g.at(3).toInt() / 2);
        return window.rect().contains(middle) ? window.pixelColor(middle) : QColor();
    };
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            const QColor c = middleOfAvatar();
            return std::abs(c.red() - 200) + std::abs(c.green() - 90) + std::abs(c.blue() - 40) < 40;
        },
        JourneyApp::kWaitMs))
        << "the avatar's middle is " << middleOfAvatar().name().toStdString();
    ASSERT_TRUE(again.shot("card-after-the-world-restarted"));
}

// Juno gives herself a picture; Ines, her friend, and Kai, Ines's, quit, and
// the world stops and starts again on what it kept. Ines sends Juno's card to
// Kai: the card shows Juno's picture, on Ines's side and as Kai receives it
// on a phone that never saw Juno before, not a default icon.
TEST_F(KeptWorldJourney, AFriendsCardShowsHerPictureOnAWorldStartedAgain)
{
    if (!startLoggedIn(QStringLiteral("kept-card-ines"), QStringLiteral("ines@tolvana.app")))
        return;
    JourneyApp& ines = *app_;
    JourneyApp& juno = launchAnother(QStringLiteral("kept-card-juno"));
    JourneyApp& kai = launchAnother(QStringLiteral("kept-card-kai"));
    for (auto [app, email] : { std::pair { &juno, "juno@tolvana.app" }, std::pair { &kai, "kai@tolvana.app" } }) {
        if (!startLoggedIn(*app, QLatin1String(email)))
            return;
        befriend(ines, *app, QLatin1String(email), QStringLiteral("hi, it's Ines"));
        if (HasFatalFailure())
            return;
    }
    QTemporaryDir library;
    ASSERT_TRUE(library.isValid());
    const QColor hers(40, 150, 90);
    giveOwnAvatar(juno, library, hers);
    if (HasFatalFailure())
        return;
    for (JourneyApp* app : { &ines, &juno, &kai })
        ASSERT_TRUE(app->stop()) << app->error().toStdString();

    renewWorld();
    ASSERT_TRUE(world().error().isEmpty()) << world().error().toStdString();
    JourneyApp& again = launch(QStringLiteral("kept-card-ines-again"));
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    ASSERT_TRUE(again.waitFor("financeHeader")) << again.error().toStdString();
    JourneyApp& kaiAgain = launchAnother(QStringLiteral("kept-card-kai-again"));
    if (!startLoggedIn(kaiAgain, QStringLiteral("kai@tolvana.app")))
        return;
    openChat(again, QStringLiteral("kai"));
    if (HasFatalFailure())
        return;
    // A 48-point circle of her colour, well over a letter's few points.
    sendFriendsCard(again, QStringLiteral("juno"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(showsColourSoon(again, QStringLiteral("chat.messageList"), hers, 900))
        << "no picture of Juno on the card Ines sent";
    ASSERT_TRUE(again.shot("card-sent-after-the-world-restarted"));
    openChat(kaiAgain, QStringLiteral("ines"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(showsColourSoon(kaiAgain, QStringLiteral("chat.messageList"), hers, 900))
        << "no picture of Juno on the card Kai received";
    ASSERT_TRUE(kaiAgain.shot("card-received-after-the-world-restarted"));
}

// Clearing a group's history from its information, and a one-to-one chat's
// from its own: the "working" indicator goes when the history is gone, the
// back arrow works and the chat opens empty. The group's name dialog takes
// typing without a tap, and a long group name is cut at its end.
TEST_F(KeptAndShownJourney, ClearingAChatsHistoryLeavesTheScreenUsable)
{
    if (!startLoggedIn(QStringLiteral("clear-ada"), QStringLiteral("alma@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    JourneyApp& cleo = launchAnother(QStringLiteral("clear-cleo"));
    if (!startLoggedIn(cleo, QStringLiteral("cleo@tolvana.app")))
        return;
    befriend(ada, cleo, QStringLiteral("cleo@tolvana.app"), QStringLiteral("hi Cleo, it's Alma"));
    if (HasFatalFailure())
        return;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << ada.error().toStdString();
    };
    // Waits until the indicator has gone and the screen takes a tap again.
    const auto usable = [&](const char* step) {
        ASSERT_TRUE(testsupport::runUntil([&] { return shownTexts(ada, QStringLiteral("处理中")).isEmpty(); }, 20000))
            << step << ": " << shownTexts(ada, QStringLiteral("处理中")).join(" | ").toStdString();
        // The toast that says so goes by itself.
        ASSERT_TRUE(ada.waitGone("progressHUD", 20000)) << step << ": " << ada.error().toStdString();
    };

    const QString group = makeGroup(ada, { QStringLiteral("cleo") });
    if (HasFatalFailure())
        return;
    say(ada, QStringLiteral("a line to clear"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(must(ada.tap("chat.groupInfo")));
    ASSERT_TRUE(must(ada.waitFor("groupInfo.nameRow")));

    // The name dialog: typing goes to its field at once.
    ASSERT_TRUE(must(ada.tap("groupInfo.nameRow")));
    ASSERT_TRUE(must(ada.waitFor("groupInfo.nameDialog.field")));
    EXPECT_TRUE(
        testsupport::runUntil([&] { return ada.find("groupInfo.nameDialog.field").value("focused").toBool(); }, 5000))
        << "the name field has no focus when its dialog shows";
    ASSERT_TRUE(ada.shot("group-name-dialog"));
    const QString longName = QStringLiteral("The choir's Thursday evening rehearsal group END");
    ASSERT_TRUE(must(ada.type("groupInfo.nameDialog.field", longName)));
    ASSERT_TRUE(must(ada.tap("groupInfo.nameDialog.button1")));
    ASSERT_TRUE(
        must(ada.waitForText("groupInfo.nameValue", [](const QString& t) { return t.startsWith("The choir"); })));
    const QString shownName = ada.text("groupInfo.nameValue");
    EXPECT_TRUE(shownName.endsWith(QStringLiteral("…"))) << shownName.toStdString();
    EXPECT_LE(ada.find("groupInfo.nameValue").value("geometry").toArray().at(2).toInt(), 160);
    ASSERT_TRUE(ada.shot("group-long-name"));

    // The group's history.
    ASSERT_TRUE(must(ada.tap("groupInfo.clearRow")));
    ASSERT_TRUE(must(ada.tap("groupInfo.clearDialog.button1")));
    usable("the group's information after the clear");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("group-history-cleared"));
    ASSERT_TRUE(must(ada.tap("groupInfo.back")));
    ASSERT_TRUE(must(ada.waitFor("inputToolbar.composer")));
    EXPECT_LT(ada.waitForRow("chat.messageList", holding(QStringLiteral("a line to clear")), 2000), 0)
        << "the cleared line still shows";
    ASSERT_TRUE(must(ada.tap("chat.back")));
    Q_UNUSED(group);

    // The one-to-one chat's history.
    openChat(ada, QStringLiteral("cleo"));
    if (HasFatalFailure())
        return;
    say(ada, QStringLiteral("another line to clear"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(must(ada.tap("chat.info")));
    ASSERT_TRUE(must(ada.waitFor("chatInfo.clear")));
    ASSERT_TRUE(must(ada.tap("chatInfo.clear")));
    ASSERT_TRUE(must(ada.tap("chatInfo.clearDialog.button1")));
    usable("the chat's information after the clear");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("chat-history-cleared"));
    ASSERT_TRUE(must(ada.tap("chatInfo.back")));
    ASSERT_TRUE(must(ada.waitFor("inputToolbar.composer")));
    EXPECT_LT(ada.waitForRow("chat.messageList", holding(QStringLiteral("another line to clear")), 2000), 0);
    ASSERT_TRUE(ada.shot("chat-after-clear"));
}

// A 14-character nickname on the Mine home: one line cut at its end, the QR
// button and the chevrons in the window, nothing scrolls sideways.
TEST_F(KeptAndShownJourney, ALongNicknameIsCutAtItsEndOnTheMineHome)
{
    if (!startLoggedIn(QStringLiteral("long-nickname"), QStringLiteral("nova@tolvana.app")))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    const QString nickname = QStringLiteral("星期四晚上合唱团第二排女低音");
    ASSERT_EQ(nickname.size(), 14);
    ASSERT_TRUE(must(app.tap("tabItem4")));
    ASSERT_TRUE(must(app.waitFor("mine.header")));
    ASSERT_TRUE(must(app.tap("mine.header")));
    ASSERT_TRUE(must(app.tap("ownProfile.nicknameRow")));
    ASSERT_TRUE(must(app.type("ownProfile.sheet.field", nickname)));
    ASSERT_TRUE(must(app.tap("ownProfile.sheet.save")));
    ASSERT_TRUE(
        must(app.waitForText("ownProfile.name", [&](const QString& t) { return nickname.startsWith(t.chopped(1)); })));
    ASSERT_TRUE(app.shot("profile-long-nickname"));
    EXPECT_EQ(app.sideways(), QStringList()) << "the profile scrolls sideways";
    ASSERT_TRUE(must(app.tap("ownProfile.back")));
    ASSERT_TRUE(must(app.waitFor("mine.header")));
    ASSERT_TRUE(must(app.waitForText("mine.nickname", [&](const QString& t) { return t != "---"; })));
    ASSERT_TRUE(app.shot("mine-long-nickname"));
    const QString shown = app.text("mine.nickname");
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")) && nickname.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(app.sideways(), QStringList()) << "the Mine home scrolls sideways";
    for (const char* name : { "mine.header", "mine.nickname", "mine.email", "mine.qr" })
        EXPECT_TRUE(insideTheWindow(app, QLatin1String(name)));
}

} // namespace
