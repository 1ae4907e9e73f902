#pragma once
// A prepared statement with positional parameters (1-based "?" placeholders).
// QVariant kinds map to SQLite types: invalid or null -> NULL, bool and the
// integer kinds -> INTEGER, double -> REAL, QByteArray -> BLOB, anything else
// -> TEXT via toString().
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return stmt_ != nullptr; }
    bool bind(int index, const QVariant& value);
    bool bindAll(const QVariantList& values);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();
    int columnCount() const;
    QString columnName(int column) const;
    QVariant columnValue(int column) const;
    bool columnIsNull(int column) const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};
