// The group chat with three clients (this one and two members on the
// loopback IM server): the title, members' messages with nicknames and the
// switch that hides them, sending to every member, the owner's wider revoke,
// mentions by a long press on an avatar, the group red packet, renaming and
// leaving; and the world channel's bell, hint and reduced panel.
#include "FriendChatFixture.h"
#include "RecordingRedPacketViews.h"
#include "chat/chat_group/GroupChattingViewController.h"
#include "chat/chat_root/ChatMessageActions.h"
#include "chat/chat_root/ChatMessageRemoval.h"
#include "chat/chat_root/ChatMorePanel.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/more/ChatMoreTargets.h"
#include "chat/more/kmMoreMenuView.h"
#include "harness/TestSupport.h"
#include "im/base/GroupEntity.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/store/MsgSummaryContentDTO.h"
#include "im/store/RevokedMeta.h"
#include "os/NotificationCenter.h"
#include "os/UserDefaults.h"
#include "screens/SearchSections.h"

#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUuid>
#include <QVariantAnimation>

using namespace friendchat;

namespace {
QJsonObject bodyOf(const QJsonObject& packet)
{
    return QJsonDocument::fromJson(packet.value("dataContent").toString().toUtf8()).object();
}

class GroupChatScreen : public FriendChatScreen {
protected:
    void SetUp() override
    {
        FriendChatScreen::SetUp();
        GroupChattingViewController::install();
        ChatRedPacketViews::setCurrent(&views);
    }
    void TearDown() override
    {
        ChatRedPacketViews::setCurrent(nullptr);
        FriendChatScreen::TearDown();
    }
    GroupChattingViewController* openGroup(const QString& gid, const QString& name)
    {
        window = std::make_unique<ApplicationWindow>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
        ViewControllerFactory::goGroupChattingViewController(nav, gid, name, false, false, {});
        auto* chat = qobject_cast<GroupChattingViewController*>(nav->topViewController());
        settle();
        return chat;
    }
    // A member's message to the group, as the server passes it on.
    void memberSays(const QString& uid, const QString& text)
    {
        const QString fp = QUuid::createUuid().toString(QUuid::WithoutBraces);
        peer(uid).sendCommonData("0", groupBody(uid, kGroup, text, fp), 44, true, fp);
    }
    QList<QJsonObject> groupCopies(const QString& uid) { return peer(uid).messagesOfTypeu(45); }

    RecordingRedPacketViews views;
};
} // namespace

