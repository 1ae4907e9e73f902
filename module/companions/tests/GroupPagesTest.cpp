#include "CompanionTestSupport.h"
#include "companions/CreateGroupPage.h"
#include "companions/GroupMember.h"
#include "companions/GroupsPage.h"
#include "companions/MemberSelectPage.h"
#include "companions/MentionSelectPage.h"
#include "companions/OrderedSelection.h"
#include "companions/TransferOwnerPage.h"

#include <gtest/gtest.h>

using companiontest::map;
using companiontest::Screen;

namespace {

void answerError(shelltest::FakeHost& host, const QString& ch, const QString& method)
{
    host.serve(ch, method, [](const QVariant&, veneer::MethodReply reply) { reply.error("E2", "server refused"); });
}

QVariantMap person(const QString& id, const QString& nick)
{
    return map({ { "userId", id }, { "nickname", nick }, { "avatarUrl", "" } });
}

QPushButton* inView(const Screen& run, const QString& name)
{
    return run.engine->view()->findChild<QPushButton*>(name);
}

} // namespace

TEST(OrderedSelection, KeepsTheOrderOfChoice)
{
    companions::OrderedSelection s;
    s.toggle("A");
    s.toggle("B");
    s.toggle("A");
    s.toggle("A");
    EXPECT_EQ(s.ids(), QStringList({ "B", "A" }));
}

TEST(CreateGroupPage, CreatesAGroupWithTheChosenMembersInOrder)
{
    Screen run("createGroupMain", "creategroup", "createGroup", [](shelltest::FakeHost& host, const QString& ch) {
        host.serveValue(ch, "getFriends",
            map({ { "friends", QVariantList { person("a1", "Anna"), person("b2", "aBby"), person("c3", "") } },
                { "defaultSelectedUid", "zz" } }));
        answerError(host, ch, "createGroup");
    });
    auto* page = run.pageAs<companions::CreateGroupPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(run.rowTitles(), QStringList({ "Anna", "aBby", "c3" }));
    // The id chosen in advance counts, though it is no friend shown here.
    EXPECT_EQ(run.find<QLabel>("count")->text(), "已选 1 人");
    EXPECT_EQ(run.find<QPushButton>("create")->text(), "确认创建（1人）");
    EXPECT_FALSE(run.find("chosen0"));

    // The first chip does not push the rows down under the finger.
    const int listTop = run.list()->mapTo(run.engine->view(), QPoint()).y();
    run.tapRow(0); // Anna
    EXPECT_EQ(run.list()->mapTo(run.engine->view(), QPoint()).y(), listTop);
    run.tapRow(1); // aBby
    run.tapRow(0); // Anna off
    run.tapRow(0); // Anna again
    EXPECT_EQ(page->selection().ids(), QStringList({ "zz", "b2", "a1" }));
    EXPECT_TRUE(run.list()->model()->index(1, 0).data(companions::Row::Tint).toBool());
    // The strip follows the friends list, not the order of choice.
    EXPECT_EQ(run.find("chosen0")->toolTip(), "a1");
    EXPECT_EQ(run.find("chosen1")->toolTip(), "b2");

    // Searching hides rows but keeps the choice.
    run.type("search", "Ab");
    EXPECT_EQ(run.rowTitles(), QStringList({ "aBby" }));
    run.type("search", " ab");
    EXPECT_TRUE(run.rowTitles().value(0).contains("暂无好友"));
    EXPECT_EQ(run.find<QPushButton>("create")->text(), "确认创建（3人）");
    run.type("search", "");
    testsupport::screenshot(run.engine->view(), "companion-create-group");

    // A failure says why; two taps send one request.
    run.find<QPushButton>("create")->click();
    run.find<QPushButton>("create")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->messages().isEmpty(); }));
    EXPECT_EQ(run.count("createGroup"), 1);
    EXPECT_EQ(run.lastArgs("createGroup"), map({ { "selectedUserIds", QVariantList({ "zz", "b2", "a1" }) } }));
    EXPECT_TRUE(page->messages().last().startsWith("创建群聊失败: ")) << page->messages().last().toStdString();
    EXPECT_FALSE(page->isCreating());

    // Success leaves the host to open the chat and empties the choice: a
    // later opening cannot make the same group again.
    run.host->serveValue(run.channel, "createGroup", true);
    run.click("create");
    ASSERT_TRUE(run.waitFor("createGroup", 2));
    EXPECT_TRUE(page->isCreating());
    EXPECT_TRUE(page->selection().ids().isEmpty());
    run.engine->view()->hide();
    run.engine->view()->show();
    testsupport::drainEvents();
    EXPECT_FALSE(page->isCreating());
    EXPECT_FALSE(run.find<QPushButton>("create")->isEnabled());
    EXPECT_EQ(run.find<QPushButton>("create")->text(), "请选择群成员");
    // The host's reset reloads the friends with the one chosen in advance.
    EXPECT_EQ(run.host->call(run.channel, "reloadCreateGroup")->value, QVariant(true));
    EXPECT_EQ(page->selection().ids(), QStringList({ "zz" }));
}

