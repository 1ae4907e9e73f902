// The native contact list: the index with Chinese, Latin and other names, the
// search over friends and address-book contacts, the invitation rows, and the
// screen against the loopback IM server and REST fake.
#include "MessagingFixture.h"
#include "app/HostNavigationController.h"
#include "contacts/ContactListCells.h"
#include "contacts/ContactListData.h"
#include "contacts/ContactViewController.h"
#include "harness/TestSupport.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/ListHeaderRow.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {
std::shared_ptr<UserEntity> user(const QString& uid, const QString& nickname, const QString& remark = {})
{
    auto u = std::make_shared<UserEntity>();
    u->setUser_uid(uid);
    u->setNickname(nickname);
    u->setFriendRemark(remark);
    return u;
}

QStringList shapeOf(const QList<ContactListRow>& rows)
{
    QStringList shape;
    for (const ContactListRow& row : rows) {
        switch (row.kind) {
        case ContactListRow::FixedEntry:
            shape << QStringLiteral("fixed%1").arg(row.fixedEntry);
            break;
        case ContactListRow::LetterHeader:
            shape << "[" + row.letter + "]";
            break;
        case ContactListRow::Friend:
            shape << row.cell.user->getNickNameWithRemark();
            break;
        case ContactListRow::InviteHeader:
            shape << QStringLiteral("[邀请好友加入]");
            break;
        case ContactListRow::Invite:
            shape << row.contact.name + "=" + row.contact.phone;
            break;
        }
    }
    return shape;
}

ContactListData listOf(const QList<std::shared_ptr<UserEntity>>& users)
{
    ContactListData data;
    data.setIndex(FriendCellDTO::fromUserInfos(users), int(users.size()));
    return data;
}

class FakePhoneBook : public PhoneBook {
public:
    Authorization authorizationStatus() const override { return status; }
    void requestAccess(std::function<void(bool)> granted) override
    {
        ++asked;
        granted(grant);
    }
    QList<PhoneBookContact> fetchContacts() const override { return contacts; }
    bool canSendText() const override { return canText; }
    void composeText(ViewController*, const QString& recipient, const QString& body) override
    {
        texts << recipient + "|" + body;
    }
    bool canOpenSettings() const override { return false; }
    void openSettings() override { }

    Authorization status = Authorization::Authorized;
    bool grant = true;
    int asked = 0;
    bool canText = true;
    QList<PhoneBookContact> contacts;
    QStringList texts;
};
} // namespace

TEST(ContactListData, FixedEntriesLettersAndFooter)
{
    ContactListData none;
    EXPECT_TRUE(none.rows().isEmpty()) << "nothing before the first build";
    none.setIndex({}, 0);
    EXPECT_EQ(shapeOf(none.rows()), (QStringList { "fixed0", "fixed1", "fixed2", "fixed3" }));
    EXPECT_EQ(none.footerText(), QStringLiteral("暂无好友"));
    EXPECT_EQ(none.indexTitles(), QStringList { QString() });

    const auto data = listOf(
        { user("1", "张三"), user("2", "bob"), user("3", "9lives"), user("4", "Zed", "安娜"), user("5", "李四"),
            user("6", "Émile"), user("7", "😀"), user("8", "Alice"), user("9", "王五"), user("10", "欧阳") });
    EXPECT_EQ(data.footerText(), QStringLiteral("10个好友"));
    EXPECT_EQ(data.indexTitles(), (QStringList { "\u2191", "A", "B", "L", "O", "W", "Z", "#" }));
    EXPECT_EQ(shapeOf(data.rows()).mid(4),
        (QStringList { "[A]", "安娜", "Alice", "[B]", "bob", "[L]", "李四", "[O]", "欧阳", "[W]", "王五", "[Z]", "张三",
            "[#]", "9lives", "Émile", "😀" }));
}

