#include "im/client/ChatMessageEventProcessor.h"

#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/client/LocalPushHelper.h"
#include "im/providers/GroupsProvider.h"
#include "im/store/GMessageHelper.h"
#include "os/Log.h"

namespace {
const QString kTag = QStringLiteral("ChatTransDataEventProcessor");

std::shared_ptr<GroupEntity> groupOf(const QString& gid)
{
    if (GroupEntity::isWorldChat(gid))
        return GroupsProvider::getDefaultWordChatEntity();
    const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
    return groups ? groups->getGroupInfoByGid(gid) : nullptr;
}
}

void ChatMessageEventProcessor::processMT45_OF_GROUP_CHAT_MSG_SERVER_TO_B(const QString& fp, const QString& msg)
{
    const auto body = GMessageHelper::parseGroupChatMsg_SERVER_TO_B_Message(msg);
    if (!body)
        return;
    if (GroupEntity::isWorldChat(body->t)) {
        Log::info(QStringLiteral("[HIDDEN_WORLD_MSG] 世界频道消息已被开关隐藏，忽略来自userid=%1的世界频道消息。")
                .arg(body->f));
        return;
    }
    const auto group = groupOf(body->t);
    if (!group) {
        Log::warn(QStringLiteral(
            "【%1】来自userid=%2的群聊消息虽收到，但目标群组%3并不在我的群组列表里，本条群消息将被忽略！！")
                .arg(kTag, body->f, body->t));
        return;
    }
    GChatDataHelper::addChatMessageDataIncoming(
        fp, group->g_id(), group->g_name(), *body, QDateTime(), true, true, &*body);
}

bool ChatMessageEventProcessor::addNotice(int typeu, const QString& userId, const QString& msg, QString* gid)
{
    const auto body = GMessageHelper::parseGroupChatMsg_SERVER_TO_B_Message(msg);
    if (!body)
        return false;
    const auto group = groupOf(body->t);
    if (!group) {
        Log::warn(QStringLiteral("【%1】来自userid=%2的群聊系统MT%3指令/"
                                 "通知虽收到，但目标群组%4并不在我的群组列表里，本条群消息将被忽略！！")
                .arg(kTag, userId)
                .arg(typeu)
                .arg(body->t));
        return false;
    }
    GChatDataHelper::addChatMessageDataIncoming(
        QString(), group->g_id(), group->g_name(), *body, QDateTime(), true, true, &*body);
    *gid = group->g_id();
    if (typeu == 47) {
        // text-check: allow (server field value compared)
        if (body->m == QStringLiteral("群主已禁止群内添加好友"))
            group->setG_no_add_friend(QStringLiteral("1"));
        // text-check: allow (server field value compared)
        else if (body->m == QStringLiteral("群主已允许群内添加好友"))
            group->setG_no_add_friend(QStringLiteral("0"));
    }
    return true;
}

void ChatMessageEventProcessor::processMT46_OF_GROUP_SYSCMD_MYSELF_BE_INVITE_FROM_SERVER(const QString& msg)
{
    const auto cmd = GMessageHelper::parseResponse4GroupSysCMD4MyselfBeInvited(msg);
    if (!cmd) {
        Log::warn(
            QStringLiteral("【%1】来自gid=%2的加群成功后通知，但ge==null，本条通知将被忽略！！").arg(kTag, QString()));
        return;
    }
    auto group = std::make_shared<GroupEntity>(static_cast<const GroupEntity&>(*cmd));
    if (const auto groups = IMClientManager::sharedInstance().getGroupsProvider())
        groups->putGroup(group);
    LocalPushHelper::showMyselfBeInvitedGroupPush(group->g_name(), cmd->initveBeNickName, group->g_id());
    GChatDataHelper::addSystemInfoData(group->g_id(), group->g_name(),
        BasicTool::localizedString(QStringLiteral("im_invited_you_to_group")).arg(cmd->initveBeNickName), QDateTime(),
        false, true);
}

void ChatMessageEventProcessor::processMT47_OF_GROUP_SYSCMD_COMMON_INFO_FROM_SERVER(
    const QString& userId, const QString& msg)
{
    QString gid;
    if (addNotice(47, userId, msg, &gid))
        NotificationCenterFactory::groupNoticeArrived_POST(gid);
}

void ChatMessageEventProcessor::processMT48_OF_GROUP_SYSCMD_DISMISSED_FROM_SERVER(
    const QString& userId, const QString& msg)
{
    addNoticeAndDropGroup(48, userId, msg);
}

void ChatMessageEventProcessor::processMT49_OF_GROUP_SYSCMD_YOU_BE_KICKOUT_FROM_SERVER(
    const QString& userId, const QString& msg)
{
    addNoticeAndDropGroup(49, userId, msg);
}

void ChatMessageEventProcessor::addNoticeAndDropGroup(int typeu, const QString& userId, const QString& msg)
{
    QString gid;
    if (!addNotice(typeu, userId, msg, &gid))
        return;
    if (const auto groups = IMClientManager::sharedInstance().getGroupsProvider())
        groups->remove2(gid);
}

void ChatMessageEventProcessor::processMT50_OF_GROUP_SYSCMD_SOMEONEB_REMOVED_FROM_SERVER(
    const QString& userId, const QString& msg)
{
    QString gid;
    if (!addNotice(50, userId, msg, &gid))
        return;
    NotificationCenterFactory::resetGroupAvatarCache_POST(gid);
    NotificationCenterFactory::groupNoticeArrived_POST(gid);
}

void ChatMessageEventProcessor::processMT51_OF_GROUP_SYSCMD_GROUP_NAME_CHANGED_FROM_SERVER(const QString& msg)
{
    const auto cmd = GMessageHelper::parseResponse4GroupSysCMD4GroupNameChanged(msg);
    if (!cmd)
        return;
    const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
    const auto group = groups ? groups->getGroupInfoByGid(cmd->gid) : nullptr;
    if (!group) {
        Log::warn(
            QStringLiteral("【%1】来自gid=%2的群名被改通知，但ge==null，本条通知将被忽略！！").arg(kTag, cmd->gid));
        return;
    }
    if (!BasicTool::trim(cmd->nnewGroupName).isEmpty())
        group->setG_name(cmd->nnewGroupName);
    GChatDataHelper::addSystemInfoData(
        group->g_id(), group->g_name(), cmd->notificationContent, QDateTime(), true, true);
    NotificationCenterFactory::groupNameChanged_POST(group->g_id(), group->g_name());
}
