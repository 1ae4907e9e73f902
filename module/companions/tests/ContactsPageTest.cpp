#include "companions/ContactsPage.h"

#include "CompanionTestSupport.h"
#include "companions/ContactsDirectory.h"
#include "im/base/HanziPinyin.h"
#include "shell/ShellContext.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using companions::ContactItem;
using companions::ContactsDirectory;
using companiontest::map;
using companiontest::Screen;

namespace {

// Friend maps as the host sends them: each display name's index letter from
// the pinyin index, ordered by its pinyin sort key.
QVariantList hostFriends(const QStringList& names)
{
    QList<std::pair<QString, QString>> keyed;
    for (const QString& n : names)
        keyed.append({ HanziPinyin::pinyinOfHanzi(n), n });
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QVariantList out;
    int uid = 1000;
    for (const auto& [key, name] : keyed)
        out.append(map({ { "uid", QString::number(uid++) }, { "nickname", name }, { "avatarUrl", "" },
            { "firstLetter", HanziPinyin::getFirstUpperLetterFromPinyin(key) }, { "whatsUp", "" },
            { "isOnline", name == QStringLiteral("alice") } }));
    return out;
}

struct ContactsRun : Screen {
    explicit ContactsRun(QVariantList friends, QVariantMap context = {}, QVariantMap phone = {}, int newFriends = 3,
        const QString& language = "zh")
        : Screen(
              "contactsMain", "contacts", "contacts",
              [&](shelltest::FakeHost& host, const QString& ch) {
                  host.serveValue(ch, "getContext", context.isEmpty() ? map({ { "selectionMode", false } }) : context);
                  host.serveValue(ch, "getFriends", map({ { "friends", friends } }));
                  host.serveValue(ch, "getNewFriendCount", map({ { "count", newFriends } }));
                  host.serveValue(ch, "getPhoneContacts", phone);
                  for (const char* m : { "gotoFriendRequests", "gotoAddFriend", "gotoGroups", "gotoCreateGroup",
                           "gotoFriendInfo", "selectFriend", "invitePhoneContact", "openAppSettings", "close" })
                      host.serveValue(ch, m, QVariant());
              },
              language)
    {
        EXPECT_TRUE(
            testsupport::runUntil([this] { return !contacts()->isLoading() && count("getPhoneContacts") > 0; }));
        testsupport::drainEvents();
    }
    companions::ContactsPage* contacts() const { return pageAs<companions::ContactsPage>(); }
};

} // namespace

TEST(ContactsDirectory, GroupsFiltersAndPlacesLetters)
{
    ContactsDirectory d;
    const auto item = [](QString uid, QString nick, QString letter, QString remark = {}) {
        ContactItem c;
        c.uid = uid;
        c.nickname = nick;
        c.firstLetter = letter;
        c.remarkName = remark;
        return c;
    };
    d.setFriends({ item("1", "Bob", "b"), item("2", "Amy", "A"), item("3", "😀", ""), item("4", "Ben", "B"),
        item("5", "Cy", "C"), item("6", "Bo", "B"), item("7", "Cat", "C", "Kitty") });
    d.applyFilter("");
    EXPECT_EQ(d.letters(), QStringList({ "A", "B", "C", "#" }));
    EXPECT_EQ(d.friendsUnder("B"), QList<int>({ 0, 3, 5 }));
    // A, B and C hold 1, 3 and 2 friends.
    d.setFriends({ item("1", "a", "A"), item("2", "b", "B"), item("3", "b", "B"), item("4", "b", "B"),
        item("5", "c", "C"), item("6", "c", "C") });
    d.applyFilter("");
    const QMap<QString, int> o = d.offsets();
    EXPECT_EQ(o.value("A"), 232);
    EXPECT_EQ(o.value("B"), 324);
    EXPECT_EQ(o.value("C"), 544);
    EXPECT_EQ(d.currentLetter(100), std::nullopt);
    EXPECT_EQ(d.currentLetter(231), QString("A"));
    EXPECT_EQ(d.currentLetter(400), QString("B"));
    // Touches above the first letter pick the first, below the last the last.
    EXPECT_EQ(d.indexAt(-50, 300), 0);
    EXPECT_EQ(d.indexAt(1000, 300), 2);
    EXPECT_EQ(d.indexAt(150, 300), 1);
    const QList<std::pair<int, QString>> badges { { 0, "" }, { 99, "99" }, { 100, "99+" } };
    for (const auto& [n, text] : badges)
        EXPECT_EQ(ContactsDirectory::badgeText(n), text);
    // Search: trimmed, lower-cased, over nickname, remark and uid; phone numbers as typed.
    d.setFriends({ item("u42x", "Alice", "A"), item("2", "Bob", "B", "Boss") });
    d.setPhoneContacts({ { "Carol", "+86 138" }, { "Dan", "555" } });
    d.applyFilter("  ");
    EXPECT_EQ(d.shownFriends().size(), 2);
    EXPECT_EQ(d.shownPhoneContacts().size(), 2);
    d.applyFilter("42X");
    ASSERT_EQ(d.shownFriends().size(), 1);
    EXPECT_EQ(d.shownFriends().first().nickname, "Alice");
    d.applyFilter("boss");
    EXPECT_EQ(d.shownFriends().first().nickname, "Bob");
    d.applyFilter("138");
    ASSERT_EQ(d.shownPhoneContacts().size(), 1);
    EXPECT_EQ(d.shownPhoneContacts().first().name, "Carol");
}

