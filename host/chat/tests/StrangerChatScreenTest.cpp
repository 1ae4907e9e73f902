// The chat with a stranger against the loopback IM server: both ways, the
// hint with its add-friend button, and the refusals: no red packet, no claim
// notice, items the panel does not offer, a guest the server does not know,
// and blocking that closes the chat.
#include "FriendChatFixture.h"
#include "chat/chat_guest/TempChatViewController.h"
#include "chat/chat_root/ChatMessageActions.h"
#include "chat/chat_root/ChatMessageRemoval.h"
#include "chat/chat_root/ChatRedPackets.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/more/kmMoreMenuView.h"
#include "harness/TestSupport.h"
#include "im/base/AlarmDto.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MsgBody4Guest.h"
#include "im/store/RevokedMeta.h"
#include "ui/AlertController.h"

#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using namespace friendchat;

namespace {
class StrangerChatScreen : public FriendChatScreen {
protected:
    void SetUp() override
    {
        FriendChatScreen::SetUp();
        TempChatViewController::install();
    }
    TempChatViewController* openStranger(const QString& uid, const QString& name)
    {
        window = std::make_unique<ApplicationWindow>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
        ViewControllerFactory::goTempChatViewController(uid, name, 0, nav, false, {});
        auto* chat = qobject_cast<TempChatViewController*>(nav->topViewController());
        settle();
        return chat;
    }
    QString alertText()
    {
        auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
        if (!alert)
            return {};
        const QString text = alert->message();
        alert->dismissViewController(false);
        settle();
        return text;
    }
};
} // namespace

TEST_F(StrangerChatScreen, TalksBothWaysOffersFriendshipAndRefusesWhatStrangersCannotDo)
{
    loginMe();
    PeerClient& stan = peer(kStranger);
    stan.sendCommonData(
        "0", MsgBody4Guest::constructGuestChatMsgBody(0, kStranger, "Stan", kMe, "hello stranger").toJSON(), 42);
    ASSERT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kStranger)->count() == 1; }));
    ASSERT_TRUE(alarms()->getAlarmDto(AlarmDto::StrangerChat, kStranger));
    ASSERT_TRUE(testsupport::runUntil([&] { return unreadAfterARestart(AlarmDto::StrangerChat, kStranger) == 1; }));

    TempChatViewController* chat = openStranger(kStranger, QStringLiteral("Stan"));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatType(), 1);
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("Stan"));
    EXPECT_EQ(chat->getChattingDatasList().size(), 1);
    // Opening it reads the stranger entry's unread number.
    EXPECT_EQ(alarms()->getAlarmDto(AlarmDto::StrangerChat, kStranger)->flagNum().toInt(), 0);
    EXPECT_TRUE(testsupport::runUntil([&] { return unreadAfterARestart(AlarmDto::StrangerChat, kStranger) == 0; }))
        << "read in the store too";
    auto* hint = chat->view()->findChild<QLabel*>(QStringLiteral("chat.hintText"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), TempChatViewController::kHint());
    testsupport::screenshot(window->contentView(), QStringLiteral("stranger-chat"));

    // Mine goes to Stan as a stranger message.
    chat->textInput()->sendPlainTextMessage(QStringLiteral("hello Stan"), {});
    ASSERT_TRUE(testsupport::runUntil([&] { return stan.messagesOfTypeu(43).size() == 1; }));

    // No red packets here, and a claim in a stranger chat sends no notice.
    const QList<kmMoreMenuItem> items = chat->inputArea()->moreMenu()->shareMenuItems();
    EXPECT_EQ(items.size(), 7);
    for (const kmMoreMenuItem& item : items)
        EXPECT_NE(item.title, QStringLiteral("红包"));
    chat->redPackets()->sendRedPacketClaimNotificationWithPacketId("rp1", "1", "USDT");
    settle();
    EXPECT_EQ(stan.messagesOfTypeu(43).size(), 1);
    chat->didSelecteMoreMenuItem(99);
    EXPECT_EQ(alertText(), TempChatViewController::kNotOpen());

    // "加好友" looks Stan up and opens the friend request for him.
    chat->view()->findChild<QPushButton*>(QStringLiteral("chat.addFriend"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() != chat; }));
    nav->popViewController(false);
    settle();

    // Blocked: the chat closes.
    NotificationCenterFactory::blockUserComplete_POST(kStranger);
    settle();
    EXPECT_NE(nav->topViewController(), chat);
}

