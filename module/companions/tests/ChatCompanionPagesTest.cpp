// The chat's companion pages (forward target, chat information, chat search)
// in engines of the real App library behind the shell's fake host.
#include "CompanionTestSupport.h"
#include "companions/ChatInfoPage.h"
#include "companions/ChatSearchPage.h"
#include "companions/ForwardTargetPage.h"
#include "companions/ForwardTargets.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using companiontest::map;
using companiontest::Screen;

namespace {

QVariantMap contact(const QString& id, const QString& name, const QVariant& remark = {}, bool isGroup = false)
{
    QVariantMap m = map({ { "id", id }, { "name", name }, { "avatarUrl", "" }, { "isGroup", isGroup } });
    if (remark.isValid())
        m.insert("remark", remark);
    return m;
}

template <typename T = QWidget> T* inView(const Screen& run, const QString& name)
{
    return run.engine->view()->findChild<T*>(name);
}

} // namespace

TEST(ForwardTargets, OneIdIsOneChoiceAndResolvesToItsLastListEntry)
{
    const auto read = companions::ForwardTargets::fromReply(map({
        { "recentChats", QVariantList { contact("f1", "Fay"), contact("g1", "Team", {}, true) } },
        { "friends", QVariantList { contact("f1", "Fay", "Auntie"), contact("x", "Xu", "") } },
        { "groups", QVariantList { contact("x", "Xu's group"), contact("g1", "Team") } },
    }));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->recent.at(1).isGroup) << "the recent entry says its kind";
    EXPECT_TRUE(read->groups.at(0).isGroup) << "the groups list is groups whatever the map says";
    EXPECT_FALSE(read->friends.at(0).isGroup);

    companions::OrderedSelection chosen;
    for (const char* id : { "x", "nobody", "f1" })
        chosen.toggle(id);
    const QList<companions::ForwardContact> targets = read->resolve(chosen);
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0].name, "Xu's group") << "a friend and a group of one id: the group";
    EXPECT_TRUE(targets[0].isGroup);
    EXPECT_EQ(targets[1].shownName(), "Auntie") << "the friends entry, shown by its remark";
    EXPECT_EQ(targets[1].name, "Fay");

    // Search: case-sensitive, the remark for people only.
    struct Case {
        const char* text;
        int recent, friends, groups;
    };
    for (const Case c : { Case { "", 2, 2, 2 }, Case { "Aunt", 0, 1, 0 }, Case { "Xu", 0, 1, 1 },
             Case { "xu", 0, 0, 0 }, Case { "Te", 1, 0, 1 } }) {
        EXPECT_EQ(read->filteredRecent(c.text).size(), c.recent) << c.text;
        EXPECT_EQ(read->filteredFriends(c.text).size(), c.friends) << c.text;
        EXPECT_EQ(read->filteredGroups(c.text).size(), c.groups) << c.text;
    }

    EXPECT_FALSE(companions::ForwardTargets::fromReply(QVariantList()));
    EXPECT_FALSE(companions::ForwardTargets::fromReply(map({ { "friends", "many" } })));
    EXPECT_FALSE(companions::ForwardTargets::fromReply(map({ { "groups", QVariantList { 3 } } })));
    EXPECT_TRUE(companions::ForwardTargets::fromReply(QVariantMap())) << "missing lists are empty";
}

