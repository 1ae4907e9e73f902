#include "im/store/SqliteConnection.h"

#include "im/store/SqliteResultSet.h"
#include "im/store/SqliteStatement.h"
#include "os/LibSqlite.h"
#include "os/Paths.h"

#include <sqlite3.h>

SqliteConnection::SqliteConnection(sqlite3* db, QString path)
    : db_(db)
    , path_(std::move(path))
{
}

SqliteConnection::~SqliteConnection()
{
    prepared_.clear();
    LIBSQLITE(sqlite3_close_v2)(db_);
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path, QString* error, bool create)
{
    sqlite3* db = nullptr;
    // The user's messages: owner-only (SQLite gives its journal files the same mode).
    Paths::restrictToOwner(path);
    const int rc = LIBSQLITE(sqlite3_open_v2)(path.toUtf8().constData(), &db,
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(LIBSQLITE(sqlite3_errmsg)(db))
                        : QString::fromUtf8(LIBSQLITE(sqlite3_errstr)(rc));
        LIBSQLITE(sqlite3_close_v2)(db);
        return nullptr;
    }
    LIBSQLITE(sqlite3_busy_timeout)(db, 5000);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db, path));
    LIBSQLITE(sqlite3_rollback_hook)(
        db, [](void* self) { ++static_cast<SqliteConnection*>(self)->rollbacks_; }, connection.get());
    return connection;
}

bool SqliteConnection::executeUpdate(const QString& sql, const QVariantList& args)
{
    std::shared_ptr<SqliteStatement> statement = prepared_.value(sql);
    if (!statement) {
        statement = std::make_shared<SqliteStatement>(db_, sql);
        if (!statement->isValid())
            return false;
        // Only statements without a schema change are kept: a DDL text (or a
        // PRAGMA) is run once, and keeping it would only hold memory. The
        // transaction statements (BEGIN, SAVEPOINT, RELEASE, COMMIT) run
        // around every queued write and are kept too.
        if (!sql.startsWith(QLatin1String("CREATE")) && !sql.startsWith(QLatin1String("DROP"))
            && !sql.startsWith(QLatin1String("ALTER")) && !sql.startsWith(QLatin1String("PRAGMA")))
            prepared_.insert(sql, statement);
    }
    int rc = SQLITE_MISUSE;
    if (statement->bindAll(args)) {
        rc = statement->step();
        // A statement that yields rows (a PRAGMA, say) still counts as run.
        while (rc == SQLITE_ROW)
            rc = statement->step();
    }
    statement->reset();
    return rc == SQLITE_DONE;
}

std::unique_ptr<SqliteResultSet> SqliteConnection::executeQuery(const QString& sql, const QVariantList& args)
{
    // A kept statement still stepped by an open result set cannot serve a
    // second one: that query gets a statement of its own.
    std::shared_ptr<SqliteStatement> statement = prepared_.value(sql);
    // Held here and by the cache only: no result set is using it.
    const bool busy = statement && statement.use_count() > 2;
    if (busy)
        statement.reset();
    else if (!statement) {
        statement = std::make_shared<SqliteStatement>(db_, sql);
        if (!statement->isValid())
            return nullptr;
        if (LIBSQLITE(sqlite3_stmt_readonly)(statement->handle()) != 0 && !sql.startsWith(QLatin1String("EXPLAIN"))
            && !sql.startsWith(QLatin1String("PRAGMA")))
            prepared_.insert(sql, statement);
    }
    if (!statement) {
        auto own = std::make_unique<SqliteStatement>(db_, sql);
        if (!own->isValid() || !own->bindAll(args))
            return nullptr;
        return std::make_unique<SqliteResultSet>(std::move(own));
    }
    if (!statement->bindAll(args)) {
        statement->reset();
        return nullptr;
    }
    return std::make_unique<SqliteResultSet>(statement);
}

bool SqliteConnection::beginTransaction()
{
    return executeUpdate(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION"));
}

bool SqliteConnection::commit()
{
    return executeUpdate(QStringLiteral("COMMIT TRANSACTION"));
}

bool SqliteConnection::rollback()
{
    return executeUpdate(QStringLiteral("ROLLBACK TRANSACTION"));
}

bool SqliteConnection::inTransaction() const
{
    return LIBSQLITE(sqlite3_get_autocommit)(db_) == 0;
}

QString SqliteConnection::lastErrorMessage() const
{
    return QString::fromUtf8(LIBSQLITE(sqlite3_errmsg)(db_));
}

int SqliteConnection::lastErrorCode() const
{
    return LIBSQLITE(sqlite3_errcode)(db_);
}

qint64 SqliteConnection::changes() const
{
    return LIBSQLITE(sqlite3_changes64)(db_);
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return LIBSQLITE(sqlite3_last_insert_rowid)(db_);
}
