#pragma once
// The one serial queue that owns a SQLite connection. Every statement runs in a
// block handed to inDatabase/inTransaction, on the queue's own thread; the
// caller waits until the block has run, so it may read what the block produced.
// A block must not use the queue again (no nesting).
#include <QString>
#include <functional>
#include <memory>

class DispatchQueue;
class SqliteConnection;

class DatabaseQueue {
public:
    // Opens the file on the queue's thread; isOpen() tells whether that worked.
    DatabaseQueue(const QString& path, const QString& label);
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    bool isOpen() const { return static_cast<bool>(connection_); }
    QString path() const { return path_; }
    QString openError() const { return openError_; }

    // Runs block(connection) and waits for it. Without an open connection the
    // block is not run and false is returned.
    bool inDatabase(const std::function<void(SqliteConnection&)>& block);
    // As inDatabase inside a transaction: rolled back when the block sets
    // rollback to true (or the commit fails), committed otherwise. Returns
    // whether the transaction was committed.
    bool inTransaction(const std::function<void(SqliteConnection&, bool& rollback)>& block);

private:
    QString path_;
    QString openError_;
    std::shared_ptr<DispatchQueue> queue_;
    std::unique_ptr<SqliteConnection> connection_;
};