TEST(ForwardTargetPage, ForwardsToEachChosenChatInTurnAndSaysWhichFailed)
{
    Screen run("forwardTargetMain", "forwardtarget", "forwardTarget", [](shelltest::FakeHost& host, const QString& ch) {
        host.serveValue(ch, "getFriendsAndGroups",
            map({ { "recentChats", QVariantList { contact("f1", "Fay") } },
                { "friends", QVariantList { contact("f1", "Fay", "Auntie"), contact("f2", "Otto") } },
                { "groups", QVariantList { contact("g1", "Team"), contact("g2", "Club") } } }));
        host.serve(ch, "forwardTo", [](const QVariant& args, veneer::MethodReply reply) {
            if (args.toMap().value("targetId") == "g2")
                reply.error("NO_MSG", "没有待转发的消息");
            else
                reply.success();
        });
        host.serveValue(ch, "close", QVariant());
    });
    auto* page = run.pageAs<companions::ForwardTargetPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(run.find<QLabel>("title")->text(), "转发给");
    EXPECT_EQ(run.find<QPushButton>("tab0")->text(), "最近 (1)");
    EXPECT_EQ(run.find<QPushButton>("tab1")->text(), "好友 (2)");
    EXPECT_EQ(run.find<QPushButton>("tab2")->text(), "群聊 (2)");
    EXPECT_EQ(run.rowTitles(), QStringList { "Fay" });
    EXPECT_FALSE(run.find("bottom")->isVisible()) << "nothing chosen: no forward button";

    // A sideways swipe turns the tab and chooses nothing.
    QWidget* viewport = run.list()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(300, 30));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 34));
    testsupport::drainEvents();
    EXPECT_EQ(page->currentTab(), 1);
    EXPECT_TRUE(page->selection().isEmpty());
    run.click("tab0");

    // Fay chosen in Recent shows as chosen among the friends too.
    run.tapRow(0);
    run.click("tab1");
    EXPECT_EQ(run.rowTitles(), QStringList({ "Auntie", "Otto" }));
    EXPECT_TRUE(run.list()->model()->index(0, 0).data(companions::Row::Tint).toBool());
    run.click("tab2");
    run.type("search", "Cl");
    EXPECT_EQ(run.rowTitles(), QStringList { "Club" });
    run.tapRow(0);
    run.type("search", "zz");
    EXPECT_TRUE(run.rowTitles().value(0).contains("暂无内容"));
    EXPECT_EQ(run.find<QPushButton>("tab2")->text(), "群聊 (2)") << "the tabs count whole lists";
    run.type("search", "");
    run.tapRow(0); // Team
    EXPECT_EQ(run.find<QLabel>("title")->text(), "已选 3 人");
    EXPECT_EQ(run.find<QPushButton>("forward")->text(), "逐个转发 (3)");
    EXPECT_EQ(run.find("mini0")->toolTip(), "f1");
    EXPECT_EQ(run.find("mini2")->toolTip(), "g1");
    testsupport::screenshot(run.engine->view(), "companion-forward-target");

    run.click("forward");
    ASSERT_TRUE(testsupport::runUntil([&] {
        return inView<QPushButton>(run, "forwardProgress.done")
            && inView<QPushButton>(run, "forwardProgress.done")->isVisible();
    }));
    QStringList sent;
    for (const auto& c : run.host->calls(run.channel))
        if (c.method == "forwardTo")
            sent << c.arguments.toMap().value("targetId").toString() + ":"
                    + c.arguments.toMap().value("targetName").toString() + ":"
                    + c.arguments.toMap().value("isGroup").toString();
    EXPECT_EQ(sent, QStringList({ "f1:Fay:false", "g2:Club:true", "g1:Team:true" })) << "in the order chosen, by name";
    EXPECT_EQ(inView<QLabel>(run, "forwardProgress.title")->text(), "转发完成");
    EXPECT_EQ(inView<QLabel>(run, "forwardProgress.counter")->text(), "成功 2 / 3");
    EXPECT_TRUE(inView(run, "forwardProgress.result1.failed"));
    EXPECT_FALSE(inView(run, "forwardProgress.result0.failed"));
    testsupport::screenshot(run.engine->view(), "companion-forward-progress");
    EXPECT_EQ(run.count("close"), 0);
    inView<QPushButton>(run, "forwardProgress.done")->click();
    EXPECT_TRUE(run.waitFor("close"));

    // The host's reset clears the choice.
    EXPECT_EQ(run.host->call(run.channel, "reloadForwardTargets")->value, QVariant(true));
    EXPECT_TRUE(page->selection().isEmpty());
    EXPECT_EQ(run.count("getFriendsAndGroups"), 2);
}

