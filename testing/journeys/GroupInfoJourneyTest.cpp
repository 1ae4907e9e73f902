// Group information and the group's invitation through the real program: the
// owner renames the group and sets its notice from the group chat's "···",
// the member opens the same screen and reads both, the owner's invitation
// shows a QR code that reads back to the group's join link, another member
// leaves (the owner's open screen follows), and the owner removes the member
// (who is told in the chat) and then dismisses the group. A second journey:
// a member's open screen follows a join and the owner's transfer to them.
#include "JourneyFixture.h"
#include "media/QrCode.h"

#include <QImage>
#include <utility>

using namespace journeys;

namespace {

// Opens the group chat titled `group` and its information screen.
void openGroupInfo(JourneyApp& app, const QString& group)
{
    openChat(app, group);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(app.tap("chat.groupInfo")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("groupInfo.nameRow")) << app.error().toStdString();
}

TEST_F(Journey, TheOwnerRenamesTheGroupAndSharesItsCodeOneMemberLeavesAndOneIsRemoved)
{
    if (!startLoggedIn("groupinfo-ada", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    JourneyApp& bob = launchAnother("groupinfo-bob");
    JourneyApp& carol = launchAnother("groupinfo-carol");
    for (auto [app, email] : { std::pair { &bob, "bob@tolvana.app" }, std::pair { &carol, "carol@tolvana.app" } }) {
        if (!startLoggedIn(*app, QLatin1String(email)))
            return;
        befriend(ada, *app, QLatin1String(email), QStringLiteral("hi, it's Ada"));
        if (HasFatalFailure())
            return;
    }

    // Ada makes a group with Bob and Carol and opens its information from the chat's "···".
    ASSERT_TRUE(ada.tap("tabItem3")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.plusButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.moreMenu.item2")) << ada.error().toStdString();
    for (const char* member : { "bob", "carol" }) {
        const int row = ada.waitForRow("createGroup.list", holding(QLatin1String(member)));
        ASSERT_GE(row, 0) << ada.error().toStdString();
        ASSERT_TRUE(ada.tapRow("createGroup.list", row)) << ada.error().toStdString();
    }
    ASSERT_TRUE(ada.tap("createGroup.create")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("chat.title", [](const QString& title) { return title.endsWith("(3)"); }))
        << ada.error().toStdString();
    say(ada, QStringLiteral("welcome to the group"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("chat.groupInfo")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("groupInfo.title", [](const QString& t) { return t.contains("3"); }))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("group-info-owner"));

    // The name and the notice.
    ASSERT_TRUE(ada.tap("groupInfo.nameRow")) << ada.error().toStdString();
    ASSERT_TRUE(ada.type("groupInfo.nameDialog.field", QStringLiteral("Tea Club"))) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("groupInfo.nameDialog.button1")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("groupInfo.nameValue", [](const QString& t) { return t == "Tea Club"; }))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("groupInfo.noticeRow")) << ada.error().toStdString();
    ASSERT_TRUE(ada.type("groupInfo.noticeDialog.field", QStringLiteral("Meet at nine"))) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("groupInfo.noticeDialog.button1")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("groupInfo.notice", [](const QString& t) { return t == "Meet at nine"; }))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("group-info-renamed"));

    // The invitation: its QR code, as a camera reads it off the screen.
    ASSERT_TRUE(ada.tap("groupInfo.qrRow")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("groupQr.name", [](const QString& t) { return t == "Tea Club"; }))
        << ada.error().toStdString();
    // A message bar still showing would cover the code.
    ASSERT_TRUE(ada.waitGone("toast")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("group-qr"));
    const QList<media::DecodedCode> codes = media::decodeQrCodes(QImage(ada.lastShot()));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_TRUE(codes.first().text.startsWith("tolvana://group/join?gid=")) << codes.first().text.toStdString();
    ASSERT_TRUE(ada.tap("groupQr.back")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("groupInfo.nameRow")) << ada.error().toStdString();

