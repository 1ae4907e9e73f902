// Journeys through the host's own screens for friends, groups and the "me"
// screen: the program started as scripts/run --native-login starts it (the
// host's own IM login at the start, the native screens), on the world that
// refuses every finance request without a live token, reached only from its
// tabs, lists and menus.
#include "FinanceBackEnd.h"
#include "JourneyFixture.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using journeys::holding;
using journeys::imRestControl;
using journeys::rowTexts;
using journeys::withStartupSettings;

namespace {

class NativeScreensJourney : public Journey {
protected:
    // A user who logged in by mail before, on the same home (scripts/run,
    // then scripts/run --native-login): the native-login start finds that
    // login and opens the tabs.
    JourneyApp* startNative(const QString& journey, const QString& email)
    {
        auto home = std::make_unique<QTemporaryDir>();
        const QString path = home->path();
        homes_.push_back(std::move(home));
        if (!startLoggedIn(launchIn(journey + QStringLiteral("-mail"), world().configPath(), path), email))
            return nullptr;
        if (!others_.back()->stop()) {
            ADD_FAILURE() << "the mail login's program did not end";
            return nullptr;
        }
        JourneyApp& app = launchIn(journey, config(), path);
        [&] {
            ASSERT_TRUE(app.start()) << app.error().toStdString();
            ASSERT_TRUE(app.waitFor("tabItem3")) << app.error().toStdString();
        }();
        return HasFatalFailure() ? nullptr : &app;
    }
    // A new user who signs up on the native login and logs in with the
    // account it hands back, in a home of her own.
    JourneyApp* registerNative(const QString& journey, const QString& phone, const QString& nickname,
        const QString& mail, const QString& password)
    {
        auto home = std::make_unique<QTemporaryDir>();
        JourneyApp& app = launchIn(journey, config(), home->path());
        homes_.push_back(std::move(home));
        [&] {
            ASSERT_TRUE(app.start()) << app.error().toStdString();
            skipOnboarding(app);
            if (!HasFatalFailure())
                journeys::registerAndLogIn(app, phone, nickname, mail, password);
        }();
        return HasFatalFailure() ? nullptr : &app;
    }
    JourneyApp& launchIn(const QString& journey, const QString& configPath, const QString& home)
    {
        others_.push_back(std::make_unique<JourneyApp>(journey, configPath, home));
        return *others_.back();
    }
    // The world's configuration as scripts/run --native-login gives it to the app.
    QString config()
    {
        if (config_.isEmpty())
            config_ = withStartupSettings(
                world().configPath(), dir_, { { "nativeLogin", true }, { "nativeScreens", true } });
        return config_;
    }

