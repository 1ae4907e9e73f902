#pragma once
// One open SQLite connection. Not thread-safe by itself: the message store only
// touches it from inside a block on its DatabaseQueue. Values always travel as
// bound parameters (see SqliteStatement); only constant table and column names
// are ever written into statement text.
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;
class SqliteResultSet;

class SqliteConnection {
public:
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens (creating when missing, unless create is false) the file; nullptr
    // and *error set on failure.
    static std::unique_ptr<SqliteConnection> open(const QString& path, QString* error = nullptr, bool create = true);

    // Runs one statement that returns no rows; false on any error. The
    // statement is prepared once per connection and kept for the next call
    // with the same text.
    bool executeUpdate(const QString& sql, const QVariantList& args = {});
    // Runs one query; nullptr on an error in preparing or binding it.
    std::unique_ptr<SqliteResultSet> executeQuery(const QString& sql, const QVariantList& args = {});

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    QString lastErrorMessage() const;
    int lastErrorCode() const;
    qint64 changes() const;
    qint64 lastInsertRowId() const;
    // How many transactions this connection has rolled back (a failed commit
    // included; a rollback to a savepoint is not one).
    quint64 rollbacks() const { return rollbacks_; }
    QString path() const { return path_; }
    sqlite3* handle() const { return db_; }

private:
    SqliteConnection(sqlite3* db, QString path);
    sqlite3* db_;
    QString path_;
    quint64 rollbacks_ = 0;
    QHash<QString, std::shared_ptr<class SqliteStatement>> prepared_;
};
