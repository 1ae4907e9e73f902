#include "im/store/GroupChatHistoryTable.h"

#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/RevokedMeta.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Log.h"

namespace {

const QString kReadColumns = QStringLiteral(
    "senderId,senderDisplayName,date,text,finger_print_of_protocal,finger_print_of_parent,msgType,"
    "quote_fp,quote_sender_uid,quote_sender_nick,quote_status,quote_content,quote_type");

const qint64 kNoUpperBound = 9999999999999LL;

CVXMessage::Ptr messageFromRow(const SqliteResultSet& rs, bool withParent)
{
    auto m = std::make_shared<CVXMessage>(rs.stringForColumn(0), rs.stringForColumn(1),
                                          QDateTime::fromSecsSinceEpoch(rs.longForColumn(2)), rs.stringForColumn(3),
                                          int(rs.intOrDefault(6, -1)));
    m->fingerPrintOfProtocal = rs.stringForColumn(4);
    if (withParent)
        m->fingerPrintOfParent = rs.stringForColumn(5);
    return m;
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
        "'text' TEXT, '_update_time' TIMESTAMP default (datetime('now', 'localtime')))");
}

std::unique_ptr<SqliteResultSet> GroupChatHistoryTable::queryHistoryImpl(SqliteConnection& db, const QString& owner,
                                                                         const QString& condition,
                                                                         const QVariantList& args) const
{
    QString filter = QStringLiteral("_acount_uid = ?");
    if (!condition.isEmpty())
        filter += QStringLiteral(" AND ") + condition;
    QVariantList all{owner};
    all += args;
    return query(db, getTableName(), kReadColumns, filter, all,
                 QStringLiteral("GroupChatHistoryTable.queryHistoryImpl"));
}

QList<CVXMessage::Ptr> GroupChatHistoryTable::findHistory(SqliteConnection& db, const QString& owner,
                                                          const QString& gid, const QString& afterFp,
                                                          const QString& beforeFp, qint64 beforeDatetime,
                                                          bool limit) const
{
    QString condition = QStringLiteral("_gid = ? AND _update_time > datetime(?, '-365 day')");
    QVariantList args{gid, ChatHistoryTable::windowDate()};
    if (!beforeFp.isEmpty()) {
        condition += QStringLiteral(" AND _id < COALESCE((SELECT MIN(_id) FROM groupchat_msg WHERE "
                                    "finger_print_of_protocal = ? AND _acount_uid = ?), ?)");
        args << beforeFp << owner << kNoUpperBound;
    } else if (beforeDatetime >= 1) {
        condition += QStringLiteral(" AND date < ?");
        args << beforeDatetime;
    }
    if (!afterFp.isEmpty()) {
        condition += QStringLiteral(" AND _id >= COALESCE((SELECT MIN(_id) FROM groupchat_msg WHERE "
                                    "finger_print_of_protocal = ? AND _acount_uid = ?), 0)");
        args << afterFp << owner;
    }
    condition += QStringLiteral(" ORDER BY _id DESC");
    if (limit)
        condition += QStringLiteral(" LIMIT 100");

    QList<CVXMessage::Ptr> out;
    auto rs = queryHistoryImpl(db, owner, condition, args);
    if (!rs) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("GroupChatHistoryTable.findHistory"));
        return out;
    }
    while (rs->next()) {
        auto m = messageFromRow(*rs, true);
        readQuote(*rs, 7, *m);
        m->sendStatus = 1;
        m->sendStatusSecondary = 0;
        out << m;
    }
    if (rs->hadError()) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("GroupChatHistoryTable.findHistory"));
        out.clear();
    }
    return out;
}

bool GroupChatHistoryTable::insertHistory(SqliteConnection& db, const QString& owner, const QString& gid,
                                          const CVXMessage* cme) const
{
    if (!cme) {
        Log::error(QStringLiteral("[sqlite-GroupChatHistoryTable] 未知的text类型：%1").arg(QStringLiteral("(null)")));
        return false;
    }
    return insertHistory(db, owner, gid, cme->senderId, cme->senderDisplayName,
                         cme->date.isValid() ? cme->date.toSecsSinceEpoch() : 0, cme->text,
                         QString::number(cme->msgType), cme->fingerPrintOfProtocal, cme->fingerPrintOfParent, *cme);
}

bool GroupChatHistoryTable::insertHistory(SqliteConnection& db, const QString& owner, const QString& gid,
                                          const QString& senderId, const QString& sendDisplayName, qint64 date,
                                          const QString& text, const QString& msgType, const QString& fp,
                                          const QString& parentFp, const QuoteMeta& quote) const
{
    const QString sql = QStringLiteral(
        "INSERT INTO groupchat_msg (_acount_uid, _gid, senderId, senderDisplayName, date, text, msgType, "
        "finger_print_of_protocal, finger_print_of_parent, quote_fp, quote_sender_uid, quote_sender_nick, "
        "quote_status, quote_content, quote_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Log::debug(QStringLiteral("[sqlite-GroupChatHistoryTable.insertHistory] 组织完成的SQL语句：%1").arg(sql));
    QVariantList args{MyDataBase::nullSafe(owner),   MyDataBase::nullSafe(gid),
                      MyDataBase::nullSafe(senderId), MyDataBase::nullSafe(sendDisplayName),
                      date,                           MyDataBase::nullSafe(text),
                      MyDataBase::nullSafe(msgType),  MyDataBase::nullSafe(fp),
                      MyDataBase::nullSafe(parentFp)};
    args += quoteValues(quote);
    const bool ok = db.executeUpdate(sql, args);
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("GroupChatHistoryTable.insertHistory"));
    return ok;
}

