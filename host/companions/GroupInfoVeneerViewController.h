#pragma once
// The group information screen's host ("com.oru.chat/groupinfo", entry type
// 10, its own engine per opening): the group's card from the record the
// opener handed over, its members from the server, and the writes (name,
// notice, own nickname, the no-add-friend switch, removal, dismissal,
// leaving) sent to the IM server and, once it answered "1", put into the
// held record, the groups list and the recent chats. The owner's writes are
// sent only while the held record names the local user as the owner (the
// server checks again); anyone else gets "FAILED" without a request. Every
// call is answered, also when the server cannot be reached. After a
// dismissal or a departure the screen closes once; the page's "close" that
// follows does nothing more. While it is open, the server's notices to the
// group's members (a join, a departure, a new owner) reload the page.
#include "companions/CompanionHost.h"
#include "im/base/GroupEntity.h"

class GroupInfoVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 10;
    static constexpr const char* kChannel = "com.oru.chat/groupinfo";

    static GroupInfoVeneerViewController* createWithGroupInfo(const std::shared_ptr<GroupEntity>& group);
    static GroupInfoVeneerViewController* create();
    ~GroupInfoVeneerViewController() override;

    QString groupId() const { return groupId_; }
    std::shared_ptr<GroupEntity> groupInfo() const { return groupInfo_; }

    // The card "getGroupInfo" answers for the record (twelve keys).
    static QVariantMap groupCard(const GroupEntity& group);
    // Whether members' nicknames show in the group's chat (true when never set).
    static bool getShowNickForGroup(const QString& gid);
    // The leading decimal integer of a text, 0 when there is none.
    static int safeIntFromString(const QString& text);

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewDidAppear(bool animated) override;
    void viewDidLoad() override;

private:
    using CompanionHost::CompanionHost;
    void members(veneer::MethodReply reply);
    using Accepted = std::function<void(bool accepted)>;
    // Sends a write (the local uid and the completion handed to send) and,
    // when the server answered "1", applies it to the held record and answers
    // null, then closes the screen when asked; else answers "FAILED" with
    // failText. The record is changed also when the host is gone by then.
    void write(veneer::MethodReply reply, bool ownerOnly, const QString& failText,
        std::function<void(const QString& me, Accepted done)> send,
        std::function<void(const std::shared_ptr<GroupEntity>& group)> apply, bool closeAfter = false);
    // The group leaves the recent chats and the groups list.
    static void removeLocally(const QString& gid);
    bool isOwner() const;
    // Makes and pushes a screen on the next turn, while this host is there.
    void openScreen(std::function<ViewController*()> make);

    std::shared_ptr<GroupEntity> groupInfo_;
    QString groupId_;
    bool hasAppeared_ = false;
    bool needsReloadOnReturn_ = false;
};
