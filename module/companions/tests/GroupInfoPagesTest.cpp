// The group information page (the grid's rules, paging, delete mode and
// removal, the settings rows, switches and dialogs, the owner's and the
// member's actions) and the group invitation page (its card, the QR code
// read back from the screen, the service group, failures), behind a fake host.
#include "CompanionTestSupport.h"
#include "companions/CompanionLook.h"
#include "companions/GroupInfoPage.h"
#include "companions/GroupInfoPageWrapper.h"
#include "companions/GroupInfoState.h"
#include "companions/GroupInvitePage.h"
#include "companions/GroupMemberGrid.h"
#include "media/QrCode.h"

#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>

using companions::GroupInfoState;
using companions::GroupInfoValues;
using companiontest::map;
using companiontest::Screen;

namespace {

QVariantMap member(int i)
{
    return map(
        { { "userId", QString::number(500 + i) }, { "nickname", QStringLiteral("M%1").arg(i) }, { "avatarUrl", "" } });
}

QVariantList members(int from, int count)
{
    QVariantList out;
    for (int i = from; i < from + count; ++i)
        out << member(i);
    return out;
}

QVariantMap groupInfo(bool owner)
{
    return map(
        { { "groupId", "700002" }, { "groupName", "Mine" }, { "groupOwnerUid", "500" }, { "groupOwnerName", "M0" },
            { "groupNotice", "" }, { "myNicknameInGroup", "" }, { "memberCount", 50 }, { "isGroupOwner", owner },
            { "noAddFriend", false }, { "showNick", true }, { "msgMuted", false }, { "isPinned", false } });
}

QList<GroupInfoState::CellKind> kinds(const GroupInfoState& s)
{
    QList<GroupInfoState::CellKind> out;
    for (const auto& c : s.cells())
        out << c.kind;
    return out;
}

GroupInfoState withMembers(bool owner, int loaded, int total)
{
    GroupInfoValues v;
    v.isGroupOwner = owner;
    v.groupOwnerUid = QStringLiteral("500");
    GroupInfoState s(v);
    EXPECT_TRUE(s.takeFirstPage(map({ { "members", members(0, loaded) }, { "totalCount", total } })));
    return s;
}

// A host that serves the group information page for the owner or a member.
Screen groupInfoScreen(bool owner, std::function<void(shelltest::FakeHost&, const QString&)> more = {})
{
    return Screen(
        "groupInfoMain", "groupinfo", "groupInfo", [owner, more](shelltest::FakeHost& host, const QString& ch) {
            host.serveValue(ch, "getGroupInfo", groupInfo(owner));
            host.serveValue(ch, "getGroupMembers", map({ { "members", members(0, 20) }, { "totalCount", 50 } }));
            host.serve(ch, "getMoreGroupMembers", [](const QVariant& args, veneer::MethodReply reply) {
                reply.success(map({ { "members", members(args.toMap().value("offset").toInt(), 20) } }));
            });
            for (const char* m : { "setGroupName", "setGroupNotice", "setMyNickname", "setShowNick", "setMsgMuted",
                     "setPinned", "setNoAddFriend", "deleteMember", "clearHistory", "dismissGroup", "exitGroup",
                     "close", "inviteMembers", "viewUserInfo", "openGroupQRCode", "searchHistory", "transferOwner" })
                host.serveValue(ch, m, QVariant());
            if (more)
                more(host, ch);
        });
}

companions::GroupInfoPage* infoPage(const Screen& run)
{
    return static_cast<companions::GroupInfoPage*>(run.engine->view()->findChild<QWidget*>("groupInfo"));
}

QPushButton* dialogButton(const Screen& run, const QString& dialog, int i)
{
    return run.engine->view()->findChild<QPushButton*>(dialog + ".button" + QString::number(i));
}

void answerDialog(const Screen& run, const QString& dialog, int button)
{
    ASSERT_TRUE(testsupport::runUntil([&] { return dialogButton(run, dialog, button) != nullptr; }))
        << dialog.toStdString();
    dialogButton(run, dialog, button)->click();
    testsupport::drainEvents();
}

void tapRow(const Screen& run, const QString& row)
{
    QWidget* w = run.engine->view()->findChild<QWidget*>("groupInfo." + row);
    ASSERT_TRUE(w) << row.toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::drainEvents();
}

} // namespace

