#pragma once
// Stands in for the red packets' views and records what a chat asked of them.
#include "chat/chat_root/ChatRedPacketViews.h"

#include <QList>
#include <QStringList>

class RecordingRedPacketViews : public ChatRedPacketViews {
public:
    void showOpenView(const RedPacketOpenRequest& request, RedPacketOpenViewDelegate* d, NavigationController*) override
    {
        opened.append(request);
        delegate = d;
    }
    void showDetailSheet(
        const QString& packetId, const QString& groupId, StatusUpdate update, NavigationController*) override
    {
        sheets.append(packetId + u'|' + groupId);
        onStatusUpdate = std::move(update);
    }
    void showSingleSendSheet(
        const QString& friendUid, std::function<void(const QString&)> done, NavigationController*) override
    {
        sendSheets.append(friendUid);
        paid = std::move(done);
    }
    void showGroupSendSheet(const QString& groupId, int memberCount, std::function<void(const QString&)> done,
        NavigationController*) override
    {
        sendSheets.append(groupId + u'|' + QString::number(memberCount));
        paid = std::move(done);
    }
    void forget(RedPacketOpenViewDelegate* d) override
    {
        if (delegate == d)
            delegate = nullptr;
    }

    QList<RedPacketOpenRequest> opened;
    QStringList sheets;
    QStringList sendSheets;
    std::function<void(const QString&)> paid;
    RedPacketOpenViewDelegate* delegate = nullptr;
    StatusUpdate onStatusUpdate;
};