    QTemporaryDir dir_;
    QString config_;
};

// The native find-friend screen from the Messages tab's "+" menu.
void openFindFriend(JourneyApp& app)
{
    ASSERT_TRUE(app.tap("tabItem3")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("messages.plusButton")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("messages.plusButton")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("messages.moreMenu.item1")) << app.error().toStdString();
    // It opens on the search by id or address.
    ASSERT_TRUE(app.waitFor("findFriend.idOrMail")) << app.error().toStdString();
}

// Waits for the widget, saves the step with it, then taps it.
void seeAndTap(JourneyApp& app, const QString& name, const QString& step)
{
    ASSERT_TRUE(app.waitFor(name)) << app.error().toStdString();
    ASSERT_TRUE(app.shot(step));
    ASSERT_TRUE(app.tap(name)) << app.error().toStdString();
}

// Searches the address on the find-friend screen, then takes the answer's
// `action` (saved as `step`).
void searchByMail(JourneyApp& app, const QString& mail, const QString& action, const QString& step)
{
    ASSERT_TRUE(app.type("findFriend.idOrMail", mail)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("findFriend.submit")) << app.error().toStdString();
    seeAndTap(app, action, step);
}

// Goes back screen by screen until the tabs show again.
void backToTheTabs(JourneyApp& app)
{
    for (int i = 0; i < 6 && !app.waitFor("tabItem3", 2000); ++i) {
        ASSERT_TRUE(app.waitGone("progressHUD")) << app.error().toStdString();
        // The contact list and the chats draw their own bars, with their own back buttons.
        QString back = QStringLiteral("navBackButton");
        for (const QString& own : { QStringLiteral("contacts.backButton"), QStringLiteral("chat.back") })
            if (app.find(own).value("visible").toBool())
                back = own;
        ASSERT_TRUE(app.tap(back)) << app.error().toStdString();
    }
    ASSERT_TRUE(app.waitFor("tabItem3")) << app.error().toStdString();
}

// The native contact list from the Messages tab's contacts button.
void openContacts(JourneyApp& app)
{
    ASSERT_TRUE(app.tap("tabItem3")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("messages.contactsButton")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("contacts.list")) << app.error().toStdString();
}

// Each tab in turn shows its own screen, with no alert over it: the finance
// home for a login with a product token, else the notice that finance is not
// available for this login.
void reachEveryTab(JourneyApp& app, bool productLogin, const QString& step)
{
    const struct {
        const char *tab, *shows;
    } tabs[] = {
        { "tabItem0", productLogin ? "financeHeader" : "financeUnavailable.message" },
        { "tabItem1", "mallProductGrid" },
        { "tabItem2", "UboHomePage" },
        { "tabItem3", "messages.list" },
        { "tabItem4", "more.profile" },
    };
    for (const auto& t : tabs) {
        ASSERT_TRUE(app.tap(QLatin1String(t.tab))) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor(QLatin1String(t.shows))) << app.error().toStdString();
        ASSERT_FALSE(app.find("alertBox").value("visible").toBool())
            << "over " << t.tab << ": " << app.text("alertTitleLabel").toStdString();
        ASSERT_TRUE(app.shot(step + QLatin1Char('-') + QLatin1String(t.tab)));
    }
}

} // namespace