TEST(GroupInfoState, TheGridShowsThreeRowsOfFiveAndTheExpandControlFollowsThePaging)
{
    using K = GroupInfoState::CellKind;
    using C = GroupInfoState::ExpandControl;
    // Fourteen members: all of them for a member, thirteen for the owner.
    GroupInfoState member14 = withMembers(false, 14, 14);
    EXPECT_EQ(member14.cells().size(), 15);
    EXPECT_EQ(kinds(member14).last(), K::Invite);
    EXPECT_EQ(member14.expandControl(), C::Hidden);
    GroupInfoState owner14 = withMembers(true, 14, 14);
    EXPECT_EQ(owner14.cells().size(), 15);
    EXPECT_EQ(kinds(owner14).mid(13), (QList<K> { K::Invite, K::Remove }));
    EXPECT_EQ(owner14.expandControl(), C::Expand);
    EXPECT_FALSE(owner14.cells().first().longPressable) << "the owner's own cell";
    EXPECT_TRUE(owner14.cells().first().isOwner);

    // "totalCount" 0 with 20 members: the count is 20 and nothing more is expected.
    GroupInfoState noTotal = withMembers(false, 20, 0);
    EXPECT_EQ(noTotal.v.memberCount, 20);
    EXPECT_FALSE(noTotal.hasMoreMembers);

    // 20 of 50: expand, then load more from offset 20 until all are in.
    GroupInfoState paged = withMembers(false, 20, 50);
    EXPECT_EQ(paged.expandControl(), C::Expand);
    paged.isExpanded = true;
    EXPECT_EQ(paged.expandControl(), C::LoadMore);
    EXPECT_TRUE(paged.expandTapLoadsMore()) << "cannot collapse while more remain";
    EXPECT_EQ(paged.memberOffset, 20);
    EXPECT_TRUE(paged.takeNextPage(map({ { "members", members(20, 30) } })));
    EXPECT_EQ(paged.memberOffset, 50);
    EXPECT_EQ(paged.expandControl(), C::Collapse);
    EXPECT_EQ(paged.cells().size(), 51);

    // Malformed pages change nothing.
    EXPECT_FALSE(paged.takeFirstPage(map({ { "members", "x" }, { "totalCount", 2 } })));
    EXPECT_FALSE(paged.takeFirstPage(map({ { "members", QVariantList { 1 } } })));
    EXPECT_FALSE(paged.takeFirstPage(map({ { "members", members(0, 1) }, { "totalCount", "2" } })));
    EXPECT_EQ(paged.members.size(), 50);

    // Removing keeps the count within 0 and the list without the user.
    GroupInfoState empty = withMembers(true, 1, 1);
    EXPECT_FALSE(empty.hasRemovableMember()) << "only the owner is loaded";
    empty.v.memberCount = 0;
    empty.removeMember("500");
    EXPECT_EQ(empty.v.memberCount, 0);
    EXPECT_TRUE(empty.members.isEmpty());
}

TEST(GroupInfoState, TheWrapperAndAReloadReadTheGroupDifferently)
{
    const GroupInfoValues first = GroupInfoValues::fromReply(map({ { "groupId", 700002 }, { "groupName", "Mine" },
        { "memberCount", "12" }, { "isGroupOwner", "true" }, { "showNick", true }, { "groupNotice", "N" } }));
    EXPECT_EQ(first.groupId, "700002") << "any value as text";
    EXPECT_EQ(first.memberCount, 12);
    EXPECT_FALSE(first.isGroupOwner) << "only the boolean true";
    EXPECT_TRUE(first.showNick);
    EXPECT_EQ(first.groupNotice, "N");
    EXPECT_EQ(GroupInfoValues::fromReply(map({ { "memberCount", "x" } })).memberCount, 0);
    EXPECT_FALSE(GroupInfoValues::fromReply({}).showNick) << "a reply without the flag";
    EXPECT_TRUE(GroupInfoValues().showNick) << "before any reply";

    const GroupInfoValues again = first.reloaded(map({ { "memberCount", "many" }, { "isPinned", true } }));
    EXPECT_EQ(again.groupName, "Mine") << "a missing name keeps the old one";
    EXPECT_EQ(again.memberCount, 12) << "an unusable count keeps the old one";
    EXPECT_FALSE(again.groupNotice.has_value()) << "the notice is replaced";
    EXPECT_TRUE(again.isPinned);
    EXPECT_FALSE(again.showNick);
}

