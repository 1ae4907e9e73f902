// Group information and the group's invitation through the real program: the
// owner renames the group and sets its notice from the group chat's "···",
// the member opens the same screen and reads both, the owner's invitation
// shows a QR code that reads back to the group's join link, another member
// leaves, and the owner removes the member (who is told in the chat) and
// then dismisses the group.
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

    // Carol leaves: her screen closes onto the chat.
    openGroupInfo(carol, QStringLiteral("Tea Club"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(carol.tap("groupInfo.leaveRow")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitFor("groupInfo.leaveDialog.button1")) << carol.error().toStdString();
    ASSERT_TRUE(carol.shot("leave-group"));
    ASSERT_TRUE(carol.tap("groupInfo.leaveDialog.button1")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitGone("groupInfo.nameRow")) << carol.error().toStdString();
    ASSERT_TRUE(carol.shot("left-group"));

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
    ASSERT_TRUE(ada.waitForText("groupInfo.title", [](const QString& t) { return t.contains("2"); }))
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

} // namespace