TEST(TransferOwnerPage, ConfirmsAndTransfersToTheChosenMember)
{
    Screen run("transferOwnerMain", "transferowner", "transferOwner", [](shelltest::FakeHost& host, const QString& ch) {
        host.serveValue(ch, "getGroupMembers",
            map({ { "members",
                QVariantList { map({ { "userId", "u1" }, { "nickname", "Li" }, { "nicknameInGroup", "" } }),
                    map({ { "userId", "u2" }, { "nickname", "Wang" }, { "nicknameInGroup", "Boss" } }) } } }));
        answerError(host, ch, "transferTo");
        host.serveValue(ch, "close", QVariant());
    });
    ASSERT_TRUE(testsupport::runUntil([&] {
        return run.rowTitles() == QStringList({ "Li", "Wang" }) || run.rowTitles() == QStringList({ "Li", "Boss" });
    }));
    EXPECT_EQ(run.rowTitles(), QStringList({ "Li", "Boss" }));
    EXPECT_EQ(run.list()->model()->index(0, 0).data(companions::Row::Initial).toString(), "L");
    run.type("search", "li");
    EXPECT_TRUE(run.rowTitles().value(0).contains("暂无可选成员"));
    run.type("search", "Bo");
    EXPECT_EQ(run.rowTitles(), QStringList({ "Boss" }));
    run.type("search", "");
    auto* page = run.pageAs<companions::TransferOwnerPage>();
    EXPECT_FALSE(run.find("confirm")->isVisible());
    run.tapRow(1);
    EXPECT_EQ(page->chosen(), QString("u2"));
    run.tapRow(1);
    EXPECT_EQ(page->chosen(), std::nullopt);
    run.tapRow(0);
    ASSERT_TRUE(run.find("confirm")->isVisible());

    // Cancel sends nothing.
    run.click("confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return inView(run, "transferOwner.dialog.button0"); }));
    EXPECT_EQ(run.engine->view()->findChild<QLabel*>("transferOwner.dialog.text")->text(),
        "确定将群主转让给\"Li\"吗？转让后你将成为普通成员。");
    inView(run, "transferOwner.dialog.button0")->click();
    testsupport::drainEvents();
    EXPECT_EQ(run.count("transferTo"), 0);
    // A refusal keeps the choice and says so.
    run.click("confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return inView(run, "transferOwner.dialog.button1"); }));
    inView(run, "transferOwner.dialog.button1")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->messages().isEmpty(); }));
    EXPECT_EQ(page->messages().last(), "转让失败，请重试");
    EXPECT_EQ(page->chosen(), QString("u1"));
    // Success closes the screen.
    run.host->serveValue(run.channel, "transferTo", true);
    run.click("confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return inView(run, "transferOwner.dialog.button1"); }));
    inView(run, "transferOwner.dialog.button1")->click();
    ASSERT_TRUE(run.waitFor("close"));
    EXPECT_EQ(run.lastArgs("transferTo"), map({ { "userId", "u1" } }));
    EXPECT_EQ(run.host->methods(run.channel).last(), "close");
    // "onBackPressed" is the back action.
    EXPECT_EQ(run.host->call(run.channel, "onBackPressed")->value, QVariant(true));
    EXPECT_TRUE(run.waitFor("close", 2));
}

