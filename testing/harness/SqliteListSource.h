#pragma once
// A long-list source over a real SQLite table of messages, for the list tests
// and benchmarks: pages by key (_id) in both directions, never by OFFSET, on
// its own connection opened by the thread that reads. Records which threads
// read, so a test can show the main thread never did.
#include "ui/ListSource.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

namespace testsupport {

class SqliteListSource : public ListSource {
public:
    static constexpr int SenderRole = Qt::UserRole + 1;
    static constexpr int BodyRole = Qt::UserRole + 2;

    explicit SqliteListSource(QString path)
        : path_(std::move(path))
    {
    }
    ~SqliteListSource() override
    {
        for (sqlite3_stmt* statement : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    // Makes the table and fills it with rows 1..count in one transaction.
    static void create(const QString& path, int count)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open the test database");
        sqlite3_exec(db,
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS messages(_id INTEGER PRIMARY KEY, sender TEXT NOT NULL, body TEXT NOT NULL);"
            "BEGIN;",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO messages(_id, sender, body) VALUES(?, ?, ?)", -1, &insert, nullptr);
        for (int id = 1; id <= count; ++id) {
            const QByteArray sender = QStringLiteral("Peer %1").arg(id % 37).toUtf8();
            const QByteArray body
                = QStringLiteral("Message %1%2")
                      .arg(id)
                      .arg(id % 5 == 0 ? QStringLiteral(", a longer one that wraps onto a second line of the row")
                                       : QString())
                      .toUtf8();
            sqlite3_bind_int64(insert, 1, id);
            sqlite3_bind_text(insert, 2, sender.constData(), int(sender.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, body.constData(), int(body.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return { { Qt::DisplayRole, "sender" }, { SenderRole, "senderName" }, { BodyRole, "body" } };
    }

    QList<ListRow> readPage(const ListPageRequest& request) override
    {
        {
            std::lock_guard lock(threadsMutex_);
            readerThreads_.insert(std::this_thread::get_id());
        }
        ++reads_;
        if (!db_ && sqlite3_open_v2(path_.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the list database");
        const bool after = request.direction == ListPageRequest::Direction::After;
        const bool anchored = request.anchor.isValid();
        const char* sql = after
            ? (anchored ? "SELECT _id, sender, body FROM messages WHERE _id > ? ORDER BY _id LIMIT ?"
                        : "SELECT _id, sender, body FROM messages ORDER BY _id LIMIT ?")
            : (anchored ? "SELECT _id, sender, body FROM messages WHERE _id < ? ORDER BY _id DESC LIMIT ?"
                        : "SELECT _id, sender, body FROM messages ORDER BY _id DESC LIMIT ?");
        // Each of the four statements is prepared once and kept, as a store does.
        sqlite3_stmt*& stmt = statements_[(after ? 2 : 0) + (anchored ? 1 : 0)];
        if (!stmt && sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        int slot = 1;
        if (anchored)
            sqlite3_bind_int64(stmt, slot++, request.anchor.toLongLong());
        sqlite3_bind_int(stmt, slot, request.limit);
        QList<ListRow> rows;
        rows.reserve(request.limit);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ListRow row;
            row.key = qlonglong(sqlite3_column_int64(stmt, 0));
            // Texts by their stored size, as the message store reads them.
            QString sender = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), sqlite3_column_bytes(stmt, 1));
            row.set(Qt::DisplayRole, sender);
            row.set(SenderRole, std::move(sender));
            row.set(BodyRole,
                QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), sqlite3_column_bytes(stmt, 2)));
            rows.append(std::move(row));
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!after)
            std::reverse(rows.begin(), rows.end());
        return rows;
    }

    bool readOn(std::thread::id thread) const
    {
        std::lock_guard lock(threadsMutex_);
        return readerThreads_.count(thread) > 0;
    }
    int reads() const { return reads_; }

private:
    QString path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[4] = {};
    std::atomic<int> reads_ { 0 };
    mutable std::mutex threadsMutex_;
    std::set<std::thread::id> readerThreads_;
};

} // namespace testsupport