    // Bob finds the chat under its new name and reads the notice.
    openGroupInfo(bob, QStringLiteral("Tea Club"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitForText("groupInfo.nameValue", [](const QString& t) { return t == "Tea Club"; }))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.waitForText("groupInfo.notice", [](const QString& t) { return t == "Meet at nine"; }))
        << bob.error().toStdString();
    EXPECT_TRUE(bob.find("groupInfo.leaveRow").value("visible").toBool()) << "a member leaves";
    EXPECT_FALSE(bob.find("groupInfo.disbandRow").value("visible").toBool()) << "only the owner disbands";
    ASSERT_TRUE(bob.shot("group-info-member"));
    ASSERT_TRUE(bob.tap("groupInfo.back")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("chat.back")) << bob.error().toStdString();

    // Carol leaves: her screen and the group's chat close onto the Messages
    // list; the others are told.
    openGroupInfo(carol, QStringLiteral("Tea Club"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(carol.tap("groupInfo.leaveRow")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitFor("groupInfo.leaveDialog.button1")) << carol.error().toStdString();
    ASSERT_TRUE(carol.shot("leave-group"));
    ASSERT_TRUE(carol.tap("groupInfo.leaveDialog.button1")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitGone("groupInfo.nameRow")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitFor("messages.list")) << carol.error().toStdString();
    EXPECT_FALSE(carol.find("chat.title").value("visible").toBool()) << "left in the group's chat";
    ASSERT_TRUE(carol.shot("left-group"));
    // Ada's information, open all the while, follows: two members, no Carol.
    ASSERT_TRUE(ada.waitForText("groupInfo.title", [](const QString& t) { return t.contains("2"); }))
        << ada.text("groupInfo.title").toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !rowTexts(ada, "groupInfo.grid").join('\n').contains("carol"); }, JourneyApp::kWaitMs))
        << rowTexts(ada, "groupInfo.grid").join(" | ").toStdString();
    ASSERT_TRUE(ada.shot("group-info-after-leave"));
    openChat(bob, QStringLiteral("Tea Club"));
    if (HasFatalFailure())
        return;
    ASSERT_GE(bob.waitForRow("chat.messageList", holding(QStringLiteral("已退出本群"))), 0)
        << rowTexts(bob, "chat.messageList").join(" | ").toStdString();
    ASSERT_TRUE(bob.waitForText("chat.title", [](const QString& title) { return title.endsWith("(2)"); }))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("member-left"));
    ASSERT_TRUE(bob.tap("chat.back")) << bob.error().toStdString();

    // Ada removes Bob from the grid: the remove cell, Bob's cell, the dialog.
    const int removeCell = ada.waitForRow("groupInfo.grid", holding(QStringLiteral("移除")));
    ASSERT_GE(removeCell, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("groupInfo.grid", removeCell)) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("groupInfo.done")) << ada.error().toStdString();
    const int bobCell = ada.waitForRow("groupInfo.grid", holding("bob"));
    ASSERT_GE(bobCell, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("groupInfo.grid", bobCell)) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("groupInfo.removeDialog.button1")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("group-remove-member"));
    ASSERT_TRUE(ada.tap("groupInfo.removeDialog.button1")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("groupInfo.title", [](const QString& t) { return t.contains("1"); }))
        << ada.error().toStdString();
    // Bob is told in the group's chat.
    openChat(bob, QStringLiteral("Tea Club"));
    if (HasFatalFailure())
        return;
    ASSERT_GE(bob.waitForRow("chat.messageList", holding(QStringLiteral("移出"))), 0) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("removed-from-group"));

    // Ada disbands the group: the screen closes onto the chat.
    ASSERT_TRUE(ada.tap("groupInfo.done")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("groupInfo.disbandRow")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("groupInfo.disbandDialog.button1")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("groupInfo.nameRow")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("group-disbanded"));
}