TEST(ContactListData, SearchMatchesNicknameRemarkAndUidButNoPinyin)
{
    auto data = listOf({ user("400002", "Fay"), user("400004", "Otto", "Boss"), user("400009", "张三") });
    data.setPhoneContacts(QList<PhoneContactRecord> { { "Ann Lee", "5550101" }, { "5550199", "5550199" } });

    data.search("fAY");
    EXPECT_EQ(shapeOf(data.rows()), (QStringList { "[F]", "Fay" })) << "no fixed entries while searching";
    EXPECT_TRUE(data.indexTitles().isEmpty());
    data.search("boss");
    EXPECT_EQ(shapeOf(data.rows()), (QStringList { "[B]", "Boss" }));
    data.search("0009");
    EXPECT_EQ(shapeOf(data.rows()), (QStringList { "[Z]", "张三" }));
    data.search("ZS");
    EXPECT_TRUE(data.rows().isEmpty()) << "pinyin initials are not searched";
    data.search("555019");
    EXPECT_EQ(shapeOf(data.rows()), (QStringList { "[邀请好友加入]", "5550199=5550199" }));

    // A roster change during the search runs it again.
    data.setIndex(FriendCellDTO::fromUserInfos({ user("400002", "Fay"), user("400010", "Fabian") }), 2);
    data.search("fa");
    EXPECT_EQ(shapeOf(data.rows()), (QStringList { "[F]", "Fabian", "Fay" }));
    data.search(QString());
    EXPECT_FALSE(data.isSearching());
    EXPECT_EQ(data.rows().size(), 4 + 3 + 3);
}

TEST(ContactListData, AddressBookRecordsAndTheirBadges)
{
    const auto records = ContactListData::recordsOf({ { "Ann", "Lee", { "(555) 010-1", "5550102" } }, { "Bea", "", {} },
        { "", "", { "+1 555 0103" } }, { "", "", { " - " } } });
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].name, QStringLiteral("Lee Ann"));
    EXPECT_EQ(records[0].phone, QStringLiteral("5550101")) << "the first number, stripped";
    EXPECT_EQ(records[1].name, QStringLiteral("+15550103")) << "no name: the number";

    EXPECT_EQ(PhoneContactInviteCell::initialOf(QString()), QStringLiteral("?"));
    EXPECT_EQ(PhoneContactInviteCell::initialOf(QStringLiteral("ann")), QStringLiteral("A"));
    EXPECT_EQ(PhoneContactInviteCell::initialOf(QStringLiteral("张三")), QStringLiteral("张"));
    EXPECT_EQ(PhoneContactInviteCell::badgeColorOf("Ann", "1"), PhoneContactInviteCell::badgeColorOf("Ann", "1"));
    // A reused cell shows, and its button reports, the contact it shows now.
    QStringList invited;
    PhoneContactInviteCell cell;
    cell.onInviteTapped(); // no block yet: nothing
    cell.onInvite = [&](const QString& phone) { invited << phone; };
    cell.configWithName(QStringLiteral("ann"), QStringLiteral("5550101"));
    EXPECT_EQ(cell.initial, QStringLiteral("A"));
    cell.configWithName(QString(), QStringLiteral("5550199"));
    EXPECT_EQ(cell.name, QStringLiteral("5550199"));
    EXPECT_EQ(cell.phone, QStringLiteral("5550199"));
    EXPECT_EQ(cell.initial, QStringLiteral("?"));
    cell.onInviteTapped();
    EXPECT_EQ(invited, QStringList { QStringLiteral("5550199") });
    const QRect button = PhoneContactInviteCell::inviteButtonRect(QRect(0, 0, 375, 60));
    EXPECT_EQ(button, QRect(299, 15, 60, 30));
}

