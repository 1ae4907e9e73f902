#include "screens/ChattingEntrance.h"

#include "im/base/GroupEntity.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/IMProviders.h"
#include "screens/ViewControllerFactory.h"

void ChattingEntrance::gotoSingleChattingViewController(
    NavigationController* nav, const QString& uid, const QString& nickname, const QString& highlight)
{
    if (uid.isNull())
        return;
    const auto roster = IMProviders::friends();
    if (roster && roster->isUserInRoster(uid))
        ViewControllerFactory::goChatViewController(uid, nickname, nav, false, highlight);
    else
        ViewControllerFactory::goTempChatViewController(uid, nickname, 0, nav, false, highlight);
}

void ChattingEntrance::gotoGroupChattingViewController(
    NavigationController* nav, const QString& gid, const std::shared_ptr<GroupEntity>& group, const QString& highlight)
{
    std::shared_ptr<GroupEntity> record = group;
    if (!record) {
        const auto groups = IMProviders::groups();
        record = groups ? groups->getGroupInfoByGid(gid) : nullptr;
        if (!record)
            return;
    }
    if (gid.isEmpty() || record->g_name().isEmpty())
        return;
    ViewControllerFactory::goGroupChattingViewController(nav, gid, record->g_name(), true, false, highlight);
}