TEST_F(GroupChatScreen, ThreeMembersTalkTheOwnerRevokesAndTheScreenFollowsTheGroup)
{
    loginMe();
    peer(kFriend);
    peer(kOtherFriend);
    GroupChattingViewController* chat = openGroup(kGroup, QStringLiteral("Team"));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("Team(3)"));
    EXPECT_TRUE(chat->view()->findChild<QPushButton*>(QStringLiteral("chat.groupInfo")));
    EXPECT_FALSE(chat->btnSilentSetup());

    // One after the other: two members' connections give no order between them.
    memberSays(kFriend, QStringLiteral("hello team"));
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 1; }));
    memberSays(kOtherFriend, QStringLiteral("hi all"));
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 2; }));
    const CVXMessage::Ptr fays = chat->getChattingDatasList().at(0);
    EXPECT_EQ(MessageRows::nicknameText(*fays, chat->rowContext()), fays->senderDisplayName);

    // Mine reaches both other members.
    chat->textInput()->sendPlainTextMessage(QStringLiteral("hello both"), {});
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return groupCopies(kFriend).size() == 2 && groupCopies(kOtherFriend).size() == 2; }));
    EXPECT_EQ(bodyOf(groupCopies(kOtherFriend).last()).value("m").toString(), QStringLiteral("hello both"));
    const CVXMessage::Ptr mine = chat->getChattingDatasList().last();
    ASSERT_TRUE(testsupport::runUntil([&] { return mine->sendStatus == 1; }));

    // A member revokes only their own messages within two minutes.
    EXPECT_TRUE(chat->messageCanBeRevoke(mine));
    EXPECT_FALSE(chat->messageCanBeRevoke(fays));
    chat->messageActions()->didLongPressRow(0);
    QStringList items;
    for (QAction* a : chat->messageActions()->menu()->actions())
        items << a->text();
    EXPECT_FALSE(items.contains(QStringLiteral("撤回")));
    chat->messageActions()->menu()->hide();

    // The selection count stands in for the title; leaving the mode brings
    // back the member count with the name.
    chat->messageActions()->enterMultiSelectMode(mine);
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("已选 1 条"));
    chat->messageActions()->exitMultiSelectMode();
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("Team(3)"));
    EXPECT_EQ(chat->title(), QStringLiteral("Team(3)"));

    // The owner revokes any member's message at any age, naming its sender.
    groups()->getGroupInfoByGid(kGroup)->setG_owner_user_uid(kMe);
    // Five minutes pass; each login after a lost link would reload the group
    // list from the server, whose record still names Fay the owner.
    advancePastTheWatchdog(300000);
    ASSERT_TRUE(ClientCoreSDK::sharedInstance().isConnectedToServer());
    EXPECT_TRUE(chat->messageCanBeRevoke(fays));
    chat->messageRemoval()->processMessageRevoke(2, fays, kGroup, QString());
    ASSERT_TRUE(chat->messageRemoval()->messageRevokingDialogProgess());
    ASSERT_TRUE(testsupport::runUntil([&] { return groupCopies(kOtherFriend).size() == 3; }));
    const QJsonObject revoke = bodyOf(groupCopies(kOtherFriend).last());
    EXPECT_EQ(revoke.value("ty").toInt(), 91);
    const auto meta = RevokedMeta::fromJSON(revoke.value("m").toString());
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->beUid, kFriend);
    EXPECT_EQ(meta->fpForMessage, fays->fingerPrintOfParent);
    ASSERT_TRUE(testsupport::runUntil([&] { return fays->msgType == 91; }));
    EXPECT_FALSE(chat->messageRemoval()->messageRevokingDialogProgess());

    // A long press on Otto's avatar mentions him, but not while messages are being ticked.
    const CVXMessage::Ptr ottos = chat->getChattingDatasList().at(1);
    chat->messageActions()->enterMultiSelectMode(mine);
    chat->onAvatarLongPress(1);
    EXPECT_TRUE(chat->inputArea()->composer()->toPlainText().isEmpty());
    chat->messageActions()->exitMultiSelectMode();
    EXPECT_TRUE(chat->handleAvatarLongPressForMessage(ottos));
    EXPECT_TRUE(
        chat->inputArea()->composer()->toPlainText().startsWith(QStringLiteral("@") + ottos->senderDisplayName));
    EXPECT_FALSE(chat->handleAvatarLongPressForMessage(mine));

    testsupport::screenshot(window->contentView(), QStringLiteral("group-chat-nicknames"));

    // Nicknames switched off in group info: gone at once, with their height.
    UserDefaults::standard().setBool(QStringLiteral("group_show_nick_") + kGroup, false);
    NotificationCenter::defaultCenter().post(
        GroupChattingViewController::kGroupShowNickChanged, nullptr, { { QStringLiteral("object"), kGroup } });
    EXPECT_TRUE(MessageRows::nicknameText(*ottos, chat->rowContext()).isEmpty());
    EXPECT_EQ(chat->metricsFor(*ottos).cellNicknameLabelHeight, 0);
    testsupport::screenshot(window->contentView(), QStringLiteral("group-chat-no-nicknames"));

    // Renamed, then left: the title follows, then the screen closes.
    NotificationCenterFactory::groupNameChanged_POST(kGroup, QStringLiteral("Crew"));
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("Crew(3)"));
    NotificationCenterFactory::quitOrDismissGroupComplete_POST();
    settle();
    EXPECT_NE(nav->topViewController(), chat);
}

TEST_F(GroupChatScreen, OpeningTheGroupReadsItAlsoInTheStore)
{
    loginMe();
    memberSays(kFriend, QStringLiteral("while you were away"));
    ASSERT_TRUE(testsupport::runUntil([&] { return unreadAfterARestart(AlarmDto::GroupChat, kGroup) == 1; }));
    ASSERT_TRUE(openGroup(kGroup, QStringLiteral("Team")));
    EXPECT_EQ(alarms()->getGroupChatMessageFlagNum(kGroup), 0);
    EXPECT_TRUE(testsupport::runUntil([&] { return unreadAfterARestart(AlarmDto::GroupChat, kGroup) == 0; }))
        << "a restart shows it read";
}

