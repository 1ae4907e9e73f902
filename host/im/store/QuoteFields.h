#pragma once
// What the two message tables ("chat_msg" and "groupchat_msg") share: the six
// quote columns, and every statement whose only difference between them is
// the table, the chat column and whether rows carry a parent fingerprint.
#include "im/store/CVXMessage.h"
#include "im/store/TableRoot.h"

#include <QList>
#include <mutex>

class QuoteMeta;
class RevokedMeta;
class SqliteResultSet;

class QuoteFields : public TableRoot {
public:
    static constexpr const char* COLUMN_QUOTE_FP = "quote_fp";
    static constexpr const char* COLUMN_QUOTE_SENDER_UID = "quote_sender_uid";
    static constexpr const char* COLUMN_QUOTE_SENDER_NICK = "quote_sender_nick";
    static constexpr const char* COLUMN_QUOTE_STATUS = "quote_status";
    static constexpr const char* COLUMN_QUOTE_CONTENT = "quote_content";
    static constexpr const char* COLUMN_QUOTE_TYPE = "quote_type";

    // The six columns in table order.
    static QStringList quoteColumns();
    // The lower bound of the 365-day window, bound into datetime(?, '-365 day').
    static QString windowDate();

    // What sets one message table apart from the other.
    struct MessageTable {
        MessageTable(QString name_, QString chatColumn_, QString helper_, QString revokeColumn_, QString revokeLabel_,
            bool withParent_)
            : name(std::move(name_))
            , chatColumn(std::move(chatColumn_))
            , helper(std::move(helper_))
            , revokeColumn(std::move(revokeColumn_))
            , revokeLabel(std::move(revokeLabel_))
            , withParent(withParent_)
        {
        }
        QString name; // table name
        QString chatColumn; // the peer's uid or the group id
        QString helper; // class name heading log lines and debug tags
        QString revokeColumn; // the fingerprint a revoke matches
        QString revokeLabel; // chat kind in the revoke's framing log lines
        bool withParent; // rows carry finger_print_of_parent

        // The insert of one row, made once.
        const QString& insertSql() const;
        // The page read of one shape (which anchors and whether limited),
        // made once per shape: it is asked for on every page.
        const QString& pageSql(bool beforeFp, bool beforeTime, bool afterFp, bool limit) const;

    private:
        mutable std::once_flag insertSqlOnce_;
        mutable QString insertSql_;
        mutable std::mutex pageSqlLock_;
        mutable QString pageSql_[16];
    };

protected:
    // The six values to bind, in column order; missing texts become NULL.
    static QVariantList quoteValues(const QuoteMeta& quote);

    std::unique_ptr<SqliteResultSet> queryMessages(SqliteConnection& db, const MessageTable& table,
        const QString& owner, const QString& condition, const QVariantList& args) const;
    QList<CVXMessage::Ptr> findPage(SqliteConnection& db, const MessageTable& table, const QString& owner,
        const QString& chatId, const QString& afterFp, const QString& beforeFp, qint64 beforeDatetime,
        bool limit) const;
    bool insertMessage(SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& chatId,
        const QString& senderId, const QString& senderDisplayName, qint64 date, const QString& text,
        const QString& msgType, const QString& fp, const QString& parentFp, const QuoteMeta& quote,
        const QVariant& sendStatus = 1) const;
    bool insertMessage(SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& chatId,
        const CVXMessage* cme) const;
    CVXMessage::Ptr lastMessage(
        SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& chatId) const;
    bool deleteOld(SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& chatId) const;
    bool deleteChat(SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& chatId) const;
    // Deletes the chat's rows whose fingerprint column holds fp.
    bool deleteByFingerprint(SqliteConnection& db, const MessageTable& table, const QString& owner,
        const QString& chatId, const QString& column, const QString& fp, const QString& operation) const;
    bool revoke(SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& chatId,
        const QString& fp, const RevokedMeta& meta) const;
    bool updateText(SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& fp,
        const QString& newText) const;
    // The owner's rows with that packet fingerprint get the send state.
    bool updateSendStatus(
        SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& fp, int sendStatus) const;
    bool markResent(SqliteConnection& db, const MessageTable& table, const QString& owner, const QString& fp) const;
};
