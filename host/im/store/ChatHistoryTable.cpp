#include "im/store/ChatHistoryTable.h"

#include "im/base/BasicTool.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/RevokedMeta.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Log.h"

namespace {

const QuoteFields::MessageTable& chatTable()
{
    static const QuoteFields::MessageTable table { ChatHistoryTable::getTableName(), QStringLiteral("_uid"),
        // text-check: allow (label in the revoke log)
        QStringLiteral("ChatHistoryTable"), QStringLiteral("finger_print_of_protocal"), QStringLiteral("单聊"), false };
    return table;
}

} // namespace

QString ChatHistoryTable::getTableName()
{
    return QStringLiteral("chat_msg");
}

QString ChatHistoryTable::getCreateTableSQL()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS 'chat_msg' ('_id' INTEGER PRIMARY KEY AUTOINCREMENT, '_acount_uid' TEXT, "
        "'_uid' TEXT, 'senderId' TEXT, 'senderDisplayName' TEXT, 'date' INTEGER, 'msgType' TEXT, "
        "'finger_print_of_protocal' TEXT, 'quote_fp' TEXT, 'quote_sender_uid' TEXT, 'quote_sender_nick' TEXT, "
        "'quote_status' INTEGER, 'quote_content' TEXT, 'quote_type' INTEGER, 'text' TEXT, "
        "'_update_time' TIMESTAMP default (datetime('now', 'localtime')), 'send_status' INTEGER, 'resent' INTEGER)");
}

QString ChatHistoryTable::likePattern(const QString& keyword)
{
    QString escaped = keyword;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("%"), QLatin1String("\\%"));
    escaped.replace(QLatin1String("_"), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

std::unique_ptr<SqliteResultSet> ChatHistoryTable::queryHistoryImpl(
    SqliteConnection& db, const QString& acountUidOfOwner, const QString& condition, const QVariantList& args) const
{
    return queryMessages(db, chatTable(), acountUidOfOwner, condition, args);
}

QList<CVXMessage::Ptr> ChatHistoryTable::findHistory(SqliteConnection& db, const QString& owner, const QString& uid,
    const QString& afterFp, const QString& beforeFp, qint64 beforeDatetime, bool limit) const
{
    return findPage(db, chatTable(), owner, uid, afterFp, beforeFp, beforeDatetime, limit);
}

bool ChatHistoryTable::insertHistory(
    SqliteConnection& db, const QString& owner, const QString& uid, const CVXMessage* cme) const
{
    return insertMessage(db, chatTable(), owner, uid, cme);
}

bool ChatHistoryTable::insertHistory(SqliteConnection& db, const QString& owner, const QString& uid,
    const QString& senderId, const QString& senderDisplayName, qint64 date, const QString& text, const QString& msgType,
    const QString& fp, const QuoteMeta& quote) const
{
    return insertMessage(
        db, chatTable(), owner, uid, senderId, senderDisplayName, date, text, msgType, fp, QString(), quote);
}

CVXMessage::Ptr ChatHistoryTable::findLastMessage(SqliteConnection& db, const QString& owner, const QString& uid) const
{
    return lastMessage(db, chatTable(), owner, uid);
}

bool ChatHistoryTable::deleteOldHistory(SqliteConnection& db, const QString& owner, const QString& uid) const
{
    return deleteOld(db, chatTable(), owner, uid);
}

bool ChatHistoryTable::deleteHistory(SqliteConnection& db, const QString& owner, const QString& srcUid) const
{
    return deleteChat(db, chatTable(), owner, srcUid);
}

bool ChatHistoryTable::deleteHistoryWithFp(
    SqliteConnection& db, const QString& owner, const QString& uid, const QString& fp) const
{
    return deleteByFingerprint(db, chatTable(), owner, uid, QStringLiteral("finger_print_of_protocal"), fp,
        QStringLiteral("deleteHistoryWithFp"));
}

bool ChatHistoryTable::updateForRevoke(
    SqliteConnection& db, const QString& owner, const QString& uid, const QString& fp, const RevokedMeta& meta) const
{
    return revoke(db, chatTable(), owner, uid, fp, meta);
}

bool ChatHistoryTable::updateMessageText(
    SqliteConnection& db, const QString& owner, const QString& fp, const QString& newText) const
{
    return updateText(db, chatTable(), owner, fp, newText);
}

QList<MsgSummaryContentDTO> ChatHistoryTable::searchMessagesSummery(
    SqliteConnection& db, const QString& keyword, int /*limit*/) const
{
    QList<MsgSummaryContentDTO> out;
    const QString localUid = BasicTool::getLocalUserUid();
    if (keyword.trimmed().isEmpty() || localUid.isEmpty()) {
        Log::warn(QStringLiteral("👉%1 [Line %2]👈 searchAllMessagesSummery()时，无效的参数：keyword=%3, localUid=%4")
                .arg(QLatin1String(__func__), QString::number(__LINE__), keyword, localUid));
        return out;
    }
    // MAX(_id) makes the bare columns come from each chat's newest match.
    const QString sql = QStringLiteral(
        "SELECT chatType, cnt, dataId, date, text, fp FROM ("
        "SELECT 0 AS chatType, COUNT(*) AS cnt, _uid AS dataId, date, text, finger_print_of_protocal AS fp, "
        "MAX(_id) AS newest FROM chat_msg WHERE _acount_uid = ? AND msgType = ? AND text LIKE ? ESCAPE '\\' "
        "GROUP BY _uid "
        "UNION ALL "
        "SELECT 1 AS chatType, COUNT(*) AS cnt, _gid AS dataId, date, text, finger_print_of_protocal AS fp, "
        "MAX(_id) AS newest FROM groupchat_msg WHERE _acount_uid = ? AND msgType = ? AND text LIKE ? ESCAPE '\\' "
        "GROUP BY _gid"
        ") ORDER BY date DESC");
    const QString pattern = likePattern(keyword);
    auto rs = db.executeQuery(sql, { localUid, QStringLiteral("0"), pattern, localUid, QStringLiteral("0"), pattern });
    if (!rs) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.searchMessagesSummery"));
        return out;
    }
    while (rs->next()) {
        MsgSummaryContentDTO dto;
        dto.chatType = int(rs->intOrDefault(0, 0));
        dto.resultCount = int(rs->intOrDefault(1, 0));
        dto.dataId = rs->stringForColumn(2);
        dto.date = QDateTime::fromSecsSinceEpoch(rs->longForColumn(3));
        dto.text = rs->stringForColumn(4);
        dto.fp = rs->stringForColumn(5);
        out << dto;
    }
    if (rs->hadError()) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.searchMessagesSummery"));
        out.clear();
    }
    return out;
}

