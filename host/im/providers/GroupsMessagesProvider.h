#pragma once
// The message lists of group chats, keyed by group id, over "groupchat_msg".
// Messages of the world channel (group "-1") are shown but never stored.
// Same threading as MessagesProvider.
#include "im/providers/MessagesProvider.h"

class GroupsMessagesProvider : public MessagesProvider {
public:
    bool putMessage(const QString& gid, const CVXMessage::Ptr& message) override;
    void deleteHistory(SqliteConnection& db, const QString& gid) override;
    void deleteHistoryWithFp(SqliteConnection& db, const QString& gid, const QString& fp) override;

    // Loads the group's list when needed.
    CVXMessage::Ptr findMessageByParentFingerPrint(const QString& gid, const QString& parentFp);
    RemoveResult removeMessageByParentFp(const QString& gid, const QString& parentFp, bool isDeleteLocalDatas);

protected:
    QString providerName() const override { return QStringLiteral("GroupsMessagesProvider"); }
    bool storesChat(const QString& gid) const override;
    bool storesGroupRows() const override { return true; }
};
