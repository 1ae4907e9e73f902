#include "im/store/GroupChatHistoryTable.h"

#include "im/store/SqliteResultSet.h"

namespace {

const QuoteFields::MessageTable& groupTable()
{
    static const QuoteFields::MessageTable table { GroupChatHistoryTable::getTableName(), QStringLiteral("_gid"),
        // text-check: allow (label in the revoke log)
        QStringLiteral("GroupChatHistoryTable"), QStringLiteral("finger_print_of_parent"), QStringLiteral("群聊"),
        true };
    return table;
}

} // namespace

QString GroupChatHistoryTable::getTableName()
{
    return QStringLiteral("groupchat_msg");
}

QString GroupChatHistoryTable::getCreateTableSQL()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS 'groupchat_msg' ('_id' INTEGER PRIMARY KEY AUTOINCREMENT, '_acount_uid' TEXT, "
        "'_gid' TEXT, 'senderId' TEXT, 'senderDisplayName' TEXT, 'date' INTEGER, 'msgType' TEXT, "
        "'finger_print_of_protocal' TEXT, 'finger_print_of_parent' TEXT, 'quote_fp' TEXT, 'quote_sender_uid' TEXT, "
        "'quote_sender_nick' TEXT, 'quote_status' INTEGER, 'quote_content' TEXT, 'quote_type' INTEGER, "
        "'text' TEXT, '_update_time' TIMESTAMP default (datetime('now', 'localtime')), 'send_status' INTEGER, 'resent' "
        "INTEGER)");
}

std::unique_ptr<SqliteResultSet> GroupChatHistoryTable::queryHistoryImpl(
    SqliteConnection& db, const QString& owner, const QString& condition, const QVariantList& args) const
{
    return queryMessages(db, groupTable(), owner, condition, args);
}

QList<CVXMessage::Ptr> GroupChatHistoryTable::findHistory(SqliteConnection& db, const QString& owner,
    const QString& gid, const QString& afterFp, const QString& beforeFp, qint64 beforeDatetime, bool limit) const
{
    return findPage(db, groupTable(), owner, gid, afterFp, beforeFp, beforeDatetime, limit);
}

bool GroupChatHistoryTable::insertHistory(
    SqliteConnection& db, const QString& owner, const QString& gid, const CVXMessage* cme) const
{
    return insertMessage(db, groupTable(), owner, gid, cme);
}

bool GroupChatHistoryTable::insertHistory(SqliteConnection& db, const QString& owner, const QString& gid,
    const QString& senderId, const QString& sendDisplayName, qint64 date, const QString& text, const QString& msgType,
    const QString& fp, const QString& parentFp, const QuoteMeta& quote) const
{
    return insertMessage(
        db, groupTable(), owner, gid, senderId, sendDisplayName, date, text, msgType, fp, parentFp, quote);
}

bool GroupChatHistoryTable::deleteOldHistory(SqliteConnection& db, const QString& owner, const QString& gid) const
{
    return deleteOld(db, groupTable(), owner, gid);
}

bool GroupChatHistoryTable::deleteHistory(SqliteConnection& db, const QString& owner, const QString& gid) const
{
    return deleteChat(db, groupTable(), owner, gid);
}

bool GroupChatHistoryTable::deleteHistoryWithFp(
    SqliteConnection& db, const QString& owner, const QString& gid, const QString& fp) const
{
    return deleteByFingerprint(db, groupTable(), owner, gid, QStringLiteral("finger_print_of_protocal"), fp,
        QStringLiteral("deleteHistoryWithFp"));
}

bool GroupChatHistoryTable::deleteHistoryWithParentFp(
    SqliteConnection& db, const QString& owner, const QString& gid, const QString& parentFp) const
{
    return deleteByFingerprint(db, groupTable(), owner, gid, QStringLiteral("finger_print_of_parent"), parentFp,
        QStringLiteral("deleteHistoryWithParentFp"));
}

CVXMessage::Ptr GroupChatHistoryTable::findLastMessage(
    SqliteConnection& db, const QString& owner, const QString& gid) const
{
    return lastMessage(db, groupTable(), owner, gid);
}

bool GroupChatHistoryTable::updateForRevoke(SqliteConnection& db, const QString& owner, const QString& gid,
    const QString& parentFp, const RevokedMeta& meta) const
{
    return revoke(db, groupTable(), owner, gid, parentFp, meta);
}

bool GroupChatHistoryTable::updateMessageText(
    SqliteConnection& db, const QString& owner, const QString& fp, const QString& newText) const
{
    return updateText(db, groupTable(), owner, fp, newText);
}

bool GroupChatHistoryTable::updateSendStatus(
    SqliteConnection& db, const QString& owner, const QString& fp, int sendStatus) const
{
    return QuoteFields::updateSendStatus(db, groupTable(), owner, fp, sendStatus);
}

bool GroupChatHistoryTable::markResent(SqliteConnection& db, const QString& owner, const QString& fp) const
{
    return QuoteFields::markResent(db, groupTable(), owner, fp);
}
