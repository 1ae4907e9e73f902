#pragma once
// Statements on "chat_msg": the one-to-one and stranger messages of every
// account on the device, keyed by owner and peer uid. Also the local text
// search, which reads "groupchat_msg" as well. Stateless; call only inside a
// block on the database queue with the connection it hands in.
#include "im/store/MsgDetailContentDTO.h"
#include "im/store/QuoteFields.h"

#include <functional>

class ChatHistoryTable : public QuoteFields {
public:
    static QString getTableName();
    static QString getCreateTableSQL();

    // The twelve read columns of the owner's rows, narrowed by the condition
    // (which may end in ORDER BY / LIMIT).
    std::unique_ptr<SqliteResultSet> queryHistoryImpl(SqliteConnection& db, const QString& acountUidOfOwner,
        const QString& condition, const QVariantList& args) const;

    // Newest first. The before-fingerprint wins over the before-time (seconds,
    // 0 for none); the after-fingerprint includes its own row. Anchors are
    // looked up among the owner's rows. Rows inserted more than 365 days
    // before today are not read. limit caps the page at 100 rows.
    QList<CVXMessage::Ptr> findHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& uid,
        const QString& afterAndFingerPrint, const QString& beforeFingerPrint, qint64 beforeDatetime, bool limit) const;

    bool insertHistory(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& uid, const CVXMessage* cme) const;
    bool insertHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& uid,
        const QString& senderId, const QString& senderDisplayName, qint64 date, const QString& text,
        const QString& msgType, const QString& fingerPrintOfProtocal, const QuoteMeta& quote) const;

    // The chat's newest row of any age, or nullptr.
    CVXMessage::Ptr findLastMessage(SqliteConnection& db, const QString& acountUidOfOwner, const QString& uid) const;

    bool deleteOldHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& uid) const;
    bool deleteHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& srcUid) const;
    // Deletes the message with that fingerprint in that one chat only.
    bool deleteHistoryWithFp(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& uid, const QString& fp) const;
    // Turns the chat's message with that fingerprint into a revoked one and
    // marks the chat's quotes of it as revoked. Rows of other chats are never
    // touched, whatever fingerprint a peer names.
    bool updateForRevoke(SqliteConnection& db, const QString& acountUidOfOwner, const QString& uid, const QString& fp,
        const RevokedMeta& meta) const;
    bool updateMessageText(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& fp, const QString& newText) const;

    // Text messages of the logged-in user containing keyword, one summary per
    // chat of both tables, newest first. "%", "_" and "\" in the keyword match
    // themselves. limit is accepted for callers but not applied.
    QList<MsgSummaryContentDTO> searchMessagesSummery(SqliteConnection& db, const QString& keyword, int limit) const;
    // Matching text messages of one chat: chatType 0 one-to-one, 1 group.
    QList<MsgDetailContentDTO> searchMessagesDetail(
        SqliteConnection& db, int chatType, const QString& uidOrGid, const QString& keyword) const;
    // The same rows handed to `each` as they are read, without a copy: columns
    // 0 the chat's id, 1 senderId, 2 senderDisplayName, 3 date (seconds), 4
    // text, 5 fp. False when the arguments or the query failed; the rows
    // handed before a failed read are then no answer.
    bool searchMessagesDetail(SqliteConnection& db, int chatType, const QString& uidOrGid, const QString& keyword,
        const std::function<void(const SqliteResultSet& row)>& each) const;

    // keyword as a LIKE pattern "%keyword%" for "LIKE ? ESCAPE '\'".
    static QString likePattern(const QString& keyword);

    // The send state (0 sending, 1 delivered, 2 failed) of the owner's message
    // with that packet fingerprint.
    bool updateSendStatus(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& fp, int sendStatus) const;
    // Marks a failed outgoing message as sent again.
    bool markResent(SqliteConnection& db, const QString& acountUidOfOwner, const QString& fp) const;
};
