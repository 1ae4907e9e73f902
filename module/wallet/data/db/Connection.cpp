#include "wallet/data/db/Connection.h"

#include "os/LibSqlite.h"
#include "os/Paths.h"
#include "wallet/data/db/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <mutex>
#include <sqlite3.h>

namespace {

// SQLite keeps its temporary folder in a process-wide variable that must be set
// before the first connection opens and never change afterwards.
void setTemporaryDirectoryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QByteArray dir = QDir::toNativeSeparators(Paths::ensure(Paths::temporary())).toUtf8();
        *LIBSQLITE(sqlite3_temp_directory) = LIBSQLITE(sqlite3_mprintf)("%s", dir.constData());
    });
}

// Statements kept per connection: the DAOs' fixed texts and their IN lists of
// the usual lengths fit well below this.
constexpr qsizetype kKeptStatements = 256;

// A statement in use: reset and unbound when done (kept), or finalised.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    bool kept = false;
    ~Statement()
    {
        if (!kept) {
            LIBSQLITE(sqlite3_finalize)(stmt);
            return;
        }
        LIBSQLITE(sqlite3_reset)(stmt);
        LIBSQLITE(sqlite3_clear_bindings)(stmt);
    }
};

} // namespace

Connection::Connection(QString path)
    : path_(std::move(path))
{
}

Connection::~Connection()
{
    close();
}

void Connection::open()
{
    if (db_)
        return;
    setTemporaryDirectoryOnce();
    Paths::ensure(QFileInfo(path_).absolutePath());
    // Keys and mnemonics live here: owner-only (SQLite gives its journal files the same mode).
    Paths::restrictToOwner(path_);
    const int rc = LIBSQLITE(sqlite3_open_v2)(
        path_.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message
            = db_ ? QString::fromUtf8(LIBSQLITE(sqlite3_errmsg)(db_)) : QStringLiteral("out of memory");
        LIBSQLITE(sqlite3_close)(db_);
        db_ = nullptr;
        throw DbError(DbError::Kind::Sqlite, QStringLiteral("cannot open %1: %2").arg(path_, message));
    }
    LIBSQLITE(sqlite3_extended_result_codes)(db_, 1);
    // Another connection to the file (a debugging tool, a test) may hold a read lock for a moment.
    LIBSQLITE(sqlite3_busy_timeout)(db_, 5000);
}

void Connection::forgetStatements()
{
    for (sqlite3_stmt* statement : std::as_const(statements_))
        LIBSQLITE(sqlite3_finalize)(statement);
    statements_.clear();
}

sqlite3_stmt* Connection::prepared(const QString& sql, bool* kept)
{
    if (sqlite3_stmt* statement = statements_.value(sql)) {
        *kept = true;
        return statement;
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = LIBSQLITE(sqlite3_prepare_v2)(db_, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        LIBSQLITE(sqlite3_finalize)(statement);
        fail(rc, sql);
    }
    *kept = statement && statements_.size() < kKeptStatements;
    if (*kept)
        statements_.insert(sql, statement);
    return statement;
}

void Connection::close()
{
    forgetStatements();
    if (db_) {
        LIBSQLITE(sqlite3_close_v2)(db_);
        db_ = nullptr;
        depth_ = 0;
    }
}

namespace {
// A file SQLite finds damaged gets an error of its own, whose text says so:
// retrying cannot help, and the user must be told what can.
DbError errorFor(int rc, const QString& message, bool triggerIsConstraint)
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return DbError(DbError::Kind::Damaged, QLatin1String(DbError::kDamagedMarker) + QStringLiteral(": ") + message);
    const bool constraint = primary == SQLITE_CONSTRAINT && (triggerIsConstraint || rc != SQLITE_CONSTRAINT_TRIGGER);
    return DbError(constraint ? DbError::Kind::Constraint : DbError::Kind::Sqlite, message);
}
} // namespace