TEST(GroupInfoPage, TheOwnerPagesMembersRemovesOneAndEditsTheGroup)
{
    Screen run = groupInfoScreen(true);
    companions::GroupInfoPage* page = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (page = infoPage(run)) && page->state().members.size() == 20; }));
    EXPECT_EQ(run.find<QLabel>("title")->text(), "群聊信息（50人）");
    EXPECT_EQ(run.lastArgs("getGroupMembers").value("groupId"), "700002");
    auto* expand = run.find<QPushButton>("expand");
    EXPECT_TRUE(expand->text().endsWith("查看更多成员"));
    EXPECT_TRUE(run.find("noAddFriendRow")->isVisibleTo(page));
    EXPECT_FALSE(run.find("leaveRow")->isVisibleTo(page));
    EXPECT_TRUE(run.find("disbandRow")->isVisibleTo(page));
    testsupport::screenshot(run.engine->view(), "group-info");

    expand->click();
    EXPECT_TRUE(expand->text().endsWith("加载更多（20/50人）"));
    expand->click();
    ASSERT_TRUE(run.waitFor("getMoreGroupMembers"));
    EXPECT_EQ(run.lastArgs("getMoreGroupMembers").value("offset"), 20);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->state().members.size() == 40; }));

    // Delete mode from the remove cell; a tap on a member asks, then removes.
    companions::GroupMemberGrid* grid = page->grid();
    const int removeCell = grid->cells()->rowCount() - 1;
    grid->tap(removeCell);
    EXPECT_TRUE(page->state().isDeleteMode);
    EXPECT_TRUE(run.find("done")->isVisibleTo(page));
    grid->tap(3);
    answerDialog(run, "groupInfo.removeDialog", 1);
    ASSERT_TRUE(run.waitFor("deleteMember"));
    EXPECT_EQ(run.lastArgs("deleteMember"), map({ { "groupId", "700002" }, { "userId", "503" } }));
    ASSERT_TRUE(testsupport::runUntil([&] { return page->toasts().contains("已移除该成员"); }));
    EXPECT_EQ(run.find<QLabel>("title")->text(), "群聊信息（49人）");
    EXPECT_TRUE(page->state().isDeleteMode) << "stays on";
    // Back leaves delete mode and sends no "close".
    run.host->call(run.channel, "onBackPressed");
    testsupport::drainEvents();
    EXPECT_FALSE(page->state().isDeleteMode);
    EXPECT_EQ(run.count("close"), 0);

    // The name: saved when not blank.
    tapRow(run, "nameRow");
    auto* field = run.engine->view()->findChild<QLineEdit*>("groupInfo.nameDialog.field");
    ASSERT_TRUE(field);
    // Each edit dialog's field takes typing without a tap first.
    EXPECT_TRUE(testsupport::runUntil([&] { return field->hasFocus(); })) << "the name field";
    field->setText("   ");
    answerDialog(run, "groupInfo.nameDialog", 1);
    EXPECT_EQ(run.count("setGroupName"), 0) << "blanks send nothing";
    tapRow(run, "nameRow");
    run.engine->view()->findChild<QLineEdit*>("groupInfo.nameDialog.field")->setText("  Ours ");
    answerDialog(run, "groupInfo.nameDialog", 1);
    ASSERT_TRUE(run.waitFor("setGroupName"));
    EXPECT_EQ(run.lastArgs("setGroupName").value("name"), "Ours");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find<QLabel>("nameValue")->text() == "Ours"; }));

    // A long nickname of mine: its start shows, cut at its end within 160 points.
    const QString longNickname = QStringLiteral("The alto of the second row, Thursdays END");
    tapRow(run, "nicknameRow");
    ASSERT_TRUE(run.engine->view()->findChild<QLineEdit*>("groupInfo.nicknameDialog.field"));
    run.engine->view()->findChild<QLineEdit*>("groupInfo.nicknameDialog.field")->setText(longNickname);
    answerDialog(run, "groupInfo.nicknameDialog", 1);
    ASSERT_TRUE(run.waitFor("setMyNickname"));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find<QLabel>("nicknameValue")->text().startsWith("The alto"); }))
        << run.find<QLabel>("nicknameValue")->text().toStdString();
    auto* mine = run.find<QLabel>("nicknameValue");
    EXPECT_TRUE(mine->text().endsWith(QStringLiteral("…"))) << mine->text().toStdString();
    EXPECT_LE(mine->width(), 160);
    EXPECT_LE(mine->fontMetrics().horizontalAdvance(mine->text()), mine->contentsRect().width());

    // The notice: blanks clear it; at most 300 characters.
    tapRow(run, "noticeRow");
    auto* notice = run.engine->view()->findChild<QPlainTextEdit*>("groupInfo.noticeDialog.field");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(testsupport::runUntil([&] { return notice->hasFocus(); })) << "the notice field";
    notice->setPlainText(QString(400, 'a'));
    EXPECT_EQ(notice->toPlainText().size(), 300);
    notice->setPlainText("  Meet at 9\nBring tea  ");
    answerDialog(run, "groupInfo.noticeDialog", 1);
    ASSERT_TRUE(run.waitFor("setGroupNotice"));
    EXPECT_EQ(run.lastArgs("setGroupNotice").value("notice"), "Meet at 9\nBring tea");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->shownNotice() == "Meet at 9\nBring tea"; }));

    // The switches move at once and send their new value.
    run.click("muteSwitch");
    ASSERT_TRUE(run.waitFor("setMsgMuted"));
    EXPECT_EQ(run.lastArgs("setMsgMuted"), map({ { "groupId", "700002" }, { "muted", true } }));
    EXPECT_TRUE(page->state().v.msgMuted);

    // Disbanding asks first, then closes through the back action.
    tapRow(run, "disbandRow");
    answerDialog(run, "groupInfo.disbandDialog", 1);
    ASSERT_TRUE(run.waitFor("dismissGroup"));
    ASSERT_TRUE(run.waitFor("close"));
}

