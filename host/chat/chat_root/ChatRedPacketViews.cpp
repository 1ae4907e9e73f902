#include "chat/chat_root/ChatRedPacketViews.h"

#include "screens/ViewControllerFactory.h"

namespace {
class RouterRedPacketViews : public ChatRedPacketViews {
public:
    void showOpenView(const RedPacketOpenRequest& r, RedPacketOpenViewDelegate*, NavigationController* nav) override
    {
        ViewControllerFactory::goRedPacketOpenView(
            nav, r.packetId, r.senderUid, r.senderName, r.message, r.packetType, r.exclusiveUid);
    }
    void showDetailSheet(
        const QString& packetId, const QString& groupId, StatusUpdate, NavigationController* nav) override
    {
        ViewControllerFactory::goRedPacketDetailSheetView(nav, packetId, groupId);
    }
    void showSingleSendSheet(
        const QString& friendUid, std::function<void(const QString&)>, NavigationController* nav) override
    {
        ViewControllerFactory::goRedPacketSendSheetView(nav, friendUid);
    }
    void showGroupSendSheet(
        const QString& groupId, int, std::function<void(const QString&)>, NavigationController* nav) override
    {
        ViewControllerFactory::goRedPacketSendSheetView(nav, groupId);
    }
    void forget(RedPacketOpenViewDelegate*) override { }
};

ChatRedPacketViews* installed = nullptr;
} // namespace

ChatRedPacketViews& ChatRedPacketViews::current()
{
    static RouterRedPacketViews router;
    return installed ? *installed : router;
}

void ChatRedPacketViews::setCurrent(ChatRedPacketViews* views)
{
    installed = views;
}