namespace {
class ContactListScreen : public MessagingFixture {
protected:
    void SetUp() override
    {
        MessagingFixture::SetUp();
        book.contacts = { { "Ann", "Lee", { "5550101" } }, { "", "", { "5550199" } } };
        PhoneBook::setCurrent(&book);
    }
    void TearDown() override
    {
        window.reset();
        PhoneBook::setCurrent(nullptr);
        MessagingFixture::TearDown();
    }
    ContactViewController* open()
    {
        // Opened from the Messages tab, as the contacts button does: on that
        // stack the host's bar stays hidden and the screen draws its own.
        window = std::make_unique<ApplicationWindow>();
        auto* messages = new ViewController;
        messages->setProperty("screenClassName", QStringLiteral("AlarmsViewController"));
        nav = new HostNavigationController(messages);
        window->setRootViewController(nav);
        window->show();
        screen = new ContactViewController;
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    int rowOf(ContactListRow::Kind kind, const QString& text = {}) const
    {
        const QList<ContactListRow> rows = screen->data().rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind
                && (text.isNull() || (rows[i].cell.user && rows[i].cell.user->user_uid() == text)
                    || rows[i].contact.phone == text))
                return i;
        return -1;
    }

    FakePhoneBook book;
    std::unique_ptr<ApplicationWindow> window;
    NavigationController* nav = nullptr;
    ContactViewController* screen = nullptr;
};
} // namespace

TEST_F(ContactListScreen, ShowsTheRosterAndAddressBookAndOpensWhatIsTapped)
{
    loginMe();
    open();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->data().footerText() == QStringLiteral("2个好友"); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return rowOf(ContactListRow::Invite) >= 0; }));
    EXPECT_EQ(screen->view()->findChild<QLabel*>("contacts.footer")->text(), QStringLiteral("2个好友"));
    auto* back = screen->view()->findChild<QPushButton*>("contacts.backButton");
    EXPECT_FALSE(back->isHidden()) << "pushed: a back button";
    EXPECT_TRUE(back->text().isEmpty()) << "a drawn chevron, no sign";
    EXPECT_EQ(screen->view()->findChild<QWidget*>("contacts.titleBar")->height(), 44);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "no second, empty bar over the screen's own";
    auto* strip = screen->tableView()->viewport()->findChild<QWidget*>("contacts.searchStrip");
    ASSERT_TRUE(strip) << "the search field heads the list";
    EXPECT_EQ(strip->height(), 44);
    EXPECT_EQ(screen->view()->findChild<QPushButton*>("contacts.index.0")->text(), QStringLiteral("\u2191"));
    // The fixed entries read as their titles (what the list says of a row).
    QStringList entries;
    const QAbstractItemModel* rows = screen->tableView()->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex index = rows->index(row, 0);
        const QVariant value = index.data(ContactListCells::RowRole);
        if (value.isValid() && value.value<ContactListRow>().kind == ContactListRow::FixedEntry)
            entries << index.data(Qt::DisplayRole).toString();
    }
    EXPECT_EQ(entries, QStringList({ "新的朋友", "添加好友", "我的群组", "创建群聊" }));
    testsupport::screenshot(window->contentView(), QStringLiteral("contact-list"));

    // A friend row opens the friend's information once fetched.
    screen->didSelectRow(rowOf(ContactListRow::Friend, kFriend));
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.screens.contains("friend:" + kFriend); }));

    // An invitation row composes a text to its number; its button too, once.
    screen->didSelectRow(rowOf(ContactListRow::Invite, "5550199"));
    ASSERT_EQ(book.texts.size(), 1);
    {
        QListView* list = screen->tableView();
        const QRect row = list->visualRect(ListHeaderRow::viewIndex(list, rowOf(ContactListRow::Invite, "5550101")));
        ASSERT_TRUE(row.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, PhoneContactInviteCell::inviteButtonRect(row).center());
        settle();
        ASSERT_EQ(book.texts.size(), 2) << "the button's tap is not a row tap as well";
        EXPECT_TRUE(book.texts.last().startsWith(QStringLiteral("5550101|")));
        book.texts.removeLast();
    }
    EXPECT_TRUE(book.texts.first().startsWith(QStringLiteral("5550199|嗨！我在用 Tolvana")));
    book.canText = false;
    screen->didSelectRow(rowOf(ContactListRow::Invite, "5550199"));
    auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("当前设备不支持发送短信"));
    alert->triggerAction(0);
    settle();

    // Editing brings the cancel button; typing searches; the search key only
    // ends editing; cancel brings the full list back.
    auto* field = screen->view()->findChild<QLineEdit*>("contacts.searchField");
    auto* cancel = screen->view()->findChild<QPushButton*>("contacts.searchCancel");
    EXPECT_TRUE(cancel->isHidden());
    QFocusEvent editing(QEvent::FocusIn);
    QCoreApplication::sendEvent(field, &editing);
    EXPECT_FALSE(cancel->isHidden());
    field->setText(QStringLiteral("otto"));
    EXPECT_EQ(screen->data().rows().size(), 2);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(screen->data().isSearching()) << "the result stays";
    cancel->click();
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_FALSE(screen->data().isSearching());
    EXPECT_TRUE(field->text().isEmpty());

    // Live marks: only "0" is logged as going offline.
    {
        testsupport::LogCapture log;
        const auto live = IMClientManager::sharedInstance().getLiveStatusChangeObs();
        ASSERT_TRUE(live);
        live({}, QVariantList { "Fay", "1", kFriend });
        live({}, QVariantList { "Fay", "2", kFriend });
        EXPECT_TRUE(log.contains(QStringLiteral("好友Fay(%1)上线了！").arg(kFriend)));
        EXPECT_FALSE(log.contains(QStringLiteral("下线了")));
        live({}, QVariantList { "Fay", "0", kFriend });
        EXPECT_TRUE(log.contains(QStringLiteral("好友Fay(%1)下线了。").arg(kFriend)));
    }

    // A remark rebuilds the index under the new name.
    int builds = screen->indexBuilds();
    auto otto = roster()->getFriendInfoByUid2(kOtherFriend);
    ASSERT_TRUE(otto);
    otto->setFriendRemark(QStringLiteral("阿托"));
    NotificationCenterFactory::friendRemarkChanged_POST(otto);
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->indexBuilds() > builds; }));
    EXPECT_EQ(screen->data().indexTitles(), (QStringList { "\u2191", "A", "F" }));

    // A new friend in the roster rebuilds the index.
    builds = screen->indexBuilds();
    roster()->getFriendsData().add(user("400011", "Ben"));
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->indexBuilds() > builds; }));
    EXPECT_EQ(screen->data().footerText(), QStringLiteral("3个好友"));
}

