#include "redpacket/RedPacketViews.h"

#include "redpacket/RedPacketDetailSheetView.h"
#include "redpacket/RedPacketOpenView.h"
#include "redpacket/RedPacketSendSheetView.h"
#include "ui/NavigationController.h"

namespace {
// Over the chat's window (the key window when the chat has none).
QWidget* windowOf(NavigationController* nav)
{
    return nav && nav->view() ? nav->view()->window() : nullptr;
}
} // namespace

void RedPacketViews::install()
{
    static RedPacketViews views;
    ChatRedPacketViews::setCurrent(&views);
}

void RedPacketViews::showOpenView(
    const RedPacketOpenRequest& request, RedPacketOpenViewDelegate* delegate, NavigationController* nav)
{
    RedPacketOpenView* view = RedPacketOpenView::viewWithPacketId(request);
    view->setDelegate(delegate);
    openViews_.append(view);
    view->show(windowOf(nav));
}

void RedPacketViews::showDetailSheet(
    const QString& packetId, const QString& groupId, StatusUpdate onStatusUpdate, NavigationController* nav)
{
    RedPacketDetailSheetView* sheet = RedPacketDetailSheetView::sheetWithPacketId(packetId, groupId);
    sheet->onStatusUpdate = std::move(onStatusUpdate);
    sheet->show(windowOf(nav));
}

void RedPacketViews::showSingleSendSheet(
    const QString& friendUid, std::function<void(const QString&)> completion, NavigationController* nav)
{
    RedPacketSendSheetView* sheet = RedPacketSendSheetView::sheetForSingleChatWithToId(friendUid);
    sheet->completion = std::move(completion);
    sheet->show(windowOf(nav));
}

void RedPacketViews::showGroupSendSheet(
    const QString& groupId, int memberCount, std::function<void(const QString&)> completion, NavigationController* nav)
{
    RedPacketSendSheetView* sheet = RedPacketSendSheetView::sheetForGroupChatWithGroupId(groupId, memberCount);
    sheet->completion = std::move(completion);
    sheet->show(windowOf(nav));
}

void RedPacketViews::forget(RedPacketOpenViewDelegate* delegate)
{
    openViews_.removeAll(nullptr);
    for (const QPointer<RedPacketOpenView>& view : openViews_)
        if (view->delegate() == delegate)
            view->setDelegate(nullptr);
}
