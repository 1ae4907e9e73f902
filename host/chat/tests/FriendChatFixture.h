#pragma once
// The friend chat screen opened in a window against the loopback IM server,
// a real message database and the file servlets.
#include "MessagingFixture.h"
#include "chat/ChatViewController.h"
#include "chat/chat_root/ChatMessageActions.h"
#include "harness/ImageBytes.h"
#include "httpfake/FakeFileServlets.h"
#include "im/base/AlarmDto.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/store/MyDataBase.h"
#include "screens/ViewControllerFactory.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QJsonDocument>
#include <QListView>
#include <QMenu>
#include <QSemaphore>

namespace friendchat {
inline QByteArray png(const QColor& color)
{
    return testsupport::pngBytes(color, 96);
}

// Chooses an item (by its object name) of the chat's open message menu, as
// a tap does: its action runs, the menu closes.
inline void triggerMenuItem(ChatRootViewController* chat, const QString& name)
{
    QMenu* menu = chat->messageActions()->menu();
    ASSERT_TRUE(menu);
    auto* action = menu->findChild<QAction*>(name);
    ASSERT_TRUE(action) << name.toStdString();
    action->trigger();
    menu->hide();
}

class FriendChatScreen : public MessagingFixture {
protected:
    void SetUp() override
    {
        MessagingFixture::SetUp();
        files = std::make_unique<fakehttp::FakeFileServlets>(*http, rest.get());
        ChatViewController::install();
    }
    void TearDown() override
    {
        window.reset();
        ViewControllerFactory::clearMakers();
        // The servlets answer until the server is gone.
        MessagingFixture::TearDown();
        files.reset();
    }

    ChatViewController* openChat(const QString& highlight = {})
    {
        window = std::make_unique<ApplicationWindow>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
        ViewControllerFactory::goChatViewController(kFriend, QStringLiteral("Fay"), nav, false, highlight);
        auto* chat = qobject_cast<ChatViewController*>(nav->topViewController());
        settle();
        return chat;
    }

    static QListView* listOf(ChatViewController* chat) { return chat->collectionView(); }

    // A recent chat's unread number as the app reads it after a restart: from
    // the store; -1 when the store has no row for the chat.
    static int unreadAfterARestart(int kind, const QString& id)
    {
        AlarmsProvider restarted;
        restarted.loadDatasOnce();
        const auto row = restarted.getAlarmDto(kind, id);
        return row ? row->flagNum().toInt() : -1;
    }

    // Stores a history of the friend's ("old message 0" to "old message
    // <count - 1>", a minute apart, fingerprints "old-<n>"), in her chat or
    // the one given.
    void storeHistory(int count, const QString& chatId = kFriend, bool group = false)
    {
        {
            MessagesProvider::StoreBatch batch;
            const QDateTime start = QDateTime::currentDateTime().addDays(-2);
            for (int i = 0; i < count; ++i) {
                auto m = CVXMessage::createChatMsgEntity_INCOME_TEXT(
                    QStringLiteral("Fay"), QStringLiteral("old message %1").arg(i), start.addSecs(i * 60), kFriend);
                m->fingerPrintOfProtocal = QStringLiteral("old-%1").arg(i);
                if (group)
                    groupMessages()->saveHistory(chatId, m);
                else
                    messages()->saveHistory(chatId, m);
            }
        }
        settle();
    }

    // Holds the database queue with a write that waits for the gate (10 s at
    // the most): a read on the main thread would hold the main thread with it.
    static void holdDatabaseQueue(QSemaphore& gate)
    {
        MyDataBase::write([&gate](SqliteConnection&) { return gate.tryAcquire(1, 10000); });
    }

    // Logs in and opens the chat on a long stored history (storeHistory), once
    // its first rows show; null when they do not.
    ChatViewController* openOnStoredHistory(int count)
    {
        loginMe();
        storeHistory(count);
        ChatViewController* chat = openChat();
        if (!chat || !testsupport::runUntil([&] { return chat->messagesModel()->rowCount() > 0; }))
            return nullptr;
        return chat;
    }

    // The friend's text as it arrives on the wire.
    void friendSays(const QString& body, const QJsonObject& extra = {})
    {
        QJsonObject root = QJsonDocument::fromJson(friendBody(kFriend, kMe, body).toUtf8()).object();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            root.insert(it.key(), it.value());
        peer(kFriend).sendCommonData(kMe, QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)), 3);
    }

    // The friend sends count lines (format filled with 0, 1, ...); true once
    // the chat holds total messages.
    bool friendSendsLines(int count, qsizetype total, const QString& format = QStringLiteral("line %1"))
    {
        for (int i = 0; i < count; ++i)
            peer(kFriend).sendCommonData(kMe, friendBody(kFriend, kMe, format.arg(i)), 3);
        return testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == total; });
    }

    std::unique_ptr<fakehttp::FakeFileServlets> files;
    std::unique_ptr<ApplicationWindow> window;
    NavigationController* nav = nullptr;
};
} // namespace friendchat
