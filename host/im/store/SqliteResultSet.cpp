#include "im/store/SqliteResultSet.h"

#include "im/store/SqliteStatement.h"
#include "os/LibSqlite.h"

#include <sqlite3.h>

SqliteResultSet::SqliteResultSet(std::unique_ptr<SqliteStatement> statement)
    : statement_(std::move(statement))
{
}

SqliteResultSet::SqliteResultSet(std::shared_ptr<SqliteStatement> kept)
    : statement_(std::move(kept))
{
}

SqliteResultSet::~SqliteResultSet()
{
    close();
}

bool SqliteResultSet::next()
{
    if (!statement_)
        return false;
    const int rc = statement_->step();
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        error_ = true;
    return false;
}

void SqliteResultSet::close()
{
    // A statement kept by its connection is made ready for its next use.
    if (statement_)
        statement_->reset();
    statement_.reset();
}

int SqliteResultSet::columnCount() const
{
    return statement_ ? statement_->columnCount() : 0;
}

int SqliteResultSet::columnIndex(const QString& name) const
{
    if (!statement_)
        return -1;
    if (names_.isEmpty()) {
        for (int i = 0; i < statement_->columnCount(); ++i)
            names_.insert(statement_->columnName(i).toLower(), i);
    }
    return names_.value(name.toLower(), -1);
}

sqlite3_stmt* SqliteResultSet::handle() const
{
    return statement_ ? statement_->handle() : nullptr;
}

bool SqliteResultSet::columnIsNull(int column) const
{
    return !statement_ || statement_->columnIsNull(column);
}

QVariant SqliteResultSet::value(int column) const
{
    return statement_ ? statement_->columnValue(column) : QVariant();
}

QString SqliteResultSet::stringForColumn(int column) const
{
    // Text straight from the row: a page reads a dozen of them per message.
    sqlite3_stmt* stmt = statement_ ? statement_->handle() : nullptr;
    if (stmt && column >= 0 && column < statement_->columnCount()) {
        const int type = LIBSQLITE(sqlite3_column_type)(stmt, column);
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(stmt, column));
            return QString::fromUtf8(text, LIBSQLITE(sqlite3_column_bytes)(stmt, column));
        }
        if (type == SQLITE_NULL)
            return QString();
    }
    const QVariant v = value(column);
    return v.isValid() ? v.toString() : QString();
}

qint64 SqliteResultSet::longForColumn(int column) const
{
    sqlite3_stmt* stmt = statement_ ? statement_->handle() : nullptr;
    if (stmt && column >= 0 && column < statement_->columnCount()
        && LIBSQLITE(sqlite3_column_type)(stmt, column) == SQLITE_INTEGER)
        return LIBSQLITE(sqlite3_column_int64)(stmt, column);
    return value(column).toLongLong();
}

qint64 SqliteResultSet::intOrDefault(int column, qint64 fallback) const
{
    sqlite3_stmt* stmt = statement_ ? statement_->handle() : nullptr;
    if (stmt && column >= 0 && column < statement_->columnCount()) {
        const int type = LIBSQLITE(sqlite3_column_type)(stmt, column);
        if (type == SQLITE_INTEGER)
            return LIBSQLITE(sqlite3_column_int64)(stmt, column);
        if (type == SQLITE_NULL)
            return fallback;
        if (type == SQLITE_TEXT) {
            // Numbers kept as text (a content type such as "0"): read in place.
            const QByteArray text
                = QByteArray::fromRawData(reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(stmt, column)),
                    LIBSQLITE(sqlite3_column_bytes)(stmt, column))
                      .trimmed();
            if (text.isEmpty())
                return fallback;
            bool ok = false;
            const qint64 n = text.toLongLong(&ok);
            return ok ? n : fallback;
        }
    }
    const QVariant v = value(column);
    if (!v.isValid())
        return fallback;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        return ok ? n : fallback;
    }
    return v.toLongLong();
}

double SqliteResultSet::doubleForColumn(int column) const
{
    return value(column).toDouble();
}