// What the host refuses is not shown as done: a refused name leaves the old
// one and a refused clear says nothing of a cleared history; once the host
// accepts, both are.
TEST(GroupInfoPage, WhatTheHostRefusesIsNotShownAsDone)
{
    auto refuse = std::make_shared<bool>(true);
    Screen run = groupInfoScreen(true, [refuse](shelltest::FakeHost& host, const QString& ch) {
        for (const char* m : { "setGroupName", "clearHistory" })
            host.serve(ch, m, [refuse](const QVariant&, veneer::MethodReply reply) {
                if (*refuse)
                    reply.error(QStringLiteral("FAILED"), QStringLiteral("refused"));
                else
                    reply.success(QVariant());
            });
    });
    companions::GroupInfoPage* page = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (page = infoPage(run)) && page->state().members.size() == 20; }));
    const auto rename = [&] {
        tapRow(run, "nameRow");
        auto* field = run.engine->view()->findChild<QLineEdit*>("groupInfo.nameDialog.field");
        ASSERT_TRUE(field);
        field->setText("Ours");
        answerDialog(run, "groupInfo.nameDialog", 1);
    };
    const auto clear = [&] {
        tapRow(run, "clearRow");
        answerDialog(run, "groupInfo.clearDialog", 1);
    };

    rename();
    ASSERT_TRUE(run.waitFor("setGroupName"));
    clear();
    ASSERT_TRUE(run.waitFor("clearHistory"));
    testsupport::drainEvents();
    EXPECT_EQ(run.find<QLabel>("nameValue")->text(), "Mine");
    EXPECT_EQ(page->state().v.groupName, "Mine");
    EXPECT_FALSE(page->toasts().contains("已清空聊天记录"));
    // Both refusals are said.
    EXPECT_TRUE(page->toasts().contains("设置失败，请稍后重试"));
    EXPECT_TRUE(page->toasts().contains("操作失败，请稍后重试"));

    *refuse = false;
    rename();
    EXPECT_TRUE(testsupport::runUntil([&] { return run.find<QLabel>("nameValue")->text() == "Ours"; }));
    clear();
    EXPECT_TRUE(testsupport::runUntil([&] { return page->toasts().contains("已清空聊天记录"); }));
}