TEST(MentionSelectPage, ReportsTheChoiceThenClosesAndCancelsOnBack)
{
    Screen run("mentionSelectMain", "mentionselect", "mentionSelect", [](shelltest::FakeHost& host, const QString& ch) {
        host.serveValue(ch, "getGroupMembers",
            map({ { "members",
                QVariantList { map({ { "userId", "me" }, { "nickname", "Me" } }),
                    map({ { "userId", "u2" }, { "nickname", "Wang" }, { "nicknameInGroup", "Boss" } }),
                    map({ { "userId", "u3" }, { "nickname", "Zoe" }, { "nicknameInGroup", "Zoe" } }) } } }));
        answerError(host, ch, "selectMember");
        host.serveValue(ch, "close", QVariant());
        host.serveValue(ch, "cancel", QVariant());
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return run.rowTitles().size() == 3; }));
    EXPECT_EQ(run.rowTitles(), QStringList({ "Me", "Boss", "Zoe" }));
    EXPECT_EQ(run.list()->model()->index(1, 0).data(companions::Row::Subtitle).toString(), "Wang");
    EXPECT_EQ(run.list()->model()->index(2, 0).data(companions::Row::Subtitle).toString(), "");
    run.type("search", " Bo");
    EXPECT_TRUE(run.rowTitles().value(0).contains("没有找到成员"));
    run.type("search", "Bo");
    run.tapRow(0);
    // A failed choice still asks to close.
    ASSERT_TRUE(run.waitFor("close"));
    EXPECT_EQ(run.lastArgs("selectMember"), map({ { "userId", "u2" }, { "nickname", "Boss" } }));
    EXPECT_EQ(run.host->methods(run.channel).mid(run.host->methods(run.channel).indexOf("selectMember")),
        QStringList({ "selectMember", "close" }));
    // The host's reload empties the search and loads again.
    EXPECT_TRUE(run.host->call(run.channel, "reload")->value.isNull());
    ASSERT_TRUE(testsupport::runUntil([&] { return run.rowTitles().size() == 3; }));
    EXPECT_TRUE(run.find<QLineEdit>("search")->text().isEmpty());
    EXPECT_EQ(run.count("getGroupMembers"), 2);
    run.click("back");
    ASSERT_TRUE(run.waitFor("cancel"));
    EXPECT_EQ(run.host->call(run.channel, "onBackPressed")->value, QVariant(true));
    EXPECT_TRUE(run.waitFor("cancel", 2));
    EXPECT_EQ(run.count("close"), 1);
}

// A member list the host could not give is told with a retry on both
// choosers, never as a group without members.
TEST(MemberChoosers, AMemberListThatCouldNotBeReadIsToldAndTriedAgain)
{
    const QVariantList li { map({ { "userId", "u1" }, { "nickname", "Li" } }) };
    const struct {
        const char* entry;
        const char* word;
        const char* screen;
        const char* nobody;
        const char* method;
        QVariant answer;
    } pages[] = {
        { "transferOwnerMain", "transferowner", "transferOwner", "暂无可选成员", "getGroupMembers",
            map({ { "members", li } }) },
        { "mentionSelectMain", "mentionselect", "mentionSelect", "没有找到成员", "getGroupMembers",
            map({ { "members", li } }) },
        { "memberSelectMain", "memberselect", "memberSelect", "暂无可邀请的好友", "getFriendList",
            map({ { "friends", li } }) },
    };
    for (const auto& p : pages) {
        auto fail = std::make_shared<bool>(true);
        Screen run(p.entry, p.word, p.screen, [fail, &p](shelltest::FakeHost& host, const QString& ch) {
            host.serve(ch, p.method, [fail, answer = p.answer](const QVariant&, veneer::MethodReply reply) {
                if (*fail)
                    reply.error("LOAD_FAILED", "offline");
                else
                    reply.success(answer);
            });
        });
        ASSERT_TRUE(run.waitFor(p.method)) << p.screen;
        testsupport::drainEvents();
        QWidget* failed = run.find("loadFailed");
        ASSERT_TRUE(failed) << p.screen;
        EXPECT_TRUE(failed->isVisible()) << p.screen;
        EXPECT_FALSE(run.list()->isVisible()) << p.screen << ": no " << p.nobody;
        *fail = false;
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.rowTitles() == QStringList { "Li" }; })) << p.screen;
        EXPECT_TRUE(run.list()->isVisible()) << p.screen;
        EXPECT_FALSE(run.find("loadFailed")) << p.screen;
    }
}

