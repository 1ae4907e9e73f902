#include "im/store/SqliteStatement.h"

#include "os/LibSqlite.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    if (LIBSQLITE(sqlite3_prepare_v2)(db, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) {
        LIBSQLITE(sqlite3_finalize)(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    LIBSQLITE(sqlite3_finalize)(stmt_);
}

bool SqliteStatement::bind(int index, const QVariant& value)
{
    if (!stmt_)
        return false;
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = LIBSQLITE(sqlite3_bind_null)(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
            rc = LIBSQLITE(sqlite3_bind_int64)(stmt_, index, value.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            rc = LIBSQLITE(sqlite3_bind_int64)(stmt_, index, qint64(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = LIBSQLITE(sqlite3_bind_double)(stmt_, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = LIBSQLITE(sqlite3_bind_blob64)(
                stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = LIBSQLITE(sqlite3_bind_text64)(
                stmt_, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    return rc == SQLITE_OK;
}

bool SqliteStatement::bindAll(const QVariantList& values)
{
    if (!stmt_)
        return false;
    if (LIBSQLITE(sqlite3_bind_parameter_count)(stmt_) != values.size())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        if (!bind(i + 1, values.at(i)))
            return false;
    }
    return true;
}

int SqliteStatement::step()
{
    return stmt_ ? LIBSQLITE(sqlite3_step)(stmt_) : SQLITE_MISUSE;
}

void SqliteStatement::reset()
{
    if (stmt_) {
        LIBSQLITE(sqlite3_reset)(stmt_);
        LIBSQLITE(sqlite3_clear_bindings)(stmt_);
    }
}

int SqliteStatement::columnCount() const
{
    return stmt_ ? LIBSQLITE(sqlite3_column_count)(stmt_) : 0;
}

QString SqliteStatement::columnName(int column) const
{
    return stmt_ ? QString::fromUtf8(LIBSQLITE(sqlite3_column_name)(stmt_, column)) : QString();
}

bool SqliteStatement::columnIsNull(int column) const
{
    return !stmt_ || column < 0 || column >= columnCount()
        || LIBSQLITE(sqlite3_column_type)(stmt_, column) == SQLITE_NULL;
}

QVariant SqliteStatement::columnValue(int column) const
{
    if (columnIsNull(column))
        return {};
    switch (LIBSQLITE(sqlite3_column_type)(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(LIBSQLITE(sqlite3_column_int64)(stmt_, column));
    case SQLITE_FLOAT:
        return LIBSQLITE(sqlite3_column_double)(stmt_, column);
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(LIBSQLITE(sqlite3_column_blob)(stmt_, column));
        return QByteArray(data, LIBSQLITE(sqlite3_column_bytes)(stmt_, column));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(stmt_, column));
        return QString::fromUtf8(text, LIBSQLITE(sqlite3_column_bytes)(stmt_, column));
    }
    }
}
