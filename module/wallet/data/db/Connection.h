#pragma once
// A thin wrapper over one SQLite connection. Used only on the database worker
// thread that owns it. Every value goes in as a bound parameter; failures
// throw DbError with SQLite's message.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

class Connection {
public:
    explicit Connection(QString path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }
    void open();
    void close();

    // Statements without parameters (schema work, pragmas).
    void exec(const QString& sql);
    // Returns the number of rows changed.
    qint64 execute(const QString& sql, const QVariantList& params = {});
    // Returns the row id of the new row.
    qint64 insert(const QString& sql, const QVariantList& params = {});
    // Rows of INTEGER (qlonglong), REAL (double), TEXT (QString), BLOB (QByteArray), NULL (invalid).
    QList<QVariantList> select(const QString& sql, const QVariantList& params = {});

    int userVersion();
    void setUserVersion(int version);

    // Runs fn in a transaction (a savepoint when one is open already): commits
    // when fn returns, rolls back and rethrows when it throws.
    template <class F> auto transaction(F&& fn) -> decltype(fn())
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                commit();
            } else {
                auto result = fn();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    void begin();
    void commit();
    void rollback();
    [[noreturn]] void fail(int rc, const QString& sql);
    // The statement of sql, prepared once and kept until the connection closes;
    // *kept is false for one the caller finalises (the cache is full).
    sqlite3_stmt* prepared(const QString& sql, bool* kept);
    void forgetStatements();

    QString path_;
    sqlite3* db_ = nullptr;
    int depth_ = 0;
    // Prepared statements by their SQL text, reset after each use.
    QHash<QString, sqlite3_stmt*> statements_;
};
