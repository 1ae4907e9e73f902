#pragma once
// The owner-transfer screen's host ("com.oru.chat/transferowner", entry type
// 14): the group's members but the local user, and the transfer to one of
// them. Only the owner's transfer is sent (the server checks it again); a
// refused or unreachable transfer answers "FAILED" "转让群主失败"; an
// unreachable member list answers {"members": []}. The page's "close" after a
// transfer that already closed the screen does nothing.
#include "companions/CompanionHost.h"
#include "im/base/GroupEntity.h"

class TransferOwnerVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 14;
    static constexpr const char* kChannel = "com.oru.chat/transferowner";

    static TransferOwnerVeneerViewController* createWithGroupInfo(const std::shared_ptr<GroupEntity>& group);
    QString groupId() const { return groupId_; }

protected:
    void addMethods(VeneerMethodTable& table) override;

private:
    using CompanionHost::CompanionHost;
    void transferTo(const QString& userId, veneer::MethodReply reply);

    std::shared_ptr<GroupEntity> groupInfo_;
    QString groupId_;
};