TEST(ContactsPage, ListsFriendsUnderTheirLettersInTheHostsOrder)
{
    ContactsRun run(hostFriends({ "张三", "alice", "李雷Lee", "7号", "😀笑", "曾", "Bob", "王a1", "阿宝" }), {},
        map({ { "contacts", QVariantList { map({ { "name", "Carol" }, { "phone", "13800000000" } }) } } }), 120);
    const QStringList titles = run.rowTitles();
    const QStringList expected { "新的朋友", "添加好友", "群聊", "发起群聊", "", "A", "阿宝", "alice", "B", "Bob", "C",
        "曾", "L", "李雷Lee", "W", "王a1", "Z", "张三", "#", "7号", "😀笑", "", "邀请手机联系人加入", "Carol",
        "9 位朋友" };
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(run.contacts()->directory().letters(), QStringList({ "A", "B", "C", "L", "W", "Z", "#" }));
    EXPECT_EQ(run.list()->model()->index(0, 0).data(companions::Row::Badge).toString(), "99+");
    EXPECT_EQ(run.find<QLabel>("title")->text(), "通讯录");
    EXPECT_TRUE(run.find("index")->isVisible());

    // The entries and rows send the host's actions.
    run.tapRow(0);
    run.tapRow(3);
    run.tapRow(run.rowOf("曾"));
    ASSERT_TRUE(run.waitFor("gotoFriendInfo"));
    EXPECT_EQ(run.lastArgs("gotoFriendInfo").value("nickname"), "曾");
    EXPECT_EQ(run.count("gotoFriendRequests"), 1);
    EXPECT_EQ(run.count("gotoCreateGroup"), 1);
    run.tapRow(run.rowOf("Carol"), companions::Row::FirstButton);
    ASSERT_TRUE(run.waitFor("invitePhoneContact"));
    EXPECT_EQ(run.lastArgs("invitePhoneContact"), map({ { "name", "Carol" }, { "phone", "13800000000" } }));

    // A finger on the index scrolls to the letter and shows the bubble.
    auto* index = run.find("index");
    const ContactsDirectory& d = run.contacts()->directory();
    const double y = d.indexTop(index->height()) + d.cellHeight(index->height()) * 5.5; // "Z"
    QTest::mousePress(index, Qt::LeftButton, {}, QPoint(10, int(y)));
    EXPECT_EQ(run.contacts()->touchedLetter(), QString("Z"));
    EXPECT_TRUE(run.find("bubble")->isVisible());
    testsupport::finishAnimations(run.page());
    EXPECT_GT(run.list()->verticalScrollBar()->value(), 0);

    testsupport::screenshot(run.engine->view(), "companion-contacts");
    QTest::mouseRelease(index, Qt::LeftButton, {}, QPoint(10, int(y)));
}

