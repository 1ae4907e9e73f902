#pragma once
// The create-group screen's host ("com.oru.chat/creategroup", entry type 20):
// the roster with an optional preselected friend, and the group creation with
// the ticked friends and the local user last; on success the new group's chat
// takes this screen's place on the stack. A failed or unreachable server
// answers "CREATE_GROUP_FAILED", a second creation while one is on its way
// "CREATE_GROUP_BUSY". The page lives in the cached engine from one opening to
// the next; each opening asks it to start afresh ("reloadCreateGroup").
#include "companions/CompanionHost.h"

class CreateGroupVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 20;
    static constexpr const char* kChannel = "com.oru.chat/creategroup";

    // A null uid preselects nobody.
    static CreateGroupVeneerViewController* createWithDefaultSelectedUid(const QString& uid);
    QString defaultSelectedUid() const { return defaultSelectedUid_; }

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewDidAppear(bool animated) override;

private:
    using CompanionHost::CompanionHost;
    void createGroup(const QVariantMap& args, veneer::MethodReply reply);

    QString defaultSelectedUid_;
    bool creating_ = false;
    bool appeared_ = false;
};