TEST_F(ContactListScreen, RefusedAddressBookAccessLeavesOutTheInvitationsAndDoesNotAskAgain)
{
    book.status = PhoneBook::Authorization::NotDetermined;
    book.grant = false;
    loginMe();
    open();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->indexBuilds() > 0; }));
    EXPECT_EQ(book.asked, 1);
    EXPECT_EQ(rowOf(ContactListRow::InviteHeader), -1);
    book.status = PhoneBook::Authorization::Denied;
    nav->pushViewController(new ViewController, false);
    settle();
    nav->popViewController(false);
    settle();
    EXPECT_EQ(book.asked, 1);
}

TEST_F(ContactListScreen, DeletingAFriendTakesTheChatAndTheRosterEntry)
{
    loginMe();
    peer(kOtherFriend).sendCommonData(kMe, friendBody(kOtherFriend, kMe, "bye"), 3);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return alarms()->getAlarmIndex(AlarmDto::FriendChat, kOtherFriend) >= 0; }));
    std::optional<bool> result;
    ContactViewController::doDeleteFriendImpl(nullptr, kOtherFriend, [&](bool ok) { result = ok; });
    ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(alarms()->getAlarmIndex(AlarmDto::FriendChat, kOtherFriend), -1);
    EXPECT_EQ(storedCount(kOtherFriend), 0);
    EXPECT_FALSE(roster()->isUserInRoster(kOtherFriend));

    // No longer in the roster: the server answers, the completion is not called.
    result.reset();
    ContactViewController::doDeleteFriendImpl(nullptr, kOtherFriend, [&](bool ok) { result = ok; });
    advance(2000);
    EXPECT_FALSE(result.has_value());

    // A lost connection is told by the REST layer's own alert: no second report.
    http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Drop);
    const int asked = http->requestCount(fakehttp::FakeImRest::kPath);
    ContactViewController::doDeleteFriendImpl(nullptr, kFriend, [&](bool ok) { result = ok; });
    ASSERT_TRUE(testsupport::runUntil([&] { return http->requestCount(fakehttp::FakeImRest::kPath) > asked; }));
    advance(2000);
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(roster()->isUserInRoster(kFriend));
    http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
}