TEST(ContactsPage, TheLetterIndexLetsATouchGoAfter400msAndADragWhenItEnds)
{
    testsupport::VirtualTime time;
    ContactsRun run(hostFriends({ "张三", "alice", "李雷Lee", "Bob", "王a1" })); // A B L W Z
    ASSERT_EQ(run.contacts()->directory().letters(), QStringList({ "A", "B", "L", "W", "Z" }));
    auto* index = run.find("index");
    QWidget* bubble = run.find("bubble");
    const ContactsDirectory& d = run.contacts()->directory();
    const auto at = [&](int letter) {
        return QPoint(10, int(d.indexTop(index->height()) + d.cellHeight(index->height()) * (letter + 0.5)));
    };
    const auto moveTo = [&](const QPoint& p) {
        QMouseEvent move(QEvent::MouseMove, p, index->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(index, &move);
    };
    const auto shows = [&](const std::optional<QString>& letter) {
        testsupport::drainEvents();
        return run.contacts()->touchedLetter() == letter && bubble->isVisible() == letter.has_value();
    };

    // A touch: the letter stays when the finger is lifted, until 400 ms after it came down.
    QTest::mousePress(index, Qt::LeftButton, {}, at(4));
    EXPECT_TRUE(shows("Z"));
    time.advance(100);
    QTest::mouseRelease(index, Qt::LeftButton, {}, at(4));
    EXPECT_TRUE(shows("Z"));
    time.advance(299);
    EXPECT_TRUE(shows("Z"));
    time.advance(1);
    EXPECT_TRUE(shows(std::nullopt));

    // A finger trembling within the drag distance is still a touch.
    QTest::mousePress(index, Qt::LeftButton, {}, at(0));
    moveTo(at(0) + QPoint(0, 1));
    QTest::mouseRelease(index, Qt::LeftButton, {}, at(0) + QPoint(0, 1));
    EXPECT_TRUE(shows("A"));
    time.advance(400);
    EXPECT_TRUE(shows(std::nullopt));

    // A drag follows the finger and lets go as soon as it is lifted.
    QTest::mousePress(index, Qt::LeftButton, {}, at(0));
    EXPECT_TRUE(shows("A"));
    moveTo(at(2));
    EXPECT_TRUE(shows("L"));
    QTest::mouseRelease(index, Qt::LeftButton, {}, at(2));
    EXPECT_TRUE(shows(std::nullopt));
}

TEST(ContactsPage, SearchFindsFriendsAndPhoneContacts)
{
    ContactsRun run(hostFriends({ "张三", "alice", "Bob" }), {},
        map({ { "contacts", QVariantList { map({ { "name", "Zed" }, { "phone", "555" } }) } } }));
    run.type("search", "ALI");
    EXPECT_EQ(run.contacts()->bodyState(), "search");
    EXPECT_EQ(run.rowTitles(), QStringList({ "alice" }));
    run.type("search", "5");
    EXPECT_EQ(run.rowTitles(), QStringList({ "邀请手机联系人加入", "Zed" }));
    run.type("search", "nobody");
    EXPECT_TRUE(run.rowTitles().value(0).contains("没有找到相关联系人"));
    run.type("search", "   ");
    EXPECT_EQ(run.rowTitles().size(), 5); // every friend, the phone section and its contact
    run.type("search", "");
    EXPECT_EQ(run.contacts()->bodyState(), "main");
}

TEST(ContactsPage, TheSearchFieldsClearButtonEmptiesItAndTakesTheKeyboardAway)
{
    ContactsRun run(hostFriends({ "张三", "alice", "Bob" }));
    auto* search = run.find<QLineEdit>("search");
    auto* clear = search->findChild<QAction*>(QStringLiteral("contacts.searchClear"));
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->isVisible()) << "no clear button on an empty field";
    run.page()->window()->activateWindow();
    search->setFocus();
    run.type("search", "ali");
    ASSERT_TRUE(search->hasFocus());
    ASSERT_TRUE(clear->isVisible());
    // Tapped as a finger would: the button the field shows for the action.
    QToolButton* button = nullptr;
    for (QToolButton* b : search->findChildren<QToolButton*>())
        if (b->defaultAction() == clear)
            button = b;
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    testsupport::drainEvents();
    EXPECT_EQ(search->text(), "");
    EXPECT_EQ(run.contacts()->bodyState(), "main");
    EXPECT_FALSE(search->hasFocus());
    EXPECT_FALSE(clear->isVisible());
}