TEST(ForwardTargetPage, AFailedLoadSaysSoAndTriesAgain)
{
    Screen run("forwardTargetMain", "forwardtarget", "forwardTarget", [](shelltest::FakeHost& host, const QString& ch) {
        host.serveValue(ch, "getFriendsAndGroups", map({ { "friends", "not a list" } }));
    });
    auto* page = run.pageAs<companions::ForwardTargetPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    EXPECT_TRUE(page->logLines().value(0).startsWith("【转发目标】加载失败: "));
    QWidget* failed = run.find("loadFailed");
    ASSERT_TRUE(failed) << "no 暂无内容 for lists that could not be read";
    EXPECT_TRUE(failed->isVisible());
    EXPECT_FALSE(run.list()->isVisible());

    run.host->serveValue(
        run.channel, "getFriendsAndGroups", map({ { "friends", QVariantList { contact("f2", "Otto") } } }));
    failed->findChild<QPushButton*>("status.button")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.count("getFriendsAndGroups") == 2 && !page->isLoading(); }));
    run.click("tab1");
    EXPECT_EQ(run.rowTitles(), QStringList { "Otto" });
    EXPECT_FALSE(run.find("loadFailed"));
}

TEST(ChatInfoPage, ShowsThePersonAndSendsItsActions)
{
    Screen run("chatInfoMain", "chatinfo", "chatInfoWrapper", [](shelltest::FakeHost& host, const QString& ch) {
        host.serveValue(ch, "getChatInfo",
            map({ { "uid", "u7" }, { "nickname", "" }, { "avatarUrl", "" }, { "isAlwaysTop", true },
                { "isMuted", "yes" }, { "isFriend", false } }));
        host.serve(ch, "setMute", [](const QVariant&, veneer::MethodReply reply) { reply.error("E", "unreachable"); });
        for (const char* m :
            { "setAlwaysTop", "searchHistory", "clearHistory", "createGroup", "openFriendInfo", "close" })
            host.serveValue(ch, m, QVariant());
    });
    auto* wrapper = run.pageAs<companions::ChatInfoPageWrapper>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !wrapper->isLoading(); }));
    const auto find = [&](const QString& name) { return inView(run, "chatInfo." + name); };
    EXPECT_EQ(static_cast<QLabel*>(find("title"))->text(), "聊天信息");
    EXPECT_EQ(static_cast<QLabel*>(find("name"))->toolTip(), "用户u7");
    EXPECT_EQ(static_cast<QLabel*>(find("initial"))->text(), "?");
    EXPECT_TRUE(static_cast<QAbstractButton*>(find("pin"))->isChecked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(find("mute"))->isChecked()) << "only the boolean true is on";
    testsupport::screenshot(run.engine->view(), "companion-chat-info");

    // Not a friend: the person does not open.
    static_cast<QAbstractButton*>(find("person"))->click();
    testsupport::drainEvents();
    EXPECT_EQ(run.count("openFriendInfo"), 0);

    // A switch turned on while the host fails stays on; the failure is logged.
    static_cast<QAbstractButton*>(find("mute"))->click();
    ASSERT_TRUE(run.waitFor("setMute"));
    EXPECT_EQ(run.lastArgs("setMute"), map({ { "value", true } }));
    testsupport::drainEvents();
    EXPECT_TRUE(static_cast<QAbstractButton*>(find("mute"))->isChecked());
    auto* page = wrapper->page();
    EXPECT_TRUE(page->isMuted());
    EXPECT_TRUE(page->logLines().value(0).startsWith("setMute error: "));
    static_cast<QAbstractButton*>(find("pin"))->click();
    ASSERT_TRUE(run.waitFor("setAlwaysTop"));
    EXPECT_EQ(run.lastArgs("setAlwaysTop"), map({ { "value", false } }));

    // Clearing asks first; cancel sends nothing.
    static_cast<QAbstractButton*>(find("clear"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return inView(run, "chatInfo.clearDialog.button0"); }));
    EXPECT_EQ(
        inView<QLabel>(run, "chatInfo.clearDialog.text")->text(), "确认清空与该好友的全部聊天记录？此操作不可恢复。");
    inView<QPushButton>(run, "chatInfo.clearDialog.button0")->click();
    testsupport::drainEvents();
    EXPECT_EQ(run.count("clearHistory"), 0);
    static_cast<QAbstractButton*>(find("clear"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return inView(run, "chatInfo.clearDialog.button1"); }));
    inView<QPushButton>(run, "chatInfo.clearDialog.button1")->click();
    EXPECT_TRUE(run.waitFor("clearHistory"));

    static_cast<QAbstractButton*>(find("search"))->click();
    static_cast<QAbstractButton*>(find("createGroup"))->click();
    EXPECT_TRUE(run.waitFor("searchHistory"));
    EXPECT_TRUE(run.waitFor("createGroup"));

    // A reload makes a friend of the person; the switches keep the user's choice.
    run.host->serveValue(run.channel, "getChatInfo",
        map({ { "uid", "u7" }, { "nickname", "ann" }, { "isFriend", true }, { "isMuted", false } }));
    run.host->call(run.channel, "reloadChatInfo");
    ASSERT_TRUE(testsupport::runUntil([&] { return static_cast<QLabel*>(find("name"))->toolTip() == "ann"; }));
    EXPECT_EQ(static_cast<QLabel*>(find("initial"))->text(), "a") << "the first character as written";
    EXPECT_TRUE(static_cast<QAbstractButton*>(find("mute"))->isChecked());
    static_cast<QAbstractButton*>(find("person"))->click();
    EXPECT_TRUE(run.waitFor("openFriendInfo"));
    static_cast<QAbstractButton*>(find("back"))->click();
    EXPECT_TRUE(run.waitFor("close"));
}