TEST_F(ContactListScreen, PullingDownReloadsTheRosterAndTheBarOffersGiftsAndMore)
{
    loginMe();
    open();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->data().footerText() == QStringLiteral("2个好友"); }));
    rest->addFriends(kMe, kStranger);
    QWidget* viewport = screen->tableView()->viewport();
    const auto pull = [&] {
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 10));
        QTest::mouseMove(viewport, QPoint(100, 40));
        QTest::mouseMove(viewport, QPoint(100, 90));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 90));
    };
    pull();
    EXPECT_TRUE(screen->isRefreshing());
    EXPECT_FALSE(screen->view()->findChild<QLabel*>("contacts.refreshControl")->isHidden());
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->data().footerText() == QStringLiteral("3个好友"); }));
    EXPECT_FALSE(screen->isRefreshing());
    EXPECT_TRUE(screen->view()->findChild<QLabel*>("contacts.refreshControl")->isHidden());

    // A refused refresh says so and keeps the list.
    rest->on(1008, 2, 7, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    pull();
    ASSERT_TRUE(testsupport::runUntil([&] { return !screen->isRefreshing(); }));
    auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("刷新失败，请稍后重试"));
    alert->triggerAction(0);
    settle();
    EXPECT_EQ(screen->data().footerText(), QStringLiteral("3个好友"));

    screen->view()->findChild<QPushButton*>("contacts.giftsButton")->click();
    alert = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("Sparrowtalk的iOS版暂未实现礼品功能，无法打开礼品包裹哦！"));
    alert->triggerAction(0);
    settle();

    screen->view()->findChild<QPushButton*>("contacts.moreButton")->click();
    QMenu* menu = screen->moreFunctionsMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("邀请朋友"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("添加好友"));
    menu->actions().at(0)->trigger();
    settle();
    EXPECT_EQ(nav->topViewController()->objectName(), QStringLiteral("InviteFriendViewController"));
    nav->popViewController(false);
    settle();
    screen->view()->findChild<QPushButton*>("contacts.moreButton")->click();
    screen->moreFunctionsMenu()->actions().at(1)->trigger();
    settle();
    EXPECT_EQ(nav->topViewController()->objectName(), QStringLiteral("AddFriendVeneerViewController"));
}

TEST_F(ContactListScreen, TheBarsHairlineFollowsTheBarAndItsTeardownIsSafe)
{
    loginMe();
    open();
    auto* bar = screen->view()->findChild<QWidget*>("contacts.titleBar");
    ASSERT_TRUE(bar);
    QPointer<QWidget> line = bar->findChild<QWidget*>("contacts.titleBar.line");
    ASSERT_TRUE(line);
    bar->resize(300, 64);
    EXPECT_EQ(line->geometry(), QRect(0, bar->height() - 1, 300, 1));

    // The bar's children go one by one (as when the window closes), each
    // removal an event through the screen's filter: the line is gone first.
    // A freed widget read here shows in the sanitizer build.
    delete line.data();
    bar->resize(320, 64);
    QCoreApplication::processEvents();
    delete bar;
    window.reset();
}
