// The stored history of one chat against the loopback IM server and a real
// message database: every chat screen opens before its newest page is read;
// clearing empties the open chat at once, the recent entry keeps its place
// with an empty preview, and every other chat keeps its messages; searching
// finds only the chat's texts.
#include "FriendChatFixture.h"
#include "chat/ChatInfoViewController.h"
#include "chat/chat_group/GroupChattingViewController.h"
#include "chat/chat_guest/TempChatViewController.h"
#include "harness/TestSupport.h"
#include "im/base/AlarmDto.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "os/Clock.h"
#include "screens/SearchSections.h"
#include "screens/SearchViewController.h"

#include <QUuid>

using namespace friendchat;

namespace {
class ChatHistory : public FriendChatScreen {
protected:
    void SetUp() override
    {
        FriendChatScreen::SetUp();
        GroupChattingViewController::install();
        TempChatViewController::install();
    }
    void groupSays(const QString& uid, const QString& text)
    {
        const QString fp = QUuid::createUuid().toString(QUuid::WithoutBraces);
        peer(uid).sendCommonData("0", groupBody(uid, kGroup, text, fp), 44, true, fp);
    }
    // Runs the clearing and waits for its end.
    bool clear(int alarmType, const QString& dataId, QWidget* view)
    {
        std::optional<bool> result;
        ChatInfoViewController::clearHistory(alarmType, dataId, view, [&](bool cleared) { result = cleared; });
        EXPECT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
        MyDataBase::waitForWrites();
        return result.value_or(false);
    }
};
} // namespace

TEST_F(ChatHistory, EveryChatScreenOpensBeforeItsNewestPageIsRead)
{
    struct Case {
        const char* what;
        QString chatId;
        bool group;
        std::function<void(NavigationController*)> open;
    };
    const QList<Case> cases {
        { "a friend", kFriend, false,
            [](NavigationController* nav) {
                ViewControllerFactory::goChatViewController(kFriend, QStringLiteral("Fay"), nav, false, {});
            } },
        { "a stranger", kStranger, false,
            [](NavigationController* nav) {
                ViewControllerFactory::goTempChatViewController(kStranger, QStringLiteral("Stan"), 0, nav, false, {});
            } },
        { "a group", kGroup, true,
            [](NavigationController* nav) {
                ViewControllerFactory::goGroupChattingViewController(
                    nav, kGroup, QStringLiteral("Team"), false, false, {});
            } },
    };
    loginMe();
    window = std::make_unique<ApplicationWindow>();
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    window->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeHistory(120, c.chatId, c.group);
        const std::shared_ptr<MessagesProvider> provider
            = c.group ? std::shared_ptr<MessagesProvider>(groupMessages()) : messages();
        QSemaphore gate;
        holdDatabaseQueue(gate);
        c.open(nav);
        auto* chat = qobject_cast<ChatRootViewController*>(nav->topViewController());
        ASSERT_TRUE(chat);
        settle();
        EXPECT_EQ(chat->messagesModel()->rowCount(), 0) << "the screen shows before its page is read";
        EXPECT_TRUE(provider->newestPageComing(c.chatId));
        gate.release();
        ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 100; }));
        EXPECT_EQ(chat->getChattingDatasList().last()->text, QStringLiteral("old message 119"));
        EXPECT_TRUE(chat->isLastCellVisible());
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ChatHistory, ClearingAGroupEmptiesItsOpenChatAndLeavesTheOtherChatsAlone)
{
    loginMe();
    ASSERT_TRUE(friendSendsLines(2, 2, QStringLiteral("keep %1")));
    groupSays(kFriend, QStringLiteral("group one"));
    groupSays(kOtherFriend, QStringLiteral("group two"));
    ASSERT_TRUE(testsupport::runUntil([&] { return groupMessages()->getMessages(kGroup)->count() == 2; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return storedGroupCount(kGroup) == 2 && storedCount(kFriend) == 2; }));
    const auto entry = alarms()->getAlarmDto(AlarmDto::GroupChat, kGroup);
    ASSERT_TRUE(entry);

    window = std::make_unique<ApplicationWindow>();
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    window->show();
    ViewControllerFactory::goGroupChattingViewController(nav, kGroup, QStringLiteral("Team"), false, false, {});
    auto* chat = qobject_cast<GroupChattingViewController*>(nav->topViewController());
    ASSERT_TRUE(chat);
    settle();
    ASSERT_EQ(chat->messagesModel()->rowCount(), 2);

    time.advance(60000);
    ASSERT_TRUE(clear(AlarmDto::GroupChat, kGroup, chat->view()));
    EXPECT_EQ(chat->messagesModel()->rowCount(), 0);
    EXPECT_EQ(storedGroupCount(kGroup), 0);
    const auto after = alarms()->getAlarmDto(AlarmDto::GroupChat, kGroup);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->alarmContent().isEmpty());
    EXPECT_EQ(after->date().toMSecsSinceEpoch(), Clock::current().now().toMSecsSinceEpoch());
    // The friend chat is untouched, in memory and stored.
    EXPECT_EQ(messages()->getMessages(kFriend)->count(), 2);
    EXPECT_EQ(storedCount(kFriend), 2);

    // A message after the clearing is the chat's only one.
    groupSays(kFriend, QStringLiteral("fresh start"));
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 1; }));
    EXPECT_EQ(chat->getChattingDatasList().first()->text, QStringLiteral("fresh start"));
}

