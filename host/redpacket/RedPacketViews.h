#pragma once
// The red packets' views as the chats use them (ChatRedPacketViews): the send
// sheets, the open view and the detail sheet over the window. install() makes them the chats' views. Main thread.
#include "chat/chat_root/ChatRedPacketViews.h"

#include <QList>
#include <QPointer>

class RedPacketOpenView;

class RedPacketViews : public ChatRedPacketViews {
public:
    static void install();

    void showOpenView(
        const RedPacketOpenRequest& request, RedPacketOpenViewDelegate* delegate, NavigationController* nav) override;
    void showDetailSheet(const QString& packetId, const QString& groupId, StatusUpdate onStatusUpdate,
        NavigationController* nav) override;
    void showSingleSendSheet(const QString& friendUid, std::function<void(const QString& packetJson)> completion,
        NavigationController* nav) override;
    void showGroupSendSheet(const QString& groupId, int memberCount,
        std::function<void(const QString& packetJson)> completion, NavigationController* nav) override;
    void forget(RedPacketOpenViewDelegate* delegate) override;

private:
    QList<QPointer<RedPacketOpenView>> openViews_;
};