TEST(ChatInfoPage, AnEmptyNicknameReadsAsTheUserAndTheUidInEnglish)
{
    Screen run(
        "chatInfoMain", "chatinfo", "chatInfoWrapper",
        [](shelltest::FakeHost& host, const QString& ch) {
            host.serveValue(ch, "getChatInfo", map({ { "uid", "u7" } }));
        },
        "en");
    auto* wrapper = run.pageAs<companions::ChatInfoPageWrapper>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !wrapper->isLoading(); }));
    EXPECT_EQ(inView<QLabel>(run, "chatInfo.name")->toolTip(), "User u7");
    EXPECT_EQ(inView<QLabel>(run, "chatInfo.title")->text(), "Chat Info");
}

TEST(MarkedText, MarksTheFirstOccurrenceIgnoringCase)
{
    struct Case {
        const char *content, *keyword, *before, *match, *after;
        bool marked;
    };
    for (const Case c : { Case { "say hello there", "Hello", "say ", "hello", " there", true },
             Case { "HELLO hello", "hello", "", "HELLO", " hello", true },
             Case { "nothing here", "hello", "nothing here", "", "", false },
             Case { "anything", "", "anything", "", "", false } }) {
        const auto m = companions::MarkedText::of(c.content, c.keyword);
        EXPECT_EQ(m.before, c.before) << c.content;
        EXPECT_EQ(m.match, c.match) << c.content;
        EXPECT_EQ(m.after, c.after) << c.content;
        EXPECT_EQ(m.marked, c.marked) << c.content;
    }
}