TEST_F(StrangerChatScreen, AGuestTheServerDoesNotKnowCannotBeAskedForFriendship)
{
    loginMe();
    TempChatViewController* chat = openStranger(QStringLiteral("499999"), QStringLiteral("Ghost"));
    ASSERT_TRUE(chat);
    chat->gotoFriendReqSend();
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<AlertController*>(window->topMostViewController()); }));
    EXPECT_EQ(alertText(), TempChatViewController::kLookupFailed());
    EXPECT_EQ(nav->topViewController(), chat);
}

TEST_F(StrangerChatScreen, RevokeAndDeleteForEveryoneFromTheMenuReachTheGuest)
{
    loginMe();
    PeerClient& stan = peer(kStranger);
    TempChatViewController* chat = openStranger(kStranger, QStringLiteral("Stan"));
    ASSERT_TRUE(chat);
    auto sendMine = [&](const QString& text) {
        const qsizetype before = chat->getChattingDatasList().size();
        chat->textInput()->sendPlainTextMessage(text, {});
        EXPECT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == before + 1; }));
        const CVXMessage::Ptr mine = chat->getChattingDatasList().last();
        EXPECT_TRUE(testsupport::runUntil([&] { return mine->sendStatus == 1; }));
        return mine;
    };
    const CVXMessage::Ptr first = sendMine(QStringLiteral("take it back"));
    const CVXMessage::Ptr second = sendMine(QStringLiteral("gone for both"));
    ASSERT_TRUE(testsupport::runUntil([&] { return stan.messagesOfTypeu(43).size() == 2; }));
    auto lastCommand = [&] {
        const auto body = MsgBody4Guest::fromJSON(stan.messagesOfTypeu(43).last().value("dataContent").toString());
        return body ? std::make_pair(body->ty, RevokedMeta::fromJSON(body->m))
                    : std::make_pair(-1, std::optional<RevokedMeta>());
    };
    auto choose = [&](int row, const QString& item) {
        chat->messageActions()->didLongPressRow(row);
        triggerMenuItem(chat, item);
    };

    // Revoked from its menu: Stan gets the revoke naming the message by its
    // own fingerprint, and the notice replaces it here.
    choose(0, QStringLiteral("chat.menu.revoke"));
    ASSERT_TRUE(testsupport::runUntil([&] { return stan.messagesOfTypeu(43).size() == 3; }));
    auto [revokeType, revoke] = lastCommand();
    EXPECT_EQ(revokeType, 91);
    ASSERT_TRUE(revoke);
    EXPECT_EQ(revoke->fpForMessage, first->fingerPrintOfProtocal);
    ASSERT_TRUE(testsupport::runUntil([&] { return first->msgType == 91; }));

    // Deleted for everyone from the sheet: Stan gets the delete, and the
    // message goes here once the command has left.
    choose(1, QStringLiteral("chat.menu.delete"));
    QWidget* sheet = chat->messageRemoval()->deleteSheet();
    ASSERT_TRUE(sheet);
    sheet->findChild<QPushButton*>(QStringLiteral("chat.deleteSheet.all"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !chat->getChattingDatasList().contains(second); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return stan.messagesOfTypeu(43).size() == 4; }));
    auto [deleteType, removal] = lastCommand();
    EXPECT_EQ(deleteType, 92);
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->fpForMessage, second->fingerPrintOfProtocal);
}