TEST_F(ChatHistory, WithoutAViewOrAnEntryItStillClearsAndAnUnknownKindIsAFailure)
{
    loginMe();
    ASSERT_TRUE(friendSendsLines(2, 2));
    auto note = CVXMessage::createChatMsgEntity_OUTGO_TEXT(QStringLiteral("to Stan"), QStringLiteral("fp-stan"));
    messages()->putMessage(kStranger, note);
    ASSERT_FALSE(alarms()->getAlarmDto(AlarmDto::StrangerChat, kStranger));

    // No entry for Stan: his messages go, no entry appears.
    ASSERT_TRUE(clear(AlarmDto::StrangerChat, kStranger, nullptr));
    EXPECT_EQ(messages()->getMessages(kStranger)->count(), 0);
    EXPECT_FALSE(alarms()->getAlarmDto(AlarmDto::StrangerChat, kStranger));

    // A kind of chat that does not exist deletes nothing and says it failed.
    EXPECT_FALSE(clear(5, kFriend, nullptr));
    EXPECT_EQ(messages()->getMessages(kFriend)->count(), 2);
    EXPECT_EQ(storedCount(kFriend), 2);
}

TEST_F(ChatHistory, SearchingOneChatFindsOnlyItsTexts)
{
    loginMe();
    ASSERT_TRUE(friendSendsLines(2, 2, QStringLiteral("apple %1")));
    peer(kOtherFriend).sendCommonData(kMe, friendBody(kOtherFriend, kMe, QStringLiteral("apple pie")), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return storedCount(kFriend) == 2 && storedCount(kOtherFriend) == 1; }));

    window = std::make_unique<ApplicationWindow>();
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    window->show();
    ChatInfoViewController::searhHistory(nav, 0, kFriend);
    auto* search = qobject_cast<SearchViewController*>(nav->topViewController());
    ASSERT_TRUE(search);
    ASSERT_EQ(search->supportedSearchableContens().size(), 1);
    auto content = std::dynamic_pointer_cast<MsgDetailContent>(search->supportedSearchableContens().first());
    ASSERT_TRUE(content);
    QList<SearchRecord> found;
    MyDataBase::inDatabase(
        [&](SqliteConnection& db) { found = content->doSearchImpl(QStringLiteral("apple"), true, &db); });
    EXPECT_EQ(found.size(), 2);
}
