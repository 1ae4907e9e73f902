// The module's own companion pages, run at their entry points in the real
// module library, against the hosts and the loopback fakes.
#include "CompanionFixture.h"
#include "companions/AddFriendVeneerViewController.h"
#include "companions/ContactsVeneerViewController.h"
#include "companions/CreateGroupVeneerViewController.h"
#include "companions/FriendInfoVeneerViewController.h"
#include "companions/FriendRequestsVeneerViewController.h"
#include "companions/GroupInfoVeneerViewController.h"
#include "companions/MentionSelectVeneerViewController.h"
#include "companions/TransferOwnerVeneerViewController.h"
#include "contacts/AlarmsListModel.h"
#include "contacts/AlarmsViewController.h"
#include "im/base/AlarmDto.h"
#include "im/client/IMClientManager.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/store/CMDBody4AddFriendRequest.h"
#include "os/Config.h"
#include "os/Paths.h"
#include "ui/ListHeaderRow.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

namespace {

// Every text a list row holds, row by row (the page's row roles are its own).
QStringList rowTexts(QAbstractItemModel* model)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int role = Qt::UserRole; role < Qt::UserRole + 40; ++role) {
            const QVariant v = model->index(r, 0).data(role);
            if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
                row << v.toString();
        }
        texts << row.join('|');
    }
    return texts;
}

int rowWith(QAbstractItemModel* model, const QString& text)
{
    const QStringList rows = rowTexts(model);
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].split('|').contains(text))
            return r;
    return -1;
}

} // namespace

class CompanionPagesEndToEnd : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        if (!QFileInfo::exists(QDir(Paths::bundle()).filePath("libApp.so")))
            GTEST_SKIP() << "the module library is not part of this build";
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("App"));
    }
    QLabel* waitingRequest(ViewController* host);
    // The server's word to me about the stranger (an acceptance 10, a refusal 12).
    void serverSaysOfTheStranger(int typeu)
    {
        const QJsonObject stranger { { "user_uid", kStranger }, { "nickname", "Stan" } };
        server->deliver(kMe,
            FakeImServer::commonData(
                "0", kMe, QString::fromUtf8(QJsonDocument(stranger).toJson(QJsonDocument::Compact)), typeu));
    }
};

TEST_F(CompanionPagesEndToEnd, ContactsPageShowsTheRosterByLetterAndOpensAFriend)
{
    rest->addUser({ { "user_uid", "400005" }, { "nickname", "张伟" } }, "tok-400005");
    rest->addUser({ { "user_uid", "400006" }, { "nickname", "42club" } }, "tok-400006");
    rest->addUser({ { "user_uid", "400007" }, { "nickname", "安娜" } }, "tok-400007");
    for (const char* uid : { "400005", "400006", "400007" })
        rest->addFriends(kMe, uid);
    login(5);
    IMClientManager::sharedInstance().getFriendsReqProvider()->setUnreadCount(2, false);

    auto* host = show(ContactsVeneerViewController::create());
    QWidget* page = host->view()->findChild<QWidget*>("contacts");
    ASSERT_TRUE(page) << "the module's contacts page runs in the host's engine";
    auto* list = page->findChild<QListView*>("contacts.list");
    ASSERT_TRUE(list);
    ASSERT_TRUE(testsupport::runUntil([&] { return rowWith(list->model(), "42club") >= 0; }));
    QStringList order;
    for (const char* name : { "安娜", "Fay", "Otto", "张伟", "42club" })
        order << QString::number(rowWith(list->model(), QString::fromUtf8(name)));
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(order, sorted) << rowTexts(list->model()).join(" / ").toStdString();
    EXPECT_LT(rowWith(list->model(), "Z"), rowWith(list->model(), "张伟")) << "the letter row above its friends";
    testsupport::screenshot(host->view(), "companions-contacts");

    const int fay = rowWith(list->model(), "Fay");
    list->scrollTo(list->model()->index(fay, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(fay, 0)).center());
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<FriendInfoVeneerViewController*>(top()); }));
    auto* info = static_cast<FriendInfoVeneerViewController*>(top());
    EXPECT_EQ(info->friendId(), kFriend);
}

