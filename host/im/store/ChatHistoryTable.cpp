#include "im/store/ChatHistoryTable.h"

#include "im/base/BasicTool.h"
#include "im/base/TimeTool.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/RevokedMeta.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Log.h"

namespace {

const QString kReadColumns = QStringLiteral(
    "senderId,senderDisplayName,date,text,finger_print_of_protocal,msgType,"
    "quote_fp,quote_sender_uid,quote_sender_nick,quote_status,quote_content,quote_type");

// Stands for "no upper bound" when a before-anchor is not found.
const qint64 kNoUpperBound = 9999999999999LL;

CVXMessage::Ptr messageFromRow(const SqliteResultSet& rs)
{
    auto m = std::make_shared<CVXMessage>(rs.stringForColumn(0), rs.stringForColumn(1),
                                          QDateTime::fromSecsSinceEpoch(rs.longForColumn(2)), rs.stringForColumn(3),
                                          int(rs.intOrDefault(5, -1)));
    m->fingerPrintOfProtocal = rs.stringForColumn(4);
    return m;
}

qint64 secondsOf(const QDateTime& date)
{
    return date.isValid() ? date.toSecsSinceEpoch() : 0;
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
        "'_update_time' TIMESTAMP default (datetime('now', 'localtime')))");
}

QString ChatHistoryTable::likePattern(const QString& keyword)
{
    QString escaped = keyword;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("%"), QLatin1String("\\%"));
    escaped.replace(QLatin1String("_"), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString ChatHistoryTable::windowDate()
{
    return TimeTool::getCurrentDatePartStr();
}

std::unique_ptr<SqliteResultSet> ChatHistoryTable::queryHistoryImpl(SqliteConnection& db,
                                                                    const QString& acountUidOfOwner,
                                                                    const QString& condition,
                                                                    const QVariantList& args) const
{
    QString filter = QStringLiteral("_acount_uid = ?");
    if (!condition.isEmpty())
        filter += QStringLiteral(" AND ") + condition;
    QVariantList all{acountUidOfOwner};
    all += args;
    return query(db, getTableName(), kReadColumns, filter, all, QStringLiteral("ChatHistoryTable.queryHistoryImpl"));
}

QList<CVXMessage::Ptr> ChatHistoryTable::findHistory(SqliteConnection& db, const QString& owner, const QString& uid,
                                                     const QString& afterFp, const QString& beforeFp,
                                                     qint64 beforeDatetime, bool limit) const
{
    QString condition = QStringLiteral("_uid = ? AND _update_time > datetime(?, '-365 day')");
    QVariantList args{uid, windowDate()};
    if (!beforeFp.isEmpty()) {
        condition += QStringLiteral(" AND _id < COALESCE((SELECT MIN(_id) FROM chat_msg WHERE "
                                    "finger_print_of_protocal = ? AND _acount_uid = ?), ?)");
        args << beforeFp << owner << kNoUpperBound;
    } else if (beforeDatetime >= 1) {
        condition += QStringLiteral(" AND date < ?");
        args << beforeDatetime;
    }
    if (!afterFp.isEmpty()) {
        condition += QStringLiteral(" AND _id >= COALESCE((SELECT MIN(_id) FROM chat_msg WHERE "
                                    "finger_print_of_protocal = ? AND _acount_uid = ?), 0)");
        args << afterFp << owner;
    }
    condition += QStringLiteral(" ORDER BY _id DESC");
    if (limit)
        condition += QStringLiteral(" LIMIT 100");

    QList<CVXMessage::Ptr> out;
    auto rs = queryHistoryImpl(db, owner, condition, args);
    if (!rs) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.findHistory"));
        return out;
    }
    while (rs->next()) {
        auto m = messageFromRow(*rs);
        readQuote(*rs, 6, *m);
        m->sendStatus = 1;
        m->sendStatusSecondary = 0;
        out << m;
    }
    if (rs->hadError()) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.findHistory"));
        out.clear();
    }
    return out;
}

bool ChatHistoryTable::insertHistory(SqliteConnection& db, const QString& owner, const QString& uid,
                                     const CVXMessage* cme) const
{
    if (!cme) {
        Log::error(QStringLiteral("[sqlite-ChatHistoryTable] 未知的text类型：%1").arg(QStringLiteral("(null)")));
        return false;
    }
    return insertHistory(db, owner, uid, cme->senderId, cme->senderDisplayName, secondsOf(cme->date), cme->text,
                         QString::number(cme->msgType), cme->fingerPrintOfProtocal, *cme);
}