TEST(GroupInfoPage, AMemberIsRefusedTheNameAndOpensNoMemberWhereFriendsAreBarred)
{
    Screen run = groupInfoScreen(false, [](shelltest::FakeHost& host, const QString& ch) {
        QVariantMap info = groupInfo(false);
        info.insert("noAddFriend", true);
        info.insert("groupNotice", QString());
        host.serveValue(ch, "getGroupInfo", info);
        host.serveValue(ch, "getGroupMembers", map({ { "members", members(0, 3) }, { "totalCount", 3 } }));
    });
    companions::GroupInfoPage* page = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (page = infoPage(run)) && page->state().members.size() == 3; }));
    EXPECT_FALSE(run.find("noAddFriendRow")->isVisibleTo(page));
    EXPECT_FALSE(run.find("disbandRow")->isVisibleTo(page));
    EXPECT_TRUE(run.find("leaveRow")->isVisibleTo(page));
    EXPECT_EQ(page->shownNotice(), "暂无群公告");
    EXPECT_EQ(page->grid()->cells()->rowCount(), 4) << "three members and the invite cell";

    tapRow(run, "nameRow");
    EXPECT_TRUE(page->toasts().contains("仅群主可修改群名称"));
    tapRow(run, "noticeRow");
    EXPECT_FALSE(run.engine->view()->findChild<QPlainTextEdit*>("groupInfo.noticeDialog.field"));
    page->grid()->longPress(1);
    EXPECT_FALSE(page->state().isDeleteMode);

    page->grid()->tap(1);
    EXPECT_TRUE(page->toasts().contains("当前群禁止添加好友，不允许查看好友资料"));
    tapRow(run, "ownerRow");
    ASSERT_TRUE(run.waitFor("viewUserInfo"));
    EXPECT_EQ(run.lastArgs("viewUserInfo").value("userId"), "500") << "the owner row is always open";
    EXPECT_EQ(run.count("viewUserInfo"), 1);

    tapRow(run, "leaveRow");
    answerDialog(run, "groupInfo.leaveDialog", 1);
    ASSERT_TRUE(run.waitFor("exitGroup"));
    ASSERT_TRUE(run.waitFor("close"));
}

TEST(GroupInfoPage, AReloadThatFailsSaysSoInTheGridAndKeepsTheOldCount)
{
    int asked = 0;
    Screen run = groupInfoScreen(true, [&asked](shelltest::FakeHost& host, const QString& ch) {
        host.serve(ch, "getGroupInfo", [&asked](const QVariant&, veneer::MethodReply reply) {
            if (asked++ == 0)
                reply.success(groupInfo(true));
            else
                reply.error("E", "gone");
        });
    });
    companions::GroupInfoPage* page = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (page = infoPage(run)) && page->state().members.size() == 20; }));
    run.host->call(run.channel, "reloadGroupInfo");
    ASSERT_TRUE(testsupport::runUntil([&] { return asked == 2; }));
    testsupport::drainEvents();
    EXPECT_TRUE(page->state().members.isEmpty());
    EXPECT_EQ(run.find<QLabel>("title")->text(), "群聊信息（50人）");
    ASSERT_TRUE(run.find("loadFailed"));
    EXPECT_TRUE(run.find("loadFailed")->isVisibleTo(page)) << "not an empty group";
}