namespace {

QListView* listOf(QWidget* root, const QString& name)
{
    return root->findChild<QListView*>(name);
}

void tapRow(QListView* list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

template <typename W> W* waitFor(QWidget* root, const QString& name)
{
    W* found = nullptr;
    testsupport::runUntil([&] {
        found = root->findChild<W*>(name);
        return found && found->isVisible();
    });
    return found;
}

} // namespace

TEST_F(CompanionPagesEndToEnd, FriendInfoPageShowsTheRemarkAndSavesAnEditedOne)
{
    rest->setRemark(kMe, kFriend, "老飞", "5550199");
    login();
    auto* host = show(FriendInfoVeneerViewController::createWithFriendId(kFriend, "Fay", {}, "0", "on the road", {}));
    auto* remark = waitFor<QLabel>(host->view(), "friendInfo.remarkValue");
    ASSERT_TRUE(remark);
    ASSERT_TRUE(testsupport::runUntil([&] { return remark->text() == "老飞"; }));
    testsupport::screenshot(host->view(), "companions-friend-info");

    auto* row = host->view()->findChild<QWidget*>("friendInfo.remarkRow");
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    auto* field = waitFor<QLineEdit>(host->view(), "friendRemark.remark");
    ASSERT_TRUE(field);
    ASSERT_TRUE(testsupport::runUntil([&] { return field->text() == "老飞"; })) << "the editor reads the saved remark";
    field->setText("小飞");
    auto* save = host->view()->findChild<QAbstractButton*>("friendRemark.save");
    ASSERT_TRUE(save);
    save->click();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return rest->remarkOf(kMe, kFriend).value("remark").toString() == "小飞"; }));
    EXPECT_EQ(rest->remarkOf(kMe, kFriend).value("mobile_num").toString(), "5550199") << "the other fields kept";
    EXPECT_TRUE(
        testsupport::runUntil([&] { return roster()->getFriendInfoByUid2(kFriend)->friendRemark() == "小飞"; }));
    EXPECT_TRUE(testsupport::runUntil([&] { return remark->isVisible() && remark->text() == "小飞"; }))
        << "shown on the profile after the editor closed";
}

TEST_F(CompanionPagesEndToEnd, CreateGroupPageCreatesTheGroupWithTheTickedFriends)
{
    login();
    auto* host = show(CreateGroupVeneerViewController::createWithDefaultSelectedUid(kFriend));
    QListView* list = listOf(host->view(), "createGroup.list");
    ASSERT_TRUE(list);
    ASSERT_TRUE(testsupport::runUntil([&] { return rowWith(list->model(), "Otto") >= 0; }));
    tapRow(list, rowWith(list->model(), "Otto"));
    auto* create = host->view()->findChild<QAbstractButton*>("createGroup.create");
    ASSERT_TRUE(create);
    ASSERT_TRUE(testsupport::runUntil([&] { return create->isEnabled(); }));
    testsupport::screenshot(host->view(), "companions-create-group");
    // While the server makes the group, a second creation is refused.
    http->holdAnswers(fakehttp::FakeImRest::kPath);
    create->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return http->heldCount(fakehttp::FakeImRest::kPath) == 1; }));
    const veneer::MethodResponse again
        = call(host, "createGroup", QVariantMap { { "selectedUserIds", QVariantList { kOtherFriend } } });
    EXPECT_EQ(again.code, "CREATE_GROUP_BUSY");
    http->releaseAnswers(fakehttp::FakeImRest::kPath);

    QPointer<CreateGroupVeneerViewController> picker(host);
    ASSERT_TRUE(testsupport::runUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(rest->callCount(1016, 24, 7), 1);
    // The chat took the picker's place: Back does not lead to it.
    EXPECT_FALSE(picker && nav->viewControllers().contains(picker.data()));
    const QJsonArray sent
        = QJsonDocument::fromJson(rest->lastCall(1016, 24, 7)->newData.toObject().value("members").toString().toUtf8())
              .array();
    QStringList ids;
    for (const QJsonValue& m : sent)
        ids << m.toObject().value("user_uid").toString();
    EXPECT_EQ(ids, (QStringList { kFriend, kOtherFriend, kMe }))
        << "the preselected friend, the ticked one, the local user";
    EXPECT_TRUE(opened.first().startsWith("group:g"));
}

namespace {

// On the add-friend page: the uid searched, the add dialog opened, the
// greeting typed in place of the one offered, and the request sent.
void sendRequestFromThePage(ViewController* host, const QString& uid, const QString& greeting)
{
    auto* search = waitFor<QLineEdit>(host->view(), "addFriend.search");
    ASSERT_TRUE(search);
    search->setText(uid);
    host->view()->findChild<QAbstractButton*>("addFriend.searchButton")->click();
    auto* add = waitFor<QAbstractButton>(host->view(), "addFriend.add");
    ASSERT_TRUE(add);
    add->click();
    auto* message = waitFor<QLineEdit>(host->view(), "addFriend.dialog.message");
    ASSERT_TRUE(message);
    message->setText(greeting);
    host->view()->findChild<QAbstractButton*>("addFriend.dialog.button1")->click();
}

} // namespace

