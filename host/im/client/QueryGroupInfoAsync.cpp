#include "im/client/QueryGroupInfoAsync.h"

#include "im/base/BasicTool.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"
#include "ui/NavigationController.h"

#include <QPointer>

namespace {
QString groupGoneText()
{
    return BasicTool::localizedString(QStringLiteral("im_group_gone"));
}
}

void QueryGroupInfoAsync::doIt(const QString& gid, const QString& myUserId, ViewController* hudParentViewController)
{
    // Held weakly: the screen may be gone when the answer comes.
    QPointer<ViewController> vc(hudParentViewController);
    HttpRestHelper::sharedInstance().submitGetGroupInfoToServer(
        gid, myUserId,
        [vc, gid, myUserId](bool ok, std::shared_ptr<GroupEntity> group, RestOutcome outcome) {
            if (!vc)
                return;
            IMClientUi& ui = IMClientUi::current();
            if (!ok) {
                // The REST client tells a network failure or an expired login
                // itself; a refusal would leave the tap without any answer.
                if (outcome == RestOutcome::Refused)
                    ui.showAlertWarn(BasicTool::localizedString(QStringLiteral("general_load_failed")));
                return;
            }
            const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
            if (!group) {
                ui.showAlertWarn(groupGoneText());
                return;
            }
            if (group->myselfIsInGroup()) {
                Log::info(QStringLiteral("[QueryGroupInfoAsync]【查询群信息】gid=%1, myUserId=%2 "
                                         "【结果：YES-我在此群内】(尝试更新群列表缓存中的信息为最新）")
                        .arg(gid, myUserId));
                if (groups)
                    groups->updateGroup(group);
                const auto listed = groups ? groups->getGroupInfoByGid(gid) : nullptr;
                if (NavigationController* nav = vc->navigationController())
                    ui.goGroupInfoViewControllerV2(nav, listed ? listed : group);
                return;
            }
            Log::info(
                QStringLiteral("[QueryGroupInfoAsync]【查询群信息】gid=%1, myUserId=%2 【结果：NO-我已不在此群内！】")
                    .arg(gid, myUserId));
            if (groups)
                groups->remove2(gid);
            ui.showAlertWarn(groupGoneText());
        },
        hudParentViewController ? hudParentViewController->view() : nullptr);
}

void QueryGroupInfoAsync::gotoWatchGroupInfo(const QString& gid, const std::shared_ptr<GroupEntity>& group,
    NavigationController* nav, QWidget*, ViewController* vc)
{
    if (!vc || !nav || gid.isEmpty())
        return;
    IMClientUi& ui = IMClientUi::current();
    if (group) {
        ui.goGroupInfoViewControllerV2(nav, group);
        return;
    }
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto me = manager.localUserInfo();
    if (ClientCoreSDK::sharedInstance().isConnectedToServer()) {
        if (me)
            doIt(gid, me->user_uid(), vc);
        return;
    }
    const auto groups = manager.getGroupsProvider();
    if (const auto listed = groups ? groups->getGroupInfoByGid(gid) : nullptr)
        ui.goGroupInfoViewControllerV2(nav, listed);
    else
        ui.showAlertWarn(BasicTool::localizedString(QStringLiteral("im_network_weak")));
}