// Bob keeps the group's information open while Ada invites Carol and then
// hands the group to him: his screen shows the third member and the owner's
// actions as they happen; Ada's, back from the transfer, no longer offers them.
TEST_F(Journey, AnOpenGroupInfoFollowsAJoinAndTheOwnerTransfer)
{
    const auto trio = startAdaWithTwoFriends("transfer");
    if (!trio)
        return;
    JourneyApp& ada = *trio->ada;
    JourneyApp& bob = *trio->bob;
    const QString group = makeGroup(ada, { QStringLiteral("bob") });
    if (HasFatalFailure())
        return;
    say(ada, QStringLiteral("two of us for now"));
    if (HasFatalFailure())
        return;
    openGroupInfo(bob, group);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitForText("groupInfo.title", [](const QString& t) { return t.contains("2"); }))
        << bob.text("groupInfo.title").toStdString();
    EXPECT_FALSE(bob.find("groupInfo.disbandRow").value("visible").toBool()) << "a member does not disband";

    // Ada invites Carol from the grid's invite cell.
    ASSERT_TRUE(ada.tap("chat.groupInfo")) << ada.error().toStdString();
    // Carol has just accepted: her friendship may reach Ada's app a moment
    // after the picker has read the friends, so it is opened again until she
    // shows. The members first each time: the invite cell follows them.
    int carolRow = -1;
    for (int attempt = 0; attempt < 15 && carolRow < 0; ++attempt) {
        if (attempt > 0)
            ASSERT_TRUE(ada.tap("memberSelect.back")) << ada.error().toStdString();
        ASSERT_GE(ada.waitForRow("groupInfo.grid", holding("bob")), 0) << ada.error().toStdString();
        const int inviteCell = ada.waitForRow("groupInfo.grid", holding(QStringLiteral("邀请")));
        ASSERT_GE(inviteCell, 0) << rowTexts(ada, "groupInfo.grid").join(" | ").toStdString();
        ASSERT_TRUE(ada.tapRow("groupInfo.grid", inviteCell)) << ada.error().toStdString();
        carolRow = ada.waitForRow("memberSelect.list", holding("carol"), 3000);
    }
    ASSERT_GE(carolRow, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("memberSelect.list", carolRow)) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("memberSelect.invite")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("groupInfo.title", [](const QString& t) { return t.contains("3"); }))
        << ada.text("groupInfo.title").toStdString();
    // Bob's open screen sees her come in.
    EXPECT_TRUE(bob.waitForText("groupInfo.title", [](const QString& t) { return t.contains("3"); }))
        << bob.text("groupInfo.title").toStdString();
    EXPECT_GE(bob.waitForRow("groupInfo.grid", holding("carol")), 0)
        << rowTexts(bob, "groupInfo.grid").join(" | ").toStdString();
    ASSERT_TRUE(bob.shot("group-info-member-joined"));

    // Ada hands the group to Bob.
    ASSERT_TRUE(ada.find("groupInfo.transferRow").value("visible").toBool());
    ASSERT_TRUE(ada.tap("groupInfo.transferRow")) << ada.error().toStdString();
    const int bobRow = ada.waitForRow("transferOwner.list", holding("bob"));
    ASSERT_GE(bobRow, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("transferOwner.list", bobRow)) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("transferOwner.confirm")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("transferOwner.dialog.button1")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("transferOwner.list")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("groupInfo.nameRow")) << ada.error().toStdString();
    const auto hidden = [](JourneyApp& app, const char* row) {
        return testsupport::runUntil(
            [&] { return !app.find(QLatin1String(row)).value("visible").toBool(); }, JourneyApp::kWaitMs);
    };
    const auto shown = [](JourneyApp& app, const char* row) {
        return testsupport::runUntil(
            [&] { return app.find(QLatin1String(row)).value("visible").toBool(); }, JourneyApp::kWaitMs);
    };
    EXPECT_TRUE(hidden(ada, "groupInfo.transferRow")) << "the old owner still offered the transfer";
    EXPECT_TRUE(hidden(ada, "groupInfo.disbandRow")) << "the old owner still offered to disband";
    EXPECT_TRUE(shown(ada, "groupInfo.leaveRow"));
    ASSERT_TRUE(ada.shot("group-info-old-owner"));
    // Bob, who never left his screen, now has the owner's actions.
    EXPECT_TRUE(shown(bob, "groupInfo.transferRow")) << "the new owner's open screen did not follow";
    EXPECT_TRUE(shown(bob, "groupInfo.disbandRow"));
    ASSERT_TRUE(bob.shot("group-info-new-owner"));
}

