#pragma once
// Statements on "groupchat_msg": group messages keyed by owner and group id.
// A row has two fingerprints: the packet that brought it to this device and
// the sending member's fingerprint (parent), the same on every member's
// device; revoke and delete-for-everyone match on the parent. Stateless; call
// only inside a block on the database queue.
#include "im/store/QuoteFields.h"

class GroupChatHistoryTable : public QuoteFields {
public:
    static QString getTableName();
    static QString getCreateTableSQL();

    std::unique_ptr<SqliteResultSet> queryHistoryImpl(SqliteConnection& db, const QString& acountUidOfOwner,
        const QString& condition, const QVariantList& args) const;
    // As ChatHistoryTable::findHistory, by group; anchors are packet
    // fingerprints looked up among the owner's group rows.
    QList<CVXMessage::Ptr> findHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid,
        const QString& afterAndFingerPrint, const QString& beforeFingerPrint, qint64 beforeDatetime, bool limit) const;
    bool insertHistory(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid, const CVXMessage* cme) const;
    bool insertHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid,
        const QString& senderId, const QString& sendDisplayName, qint64 date, const QString& text,
        const QString& msgType, const QString& fingerPrintOfProtocal, const QString& fingerPrintOfParent,
        const QuoteMeta& quote) const;
    bool deleteOldHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid) const;
    bool deleteHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid) const;
    // Both deletes act within the one group only.
    bool deleteHistoryWithFp(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid, const QString& fp) const;
    bool deleteHistoryWithParentFp(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid, const QString& parentFp) const;
    CVXMessage::Ptr findLastMessage(SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid) const;
    // Revokes the group's rows with that parent fingerprint and marks the
    // group's quotes of it; other groups are never touched.
    bool updateForRevoke(SqliteConnection& db, const QString& acountUidOfOwner, const QString& gid,
        const QString& parentFp, const RevokedMeta& meta) const;
    bool updateMessageText(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& fp, const QString& newText) const;

    // The send state (0 sending, 1 delivered, 2 failed) of the owner's message
    // with that packet fingerprint.
    bool updateSendStatus(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& fp, int sendStatus) const;
    // Marks a failed outgoing message as sent again.
    bool markResent(SqliteConnection& db, const QString& acountUidOfOwner, const QString& fp) const;
};