// A request to the stranger sent from the page, which the stranger got and
// the page shows as waiting: the page's tip (a fatal failure when not).
QLabel* CompanionPagesEndToEnd::waitingRequest(ViewController* host)
{
    PeerClient& stan = peer(kStranger);
    sendRequestFromThePage(host, kStranger, "hello");
    if (HasFatalFailure())
        return nullptr;
    auto* tip = waitFor<QLabel>(host->view(), "addFriend.tip");
    [&] {
        ASSERT_TRUE(tip);
        ASSERT_TRUE(testsupport::runUntil([&] { return !stan.messagesOfTypeu(7).isEmpty(); }));
        ASSERT_TRUE(testsupport::runUntil([&] { return tip->text().contains(QStringLiteral("等待对方同意")); }))
            << tip->text().toStdString();
    }();
    return tip;
}

TEST_F(CompanionPagesEndToEnd, AddFriendPageSendsARequestThatReachesTheOtherUser)
{
    login();
    PeerClient& stan = peer(kStranger);
    auto* host = show(AddFriendVeneerViewController::create());
    sendRequestFromThePage(host, kStranger, "hello from Me");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(testsupport::runUntil([&] { return !stan.messagesOfTypeu(7).isEmpty(); }));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !rest->roster(kStranger).contains(kMe) && rest->callCount(1008, 3, 8) > 0; }));
}

// The page's engine is kept between openings: a request sent, the stranger
// answers it, and the page opened again starts on an empty search, with no
// word of a request still waiting, and what is typed is all the box holds.
TEST_F(CompanionPagesEndToEnd, AddFriendPageOpenedAgainStartsOnAnEmptySearch)
{
    login();
    auto* host = show(AddFriendVeneerViewController::create());
    QLabel* tip = waitingRequest(host);
    if (HasFatalFailure())
        return;
    // Closed, and gone before the page is opened again, as a person's next visit comes.
    QPointer<AddFriendVeneerViewController> closed(host);
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return !closed; }));
    rest->addFriends(kStranger, kMe);

    auto* again = show(AddFriendVeneerViewController::create());
    auto* search = waitFor<QLineEdit>(again->view(), "addFriend.search");
    ASSERT_TRUE(search);
    ASSERT_TRUE(testsupport::runUntil([&] { return search->text().isEmpty(); }, 5000))
        << "the last search is still there: " << search->text().toStdString();
    tip = again->view()->findChild<QLabel*>("addFriend.tip");
    EXPECT_FALSE(tip && tip->isVisible()) << "still says: " << tip->text().toStdString();
    QTest::keyClicks(search, QStringLiteral("10009"));
    EXPECT_EQ(search->text(), QStringLiteral("10009"));
    testsupport::screenshot(again->view(), "companions-add-friend-again");
}

// The page stays open on the request it sent; the server tells of the
// acceptance, and the page says so without being left and opened again.
TEST_F(CompanionPagesEndToEnd, AddFriendPageLeftOpenShowsTheAcceptedRequestAsAFriendship)
{
    login();
    auto* host = show(AddFriendVeneerViewController::create());
    QLabel* tip = waitingRequest(host);
    if (HasFatalFailure())
        return;

    rest->addFriends(kStranger, kMe);
    serverSaysOfTheStranger(10);
    ASSERT_TRUE(testsupport::runUntil([&] { return tip->text().contains(QStringLiteral("你们已经是好友了")); }))
        << "still says: " << tip->text().toStdString();
    EXPECT_EQ(top(), host);
    testsupport::screenshot(host->view(), "companions-add-friend-accepted");
}

// The server tells of a refusal: the page left open no longer says the
// request waits, and offers to send one again.
TEST_F(CompanionPagesEndToEnd, AddFriendPageLeftOpenOffersAgainARequestTheOtherDeclined)
{
    login();
    auto* host = show(AddFriendVeneerViewController::create());
    QLabel* tip = waitingRequest(host);
    if (HasFatalFailure())
        return;
    serverSaysOfTheStranger(12);
    auto* add = host->view()->findChild<QAbstractButton*>("addFriend.add");
    ASSERT_TRUE(add);
    ASSERT_TRUE(testsupport::runUntil([&] { return add->isVisible() && !tip->isVisible(); }))
        << "still says: " << tip->text().toStdString();
    testsupport::screenshot(host->view(), "companions-add-friend-declined");
}

