#include "im/store/SqliteResultSet.h"

#include "im/store/SqliteStatement.h"

#include <sqlite3.h>

SqliteResultSet::SqliteResultSet(std::unique_ptr<SqliteStatement> statement)
    : statement_(std::move(statement))
{
}

SqliteResultSet::~SqliteResultSet() = default;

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
    const QVariant v = value(column);
    return v.isValid() ? v.toString() : QString();
}

qint64 SqliteResultSet::longForColumn(int column) const
{
    return value(column).toLongLong();
}

qint64 SqliteResultSet::intOrDefault(int column, qint64 fallback) const
{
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
