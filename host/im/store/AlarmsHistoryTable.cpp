#include "im/store/AlarmsHistoryTable.h"

#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/TimeTool.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Clock.h"
#include "os/LibSqlite.h"
#include "os/Log.h"

#include <sqlite3.h>

namespace {

const QString kReadColumns
    = QStringLiteral("alarmType,dataId,title,alarm_content,date,flag_num,extra_string1,is_always_top,is_at_me");

// The logged-in uid when it is a plain number; otherwise logs the skip (with
// the operation's name) and gives a null text.
QString ownerOrSkip(const char* operation)
{
    const QString uid = BasicTool::getLocalUserUid();
    if (uid.isEmpty())
        return QString();
    if (!BasicTool::isValidNumericUid(uid)) {
        Log::warn(QStringLiteral("【AlarmsHistoryTable】%1 跳过：UID 无效（可能是邮箱: %2），等待有效 UID")
                .arg(QLatin1String(operation), Log::id(uid)));
        return QString();
    }
    return uid;
}

qint64 nowSeconds()
{
    // Seconds since 1970 need no time zone.
    return Clock::current().nowMs() / 1000;
}

QVariant flag(bool on)
{
    return on ? QVariant(QStringLiteral("1")) : QVariant();
}

// Whether a flag column holds "1", read in place (a flag is NULL or "1").
bool isOne(const SqliteResultSet& rs, int column)
{
    sqlite3_stmt* stmt = rs.handle();
    if (!stmt)
        return rs.stringForColumn(column) == QLatin1String("1");
    const int type = LIBSQLITE(sqlite3_column_type)(stmt, column);
    if (type == SQLITE_NULL)
        return false;
    if (type != SQLITE_TEXT)
        return rs.stringForColumn(column) == QLatin1String("1");
    return LIBSQLITE(sqlite3_column_bytes)(stmt, column) == 1 && LIBSQLITE(sqlite3_column_text)(stmt, column)[0] == '1';
}

} // namespace

QString AlarmsHistoryTable::getTableName()
{
    return QStringLiteral("alarms_history");
}

QString AlarmsHistoryTable::getCreateTableSQL()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS 'alarms_history' ('_id' INTEGER PRIMARY KEY AUTOINCREMENT, '_acount_uid' TEXT, "
        "'alarmType' TEXT, 'dataId' TEXT, 'title' TEXT, 'alarm_content' TEXT, 'date' INTEGER, 'flag_num' TEXT, "
        "'extra_string1' TEXT, 'is_always_top' TEXT, 'is_at_me' TEXT, '_update_time2025' INTEGER, "
        "'_update_time' TIMESTAMP default (datetime('now', 'localtime')))");
}

std::unique_ptr<SqliteResultSet> AlarmsHistoryTable::queryHistoryImpl(
    SqliteConnection& db, const QString& owner, const QString& condition, const QVariantList& args) const
{
    return queryOwnerRows(db, getTableName(), kReadColumns, owner, condition, args,
        QStringLiteral("AlarmsHistoryTable.queryHistoryImpl"));
}

QList<std::shared_ptr<AlarmDto>> AlarmsHistoryTable::findHistory(SqliteConnection& db, int kind) const
{
    QList<std::shared_ptr<AlarmDto>> out;
    const QString owner = ownerOrSkip("findHistory");
    if (owner.isEmpty())
        return out;
    QString condition;
    switch (kind) {
    case 0:
        // Rows without a time fall back to their (local) insert time.
        condition = QStringLiteral("1 = 1 ORDER BY (CASE WHEN date IS NULL THEN "
                                   "CAST(strftime('%s', _update_time, 'utc') AS INTEGER) ELSE date END) ASC");
        break;
    case 1:
        condition = QStringLiteral("is_always_top IS NULL ORDER BY date ASC");
        break;
    case 2:
        condition = QStringLiteral("is_always_top IS NOT NULL ORDER BY _update_time2025 ASC");
        break;
    default:
        break;
    }
    auto rs = queryHistoryImpl(db, owner, condition, {});
    if (!rs) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("AlarmsHistoryTable.findHistory"));
        return out;
    }
    while (rs->next()) {
        auto a = std::make_shared<AlarmDto>();
        a->setAlarmType(int(rs->intOrDefault(0, 0)));
        a->setDataId(rs->stringForColumn(1));
        a->setTitle(rs->stringForColumn(2));
        a->setAlarmContent(rs->stringForColumn(3));
        // Turned into the device's zone only when the row is drawn.
        a->setDate(TimeTool::dateWithoutZone(rs->longForColumn(4)));
        a->setFlagNum(rs->stringForColumn(5));
        a->setExtraString1(rs->stringForColumn(6));
        a->setAlwaysTop(isOne(*rs, 7));
        a->setAtMe(isOne(*rs, 8));
        out << a;
    }
    if (rs->hadError()) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("AlarmsHistoryTable.findHistory"));
        out.clear();
    }
    return out;
}