// Whether the switch is drawn on: its track in colour, not grey.
bool switchedOn(JourneyApp& app, const QString& name)
{
    const QImage window = app.look();
    const QJsonArray g = app.find(name).value("geometry").toArray();
    const QRect area
        = QRect(g.at(0).toInt(), g.at(1).toInt(), g.at(2).toInt(), g.at(3).toInt()).intersected(window.rect());
    int colourful = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colourful += window.pixelColor(x, y).hsvSaturation() >= 80 ? 1 : 0;
    return !area.isEmpty() && colourful * 5 > area.width() * area.height();
}

// The owner forbids adding friends in the group: the switch stays on when
// she comes back to the group's information, and a member who taps another
// member is told it is not allowed instead of seeing the profile.
TEST_F(Journey, TheGroupsNoAddFriendSwitchIsKeptAndHoldsForItsMembers)
{
    if (!startLoggedIn("noadd-ada", QStringLiteral("nada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    JourneyApp& bob = launchAnother("noadd-bob");
    if (!startLoggedIn(bob, QStringLiteral("nbob@tolvana.app")))
        return;
    befriend(ada, bob, QStringLiteral("nbob@tolvana.app"), QStringLiteral("hi, a group is coming"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("tabItem3")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.plusButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.moreMenu.item2")) << ada.error().toStdString();
    const int row = ada.waitForRow("createGroup.list", holding(QStringLiteral("nbob")));
    ASSERT_GE(row, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("createGroup.list", row)) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("createGroup.create")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("chat.title", [](const QString& title) { return title.endsWith("(2)"); }))
        << ada.error().toStdString();
    const QString group = ada.text("chat.title").section(QLatin1Char('('), 0, 0);
    ASSERT_TRUE(ada.tap("chat.groupInfo")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("groupInfo.noAddFriendSwitch")) << ada.error().toStdString();
    ASSERT_FALSE(switchedOn(ada, "groupInfo.noAddFriendSwitch"));
    ASSERT_TRUE(ada.tap("groupInfo.noAddFriendSwitch")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("toastText")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("no-add-friend-on"));
    // Back to the chat and in again: the group's record from the server still says so.
    ASSERT_TRUE(ada.tap("groupInfo.back")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("chat.groupInfo")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("chat.groupInfo")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("groupInfo.noAddFriendSwitch")) << ada.error().toStdString();
    EXPECT_TRUE(testsupport::runUntil([&] { return switchedOn(ada, "groupInfo.noAddFriendSwitch"); }, 10000))
        << "the switch turned itself off";
    ASSERT_TRUE(ada.shot("no-add-friend-kept"));

    // Bob, a member, taps Ada in the group's members.
    openGroupInfo(bob, group);
    if (HasFatalFailure())
        return;
    const int adaCell = bob.waitForRow("groupInfo.grid", holding(QStringLiteral("nada")));
    ASSERT_GE(adaCell, 0) << bob.error().toStdString();
    ASSERT_TRUE(bob.tapRow("groupInfo.grid", adaCell)) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitForText(
        "toastText", [](const QString& t) { return t == QStringLiteral("当前群禁止添加好友，不允许查看好友资料"); }))
        << bob.text("toastText").toStdString() << " " << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("no-add-friend-told"));
}

} // namespace