// The demo user looks for an address nobody has and invites it by mail, then
// finds Dora by hers and sends her a friend request from her information.
// Dora sees it in her friend requests, accepts it, opens the demo user's
// information from her contacts and gives her a remark. The demo user then
// looks at her groups, a group's information and members, and at the about
// screen and her own profile from the Mine tab.
TEST_F(NativeScreensJourney, AFriendIsFoundAskedAcceptedAndRemarkedThenMyGroupsAndAbout)
{
    JourneyApp* demo = startNative("native-demo", journeys::kDemoEmail);
    if (!demo)
        return;
    JourneyApp* dora = startNative("native-dora", QStringLiteral("dora@tolvana.app"));
    if (!dora)
        return;
    ASSERT_TRUE(dora->tap("tabItem3")) << dora->error().toStdString();
    ASSERT_TRUE(dora->waitFor("messages.list")) << dora->error().toStdString();
    const QStringList before = rowTexts(*dora, "messages.list");

    // An address without an account: the search offers the invitation by mail.
    openFindFriend(*demo);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo->shot("find-friend"));
    searchByMail(*demo, QStringLiteral("nobody@tolvana.app"), "alertAction1", "find-friend-unknown-mail");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo->waitForText("invite.mail", [](const QString& t) { return t == "nobody@tolvana.app"; }))
        << demo->error().toStdString();
    ASSERT_TRUE(demo->shot("invite-friend"));
    ASSERT_TRUE(demo->tap("invite.send")) << demo->error().toStdString();
    // The screen closes by itself once the invitation went out.
    ASSERT_TRUE(demo->waitGone("invite.send")) << demo->error().toStdString();

    // Dora's address: her information, with the friend request offered.
    searchByMail(*demo, QStringLiteral("dora@tolvana.app"), "friendInfo.request", "stranger-info");
    if (HasFatalFailure())
        return;
    // She has no picture: her circle holds her initial, as a friend's does.
    EXPECT_EQ(demo->text("friendInfo.avatar"), QStringLiteral("D")) << "an empty avatar circle";
    ASSERT_TRUE(demo->type("friendReqSend.greeting", QStringLiteral("hi Dora, it's the demo")))
        << demo->error().toStdString();
    ASSERT_TRUE(demo->shot("friend-request-send"));
    ASSERT_TRUE(demo->tap("friendReqSend.send")) << demo->error().toStdString();
    ASSERT_TRUE(demo->waitGone("friendReqSend.send")) << demo->error().toStdString();

    // Dora opens the request from the friend-request row of her Messages tab.
    const int requests = dora->waitForRow("messages.list",
        [&](const QString& text, const QStringList&) { return !text.isEmpty() && !before.contains(text); });
    ASSERT_GE(requests, 0) << dora->error().toStdString();
    ASSERT_TRUE(dora->tapRow("messages.list", requests)) << dora->error().toStdString();
    const int request = dora->waitForRow("friendRequests.native.list", holding("hi Dora, it's the demo"));
    ASSERT_GE(request, 0) << dora->error().toStdString();
    ASSERT_TRUE(dora->shot("friend-requests"));
    ASSERT_TRUE(dora->tapRow("friendRequests.native.list", request)) << dora->error().toStdString();
    ASSERT_TRUE(dora->waitForText("friendReqProcess.note", [](const QString& t) { return t.contains("hi Dora"); }))
        << dora->error().toStdString();
    ASSERT_TRUE(dora->shot("friend-request-process"));
    ASSERT_TRUE(dora->tap("friendReqProcess.agree")) << dora->error().toStdString();
    // Answered, the screen goes back to the list, empty without its only request.
    ASSERT_TRUE(dora->waitFor("friendRequests.native.empty")) << dora->error().toStdString();
    EXPECT_FALSE(rowTexts(*dora, "friendRequests.native.list").join('\n').contains("hi Dora"));
    ASSERT_TRUE(dora->shot("friend-request-accepted"));
    ASSERT_TRUE(dora->waitGone("progressHUD")) << "the toast of the acceptance: " << dora->error().toStdString();
    ASSERT_TRUE(dora->tap("navBackButton")) << dora->error().toStdString();

    // The new friend in Dora's contacts; her information takes a remark.
    openContacts(*dora);
    if (HasFatalFailure())
        return;
    const int friendRow = dora->waitForRow("contacts.list", holding("Demo"));
    ASSERT_GE(friendRow, 0) << dora->error().toStdString();
    ASSERT_TRUE(dora->shot("contacts"));
    ASSERT_TRUE(dora->tapRow("contacts.list", friendRow)) << dora->error().toStdString();
    seeAndTap(*dora, "friendInfo.remark", "friend-info");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(dora->type("remarkEdit.remark", QStringLiteral("Demo from work"))) << dora->error().toStdString();
    ASSERT_TRUE(dora->shot("friend-remark"));
    ASSERT_TRUE(dora->tap("navRightButton")) << dora->error().toStdString();
    ASSERT_TRUE(dora->waitForText("friendInfo.name", [](const QString& t) { return t == "Demo from work"; }))
        << dora->error().toStdString();
    ASSERT_TRUE(dora->shot("friend-remarked"));

    // The demo user's groups, from the groups entry of her contacts.
    backToTheTabs(*demo);
    if (HasFatalFailure())
        return;
    openContacts(*demo);
    if (HasFatalFailure())
        return;
    const int groupsEntry = demo->waitForRow("contacts.list", holding(QStringLiteral("我的群组")));
    ASSERT_GE(groupsEntry, 0) << demo->error().toStdString();
    ASSERT_TRUE(demo->tapRow("contacts.list", groupsEntry)) << demo->error().toStdString();
    const int fans = demo->waitForRow("groups.list", holding("Tolvana Fans"));
    ASSERT_GE(fans, 0) << demo->error().toStdString();
    ASSERT_TRUE(demo->shot("my-groups"));
    // The group's chat, its information and its members.
    ASSERT_TRUE(demo->tapRow("groups.list", fans)) << demo->error().toStdString();
    ASSERT_TRUE(demo->tap("chat.groupInfo")) << demo->error().toStdString();
    seeAndTap(*demo, "groupInfo.viewMembers", "group-info");
    if (HasFatalFailure())
        return;
    ASSERT_GE(demo->waitForRow("groupMember.list", holding("Friend")), 0) << demo->error().toStdString();
    ASSERT_TRUE(demo->shot("group-members"));

    // The Mine tab is the native "me" screen, with the about entry.
    backToTheTabs(*demo);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo->tap("tabItem4")) << demo->error().toStdString();
    seeAndTap(*demo, "more.about", "me");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo->waitFor("about.version")) << demo->error().toStdString();
    ASSERT_TRUE(demo->shot("about"));
    // And the own profile, from the same screen.
    backToTheTabs(*demo);
    if (HasFatalFailure())
        return;
    seeAndTap(*demo, "more.profile", "me-again");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo->waitForText("user.nickname.value", [](const QString& t) { return t == "Demo"; }))
        << demo->error().toStdString();
    ASSERT_TRUE(demo->shot("own-profile"));
}