bool ChatHistoryTable::insertHistory(SqliteConnection& db, const QString& owner, const QString& uid,
                                     const QString& senderId, const QString& senderDisplayName, qint64 date,
                                     const QString& text, const QString& msgType, const QString& fp,
                                     const QuoteMeta& quote) const
{
    const QString sql = QStringLiteral(
        "INSERT INTO chat_msg (_acount_uid, _uid, senderId, senderDisplayName, date, text, msgType, "
        "finger_print_of_protocal, quote_fp, quote_sender_uid, quote_sender_nick, quote_status, quote_content, "
        "quote_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Log::debug(QStringLiteral("[sqlite-ChatHistoryTable.insertHistory] 组织完成的SQL语句：%1").arg(sql));
    QVariantList args{MyDataBase::nullSafe(owner),  MyDataBase::nullSafe(uid),
                      MyDataBase::nullSafe(senderId), MyDataBase::nullSafe(senderDisplayName),
                      date,                           MyDataBase::nullSafe(text),
                      MyDataBase::nullSafe(msgType),  MyDataBase::nullSafe(fp)};
    args += quoteValues(quote);
    const bool ok = db.executeUpdate(sql, args);
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.insertHistory"));
    return ok;
}

CVXMessage::Ptr ChatHistoryTable::findLastMessage(SqliteConnection& db, const QString& owner,
                                                  const QString& uid) const
{
    auto rs = queryHistoryImpl(db, owner, QStringLiteral("_uid = ? ORDER BY _id DESC LIMIT 1"), {uid});
    if (!rs)
        return nullptr;
    CVXMessage::Ptr m;
    if (rs->next())
        m = messageFromRow(*rs);
    rs->close();
    return m;
}

bool ChatHistoryTable::deleteOldHistory(SqliteConnection& db, const QString& owner, const QString& uid) const
{
    return deleteWhere(db, getTableName(),
                       QStringLiteral("_acount_uid = ? AND _uid = ? AND _update_time <= datetime(?, '-365 day')"),
                       {owner, uid, windowDate()}, QStringLiteral("ChatHistoryTable.deleteOldHistory"));
}

bool ChatHistoryTable::deleteHistory(SqliteConnection& db, const QString& owner, const QString& srcUid) const
{
    return deleteWhere(db, getTableName(), QStringLiteral("_acount_uid = ? AND _uid = ?"), {owner, srcUid},
                       QStringLiteral("ChatHistoryTable.deleteHistory"));
}

bool ChatHistoryTable::deleteHistoryWithFp(SqliteConnection& db, const QString& owner, const QString& uid,
                                           const QString& fp) const
{
    return deleteWhere(db, getTableName(),
                       QStringLiteral("_acount_uid = ? AND _uid = ? AND finger_print_of_protocal = ?"),
                       {owner, uid, fp}, QStringLiteral("ChatHistoryTable.deleteHistoryWithFp"));
}

bool ChatHistoryTable::updateForRevoke(SqliteConnection& db, const QString& owner, const QString& uid,
                                       const QString& fp, const RevokedMeta& meta) const
{
    if (fp.isEmpty()) {
        Log::error(QStringLiteral("[sqlite-ChatHistoryTable.updateForRevoke] 无效的指纹码"));
        return false;
    }
    Log::debug(QStringLiteral("********************************** updateForRevoke-单聊 START"));
    const QString revokeSql = QStringLiteral(
        "UPDATE chat_msg SET msgType = ?, text = ? WHERE _acount_uid = ? AND _uid = ? AND "
        "finger_print_of_protocal = ?");
    Log::debug(QStringLiteral("[sqlite-ChatHistoryTable.updateForRevoke] 组织完成的SQL语句：%1").arg(revokeSql));
    const bool ok = db.executeUpdate(revokeSql, {QStringLiteral("91"), MyDataBase::nullSafe(meta.toJSON()), owner,
                                                 uid, fp});
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.updateForRevoke"));
    Log::debug(QStringLiteral("[sqlite-ChatHistoryTable.updateForRevoke] 更新结果: %1").arg(ok));

    const QString quoteSql = QStringLiteral(
        "UPDATE chat_msg SET quote_status = 1 WHERE _acount_uid = ? AND _uid = ? AND quote_fp = ?");
    Log::debug(QStringLiteral("[sqlite-ChatHistoryTable.updateForRevoke] 组织完成的SQL语句：%1").arg(quoteSql));
    const bool quoteOk = db.executeUpdate(quoteSql, {owner, uid, fp});
    if (!quoteOk)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.updateForRevoke-quote"));
    Log::debug(QStringLiteral("[sqlite-ChatHistoryTable.updateForRevoke] 更新结果: %1").arg(quoteOk));
    Log::debug(QStringLiteral("********************************** updateForRevoke-单聊 END"));
    return ok;
}

bool ChatHistoryTable::updateMessageText(SqliteConnection& db, const QString& owner, const QString& fp,
                                         const QString& newText) const
{
    if (fp.isEmpty()) {
        Log::error(QStringLiteral("[sqlite-ChatHistoryTable.updateMessageText] 无效的指纹码"));
        return false;
    }
    const QString sql =
        QStringLiteral("UPDATE chat_msg SET text = ? WHERE _acount_uid = ? AND finger_print_of_protocal = ?");
    Log::debug(QStringLiteral("[sqlite-ChatHistoryTable.updateMessageText] 组织完成的SQL语句：%1").arg(sql));
    const bool ok = db.executeUpdate(sql, {MyDataBase::nullSafe(newText), owner, fp});
    Log::debug(QStringLiteral("[sqlite-ChatHistoryTable.updateMessageText] 更新结果: %1, fp=%2").arg(QString::number(ok), fp));
    return ok;
}

QList<MsgSummaryContentDTO> ChatHistoryTable::searchMessagesSummery(SqliteConnection& db, const QString& keyword,
                                                                     int /*limit*/) const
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
    auto rs = db.executeQuery(sql, {localUid, QStringLiteral("0"), pattern, localUid, QStringLiteral("0"), pattern});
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

QList<MsgDetailContentDTO> ChatHistoryTable::searchMessagesDetail(SqliteConnection& db, int chatType,
                                                                   const QString& uidOrGid,
                                                                   const QString& keyword) const
{
    QList<MsgDetailContentDTO> out;
    const QString localUid = BasicTool::getLocalUserUid();
    if (keyword.trimmed().isEmpty() || localUid.isEmpty()) {
        Log::warn(QStringLiteral("👉%1 [Line %2]👈 searchSomeoneMessages()时，无效的参数：keyword=%3, uidOrGid=%4, "
                                 "localUid=%5")
                      .arg(QLatin1String(__func__), QString::number(__LINE__), keyword, uidOrGid, localUid));
        return out;
    }
    if (chatType != 0 && chatType != 1) {
        Log::warn(QStringLiteral("👉%1 [Line %2]👈 searchSomeoneMessages()时，无效的searchResultChatType=%3")
                      .arg(QLatin1String(__func__), QString::number(__LINE__), QString::number(chatType)));
        return out;
    }
    const QString table = chatType == 0 ? getTableName() : GroupChatHistoryTable::getTableName();
    const QString idColumn = chatType == 0 ? QStringLiteral("_uid") : QStringLiteral("_gid");
    const QString sql = QStringLiteral("SELECT %2, senderId, senderDisplayName, date, text, finger_print_of_protocal "
                                       "FROM %1 WHERE _acount_uid = ? AND %2 = ? AND msgType = ? AND text LIKE ? "
                                       "ESCAPE '\\' ORDER BY date DESC")
                            .arg(table, idColumn);
    auto rs = db.executeQuery(sql, {localUid, uidOrGid, QStringLiteral("0"), likePattern(keyword)});
    if (!rs) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.searchMessagesDetail"));
        return out;
    }
    while (rs->next()) {
        MsgDetailContentDTO dto;
        dto.chatType = chatType;
        dto.resultCount = 1;
        dto.dataId = rs->stringForColumn(0);
        dto.senderId = rs->stringForColumn(1);
        dto.senderDisplayName = rs->stringForColumn(2);
        dto.date = QDateTime::fromSecsSinceEpoch(rs->longForColumn(3));
        dto.text = rs->stringForColumn(4);
        dto.fp = rs->stringForColumn(5);
        out << dto;
    }
    if (rs->hadError()) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("ChatHistoryTable.searchMessagesDetail"));
        out.clear();
    }
    return out;
}
