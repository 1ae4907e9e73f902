#pragma once
// The mention chooser's host ("com.oru.chat/mentionselect", entry type 15):
// every member of the group, the member the page chose last, and the choice
// handed to the caller on "close" ("cancel" and "onBackPressed" hand nothing).
// Sends "reload" to the page after each appearance.
#include "companions/CompanionHost.h"

class MentionSelectVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 15;
    static constexpr const char* kChannel = "com.oru.chat/mentionselect";
    using Completion = std::function<void(const QString& userId, const QString& name)>;

    static MentionSelectVeneerViewController* createWithGroupId(
        const QString& gid, bool needInsertAt, Completion completion);
    bool needInsertAt() const { return needInsertAt_; }

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewDidAppear(bool animated) override;

private:
    using CompanionHost::CompanionHost;

    QString gid_;
    bool needInsertAt_ = false;
    Completion completion_;
    QString selectedUserId_;
    QString selectedUserName_;
};
