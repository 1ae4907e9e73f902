#pragma once
// Base of the message-store table helpers. Helpers hold no state; every
// operation takes the open connection handed in by a block on the database
// queue. A condition is constant SQL text with "?" placeholders, and its values
// travel beside it to be bound: no value from a peer, the server or the user is
// ever written into statement text.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class SqliteConnection;
class SqliteResultSet;

class TableRoot {
public:
    virtual ~TableRoot() = default;

    // Columns joined with ","; nothing when no columns are given.
    std::unique_ptr<SqliteResultSet> query(SqliteConnection& db, const QString& tableName,
        const QStringList& fieldNames, const QString& filterSQL, const QVariantList& args,
        const QString& debugTag) const;
    // SELECT fieldNamesStr FROM tableName [WHERE filterSQL]; nothing when the
    // column list or table name is missing or the statement fails.
    std::unique_ptr<SqliteResultSet> query(SqliteConnection& db, const QString& tableName, const QString& fieldNamesStr,
        const QString& filterSQL, const QVariantList& args, const QString& debugTag) const;
    // DELETE FROM tableName WHERE filterSQL.
    bool deleteWhere(SqliteConnection& db, const QString& tableName, const QString& filterSQL, const QVariantList& args,
        const QString& debugTag) const;

protected:
    // The listed columns of the owner's rows, narrowed by the condition (which
    // may end in ORDER BY / LIMIT); its values follow the owner's.
    std::unique_ptr<SqliteResultSet> queryOwnerRows(SqliteConnection& db, const QString& tableName,
        const QString& columns, const QString& owner, const QString& condition, const QVariantList& args,
        const QString& debugTag) const;
};