// The demo user renames herself on her native profile. A tap beside the box
// puts its keyboard away. She saves and goes back before the server's answer
// comes (the world holds it); once it comes, the new name is hers: the "me"
// screen and the profile show it when shown again.
TEST_F(NativeScreensJourney, ANicknameConfirmedAfterTheEditWasLeftIsKeptAndATapBesideTheBoxEndsTyping)
{
    JourneyApp* demo = startNative("native-late-save", journeys::kDemoEmail);
    if (!demo)
        return;
    ASSERT_TRUE(demo->tap("tabItem4")) << demo->error().toStdString();
    seeAndTap(*demo, "more.profile", "me");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo->waitForText("user.nickname.value", [](const QString& t) { return t == "Demo"; }))
        << demo->error().toStdString();
    ASSERT_TRUE(demo->tap("user.nickname")) << demo->error().toStdString();
    ASSERT_TRUE(demo->waitFor("userEdit.nickname")) << demo->error().toStdString();
    ASSERT_TRUE(demo->type("userEdit.nickname", QStringLiteral("Demo Later"))) << demo->error().toStdString();
    ASSERT_TRUE(demo->find("userEdit.nickname").value("focused").toBool()) << "typing focuses the box";
    ASSERT_TRUE(demo->shot("nickname-typed"));
    ASSERT_TRUE(demo->tap("userEdit.page")) << demo->error().toStdString();
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return !demo->find("userEdit.nickname").value("focused").toBool(); }, JourneyApp::kWaitMs))
        << "a tap beside the box left it typing";
    EXPECT_EQ(demo->text("userEdit.nickname"), QStringLiteral("Demo Later"));
    ASSERT_TRUE(demo->shot("tapped-beside-the-box"));

    const QJsonObject manifest = world().manifest();
    const QJsonObject nicknameCall { { "call", "1008/1/8" } };
    const auto held = [&] { return imRestControl(manifest, "/control/held?call=1008/1/8").value("held").toInt(-1); };
    ASSERT_EQ(imRestControl(manifest, "/control/hold", nicknameCall).value("held").toInt(-1), 0);
    ASSERT_TRUE(demo->tap("navRightButton")) << demo->error().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return held() == 1; }, JourneyApp::kWaitMs)) << "the save never came";
    ASSERT_TRUE(demo->tap("navBackButton")) << demo->error().toStdString();
    ASSERT_TRUE(demo->waitGone("userEdit.nickname")) << demo->error().toStdString();
    EXPECT_EQ(demo->text("user.nickname.value"), QStringLiteral("Demo")) << "shown before the server said yes";
    ASSERT_TRUE(demo->shot("left-before-the-answer"));
    ASSERT_EQ(imRestControl(manifest, "/control/release", nicknameCall).value("released").toInt(), 1);

    // The answer reaches the program a moment after the world sends it: she
    // goes back to "me" and into her profile until they show the new name,
    // as a person would look again.
    // The check mark of a confirmed save covers the window for a moment, and
    // may come just after it was seen gone: then it is waited out again.
    const auto back = [&] {
        for (int tries = 0; tries < 3; ++tries)
            if (demo->waitGone("progressHUD") && demo->tap("navBackButton"))
                return true;
        return false;
    };
    bool kept = false;
    for (int look = 0; look < 20 && !kept; ++look) {
        ASSERT_TRUE(back()) << demo->error().toStdString();
        ASSERT_TRUE(demo->waitFor("more.profile")) << demo->error().toStdString();
        kept = demo->text("more.userName") == QLatin1String("Demo Later");
        if (!kept) {
            ASSERT_TRUE(demo->tap("more.profile")) << demo->error().toStdString();
            ASSERT_TRUE(demo->waitFor("user.nickname")) << demo->error().toStdString();
        }
    }
    ASSERT_TRUE(kept) << "the confirmed name was lost: \"" << demo->text("more.userName").toStdString() << '"';
    ASSERT_TRUE(demo->shot("me-with-the-kept-name"));
    seeAndTap(*demo, "more.profile", "me-again");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo->waitForText("user.nickname.value", [](const QString& t) { return t == "Demo Later"; }))
        << demo->error().toStdString();
    ASSERT_TRUE(demo->shot("profile-with-the-kept-name"));
}