AlarmsHistoryTable::Condition AlarmsHistoryTable::constructUpdateCondition(
    const QString& owner, const QString& alarmType, const QString& dataId)
{
    Condition c { QStringLiteral("_acount_uid = ?"), { owner } };
    if (!alarmType.isNull()) {
        c.sql += QStringLiteral(" and alarmType = ?");
        c.args << alarmType;
    }
    if (!dataId.isNull()) {
        c.sql += QStringLiteral(" and dataId = ?");
        c.args << dataId;
    }
    return c;
}

int AlarmsHistoryTable::existsAlarmHistoryCount(
    SqliteConnection& db, const QString& owner, const QString& alarmType, const QString& dataId) const
{
    const Condition c = constructUpdateCondition(owner, alarmType, dataId);
    auto rs = query(db, getTableName(), QStringLiteral("COUNT(*)"), c.sql, c.args,
        QStringLiteral("AlarmsHistoryTable.existsAlarmHistoryCount"));
    if (!rs || !rs->next()) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("AlarmsHistoryTable.existsAlarmHistoryCount"));
        return -1;
    }
    return rs->longForColumn(0) > 0 ? 1 : 0;
}

bool AlarmsHistoryTable::insertHistory(SqliteConnection& db, const AlarmDto* amd) const
{
    if (!amd || BasicTool::getLocalUserUid().isEmpty())
        return false;
    const QString owner = ownerOrSkip("insertHistory");
    if (owner.isEmpty())
        return false;
    return insertHistory(db, owner, QString::number(amd->alarmType()), amd->dataId(), amd->title(), amd->alarmContent(),
        amd->date().isValid() ? amd->date().toSecsSinceEpoch() : 0, amd->flagNum(), amd->isAtMe(), amd->extraString1());
}

bool AlarmsHistoryTable::insertHistory(SqliteConnection& db, const QString& owner, const QString& alarmType,
    const QString& dataId, const QString& title, const QString& msgContent, qint64 date, const QString& flagNum,
    bool at, const QString& extraString1) const
{
    const QString sql = QStringLiteral(
        "INSERT OR REPLACE INTO alarms_history (_acount_uid, alarmType, dataId, title, alarm_content, date, "
        "flag_num, is_at_me, extra_string1, _update_time2025) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[sqlite-LarmsHistoryTable.insertHistory] 组织完成的SQL语句：%1").arg(sql));
    const bool ok = db.executeUpdate(sql,
        { MyDataBase::nullSafe(owner), MyDataBase::nullSafe(alarmType), MyDataBase::nullSafe(dataId),
            MyDataBase::nullSafe(title), MyDataBase::nullSafe(msgContent), date, MyDataBase::nullSafe(flagNum),
            flag(at), MyDataBase::nullSafe(extraString1), date });
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("AlarmsHistoryTable.insertHistory"));
    return ok;
}

bool AlarmsHistoryTable::updateHistory(SqliteConnection& db, const AlarmDto* amd) const
{
    if (!amd || BasicTool::getLocalUserUid().isEmpty())
        return false;
    const QString owner = ownerOrSkip("updateHistory");
    if (owner.isEmpty())
        return false;
    return updateHistory(db, owner, amd->title(), amd->alarmContent(),
        amd->date().isValid() ? amd->date().toSecsSinceEpoch() : 0, amd->flagNum(), amd->extraString1(),
        amd->isAlwaysTop(), amd->isAtMe(), QString::number(amd->alarmType()), amd->dataId());
}

bool AlarmsHistoryTable::updateHistory(SqliteConnection& db, const QString& owner, const QString& newtitle,
    const QString& newmsgContent, qint64 newdate, const QString& newflagNum, const QString& newextraString1,
    bool isAlwaysTop, bool at, const QString& alarmType, const QString& dataId) const
{
    const Condition c = constructUpdateCondition(owner, alarmType, dataId);
    const QString sql
        = QStringLiteral("UPDATE alarms_history SET title = ?, alarm_content = ?, date = ?, flag_num = ?, "
                         "extra_string1 = ?, is_always_top = ?, is_at_me = ?, _update_time2025 = ?, "
                         "_update_time = datetime('now', 'localtime') WHERE ")
        + c.sql;
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[sqlite-AlarmsHistoryTable.updateHistory] 组织完成的SQL语句：%1").arg(sql));
    QVariantList args { MyDataBase::nullSafe(newtitle), MyDataBase::nullSafe(newmsgContent), newdate,
        MyDataBase::nullSafe(newflagNum), MyDataBase::nullSafe(newextraString1), flag(isAlwaysTop), flag(at),
        nowSeconds() };
    args += c.args;
    const bool ok = db.executeUpdate(sql, args);
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("AlarmsHistoryTable.updateHistory"));
    return ok;
}

