#pragma once
// The member selection screen's host ("com.oru.chat/memberselect", entry
// type 12): the roster marked by membership of the group, and the invitation
// of the chosen friends. An unreachable server answers like a refusal.
#include "companions/CompanionHost.h"
#include "im/base/GroupEntity.h"

class MemberSelectVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 12;
    static constexpr const char* kChannel = "com.oru.chat/memberselect";
    enum UsedFor { InviteMembers = 1, TransferOwner = 2 };

    static MemberSelectVeneerViewController* createWithGroupInfo(
        const std::shared_ptr<GroupEntity>& group, int usedFor);

protected:
    void addMethods(VeneerMethodTable& table) override;

private:
    using CompanionHost::CompanionHost;

    std::shared_ptr<GroupEntity> groupInfo_;
    int usedFor_ = InviteMembers;
};