TEST_F(CompanionPagesEndToEnd, TransferAndMentionPagesReturnTheirChoice)
{
    rest->addGroup(
        { { "g_id", "700002" }, { "g_name", "Mine" }, { "g_owner_user_uid", kMe } }, { kMe, kFriend, kOtherFriend });
    login();
    ASSERT_TRUE(testsupport::runUntil([&] { return groups()->size() == 2; }));
    auto* below = new ViewController;
    nav->pushViewController(below, false);

    auto* transfer
        = show(TransferOwnerVeneerViewController::createWithGroupInfo(groups()->getGroupInfoByGid("700002")));
    QListView* members = listOf(transfer->view(), "transferOwner.list");
    ASSERT_TRUE(members);
    ASSERT_TRUE(testsupport::runUntil([&] { return rowWith(members->model(), "Otto") >= 0; }));
    EXPECT_LT(rowWith(members->model(), "Me"), 0) << "never the local user";
    tapRow(members, rowWith(members->model(), "Otto"));
    auto* choose = transfer->view()->findChild<QAbstractButton*>("transferOwner.confirm");
    ASSERT_TRUE(choose);
    ASSERT_TRUE(testsupport::runUntil([&] { return choose->isEnabled(); }));
    choose->click();
    auto* confirm = waitFor<QAbstractButton>(transfer->view(), "transferOwner.dialog.button1");
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->groupOwner("700002") == kOtherFriend; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return top() == below; }));
    settle();
    EXPECT_EQ(top(), below) << "the page's own close takes nothing more";
    // The group's information follows the server: Otto owns the group now,
    // and the user no longer gets the owner's actions.
    auto* info = show(GroupInfoVeneerViewController::createWithGroupInfo(groups()->getGroupInfoByGid("700002")));
    const QVariantMap card = call(info, "getGroupInfo").value.toMap();
    EXPECT_EQ(card.value("groupOwnerUid").toString(), kOtherFriend);
    EXPECT_FALSE(card.value("isGroupOwner").toBool());
    EXPECT_EQ(groups()->getGroupInfoByGid("700002")->g_owner_user_uid(), kOtherFriend);
    nav->popViewController(false);
    settle();

    QStringList chosen;
    auto* mention = show(MentionSelectVeneerViewController::createWithGroupId(
        "700002", true, [&](const QString& id, const QString& name) { chosen << id + ':' + name; }));
    QListView* list = listOf(mention->view(), "mentionSelect.list");
    ASSERT_TRUE(list);
    ASSERT_TRUE(testsupport::runUntil([&] { return rowWith(list->model(), "Fay") >= 0; }));
    tapRow(list, rowWith(list->model(), "Fay"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !chosen.isEmpty(); }));
    EXPECT_EQ(chosen, QStringList { kFriend + ":Fay" });
    EXPECT_TRUE(testsupport::runUntil([&] { return top() == below; }));
}