void Connection::fail(int rc, const QString& sql)
{
    const QString message
        = db_ ? QString::fromUtf8(LIBSQLITE(sqlite3_errmsg)(db_)) : QString::fromUtf8(LIBSQLITE(sqlite3_errstr)(rc));
    Q_UNUSED(sql);
    // Trigger refusals arrive as SQLITE_CONSTRAINT_TRIGGER with the trigger's message.
    throw errorFor(rc, message, false);
}

void Connection::exec(const QString& sql)
{
    if (!db_)
        open();
    char* err = nullptr;
    const int rc = LIBSQLITE(sqlite3_exec)(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString message = err ? QString::fromUtf8(err) : QString::fromUtf8(LIBSQLITE(sqlite3_errstr)(rc));
        LIBSQLITE(sqlite3_free)(err);
        throw errorFor(rc, message, true);
    }
}

QList<QVariantList> Connection::select(const QString& sql, const QVariantList& params)
{
    if (!db_)
        open();
    Statement s;
    s.stmt = prepared(sql, &s.kept);
    int rc = SQLITE_OK;
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int index = i + 1;
        switch (v.metaType().id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = LIBSQLITE(sqlite3_bind_null)(s.stmt, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
            rc = LIBSQLITE(sqlite3_bind_int64)(s.stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = LIBSQLITE(sqlite3_bind_double)(s.stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = LIBSQLITE(sqlite3_bind_blob)(s.stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            if (v.isNull()) {
                rc = LIBSQLITE(sqlite3_bind_null)(s.stmt, index);
                break;
            }
            const QByteArray t = v.toString().toUtf8();
            rc = LIBSQLITE(sqlite3_bind_text)(s.stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            fail(rc, sql);
    }
    QList<QVariantList> rows;
    const int columns = LIBSQLITE(sqlite3_column_count)(s.stmt);
    while ((rc = LIBSQLITE(sqlite3_step)(s.stmt)) == SQLITE_ROW) {
        // The row's values are written in place; a NULL stays the invalid value.
        QVariantList row(columns);
        QVariant* value = row.data();
        for (int c = 0; c < columns; ++c) {
            switch (LIBSQLITE(sqlite3_column_type)(s.stmt, c)) {
            case SQLITE_INTEGER:
                value[c] = QVariant(qlonglong(LIBSQLITE(sqlite3_column_int64)(s.stmt, c)));
                break;
            case SQLITE_FLOAT:
                value[c] = QVariant(LIBSQLITE(sqlite3_column_double)(s.stmt, c));
                break;
            case SQLITE_TEXT:
                value[c] = QVariant(
                    QString::fromUtf8(reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(s.stmt, c)),
                        LIBSQLITE(sqlite3_column_bytes)(s.stmt, c)));
                break;
            case SQLITE_BLOB:
                value[c] = QVariant(QByteArray(static_cast<const char*>(LIBSQLITE(sqlite3_column_blob)(s.stmt, c)),
                    LIBSQLITE(sqlite3_column_bytes)(s.stmt, c)));
                break;
            default:
                break;
            }
        }
        rows << std::move(row);
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
    return rows;
}

qint64 Connection::execute(const QString& sql, const QVariantList& params)
{
    select(sql, params);
    return LIBSQLITE(sqlite3_changes64)(db_);
}

qint64 Connection::insert(const QString& sql, const QVariantList& params)
{
    select(sql, params);
    return LIBSQLITE(sqlite3_last_insert_rowid)(db_);
}

int Connection::userVersion()
{
    return int(select(QStringLiteral("PRAGMA user_version")).value(0).value(0).toLongLong());
}

void Connection::setUserVersion(int version)
{
    // PRAGMA takes no bound parameters; the value is our own integer.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void Connection::begin()
{
    exec(depth_ == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    ++depth_;
}

void Connection::commit()
{
    --depth_;
    exec(depth_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_));
}

void Connection::rollback()
{
    --depth_;
    try {
        if (depth_ == 0) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(depth_));
            exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_));
        }
    } catch (const DbError&) {
        // The failure being rolled back is the one the caller must see.
    }
}