QList<MsgDetailContentDTO> ChatHistoryTable::searchMessagesDetail(
    SqliteConnection& db, int chatType, const QString& uidOrGid, const QString& keyword) const
{
    QList<MsgDetailContentDTO> out;
    const bool read = searchMessagesDetail(db, chatType, uidOrGid, keyword, [&](const SqliteResultSet& rs) {
        MsgDetailContentDTO dto;
        dto.chatType = chatType;
        dto.resultCount = 1;
        dto.dataId = rs.stringForColumn(0);
        dto.senderId = rs.stringForColumn(1);
        dto.senderDisplayName = rs.stringForColumn(2);
        dto.date = QDateTime::fromSecsSinceEpoch(rs.longForColumn(3));
        dto.text = rs.stringForColumn(4);
        dto.fp = rs.stringForColumn(5);
        out << dto;
    });
    if (!read)
        out.clear();
    return out;
}

bool ChatHistoryTable::searchMessagesDetail(SqliteConnection& db, int chatType, const QString& uidOrGid,
    const QString& keyword, const std::function<void(const SqliteResultSet& row)>& each) const
{
    const QString localUid = BasicTool::getLocalUserUid();
    if (keyword.trimmed().isEmpty() || localUid.isEmpty()) {
        Log::warn(QStringLiteral("👉%1 [Line %2]👈 searchSomeoneMessages()时，无效的参数：keyword=%3, uidOrGid=%4, "
                                 "localUid=%5")
                .arg(QLatin1String(__func__), QString::number(__LINE__), keyword, uidOrGid, localUid));
        return false;
    }
    if (chatType != 0 && chatType != 1) {
        Log::warn(QStringLiteral("👉%1 [Line %2]👈 searchSomeoneMessages()时，无效的searchResultChatType=%3")
                .arg(QLatin1String(__func__), QString::number(__LINE__), QString::number(chatType)));
        return false;
    }
    const QString table = chatType == 0 ? getTableName() : GroupChatHistoryTable::getTableName();
    const QString idColumn = chatType == 0 ? QStringLiteral("_uid") : QStringLiteral("_gid");
    const QString sql = QStringLiteral("SELECT %2, senderId, senderDisplayName, date, text, finger_print_of_protocal "
                                       "FROM %1 WHERE _acount_uid = ? AND %2 = ? AND msgType = ? AND text LIKE ? "
                                       "ESCAPE '\\' ORDER BY date DESC")
                            .arg(table, idColumn);
    auto rs = db.executeQuery(sql, { localUid, uidOrGid, QStringLiteral("0"), likePattern(keyword) });
    if (!rs) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.searchMessagesDetail"));
        return false;
    }
    while (rs->next())
        each(*rs);
    if (rs->hadError()) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.searchMessagesDetail"));
        return false;
    }
    return true;
}

bool ChatHistoryTable::updateSendStatus(
    SqliteConnection& db, const QString& owner, const QString& fp, int sendStatus) const
{
    return QuoteFields::updateSendStatus(db, chatTable(), owner, fp, sendStatus);
}

bool ChatHistoryTable::markResent(SqliteConnection& db, const QString& owner, const QString& fp) const
{
    return QuoteFields::markResent(db, chatTable(), owner, fp);
}