// Two users new to each other, from the Messages tab of an empty account: the
// "+" menu's add friend sends a request; a request that came in is accepted
// from its row in the list; the tab's search finds the new friend and opens
// the chat. Every step is a tap on the app's own screens.
TEST_F(CompanionPagesEndToEnd, NewUsersFindEachOtherFromTheMessagesTab)
{
    rest->addUser(
        { { "user_uid", "400009" }, { "nickname", "Nia" }, { "user_mail", "nia@example.org" } }, "tok-400009");
    login();
    PeerClient& nia = peer("400009");
    PeerClient& stan = peer(kStranger);

    auto* messagesTab = new AlarmsViewController;
    nav = new NavigationController(messagesTab);
    window->setRootViewController(nav);
    ASSERT_TRUE(testsupport::runUntil([&] { return messagesTab->isViewLoaded() && messagesTab->view()->isVisible(); }));
    settle();
    ASSERT_EQ(messagesTab->model()->rowCount(), 0) << "a new user has no chats yet";
    auto* searchBox = messagesTab->view()->findChild<QAbstractButton*>("messages.searchBox");
    ASSERT_TRUE(searchBox);
    EXPECT_TRUE(searchBox->isVisible()) << "the search is there from the empty list on";
    testsupport::screenshot(window->contentView(), "journey-messages-empty");

    // Out: "+", add friend, found by mail, a greeting, sent.
    messagesTab->view()->findChild<QAbstractButton*>("messages.plusButton")->click();
    auto* addItem = waitFor<QAbstractButton>(messagesTab->view(), "messages.moreMenu.item1");
    ASSERT_TRUE(addItem);
    addItem->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<AddFriendVeneerViewController*>(top()); }));
    QWidget* addPage = top()->view();
    auto* keyword = waitFor<QLineEdit>(addPage, "addFriend.search");
    ASSERT_TRUE(keyword);
    keyword->setText("nia@example.org");
    addPage->findChild<QAbstractButton*>("addFriend.searchButton")->click();
    auto* add = waitFor<QAbstractButton>(addPage, "addFriend.add");
    ASSERT_TRUE(add);
    add->click();
    auto* greeting = waitFor<QLineEdit>(addPage, "addFriend.dialog.message");
    ASSERT_TRUE(greeting);
    greeting->setText("hi Nia, it's Me");
    addPage->findChild<QAbstractButton*>("addFriend.dialog.button1")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !nia.messagesOfTypeu(7).isEmpty(); })) << "Nia got the request";

    // In: Stan asks; his request shows as a row of the Messages tab and is accepted from there.
    nav->popToRootViewController(false);
    CMDBody4AddFriendRequest request;
    request.localUserUid = kStranger;
    request.friendUserUid = kMe;
    request.desc = QStringLiteral("我是 Stan");
    stan.sendCommonData("0", request.toJSON(), 5);
    int requestsRow = -1;
    ASSERT_TRUE(testsupport::runUntil([&] {
        for (int r = 0; r < messagesTab->model()->rowCount(); ++r)
            if (messagesTab->model()->entryAt(r)->alarmType() == AlarmDto::FriendRequests)
                requestsRow = r;
        return requestsRow >= 0;
    }));
    QListView* chats = messagesTab->tableView();
    const QModelIndex requestsIndex = ListHeaderRow::viewIndex(chats, requestsRow);
    chats->scrollTo(requestsIndex);
    QTest::mouseClick(chats->viewport(), Qt::LeftButton, {}, chats->visualRect(requestsIndex).center());
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<FriendRequestsVeneerViewController*>(top()); }));
    QListView* requests = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (requests = listOf(top()->view(), "friendRequests.list")); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return rowWith(requests->model(), "Stan") >= 0; }));
    testsupport::screenshot(window->contentView(), "journey-friend-requests");
    // The row draws its two buttons under the texts, right of the 50 pt avatar: accept first.
    const QRect stanRow = requests->visualRect(requests->model()->index(rowWith(requests->model(), "Stan"), 0));
    QTest::mouseClick(requests->viewport(), Qt::LeftButton, {},
        QPoint(stanRow.left() + 16 + 50 + 12 + 34, stanRow.bottom() - 38 + 14));
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->roster(kMe).contains(kStranger); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return roster()->isUserInRoster2(kStranger); })) << "Stan is in my list";

    // The tab's search finds him, and his row opens the chat.
    nav->popToRootViewController(false);
    settle();
    searchBox->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return top() && top()->view()->findChild<QLineEdit*>("search.keyword"); }));
    auto* field = top()->view()->findChild<QLineEdit*>("search.keyword");
    field->setFocus();
    QTest::keyClicks(field, "Stan");
    auto* results = top()->view()->findChild<QListView*>("search.results");
    ASSERT_TRUE(results);
    // The section's heading row comes first, then the friends found.
    int stanResult = -1;
    ASSERT_TRUE(testsupport::runUntil([&] {
        for (int r = 1; r < results->model()->rowCount() && stanResult < 0; ++r)
            for (int role = Qt::DisplayRole; role < Qt::UserRole + 20 && stanResult < 0; ++role)
                if (results->model()->index(r, 0).data(role).toString() == "Stan")
                    stanResult = r;
        return stanResult >= 0;
    }));
    testsupport::screenshot(window->contentView(), "journey-search-found");
    const QModelIndex found = results->model()->index(stanResult, 0);
    ASSERT_TRUE(testsupport::runUntil([&] { return results->visualRect(found).isValid(); }));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualRect(found).center());
    ASSERT_TRUE(testsupport::runUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened.first().startsWith("chat:" + kStranger + ":")) << opened.first().toStdString();
}