// A member list that could not be read says so in the grid, and a setting
// the host refused goes back to what is in force.
TEST(GroupInfoPage, AFailedMemberListOrSettingIsToldAndUndone)
{
    auto fail = std::make_shared<bool>(true);
    Screen run = groupInfoScreen(true, [fail](shelltest::FakeHost& host, const QString& ch) {
        host.serve(ch, "getGroupMembers", [fail](const QVariant&, veneer::MethodReply reply) {
            if (*fail)
                reply.error("LOAD_FAILED", "offline");
            else
                reply.success(map({ { "members", members(0, 20) }, { "totalCount", 50 } }));
        });
        for (const char* m : { "setShowNick", "setMsgMuted", "setPinned", "setNoAddFriend" })
            host.serve(ch, m, [](const QVariant&, veneer::MethodReply reply) { reply.error("FAILED", "refused"); });
    });
    companions::GroupInfoPage* page = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (page = infoPage(run)) && run.count("getGroupMembers") == 1; }));
    testsupport::drainEvents();
    EXPECT_EQ(run.find<QLabel>("title")->text(), "群聊信息（50人）");
    QWidget* failed = run.find("loadFailed");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isVisibleTo(page));
    EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), "加载失败");
    testsupport::screenshot(run.engine->view(), "companion-group-info-members-failed");
    *fail = false;
    failed->findChild<QPushButton*>("status.button")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return page->state().members.size() == 20; }));
    testsupport::drainEvents();
    EXPECT_FALSE(run.find("loadFailed"));

    const struct {
        const char* name;
        bool GroupInfoValues::* field;
        bool was;
    } switches[] = {
        { "showNickSwitch", &GroupInfoValues::showNick, true },
        { "muteSwitch", &GroupInfoValues::msgMuted, false },
        { "pinSwitch", &GroupInfoValues::isPinned, false },
        { "noAddFriendSwitch", &GroupInfoValues::noAddFriend, false },
    };
    for (const auto& s : switches) {
        auto* toggle = run.find<QAbstractButton>(s.name);
        ASSERT_TRUE(toggle) << s.name;
        const qsizetype told = page->toasts().size();
        toggle->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return page->toasts().size() == told + 1; })) << s.name;
        EXPECT_EQ(page->toasts().last(), "设置失败，请稍后重试") << s.name;
        EXPECT_EQ(page->state().v.*s.field, s.was) << s.name;
        EXPECT_EQ(toggle->isChecked(), s.was) << s.name << ": the switch went back";
    }
}

namespace {

QString qrBase64(const QString& text)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    media::makeQrImage(text, 400).save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

Screen inviteScreen(const QVariantMap& card, const QString& language = "zh")
{
    return Screen(
        "groupQRMain", "groupqr", "groupQr",
        [card](shelltest::FakeHost& host, const QString& ch) {
            host.serveValue(ch, "getGroupQRInfo", card);
            host.serve(
                ch, "joinGroup", [](const QVariant&, veneer::MethodReply reply) { reply.error("FAILED", "no"); });
            for (const char* m : { "shareQR", "forwardQR", "close" })
                host.serveValue(ch, m, QVariant());
        },
        language);
}

} // namespace

