#pragma once
// The chat-search screen's host ("com.oru.chat/chatsearch", entry type 13, its
// own engine per opening): searches the stored text messages of one chat, a
// one-to-one chat (by the peer's uid) or a group (by its record), newest
// first, and returns to that chat with the chosen message highlighted. The
// keyword goes to the database as a bound value and matches as plain text.
#include "companions/CompanionHost.h"

#include <memory>
#include <optional>

class GroupEntity;

class ChatSearchVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 13;
    static constexpr const char* kChannel = "com.oru.chat/chatsearch";
    // How long after returning to the chat the message is highlighted.
    static constexpr qint64 kHighlightDelayMs = 450;

    static ChatSearchVeneerViewController* createWithGroupInfo(const std::shared_ptr<GroupEntity>& group);
    static ChatSearchVeneerViewController* createWithUid(const QString& uid, const QString& chatTitle);

    // The result rows of the chat's text messages containing keyword, newest
    // first (chatType 0 one-to-one, 1 group); blocks on the database queue.
    // Each row is the entries of a map in key order (veneer::MapEntries),
    // which the channel sends as the map of those keys.
    // None when the store could not be read: no rows found is another answer.
    static std::optional<QVariantList> searchRows(int chatType, const QString& uidOrGid, const QString& keyword);

protected:
    void addMethods(VeneerMethodTable& table) override;

private:
    using CompanionHost::CompanionHost;
    bool isSingle() const { return !singleUid_.isEmpty(); }
    void openMessage(const QString& msgId);

    std::shared_ptr<GroupEntity> groupInfo_;
    QString singleUid_;
    QString singleChatTitle_;
};