TEST_F(GroupChatScreen, AFoundMessageOpensItsChatAtItHighlighted)
{
    loginMe();
    struct Case {
        const char* chat;
        int chatType;
        QString id;
    };
    const QList<Case> cases { { "group", 1, kGroup }, { "friend", 0, kFriend } };
    for (const Case& c : cases) {
        // Far older than the page a chat opens on.
        storeHistory(300, c.id, c.chatType == 1);
        window = std::make_unique<ApplicationWindow>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
        // The search's one hit in the chat, tapped.
        auto hit = std::make_shared<MsgSummaryContentDTO>();
        hit->chatType = c.chatType;
        hit->dataId = c.id;
        hit->resultCount = 1;
        hit->fp = QStringLiteral("old-60");
        MsgSummaryContent::toChattingPage(nav, window->contentView(), hit, hit->fp);
        ChatRootViewController* chat = nullptr;
        ASSERT_TRUE(testsupport::runUntil([&] {
            return (chat = qobject_cast<ChatRootViewController*>(nav->topViewController())) != nullptr;
        })) << c.chat;
        EXPECT_EQ(chat->chatType() == 2, c.chatType == 1) << c.chat;
        settle();
        ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() > 0; })) << c.chat;
        settle();
        const QList<CVXMessage::Ptr> rows = chat->getChattingDatasList();
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
            [](const CVXMessage::Ptr& m) { return m->fingerPrintOfProtocal == QStringLiteral("old-60"); });
        ASSERT_NE(found, rows.cend()) << c.chat << ": the message is loaded with the chat";
        EXPECT_EQ(rows.last()->text, QStringLiteral("old message 299")) << c.chat << ": down to its newest";
        EXPECT_TRUE(chat->isCellVisible(int(found - rows.cbegin()))) << c.chat << ": the message searched for shows";
        const int row = int(found - rows.cbegin());
        const QRect at = chat->collectionView()->visualRect(chat->messagesModel()->index(row));
        EXPECT_EQ(chat->collectionView()->visualRect(chat->messagesModel()->index(row + 1)).top(), at.bottom() + 1)
            << c.chat << ": the rows after it follow without gaps";
        EXPECT_TRUE(chat->highlightOnceMsgFingerprint().isEmpty()) << c.chat << ": the highlight is used";
        EXPECT_NE(
            chat->cellDelegate()->findChild<QVariantAnimation*>(QStringLiteral("highlightOnceAnimation")), nullptr)
            << c.chat;
        testsupport::screenshot(window->contentView(), QStringLiteral("%1-chat-opened-at-a-found-message").arg(c.chat));
    }
}

TEST_F(GroupChatScreen, AGroupRedPacketIsListedWithItsStateAndRefusedOutsideTheGroup)
{
    loginMe();
    peer(kFriend);
    GroupChattingViewController* chat = openGroup(kGroup, QStringLiteral("Team"));
    ASSERT_TRUE(chat);
    const QList<kmMoreMenuItem> items = chat->inputArea()->moreMenu()->shareMenuItems();
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items.at(7).title, QStringLiteral("@某人"));
    EXPECT_EQ(items.at(8).title, QStringLiteral("红包"));

    chat->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
    ASSERT_EQ(views.sendSheets, QStringList({ kGroup + QStringLiteral("|3") }));
    views.paid(QStringLiteral("{\"packet_id\":\"rp-g\",\"amount\":\"3\",\"count\":3}"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !groupCopies(kFriend).isEmpty(); }));
    EXPECT_EQ(bodyOf(groupCopies(kFriend).last()).value("ty").toInt(), 10);
    ASSERT_EQ(chat->getChattingDatasList().size(), 1);
    const CVXMessage::Ptr packet = chat->getChattingDatasList().last();
    EXPECT_EQ(packet->msgType, 10);
    ASSERT_TRUE(testsupport::runUntil([&] { return packet->sendStatus == 1; }));

    // Once the group is gone from the local list nothing is offered to pay.
    groups()->remove2(kGroup);
    chat->openGroupRedPacketSend();
    EXPECT_EQ(views.sendSheets.size(), 1);
    EXPECT_TRUE(ui.toasts.contains(QStringLiteral("warn:") + GroupChattingViewController::kNotInGroup()));
}