bool GroupChatHistoryTable::deleteOldHistory(SqliteConnection& db, const QString& owner, const QString& gid) const
{
    return deleteWhere(db, getTableName(),
                       QStringLiteral("_acount_uid = ? AND _gid = ? AND _update_time <= datetime(?, '-365 day')"),
                       {owner, gid, ChatHistoryTable::windowDate()},
                       QStringLiteral("GroupChatHistoryTable.deleteOldHistory"));
}

bool GroupChatHistoryTable::deleteHistory(SqliteConnection& db, const QString& owner, const QString& gid) const
{
    return deleteWhere(db, getTableName(), QStringLiteral("_acount_uid = ? AND _gid = ?"), {owner, gid},
                       QStringLiteral("GroupChatHistoryTable.deleteHistory"));
}

bool GroupChatHistoryTable::deleteHistoryWithFp(SqliteConnection& db, const QString& owner, const QString& gid,
                                                const QString& fp) const
{
    return deleteWhere(db, getTableName(),
                       QStringLiteral("_acount_uid = ? AND _gid = ? AND finger_print_of_protocal = ?"),
                       {owner, gid, fp}, QStringLiteral("GroupChatHistoryTable.deleteHistoryWithFp"));
}

bool GroupChatHistoryTable::deleteHistoryWithParentFp(SqliteConnection& db, const QString& owner, const QString& gid,
                                                      const QString& parentFp) const
{
    return deleteWhere(db, getTableName(),
                       QStringLiteral("_acount_uid = ? AND _gid = ? AND finger_print_of_parent = ?"),
                       {owner, gid, parentFp}, QStringLiteral("GroupChatHistoryTable.deleteHistoryWithParentFp"));
}

CVXMessage::Ptr GroupChatHistoryTable::findLastMessage(SqliteConnection& db, const QString& owner,
                                                       const QString& gid) const
{
    auto rs = queryHistoryImpl(db, owner, QStringLiteral("_gid = ? ORDER BY _id DESC LIMIT 1"), {gid});
    if (!rs)
        return nullptr;
    CVXMessage::Ptr m;
    if (rs->next())
        m = messageFromRow(*rs, false);
    rs->close();
    return m;
}

bool GroupChatHistoryTable::updateForRevoke(SqliteConnection& db, const QString& owner, const QString& gid,
                                            const QString& parentFp, const RevokedMeta& meta) const
{
    if (parentFp.isEmpty()) {
        Log::error(QStringLiteral("[sqlite-GroupChatHistoryTable.updateForRevoke] 无效的指纹码"));
        return false;
    }
    Log::debug(QStringLiteral("********************************** updateForRevoke-群聊 START"));
    const QString revokeSql = QStringLiteral(
        "UPDATE groupchat_msg SET msgType = ?, text = ? WHERE _acount_uid = ? AND _gid = ? AND "
        "finger_print_of_parent = ?");
    Log::debug(QStringLiteral("[sqlite-GroupChatHistoryTable.updateForRevoke] 组织完成的SQL语句：%1").arg(revokeSql));
    const bool ok = db.executeUpdate(revokeSql, {QStringLiteral("91"), MyDataBase::nullSafe(meta.toJSON()), owner,
                                                 gid, parentFp});
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("GroupChatHistoryTable.updateForRevoke"));
    Log::debug(QStringLiteral("[sqlite-GroupChatHistoryTable.updateForRevoke] 更新结果: %1").arg(ok));

    const QString quoteSql = QStringLiteral(
        "UPDATE groupchat_msg SET quote_status = 1 WHERE _acount_uid = ? AND _gid = ? AND quote_fp = ?");
    Log::debug(QStringLiteral("[sqlite-GroupChatHistoryTable.updateForRevoke] 组织完成的SQL语句：%1").arg(quoteSql));
    const bool quoteOk = db.executeUpdate(quoteSql, {owner, gid, parentFp});
    if (!quoteOk)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("GroupChatHistoryTable.updateForRevoke-quote"));
    Log::debug(QStringLiteral("[sqlite-GroupChatHistoryTable.updateForRevoke] 更新结果: %1").arg(quoteOk));
    Log::debug(QStringLiteral("********************************** updateForRevoke-群聊 END"));
    return ok;
}

bool GroupChatHistoryTable::updateMessageText(SqliteConnection& db, const QString& owner, const QString& fp,
                                              const QString& newText) const
{
    if (fp.isEmpty()) {
        Log::error(QStringLiteral("[sqlite-GroupChatHistoryTable.updateMessageText] 无效的指纹码"));
        return false;
    }
    const QString sql =
        QStringLiteral("UPDATE groupchat_msg SET text = ? WHERE _acount_uid = ? AND finger_print_of_protocal = ?");
    Log::debug(QStringLiteral("[sqlite-GroupChatHistoryTable.updateMessageText] 组织完成的SQL语句：%1").arg(sql));
    const bool ok = db.executeUpdate(sql, {MyDataBase::nullSafe(newText), owner, fp});
    Log::debug(
        QStringLiteral("[sqlite-GroupChatHistoryTable.updateMessageText] 更新结果: %1, fp=%2").arg(QString::number(ok), fp));
    return ok;
}