TEST(GroupInvitePage, ShowsTheInvitationWithAQrCodeThatReadsBackToTheJoinLink)
{
    const QString link = "tolvana://group/join?gid=700002";
    Screen run = inviteScreen(map({ { "groupId", "700002" }, { "groupName", "Mine" }, { "memberCount", "3" },
        { "sharedByName", "Fay" }, { "joined", false }, { "qrBase64", qrBase64(link) } }));
    auto* page = run.pageAs<companions::GroupInvitePage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(run.find<QLabel>("title")->text(), "群聊邀请");
    EXPECT_EQ(run.find<QLabel>("idLine")->text(), "群号：700002  ·  3 人");
    EXPECT_EQ(run.find<QLabel>("inviter")->text(), "由 Fay 邀请");
    EXPECT_EQ(run.find<QLabel>("notice")->text(), "进入后可查看群公告与交流信息。");
    EXPECT_EQ(run.find<QPushButton>("join")->text(), "加入群聊");
    testsupport::screenshot(run.engine->view(), "group-qr");

    // What a camera would read off the screen.
    const QImage shown = run.find("qr")->grab().toImage();
    const QList<media::DecodedCode> codes = media::decodeQrCodes(shown);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, link);

    run.click("join");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->toasts().contains("进入群聊失败，请稍后重试"); }));
    EXPECT_FALSE(page->isJoining());

    page->showMoreMenu();
    answerDialog(run, "groupQr.menu", 1);
    ASSERT_TRUE(run.waitFor("forwardQR"));
    run.host->call(run.channel, "onBackPressed");
    ASSERT_TRUE(run.waitFor("close"));
}

// While the host joins, the button turns a small white spinner in place of
// its text, and gets its text back with the answer.
TEST(GroupInvitePage, TheJoinButtonTurnsASpinnerWhileItJoins)
{
    auto held = std::make_shared<std::optional<veneer::MethodReply>>();
    Screen run(
        "groupQRMain", "groupqr", "groupQr",
        [held](shelltest::FakeHost& host, const QString& ch) {
            host.serveValue(
                ch, "getGroupQRInfo", map({ { "groupId", "700002" }, { "groupName", "Mine" }, { "joined", false } }));
            host.serve(ch, "joinGroup", [held](const QVariant&, veneer::MethodReply reply) { *held = reply; });
        },
        "zh");
    auto* page = run.pageAs<companions::GroupInvitePage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    auto* join = run.find<QPushButton>("join");
    auto* spinner = run.find("joinSpinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isVisible());
    run.click("join");
    ASSERT_TRUE(testsupport::runUntil([&] { return held->has_value(); }));
    EXPECT_TRUE(page->isJoining());
    EXPECT_EQ(join->text(), QString()) << "no text while joining";
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_FALSE(join->isEnabled());
    EXPECT_LE(spinner->width(), join->height()) << "small, inside the button";
    // The button keeps its colour, so that the white spinner shows on it.
    const QImage drawn = join->grab().toImage();
    EXPECT_EQ(
        drawn.pixelColor(join->width() / 4, join->height() / 2).name(), companions::CompanionLook::get().accent.name());
    testsupport::screenshot(run.engine->view(), "group-qr-joining");
    (*held)->error("FAILED", "no");
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isJoining(); }));
    EXPECT_EQ(join->text(), "加入群聊");
    EXPECT_FALSE(spinner->isVisible());
}

TEST(GroupInvitePage, TheServiceGroupReadsItsOwnTextsAndABadImageIsALoadFailure)
{
    Screen service = inviteScreen(map({ { "groupId", "0000000386" }, { "joined", true } }), "en");
    auto* page = service.pageAs<companions::GroupInvitePage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(service.find<QLabel>("title")->text(), "Service Group Invite");
    EXPECT_EQ(service.find<QLabel>("status")->text(), "Status: Joined");
    EXPECT_EQ(service.find<QLabel>("name")->text(), "---");
    EXPECT_EQ(service.find<QLabel>("qr")->text(), "QR code unavailable");
    EXPECT_EQ(service.find<QPushButton>("join")->text(), "Enter Group");
    EXPECT_FALSE(service.find("inviter")->isVisibleTo(page));

    Screen broken = inviteScreen(map({ { "groupId", "1" }, { "qrBase64", "%%%" } }));
    auto* failed = broken.pageAs<companions::GroupInvitePage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !failed->isLoading(); }));
    EXPECT_TRUE(failed->loadError().has_value());
    EXPECT_TRUE(broken.find("error")->isVisibleTo(failed));
    EXPECT_EQ(broken.find<QLabel>("errorTitle")->text(), "群资料加载失败");
    broken.click("retry");
    EXPECT_EQ(broken.count("getGroupQRInfo"), 2);
}
