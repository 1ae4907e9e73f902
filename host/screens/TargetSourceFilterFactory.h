#pragma once
// The sources a target chooser can offer (one bit each) and the filters that
// drop items from them. A filter answers true to keep an item; a source
// without a filter keeps every item. Ids are compared as exact texts.
#include <QString>
#include <functional>
#include <memory>

class AlarmDto;
class GroupEntity;
class GroupMemberEntity;
class UserEntity;

namespace TargetSource {
enum Bit : int {
    LatestChatting = 1,
    Friend = 2,
    Group = 4,
    GroupMember = 8,
};
}

// Filters take the providers' rows as they are held (never null).
using LatestChattingFilter = std::function<bool(const std::shared_ptr<AlarmDto>&)>;
using FriendFilter = std::function<bool(const std::shared_ptr<UserEntity>&)>;
using GroupFilter = std::function<bool(const std::shared_ptr<GroupEntity>&)>;
using GroupMemberFilter = std::function<bool(const std::shared_ptr<GroupMemberEntity>&)>;

class TargetSourceFilterFactory {
public:
    // Forwarding a message out of the chat (chatType, toId): the chat itself is
    // left out of every list and the recent chats offer chats only.
    static LatestChattingFilter createTargetSourceFilterLatestChatting4MsgForward(int chatType, const QString& toId);
    static FriendFilter createTargetSourceFilterFriend4MsgForward(int chatType, const QString& toId);
    static GroupFilter createTargetSourceFilterGroup4MsgForward(int chatType, const QString& toId);
    // Choosing a contact card to send in the chat (chatType, toId).
    static FriendFilter createTargetSourceFilter4UserContact(int chatType, const QString& toId);
    static GroupFilter createTargetSourceFilter4GroupContact(int chatType, const QString& toId);
    // Mentioning a member: everyone but the logged-in user.
    static GroupMemberFilter createTargetSourceFilterGroupMember4At();
};
