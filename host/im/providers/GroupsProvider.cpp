#include "im/providers/GroupsProvider.h"

#include "im/base/BasicTool.h"
#include "im/base/IMClientHooks.h"
#include "im/providers/IMProviders.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"

void GroupsProvider::updateGroup(const GroupPtr& group)
{
    if (!group)
        return;
    if (GroupPtr listed = getGroupInfoByGid(group->g_id()))
        listed->update(group);
}

void GroupsProvider::putGroup(int index, const GroupPtr& group)
{
    if (!group)
        return;
    const int old = getIndex(group->g_id());
    if (old >= 0) {
        groupsListData_.remove(old, false);
        index = old;
    }
    groupsListData_.add(qBound(0, index, int(groupsListData_.count())), group, true);
}

void GroupsProvider::putGroups(const QList<GroupPtr>& groups)
{
    groupsListData_.putDataList(groups, false);
    if (!groups.isEmpty())
        groupsListData_.notifyObservers(ChangeKind::Added, QVariant::fromValue(groups.last()));
}

bool GroupsProvider::remove(int index, bool notify)
{
    if (!checkIndexValid(index))
        return false;
    return groupsListData_.remove(index, notify) != nullptr;
}

GroupsProvider::GroupPtr GroupsProvider::getGroupInfoByGid(const QString& gid) const
{
    const int i = getIndex(gid);
    return i >= 0 ? groupsListData_.get(i) : nullptr;
}

int GroupsProvider::getIndex(const QString& gid) const
{
    const auto& rows = groupsListData_.getDataList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i) && rows.at(i)->g_id() == gid)
            return i;
    }
    return -1;
}

GroupsProvider::GroupPtr GroupsProvider::getDefaultWordChatEntity()
{
    auto g = std::make_shared<GroupEntity>();
    g->setG_id(QStringLiteral("-1"));
    g->setG_name(BasicTool::localizedString(QStringLiteral("world_channel")));
    return g;
}

bool GroupsProvider::isGroupOwner(const QString& uid)
{
    const auto me = IMClientHooks::localUser();
    return me && !uid.isEmpty() && uid == me->user_uid();
}

bool GroupsProvider::isThisGroupOwner(const QString& gid)
{
    const auto provider = IMProviders::groups();
    const GroupPtr g = provider ? provider->getGroupInfoByGid(gid) : nullptr;
    return g && isGroupOwner(g->g_owner_user_uid());
}

QString GroupsProvider::getMyNickNameInGroup(const QString& nickNameInGroup)
{
    if (!BasicTool::isStringEmpty(nickNameInGroup))
        return nickNameInGroup;
    const auto me = IMClientHooks::localUser();
    return me ? me->nickname() : QString(u""_qs);
}

QString GroupsProvider::getMyNickNameInGroupEx(const QString& gid)
{
    const auto provider = IMProviders::groups();
    const GroupPtr g = provider ? provider->getGroupInfoByGid(gid) : nullptr;
    return getMyNickNameInGroup(g ? g->nickname_ingroup() : QString());
}

QString GroupsProvider::getNickNameInGroup(const QString& nickName, const QString& nickNameInGroup)
{
    return BasicTool::isStringEmpty(nickNameInGroup) ? nickName : nickNameInGroup;
}

void GroupsProvider::refreshGroup(const QString& gid, std::function<void(const GroupPtr& group)> done)
{
    std::weak_ptr<bool> alive = alive_;
    HttpRestHelper::sharedInstance().submitGetGroupInfoToServer(
        gid, BasicTool::getLocalUserUid(),
        [this, alive, gid, done](bool ok, GroupPtr group, RestOutcome) {
            GroupPtr listed = alive.expired() ? nullptr : getGroupInfoByGid(gid);
            if (listed && ok && group && group->g_id() == gid)
                listed->update(group.get());
            else
                listed = nullptr;
            if (done)
                done(listed);
        },
        nullptr);
}

void GroupsProvider::refreshGroupsList(std::function<void(bool)> completion)
{
    std::weak_ptr<bool> alive = alive_;
    HttpRestHelper::sharedInstance().submitGetGroupsListFromServer(
        BasicTool::getLocalUserUid(),
        [this, alive, completion](bool ok, QList<GroupPtr> groups, RestOutcome) {
            if (!alive.expired()) {
                if (ok) {
                    Log::info(
                        QStringLiteral("【GroupsProvider】正在刷新群组列表，原始列表数据长度：%1").arg(groups.size()));
                    putGroups(groups);
                    Log::info(QStringLiteral("【GroupsProvider】群组列表读取成功，共有群组数：%1").arg(groups.size()));
                } else {
                    Log::warn(QStringLiteral("【GroupsProvider】群组列表从服务端获取失败."));
                }
            }
            if (completion)
                completion(ok && !alive.expired());
        },
        nullptr);
}
