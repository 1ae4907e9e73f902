#pragma once
// The groups screen's host ("com.oru.chat/groups", entry type 17): the user's
// groups, the way into a group chat and to create group; in selection mode
// (scoped engine) it picks one group for a group card, leaving out the group
// whose chat asked for it.
#include "companions/CompanionHost.h"

class GroupsVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 17;
    static constexpr const char* kChannel = "com.oru.chat/groups";

    static GroupsVeneerViewController* create();
    static GroupsVeneerViewController* createForSelection(int chatType, const QString& toId, OnSelect onSelect);

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewWillAppear(bool animated) override;

private:
    using CompanionHost::CompanionHost;
};
