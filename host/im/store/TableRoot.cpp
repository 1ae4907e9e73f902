#include "im/store/TableRoot.h"

#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Log.h"

std::unique_ptr<SqliteResultSet> TableRoot::query(SqliteConnection& db, const QString& tableName,
    const QStringList& fieldNames, const QString& filterSQL, const QVariantList& args, const QString& debugTag) const
{
    if (fieldNames.isEmpty())
        return nullptr;
    return query(db, tableName, fieldNames.join(QLatin1Char(',')), filterSQL, args, debugTag);
}

std::unique_ptr<SqliteResultSet> TableRoot::query(SqliteConnection& db, const QString& tableName,
    const QString& fieldNamesStr, const QString& filterSQL, const QVariantList& args, const QString& debugTag) const
{
    if (fieldNamesStr.isEmpty() || tableName.isEmpty())
        return nullptr;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(fieldNamesStr, tableName);
    if (!filterSQL.isEmpty())
        sql += QStringLiteral(" WHERE ") + filterSQL;
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[sqlite-%1] 组织完成的查询语句：%2").arg(debugTag, sql));
    auto rs = db.executeQuery(sql, args);
    if (!rs)
        MyDataBase::printErrorForDebug(&db, debugTag);
    return rs;
}

std::unique_ptr<SqliteResultSet> TableRoot::queryOwnerRows(SqliteConnection& db, const QString& tableName,
    const QString& columns, const QString& owner, const QString& condition, const QVariantList& args,
    const QString& debugTag) const
{
    QString filter = QStringLiteral("_acount_uid = ?");
    if (!condition.isEmpty())
        filter += QStringLiteral(" AND ") + condition;
    QVariantList all { owner };
    all += args;
    return query(db, tableName, columns, filter, all, debugTag);
}

bool TableRoot::deleteWhere(SqliteConnection& db, const QString& tableName, const QString& filterSQL,
    const QVariantList& args, const QString& debugTag) const
{
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableName, filterSQL);
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[sqlite-%1] 组织完成的SQL语句：%2").arg(debugTag, sql));
    const bool ok = db.executeUpdate(sql, args);
    if (!ok)
        MyDataBase::printErrorForDebug(&db, debugTag);
    return ok;
}
