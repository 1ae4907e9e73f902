#include "screens/TargetSourceFilterFactory.h"

#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"
#include "im/files/FileServlets.h"

namespace {

// An absent id equals nothing, so it keeps every item.
bool sameId(const QString& itemId, const QString& toId)
{
    return !toId.isNull() && itemId == toId;
}

} // namespace

LatestChattingFilter TargetSourceFilterFactory::createTargetSourceFilterLatestChatting4MsgForward(
    int, const QString& toId)
{
    return [toId](const std::shared_ptr<AlarmDto>& alarm) {
        return AlarmDto::isChatKind(alarm->alarmType()) && !sameId(alarm->dataId(), toId);
    };
}

FriendFilter TargetSourceFilterFactory::createTargetSourceFilterFriend4MsgForward(int, const QString& toId)
{
    return [toId](const std::shared_ptr<UserEntity>& user) { return !sameId(user->user_uid(), toId); };
}

GroupFilter TargetSourceFilterFactory::createTargetSourceFilterGroup4MsgForward(int, const QString& toId)
{
    return [toId](const std::shared_ptr<GroupEntity>& group) { return !sameId(group->g_id(), toId); };
}

FriendFilter TargetSourceFilterFactory::createTargetSourceFilter4UserContact(int chatType, const QString& toId)
{
    const bool userChat = chatType == 0 || chatType == 1;
    return [userChat, toId](const std::shared_ptr<UserEntity>& user) {
        return !(userChat && !toId.isEmpty() && user->user_uid() == toId);
    };
}

GroupFilter TargetSourceFilterFactory::createTargetSourceFilter4GroupContact(int chatType, const QString& toId)
{
    const bool groupChat = chatType == 2;
    return [groupChat, toId](const std::shared_ptr<GroupEntity>& group) {
        return !(groupChat && !toId.isEmpty() && group->g_id() == toId);
    };
}

GroupMemberFilter TargetSourceFilterFactory::createTargetSourceFilterGroupMember4At()
{
    static const GroupMemberFilter notMe = [](const std::shared_ptr<GroupMemberEntity>& member) {
        const QString me = FileServlets::localUid();
        return me.isEmpty() || member->user_uid() != me;
    };
    return notMe;
}