TEST(ChatSearchPage, SearchesOnSubmitOnceAKeywordAndListsTheMatches)
{
    auto storeFails = std::make_shared<bool>(false);
    Screen run(
        "chatSearchMain", "chatsearch", "chatSearch", [storeFails](shelltest::FakeHost& host, const QString& ch) {
            host.serveValue(
                ch, "getSearchContext", map({ { "uid", "u7" }, { "chatType", "single" }, { "chatTitle", "Fay" } }));
            host.serve(ch, "searchMessages", [storeFails](const QVariant& args, veneer::MethodReply reply) {
                const QString k = args.toMap().value("keyword").toString();
                if (*storeFails)
                    return reply.error("LOAD_FAILED", "The chat's messages could not be fetched");
                const QVariantList rows {
                    map({ { "msgId", "m2" }, { "senderId", "u7" }, { "senderName", "Fay" },
                        { "content", "say Hello there" }, { "timeStr", "01-02 10:00" },
                        { "timestamp", qlonglong(5) } }),
                    map({ { "msgId", "m1" }, { "senderId", "u8" }, { "senderName", "Otto" }, { "content", "hello" } })
                };
                if (k == "hello")
                    reply.success(rows);
                else if (k == "wrapped")
                    reply.success(map({ { "messages", QVariantList { rows.first() } } }));
                else
                    reply.success(QVariantList());
            });
            host.serveValue(ch, "openMessage", QVariant());
            host.serveValue(ch, "close", QVariant());
        });
    auto* page = run.pageAs<companions::ChatSearchPage>();
    auto* field = run.find<QLineEdit>("field");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->chatType() == "single"; }));
    EXPECT_EQ(field->placeholderText(), "搜索\"Fay\"中的消息");
    EXPECT_TRUE(run.find("prompt")->isVisible());
    EXPECT_EQ(run.find<QLabel>("promptText")->text(), "输入关键词搜索聊天记录");

    const auto submit = [&](const QString& text) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
        testsupport::drainEvents();
    };
    submit("   ");
    EXPECT_EQ(run.count("searchMessages"), 0) << "spaces send nothing";
    EXPECT_TRUE(run.find("prompt")->isVisible());

    submit(" hello ");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->hasSearched(); }));
    EXPECT_EQ(
        run.lastArgs("searchMessages"), map({ { "groupId", "" }, { "keyword", "hello" }, { "chatType", "single" } }));
    EXPECT_EQ(page->results().size(), 2);
    EXPECT_EQ(page->results().first().content, "say Hello there");
    EXPECT_EQ(run.find<QLabel>("count")->text(), "找到 2 条相关记录");
    EXPECT_TRUE(run.find("list")->isVisible());
    testsupport::screenshot(run.engine->view(), "companion-chat-search");
    submit("hello");
    EXPECT_EQ(run.count("searchMessages"), 1) << "the same keyword again: no second request";

    submit("wrapped");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.count("searchMessages") == 2 && page->results().size() == 1; }));
    submit("none");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->results().isEmpty() && page->hasSearched(); }));
    EXPECT_TRUE(run.find("noResult")->isVisible());
    EXPECT_EQ(run.find<QLabel>("noResultText")->text(), "未找到包含 \"none\" 的消息");

    // A search the host could not run is no "not found"; its retry asks again.
    *storeFails = true;
    submit("nothing yet");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("loadFailed") != nullptr; }));
    EXPECT_TRUE(run.find("loadFailed")->isVisible());
    EXPECT_FALSE(run.find("noResult")->isVisible());
    *storeFails = false;
    const int asked = run.count("searchMessages");
    run.find("loadFailed")->findChild<QPushButton*>("status.button")->click();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return run.count("searchMessages") == asked + 1 && !page->isSearching(); }));
    testsupport::drainEvents();
    EXPECT_FALSE(run.find("loadFailed"));
    EXPECT_TRUE(run.find("noResult")->isVisible());

    submit("hello");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->results().size() == 2; }));
    auto* list = run.find<QListView>("list");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(run.waitFor("openMessage"));
    EXPECT_EQ(run.lastArgs("openMessage"), map({ { "msgId", "m1" }, { "groupId", "" }, { "chatType", "single" } }));

    // Emptying the field brings the prompt back.
    field->clear();
    testsupport::drainEvents();
    EXPECT_TRUE(run.find("prompt")->isVisible());
    EXPECT_FALSE(page->hasSearched());
    run.click("back");
    EXPECT_TRUE(run.waitFor("close"));
}

