#pragma once
// The one result of every flow that lets the user pick a chat partner, a group
// or a group member: who it is, how to show it, and which kind of chat it is.
#include <QString>
#include <memory>

class AlarmDto;
class GroupEntity;
class GroupMemberEntity;
class UserEntity;

class TargetEntity {
public:
    // targetChatType values, shared with the chat screens' own chat types.
    enum ChatType : int {
        None = -1,
        Friend = 0,
        Stranger = 1,
        Group = 2,
        MentionAll = 991,
    };

    QString targetId;
    QString targetName;
    QString targetOtherInfo;
    int targetChatType = None;
    QString userAvatarFileName;
    bool selected = false;

    // One target per source item.
    static std::shared_ptr<TargetEntity> fromAlarm(const AlarmDto& alarm);
    static std::shared_ptr<TargetEntity> fromFriend(const UserEntity& user);
    static std::shared_ptr<TargetEntity> fromGroup(const GroupEntity& group);
    // isFriend: the member's uid is in the roster.
    static std::shared_ptr<TargetEntity> fromGroupMember(const GroupMemberEntity& member, bool isFriend);
    // "所有人" of a group, offered to its owner.
    static std::shared_ptr<TargetEntity> mentionAll();
};

using TargetPtr = std::shared_ptr<TargetEntity>;