TEST(MemberSelectPage, InvitesPickedFriendsNotInTheGroup)
{
    Screen run("memberSelectMain", "memberselect", "memberSelect", [](shelltest::FakeHost& host, const QString& ch) {
        host.serveValue(ch, "getFriendList",
            QVariantList { map({ { "userId", "u1" }, { "nickname", "bob" } }),
                map({ { "userId", "u2" }, { "nickname", "Alice" }, { "isInGroup", true } }),
                map({ { "userId", "u3" }, { "nickname", "alice" }, { "remark", "Al" } }),
                map({ { "userId", "xal9" }, { "nickname", "Alice" } }),
                map({ { "userId", "u5" }, { "nickname", "Zed" } }) });
        answerError(host, ch, "confirmInvite");
        host.serveValue(ch, "close", QVariant());
    });
    auto* page = run.pageAs<companions::MemberSelectPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.rowTitles().size() == 5; }));
    EXPECT_EQ(run.find<QLabel>("title")->text(), "邀请成员");
    EXPECT_EQ(run.rowTitles(), QStringList({ "Alice", "Zed", "alice", "bob", "Alice" }));
    EXPECT_EQ(run.list()->model()->index(4, 0).data(companions::Row::Tag).toString(), "已在群中");
    EXPECT_EQ(run.list()->model()->index(2, 0).data(companions::Row::Subtitle).toString(), "备注: Al");
    run.tapRow(4);
    EXPECT_TRUE(page->selection().isEmpty());
    run.type("search", " AL ");
    EXPECT_EQ(run.rowTitles(), QStringList({ "Alice", "alice", "Alice" }));
    run.tapRow(1); // alice (u3)
    run.type("search", "");
    run.tapRow(3); // bob
    run.tapRow(0); // Alice (xal9)
    EXPECT_EQ(page->selection().ids(), QStringList({ "u3", "u1", "xal9" }));
    EXPECT_EQ(run.find<QPushButton>("invite")->text(), "邀请 3 人加入群聊");
    EXPECT_EQ(run.find<QPushButton>("topConfirm")->text(), "确认(3)");
    testsupport::screenshot(page, QStringLiteral("member-select-picked"));
    {
        // The pill holds its whole text with room around it, inside the window.
        auto* confirm = run.find<QPushButton>("topConfirm");
        const QRect shown(confirm->mapTo(page->window(), QPoint(0, 0)), confirm->size());
        EXPECT_GE(confirm->width(), confirm->fontMetrics().horizontalAdvance(confirm->text()) + 16);
        EXPECT_LE(shown.right(), page->window()->width() - 1 - 8);
    }
    EXPECT_EQ(run.find("picked0")->objectName(), "memberSelect.picked0");

    run.find<QPushButton>("topConfirm")->click();
    run.find<QPushButton>("topConfirm")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->messages().isEmpty(); }));
    EXPECT_EQ(run.count("confirmInvite"), 1);
    EXPECT_TRUE(page->messages().last().startsWith("邀请失败: "));
    EXPECT_EQ(run.lastArgs("confirmInvite"), map({ { "uids", QVariantList({ "u3", "u1", "xal9" }) } }));
    run.host->serveValue(run.channel, "confirmInvite", QVariant());
    run.click("invite");
    ASSERT_TRUE(run.waitFor("close"));
    // The next opening (maybe for another group) starts afresh.
    run.engine->view()->hide();
    run.engine->view()->show();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.count("getFriendList") == 2 && run.rowTitles().size() == 5; }));
    EXPECT_TRUE(page->selection().isEmpty());
    EXPECT_FALSE(page->isSending());
}

TEST(GroupsPage, ListsGroupsAndPicksOneInSelectionMode)
{
    QVariantMap context = map({ { "selectionMode", false } });
    QVariantList groups { map({ { "id", "g1" }, { "name", "Team" }, { "memberCount", 12 }, { "isOwner", true },
                              { "createTime", "2024-01-02" } }),
        map({ { "id", "g2" }, { "name", "" } }) };
    Screen run("groupsMain", "groups", "groups", [&](shelltest::FakeHost& host, const QString& ch) {
        host.serve(ch, "getContext", [&](const QVariant&, veneer::MethodReply reply) { reply.success(context); });
        host.serve(ch, "getGroups",
            [&](const QVariant&, veneer::MethodReply reply) { reply.success(map({ { "groups", groups } })); });
        for (const char* m : { "gotoGroupChat", "selectGroup", "createGroup", "close" })
            host.serveValue(ch, m, QVariant());
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return run.rowTitles().size() == 2; }));
    EXPECT_EQ(run.rowTitles(), QStringList({ "Team  [群主]", "未知群组" }));
    EXPECT_EQ(run.list()->model()->index(0, 0).data(companions::Row::Subtitle).toString(), "12人 · 创建于 2024-01-02");
    EXPECT_EQ(run.list()->model()->index(1, 0).data(companions::Row::Subtitle).toString(), "0人");
    run.tapRow(1);
    ASSERT_TRUE(run.waitFor("gotoGroupChat"));
    EXPECT_EQ(run.lastArgs("gotoGroupChat"), map({ { "groupId", "g2" }, { "groupName", "" } }));
    run.click("add");
    EXPECT_TRUE(run.waitFor("createGroup"));

    context = map({ { "selectionMode", true }, { "hint", "发到聊天" } });
    run.host->call(run.channel, "reloadGroupsContext");
    EXPECT_EQ(run.find<QLabel>("title")->text(), "选择群聊");
    EXPECT_FALSE(run.find("add")->isVisible());
    EXPECT_EQ(run.rowTitles().first(), "发到聊天");
    run.tapRow(1);
    ASSERT_TRUE(run.waitFor("selectGroup"));
    EXPECT_EQ(run.lastArgs("selectGroup"), map({ { "groupId", "g1" }, { "groupName", "Team" } }));

    groups = {};
    run.host->call(run.channel, "reloadGroups");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("emptyTitle")->isVisible(); }));
    run.click("emptyCreate");
    EXPECT_TRUE(run.waitFor("createGroup", 2));
}