// Pia signs up on the native login with a password and logs in there: her
// login holds no product token, and every tab shows her its screen (the
// Finance tab says finance is not available for it) with no alert over it.
// She changes her password from her native profile. The screen refuses what
// it can tell alone; the server refuses a wrong old password, which changes
// nothing; with the right one the new password is saved and she goes back to
// the tabs, the message sound switch, the about and the help screens. A fresh
// login takes the new password, and neither the old one nor the one of the
// refused try.
TEST_F(NativeScreensJourney, APasswordChangeIsRefusedForAWrongOldPasswordAndTheNewOneIsTheLoginAfterIt)
{
    const QString mail = QStringLiteral("pia@tolvana.app");
    JourneyApp* pia = registerNative(
        "native-password", QStringLiteral("13700002222"), QStringLiteral("Pia"), mail, QStringLiteral("piaSecret1"));
    if (!pia)
        return;
    reachEveryTab(*pia, false, QStringLiteral("tabs"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pia->tap("tabItem4")) << pia->error().toStdString();
    seeAndTap(*pia, "more.profile", "me");
    if (HasFatalFailure())
        return;
    seeAndTap(*pia, "user.password", "own-profile");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pia->waitFor("userEdit.oldPassword")) << pia->error().toStdString();
    EXPECT_EQ(pia->text("navTitleLabel"), QStringLiteral("修改密码"));
    const auto fill = [&](const QString& old, const QString& fresh, const QString& confirm) {
        return pia->type("userEdit.oldPassword", old) && pia->type("userEdit.newPassword", fresh)
            && pia->type("userEdit.confirmPassword", confirm);
    };
    // Saves and waits for the alert that says `says`, saved as `step`, then closes it.
    const auto saveAndSee = [&](const QString& says, const QString& step) {
        ASSERT_TRUE(pia->tap("navRightButton")) << pia->error().toStdString();
        ASSERT_TRUE(pia->waitForText("alertMessageLabel", [&](const QString& t) { return t == says; }))
            << "wanted \"" << says.toStdString() << "\": " << pia->error().toStdString();
        ASSERT_TRUE(pia->shot(step));
        ASSERT_TRUE(pia->tap("alertAction0")) << pia->error().toStdString();
        ASSERT_TRUE(pia->waitGone("alertBox")) << pia->error().toStdString();
    };

    // What the screen refuses before it asks the server, the first failing check.
    const struct {
        const char *old, *fresh, *confirm, *says;
    } refusals[] = {
        { "", "piaSecret2", "piaSecret2", "旧密码不可为空！" },
        { "piaSecret1", "", "piaSecret2", "新密码不可为空！" },
        { "piaSecret1", "piaSecret2", "", "确认密码不可为空！" },
        { "piaSecret1", "piaSecret2", "piaSecret9", "确认密码与新密码不相符，请再次输入！" },
        { "piaSecret1", "pia12", "pia12", "密码不能少于6个字符！" },
        { "piaSecret1", "piaSecret1", "piaSecret1", "新密码和旧密码相同，请输入不同的密码！" },
    };
    for (const auto& r : refusals) {
        ASSERT_TRUE(fill(r.old, r.fresh, r.confirm)) << pia->error().toStdString();
        saveAndSee(QString::fromUtf8(r.says), QStringLiteral("refused-on-the-screen"));
        if (HasFatalFailure())
            return;
    }

    // A wrong old password: the server refuses it, and the screen stays with what she typed.
    ASSERT_TRUE(fill("notMySecret", "piaSecret2", "piaSecret2")) << pia->error().toStdString();
    ASSERT_TRUE(pia->shot("wrong-old-password"));
    saveAndSee(QStringLiteral("原密码输入有误，请确认！"), QStringLiteral("wrong-old-password-refused"));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(pia->text("userEdit.newPassword"), QStringLiteral("piaSecret2")) << "the typed text stays";

    // The right one: saved, and the screen goes back to her profile.
    ASSERT_TRUE(fill("piaSecret1", "piaSecret3", "piaSecret3")) << pia->error().toStdString();
    ASSERT_TRUE(pia->tap("navRightButton")) << pia->error().toStdString();
    ASSERT_TRUE(pia->waitForText("progressHUDLabel", [](const QString& t) { return t == QStringLiteral("保存成功"); }))
        << pia->error().toStdString();
    ASSERT_TRUE(pia->shot("password-saved"));
    ASSERT_TRUE(pia->waitGone("userEdit.oldPassword")) << pia->error().toStdString();
    ASSERT_TRUE(pia->waitFor("user.password")) << pia->error().toStdString();
    backToTheTabs(*pia);
    if (HasFatalFailure())
        return;
    reachEveryTab(*pia, false, QStringLiteral("tabs-after-the-change"));
    if (HasFatalFailure())
        return;

    // The Mine tab's own switch, about and help, as any login has them.
    const QString soundWas = pia->text("more.toneSwitch");
    ASSERT_TRUE(pia->tap("more.toneSwitch")) << pia->error().toStdString();
    ASSERT_TRUE(pia->waitFor("alertBox")) << pia->error().toStdString();
    ASSERT_TRUE(pia->shot("message-sound-switched"));
    ASSERT_TRUE(pia->tap("alertAction0")) << pia->error().toStdString();
    ASSERT_TRUE(pia->waitGone("alertBox")) << pia->error().toStdString();
    EXPECT_NE(pia->text("more.toneSwitch"), soundWas);
    seeAndTap(*pia, "more.about", "me-for-about");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pia->waitFor("about.version")) << pia->error().toStdString();
    ASSERT_TRUE(pia->shot("about"));
    // The official web site: a page of its own, under its banner.
    ASSERT_TRUE(pia->tap("about.website")) << pia->error().toStdString();
    ASSERT_TRUE(pia->waitFor("web.view")) << pia->error().toStdString();
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            return journeys::topRowsInColour(pia->look(), pia->find("web.view"), QColor(0xE6, 0x48, 0x48), 120) > 0.8;
        },
        JourneyApp::kWaitMs))
        << "not the site's page; its top rows in the banner's red: "
        << journeys::topRowsInColour(pia->look(), pia->find("web.view"), QColor(0xE6, 0x48, 0x48), 120);
    ASSERT_TRUE(pia->shot("official-site"));
    ASSERT_TRUE(pia->tap("navBackButton")) << pia->error().toStdString();
    ASSERT_TRUE(pia->waitFor("about.version")) << pia->error().toStdString();
    backToTheTabs(*pia);
    if (HasFatalFailure())
        return;
    seeAndTap(*pia, "more.help", "me-for-help");
    if (HasFatalFailure())
        return;
    for (int page = 0; page < 4; ++page)
        ASSERT_TRUE(pia->tap("guide.enter")) << pia->error().toStdString();
    ASSERT_TRUE(pia->waitGone("guide")) << pia->error().toStdString();
    ASSERT_TRUE(pia->shot("after-help"));
    ASSERT_TRUE(pia->stop());

    // A fresh login on the native login page, password by password.
    JourneyApp& login = launchAnother("native-password-login", config());
    ASSERT_TRUE(login.start()) << login.error().toStdString();
    skipOnboarding(login);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(login.waitFor("login.name")) << login.error().toStdString();
    ASSERT_TRUE(login.type("login.name", mail)) << login.error().toStdString();
    for (const char* stale : { "piaSecret1", "piaSecret2" }) {
        ASSERT_TRUE(login.type("login.password", stale)) << login.error().toStdString();
        ASSERT_TRUE(login.tap("login.submit")) << login.error().toStdString();
        ASSERT_TRUE(login.waitForText("alertMessageLabel",
            [](const QString& t) { return t == QStringLiteral("不存的账号或错误的密码，登录失败，请稍后再试！"); }))
            << stale << " still logs in: " << login.error().toStdString();
        ASSERT_TRUE(login.shot("stale-password-refused"));
        ASSERT_TRUE(login.tap("alertAction0")) << login.error().toStdString();
        ASSERT_TRUE(login.waitGone("alertBox")) << login.error().toStdString();
    }
    ASSERT_TRUE(login.type("login.password", "piaSecret3")) << login.error().toStdString();
    ASSERT_TRUE(login.shot("new-password"));
    ASSERT_TRUE(login.tap("login.submit")) << login.error().toStdString();
    ASSERT_TRUE(login.waitFor("tabItem3")) << "the new password does not log in: " << login.error().toStdString();
    ASSERT_TRUE(login.shot("logged-in-with-the-new-password"));
}

