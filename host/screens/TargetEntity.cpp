#include "screens/TargetEntity.h"

#include "app/LanguageManager.h"
#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"
#include "im/providers/GroupsProvider.h"

namespace {

int chatTypeOfAlarm(int alarmType)
{
    switch (alarmType) {
    case AlarmDto::FriendChat:
        return TargetEntity::Friend;
    case AlarmDto::StrangerChat:
        return TargetEntity::Stranger;
    case AlarmDto::GroupChat:
        return TargetEntity::Group;
    default:
        return TargetEntity::None;
    }
}

} // namespace

std::shared_ptr<TargetEntity> TargetEntity::fromAlarm(const AlarmDto& alarm)
{
    auto t = std::make_shared<TargetEntity>();
    t->targetChatType = chatTypeOfAlarm(alarm.alarmType());
    t->targetId = alarm.dataId();
    t->targetName = alarm.title();
    t->targetOtherInfo = alarm.alarmContent();
    t->userAvatarFileName = alarm.extraString1();
    return t;
}

std::shared_ptr<TargetEntity> TargetEntity::fromFriend(const UserEntity& user)
{
    auto t = std::make_shared<TargetEntity>();
    t->targetChatType = Friend;
    t->targetId = user.user_uid();
    t->targetName = user.getNickNameWithRemark();
    t->userAvatarFileName = user.userAvatarFileName();
    return t;
}

std::shared_ptr<TargetEntity> TargetEntity::fromGroup(const GroupEntity& group)
{
    auto t = std::make_shared<TargetEntity>();
    t->targetChatType = Group;
    t->targetId = group.g_id();
    t->targetName = group.g_name();
    t->targetOtherInfo = LanguageManager::sharedManager()
                             .localizedString(QStringLiteral("target_group_created"))
                             .arg(group.create_time());
    return t;
}

std::shared_ptr<TargetEntity> TargetEntity::fromGroupMember(const GroupMemberEntity& member, bool isFriend)
{
    auto t = std::make_shared<TargetEntity>();
    t->targetChatType = isFriend ? Friend : Stranger;
    t->targetId = member.user_uid();
    t->targetName = GroupsProvider::getNickNameInGroup(member.nickname(), member.nickname_ingroup());
    t->userAvatarFileName = member.userAvatarFileName();
    return t;
}

std::shared_ptr<TargetEntity> TargetEntity::mentionAll()
{
    auto t = std::make_shared<TargetEntity>();
    t->targetChatType = MentionAll;
    t->targetId = QStringLiteral("0");
    t->targetName = LanguageManager::sharedManager().localizedString(QStringLiteral("target_everyone"));
    t->targetOtherInfo = LanguageManager::sharedManager().localizedString(QStringLiteral("target_owner_right"));
    return t;
}
