#pragma once
// The groups of the logged-in account, in server order, refreshed from the IM
// REST server, with the group utilities (ownership, nicknames in a group, the
// world channel). The world channel is never in the list. Main thread.
#include "im/base/GroupEntity.h"
#include "im/base/NSMutableArrayObservableEx.h"

#include <functional>
#include <memory>

class GroupsProvider {
public:
    using GroupPtr = std::shared_ptr<GroupEntity>;
    using List = NSMutableArrayObservableEx<GroupPtr>;

    void updateGroup(const GroupPtr& group);
    void putGroup(int index, const GroupPtr& group);
    void putGroup(const GroupPtr& group) { putGroup(0, group); }
    void putGroups(const QList<GroupPtr>& groups);
    bool remove(int index, bool notify = true);
    bool remove2(const QString& gid, bool notify = true) { return remove(getIndex(gid), notify); }
    bool isUserInGroupList(const QString& gid) const { return getIndex(gid) >= 0; }
    List& getGroupsListData() { return groupsListData_; }
    GroupPtr getGroupInfoByGid(const QString& gid) const;
    int getIndex(const QString& gid) const;
    int getIndexWithObj(const GroupPtr& group) const { return group ? getIndex(group->g_id()) : -1; }
    bool checkIndexValid(int index) const { return index >= 0 && index < groupsListData_.count(); }
    int size() const { return int(groupsListData_.count()); }

    static GroupPtr getDefaultWordChatEntity();
    static bool isGroupOwner(const QString& uid);
    // Looks the group up in the installed groups provider.
    static bool isThisGroupOwner(const QString& gid);
    static QString getMyNickNameInGroup(const QString& nickNameInGroup);
    static QString getMyNickNameInGroupEx(const QString& gid);
    static QString getNickNameInGroup(const QString& nickName, const QString& nickNameInGroup);

    void refreshGroupsList(std::function<void(bool)> completion);
    // Asks the server for one group's record and takes it into the listed
    // one (owner, member count, name), so that screens follow the server;
    // done gets the listed record, or null when the server did not answer
    // or the group is not listed.
    void refreshGroup(const QString& gid, std::function<void(const GroupPtr& group)> done);

private:
    List groupsListData_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