// Ola signs up and logs in on the native login, which remembers her login to
// let her in by itself at the next start. Her home then holds a product token
// that the finance server refuses and nothing renews: the finance home's
// refusal says her login has expired, and its one action leads to the native
// login, which waits for her with her name in place instead of letting her in
// again at once into the same refusal. She logs in; the tabs have no product
// token now and show her their screens.
TEST_F(NativeScreensJourney, AnExpiredLoginLeadsToTheNativeLoginWhichWaitsForHer)
{
    const QString mail = QStringLiteral("ola@tolvana.app");
    JourneyApp* signUp = registerNative("native-expired-signup", QStringLiteral("13700004444"), QStringLiteral("Ola"),
        mail, QStringLiteral("olaSecret1"));
    if (!signUp)
        return;
    ASSERT_TRUE(signUp->stop());

    // The home's keyring, where the product token would be, beside her IM token.
    const QString home = homes_.back()->path();
    const QString keyring = home + QStringLiteral("/Library/Keychains/login.keychain");
    QJsonObject entries = QJsonDocument::fromJson(testsupport::readFile(keyring)).object();
    QString service;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it.key().section(QLatin1Char('\x1f'), 1) == QLatin1String("im_user_token"))
            service = it.key().section(QLatin1Char('\x1f'), 0, 0);
    ASSERT_FALSE(service.isEmpty()) << "no IM token in " << keyring.toStdString();
    entries.insert(service + QLatin1Char('\x1f') + QStringLiteral("tolvana_jwt_token"), journeys::unknownToken(mail));
    ASSERT_TRUE(testsupport::writeFile(keyring, QJsonDocument(entries).toJson(QJsonDocument::Compact)));

    JourneyApp& ola = launchIn("native-expired", config(), home);
    ASSERT_TRUE(ola.start()) << ola.error().toStdString();
    ASSERT_TRUE(ola.waitForText("alertTitleLabel", [](const QString& t) { return t == QStringLiteral("登录已过期"); }))
        << ola.error().toStdString();
    ASSERT_TRUE(ola.shot("login-expired"));
    // Each refused request may have said so; each alert leads to the same page.
    for (int alerts = 0; alerts < 5 && ola.find("alertAction0").value("visible").toBool(); ++alerts) {
        ASSERT_EQ(ola.text("alertAction0"), QStringLiteral("重新登录"));
        ASSERT_TRUE(ola.tap("alertAction0")) << ola.error().toStdString();
        ola.waitGone("alertAction0", 2000);
    }
    // The page comes with its form: a login of its own would have covered it
    // with the launch picture at once, before it was shown.
    ASSERT_TRUE(ola.waitFor("login.submit")) << "the native login did not wait: " << ola.error().toStdString();
    ASSERT_FALSE(ola.find("launchScreen.cover").value("visible").toBool()) << "it logs in again by itself";
    ASSERT_FALSE(ola.text("login.name").isEmpty()) << "the page went, or came without her remembered name";
    ASSERT_TRUE(ola.shot("native-login-waits"));
    ASSERT_TRUE(ola.type("login.password", QStringLiteral("olaSecret1"))) << ola.error().toStdString();
    ASSERT_TRUE(ola.tap("login.submit")) << ola.error().toStdString();
    ASSERT_TRUE(ola.waitFor("tabItem3")) << ola.error().toStdString();
    reachEveryTab(ola, false, QStringLiteral("tabs"));
}