bool AlarmsHistoryTable::saveHistory(SqliteConnection& db, const AlarmDto* amd) const
{
    if (!updateHistory(db, amd))
        return false;
    return db.changes() > 0 || insertHistory(db, amd);
}

bool AlarmsHistoryTable::saveChatRow(SqliteConnection& db, const AlarmDto* amd)
{
    if (!amd)
        return false;
    const int kind = amd->alarmType();
    if (kind != AlarmDto::FriendChat && kind != AlarmDto::StrangerChat)
        return saveHistory(db, amd);
    // A rolled-back transaction may have taken a delete back.
    if (known_.connection != &db || known_.path != db.path() || known_.rollbacks != db.rollbacks())
        known_ = KnownSingleRows { &db, db.path(), db.rollbacks(), {} };
    const QString key = BasicTool::getLocalUserUid() + u'\n' + amd->dataId();
    const auto known = known_.kinds.constFind(key);
    if (known == known_.kinds.cend() || *known != kind) {
        known_.kinds.remove(key);
        const int other = kind == AlarmDto::FriendChat ? AlarmDto::StrangerChat : AlarmDto::FriendChat;
        if (deleteHistory(db, other, amd->dataId()))
            known_.kinds.insert(key, kind);
    }
    if (saveHistory(db, amd))
        return true;
    // The caller takes back this write's statements, the delete with them.
    known_.kinds.remove(key);
    return false;
}

bool AlarmsHistoryTable::clearAllUnread(SqliteConnection& db) const
{
    const QString owner = ownerOrSkip("clearAllUnread");
    if (owner.isEmpty())
        return false;
    const QString sql = QStringLiteral("UPDATE alarms_history SET flag_num = ?, is_at_me = ? WHERE _acount_uid = ?");
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[sqlite-AlarmsHistoryTable.clearAllUnread] 组织完成的SQL语句：%1").arg(sql));
    const bool ok = db.executeUpdate(sql, { QStringLiteral("0"), QStringLiteral("0"), owner });
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("AlarmsHistoryTable.clearAllUnread"));
    return ok;
}

bool AlarmsHistoryTable::updateAlwaysTop(SqliteConnection& db, const AlarmDto* amd) const
{
    if (!amd || BasicTool::getLocalUserUid().isEmpty())
        return false;
    const QString owner = ownerOrSkip("updateAlwaysTop");
    if (owner.isEmpty())
        return false;
    return updateAlwaysTop(db, owner, amd->isAlwaysTop(), QString::number(amd->alarmType()), amd->dataId());
}

bool AlarmsHistoryTable::updateAlwaysTop(
    SqliteConnection& db, const QString& owner, bool isAlwaysTop, const QString& alarmType, const QString& dataId) const
{
    const Condition c = constructUpdateCondition(owner, alarmType, dataId);
    const QString sql = QStringLiteral("UPDATE alarms_history SET is_always_top = ?, _update_time2025 = ?, "
                                       "_update_time = datetime('now', 'localtime') WHERE ")
        + c.sql;
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[sqlite-AlarmsHistoryTable.updateAlwaysTop] 组织完成的SQL语句：%1").arg(sql));
    QVariantList args { flag(isAlwaysTop), nowSeconds() };
    args += c.args;
    const bool ok = db.executeUpdate(sql, args);
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("AlarmsHistoryTable.updateAlwaysTop"));
    return ok;
}

bool AlarmsHistoryTable::deleteHistory(SqliteConnection& db, int alarmType, const QString& dataId) const
{
    if (BasicTool::getLocalUserUid().isEmpty())
        return false;
    const QString owner = ownerOrSkip("deleteHistory");
    if (owner.isEmpty())
        return false;
    const Condition c = constructUpdateCondition(owner, QString::number(alarmType), dataId);
    return deleteWhere(db, getTableName(), c.sql, c.args, QStringLiteral("AlarmsHistoryTable.deleteHistory"));
}