// The back arrow when the host cannot close the screen: the wrappers of the
// friend's and the group's information log it and go back one route, the
// group QR page goes back one route, the chat information page asks once more
// through its wrapper, which only logs. When the host closes the screen, no
// page goes back on its own.
TEST(CompanionBack, WhenTheHostCannotCloseTheScreenEachPageFallsBackItsOwnWay)
{
    struct Case {
        const char *entry, *channel, *page, *back;
        bool closes;
        int closeCalls;
        bool popped;
        const char* logged;
    };
    for (const Case c : {
             Case { "friendInfoMain", "friendinfo", "friendInfoWrapper", "friendInfo.back", false, 1, true,
                 "关闭好友资料页面失败: " },
             Case { "groupInfoMain", "groupinfo", "groupInfoWrapper", "groupInfo.back", false, 1, true,
                 "关闭群聊信息页面失败: " },
             Case { "groupQRMain", "groupqr", "groupQr", "groupQr.back", false, 1, true, nullptr },
             Case { "chatInfoMain", "chatinfo", "chatInfoWrapper", "chatInfo.back", false, 2, false, "close error: " },
             Case { "friendInfoMain", "friendinfo", "friendInfoWrapper", "friendInfo.back", true, 1, false, nullptr },
             Case { "groupInfoMain", "groupinfo", "groupInfoWrapper", "groupInfo.back", true, 1, false, nullptr },
             Case { "groupQRMain", "groupqr", "groupQr", "groupQr.back", true, 1, false, nullptr },
             Case { "chatInfoMain", "chatinfo", "chatInfoWrapper", "chatInfo.back", true, 1, false, nullptr },
         }) {
        SCOPED_TRACE(std::string(c.entry) + (c.closes ? " closed by the host" : " not closed"));
        Screen run(c.entry, c.channel, c.page, [&](shelltest::FakeHost& host, const QString& ch) {
            host.serve(ch, "close", [closes = c.closes](const QVariant&, veneer::MethodReply reply) {
                if (closes)
                    reply.success();
                else
                    reply.error("CLOSE_FAILED", "the screen stays");
            });
        });
        auto* back = inView<QAbstractButton>(run, c.back);
        ASSERT_TRUE(testsupport::runUntil([&] { return (back = inView<QAbstractButton>(run, c.back)) != nullptr; }));
        testsupport::drainEvents();
        // A route over the page: what going back one route closes.
        shell::Navigator* nav = shell::ShellContext::navigator(*run.engine->context());
        ASSERT_TRUE(nav);
        auto* over = new QWidget;
        over->setObjectName(QStringLiteral("routeOver"));
        nav->push(over);
        testsupport::drainEvents();
        ASSERT_EQ(nav->depth(), 2);

        back->click();
        ASSERT_TRUE(run.waitFor("close", c.closeCalls));
        testsupport::drainEvents(3);
        EXPECT_EQ(run.count("close"), c.closeCalls);
        EXPECT_EQ(nav->depth(), c.popped ? 1 : 2);
        auto* page = static_cast<companions::CompanionPage*>(run.page());
        if (c.logged)
            EXPECT_TRUE(page->logLines().join('\n').contains(QString::fromUtf8(c.logged)))
                << page->logLines().join('\n').toStdString();
        else
            EXPECT_FALSE(page->logLines().join('\n').contains(QStringLiteral("close")))
                << page->logLines().join('\n').toStdString();
    }
}