// Rai signs up and logs in on the native login, logs out from the Mine tab
// and logs in again in the same run: the Mine tab shows her as the first
// login did, with her name and chat id, and the roster is asked for her.
TEST_F(NativeScreensJourney, ASecondLoginInOneRunHasItsUserAsTheFirstHad)
{
    const QString nickname = QStringLiteral("Rai");
    JourneyApp* rai = registerNative("native-second-login", QStringLiteral("13700005555"), nickname,
        QStringLiteral("rai@tolvana.app"), QStringLiteral("raiSecret1"));
    if (!rai)
        return;
    const auto mineShowsHer = [&](const QString& step) {
        ASSERT_TRUE(rai->tap("tabItem4")) << rai->error().toStdString();
        ASSERT_TRUE(rai->waitForText("more.userName", [&](const QString& t) { return t == nickname; }))
            << "the name shown: \"" << rai->text("more.userName").toStdString() << '"';
        const QString id = rai->text("more.userId");
        ASSERT_TRUE(id.startsWith(QStringLiteral("Chat ID: ")) && id.size() > 9) << id.toStdString();
        ASSERT_TRUE(rai->shot(step));
    };
    mineShowsHer(QStringLiteral("me-first-login"));
    if (HasFatalFailure())
        return;
    const QString firstId = rai->text("more.userId");
    seeAndTap(*rai, "more.exit", "before-logout");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(rai->waitFor("alertAction1")) << rai->error().toStdString();
    ASSERT_TRUE(rai->shot("logout-sheet"));
    ASSERT_TRUE(rai->tap("alertAction1")) << rai->error().toStdString();
    ASSERT_TRUE(rai->waitFor("login.submit")) << rai->error().toStdString();
    ASSERT_TRUE(rai->waitForText("login.name", [](const QString& t) { return !t.isEmpty(); }))
        << rai->error().toStdString();
    const qsizetype logBefore = rai->output().size();
    ASSERT_TRUE(rai->type("login.password", QStringLiteral("raiSecret1"))) << rai->error().toStdString();
    ASSERT_TRUE(rai->shot("login-again"));
    ASSERT_TRUE(rai->tap("login.submit")) << rai->error().toStdString();
    ASSERT_TRUE(rai->waitFor("tabItem3")) << rai->error().toStdString();
    mineShowsHer(QStringLiteral("me-second-login"));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(rai->text("more.userId"), firstId);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return rai->output().mid(logBefore).contains(QStringLiteral("好友列表读取成功")); }, JourneyApp::kWaitMs))
        << "no roster after the second login";
    EXPECT_FALSE(rai->output().mid(logBefore).contains(QStringLiteral("本地用户 UID 为空")));
}