TEST_F(GroupChatScreen, TheWorldChannelHasABellAHintAndNoMentions)
{
    loginMe();
    GroupChattingViewController* chat = openGroup(QStringLiteral("-1"), QStringLiteral("世界频道"));
    ASSERT_TRUE(chat);
    ASSERT_TRUE(chat->btnSilentSetup());
    EXPECT_FALSE(chat->view()->findChild<QPushButton*>(QStringLiteral("chat.groupInfo")));
    auto* hint = chat->view()->findChild<QLabel*>(QStringLiteral("chat.hintText"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), QStringLiteral("欢迎来到世界频道，在线用户皆可收到您的消息。"));
    EXPECT_EQ(chat->inputArea()->moreMenu()->shareMenuItems().size(), 7);
    auto other = std::make_shared<CVXMessage>(
        kFriend, QStringLiteral("Fay"), QDateTime::currentDateTime(), QStringLiteral("hi"), 0);
    EXPECT_FALSE(chat->handleAvatarLongPressForMessage(other));

    // The bell is a drawn symbol (no text) that follows the tone: "bell"
    // while it sounds, "bell.slash" once muted.
    QPushButton* bell = chat->btnSilentSetup();
    EXPECT_TRUE(bell->text().isEmpty());
    EXPECT_FALSE(bell->icon().isNull());
    EXPECT_EQ(bell->iconSize(), QSize(18, 18));
    auto symbolFor = [](bool on) { return on ? QStringLiteral("bell") : QStringLiteral("bell.slash"); };
    const bool toneAtStart = UserDefaultsToolKits::isChatMsgToneOpen(QStringLiteral("-1"));
    EXPECT_EQ(bell->property("symbol").toString(), symbolFor(toneAtStart));
    bell->click();
    EXPECT_NE(UserDefaultsToolKits::isChatMsgToneOpen(QStringLiteral("-1")), toneAtStart);
    EXPECT_EQ(bell->property("symbol").toString(), symbolFor(!toneAtStart));
    testsupport::screenshot(window->contentView(), QStringLiteral("world-channel-bell-toggled"));
    bell->click();
    EXPECT_EQ(UserDefaultsToolKits::isChatMsgToneOpen(QStringLiteral("-1")), toneAtStart);
    EXPECT_EQ(bell->property("symbol").toString(), symbolFor(toneAtStart));
    testsupport::screenshot(window->contentView(), QStringLiteral("world-channel"));
}

TEST_F(GroupChatScreen, DeleteForEveryoneNamesTheMessageByItsGroupFingerprint)
{
    loginMe();
    peer(kFriend);
    peer(kOtherFriend);
    GroupChattingViewController* chat = openGroup(kGroup, QStringLiteral("Team"));
    ASSERT_TRUE(chat);
    chat->textInput()->sendPlainTextMessage(QStringLiteral("not for long"), {});
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 1; }));
    const CVXMessage::Ptr mine = chat->getChattingDatasList().last();
    ASSERT_TRUE(testsupport::runUntil([&] { return mine->sendStatus == 1 && groupCopies(kOtherFriend).size() == 1; }));
    ASSERT_FALSE(mine->fingerPrintOfParent.isEmpty());

    chat->messageActions()->didLongPressRow(0);
    triggerMenuItem(chat, QStringLiteral("chat.menu.delete"));
    QWidget* sheet = chat->messageRemoval()->deleteSheet();
    ASSERT_TRUE(sheet);
    sheet->findChild<QPushButton*>(QStringLiteral("chat.deleteSheet.all"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().isEmpty(); }))
        << "gone here once the command left";

    // Every member hears of it, by the fingerprint the group knows it by.
    for (const QString& member : { kFriend, kOtherFriend }) {
        ASSERT_TRUE(testsupport::runUntil([&] { return groupCopies(member).size() == 2; }));
        const QJsonObject command = bodyOf(groupCopies(member).last());
        EXPECT_EQ(command.value("ty").toInt(), 92);
        const auto meta = RevokedMeta::fromJSON(command.value("m").toString());
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta->fpForMessage, mine->fingerPrintOfParent);
    }
}