TEST(ContactsPage, SelectionModePicksOneFriend)
{
    ContactsRun run(
        hostFriends({ "张三", "alice" }), map({ { "selectionMode", true }, { "title", "" }, { "hint", "发送名片" } }));
    EXPECT_EQ(run.contacts()->bodyState(), "selection");
    EXPECT_EQ(run.find<QLabel>("title")->text(), "选择好友");
    EXPECT_EQ(run.rowTitles(), QStringList({ "发送名片", "张三", "alice" }));
    EXPECT_FALSE(run.find("index")->isVisible());
    run.tapRow(1);
    ASSERT_TRUE(run.waitFor("selectFriend"));
    EXPECT_EQ(run.lastArgs("selectFriend"), map({ { "uid", "1000" }, { "nickname", "张三" }, { "avatarUrl", "" } }));
}

TEST(ContactsPage, ShowsTheBannerWhenPhoneContactsAreDeniedAndFollowsTheLanguage)
{
    ContactsRun run(hostFriends({ "Bob" }), {}, map({ { "permissionDenied", true } }), 0, "en");
    const QStringList titles = run.rowTitles();
    EXPECT_TRUE(titles.contains("Contacts access not granted"));
    EXPECT_EQ(titles.last(), "1 friends");
    EXPECT_EQ(run.list()->model()->index(0, 0).data(companions::Row::Badge).toString(), "");
    run.tapRow(run.rowOf("Contacts access not granted"), companions::Row::FirstButton);
    EXPECT_TRUE(run.waitFor("openAppSettings"));
    // The host pushes another language: every text follows.
    EXPECT_TRUE(run.host->call("com.oru.chat/language", "onLanguageChanged", map({ { "language", "ko-KR" } })));
    testsupport::drainEvents();
    EXPECT_EQ(run.find<QLabel>("title")->text(), "연락처");
    EXPECT_EQ(run.rowTitles().last(), "친구 1명");
}

TEST(ContactsPage, AFailedLoadIsLoggedAndReloadsAnswerWhenDone)
{
    testsupport::VirtualTime time;
    ContactsRun run(hostFriends({ "Bob" }));
    run.host->serve(
        run.channel, "getFriends", [](const QVariant&, veneer::MethodReply reply) { reply.error("E1", "boom"); });
    const auto answer = run.host->call(run.channel, "reloadContacts");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isSuccess());
    EXPECT_TRUE(run.contacts()->logLines().last().startsWith("【通讯录】加载好友失败: "));
    // The friends loaded before stay.
    EXPECT_TRUE(run.rowTitles().contains("Bob"));
    // Unknown methods get null; back on the home route answers false.
    EXPECT_TRUE(run.host->call(run.channel, "whatever")->value.isNull());
    EXPECT_EQ(run.host->call(run.channel, "onBackPressed")->value, QVariant(false));
    run.click("back");
    EXPECT_TRUE(run.waitFor("close"));
}

TEST(ContactsPage, PullingTheListDownLoadsAgain)
{
    ContactsRun run(hostFriends({ "Bob" }));
    const int friendsAsked = run.count("getFriends");
    run.find<QLineEdit>("search")->setFocus();
    QWidget* viewport = run.list()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 20 + companions::CompanionListView::kPullDistance + 1), QPointF(),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(
        viewport, Qt::LeftButton, {}, QPoint(100, 20 + companions::CompanionListView::kPullDistance + 1));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return run.count("getFriends") == friendsAsked + 1 && !run.contacts()->isRefreshing(); }));
    EXPECT_EQ(run.count("getPhoneContacts"), 2);
    EXPECT_FALSE(run.find<QLineEdit>("search")->hasFocus());
    // The pull was no tap on the first entry.
    EXPECT_EQ(run.count("gotoFriendRequests"), 0);
}
