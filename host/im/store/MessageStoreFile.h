#pragma once
// The soundness of the message database's file: checked when its queue first
// opens it (a damaged file is renamed aside, never deleted, so that a fresh
// one takes its place) and after a write that was not stored (a file that
// then fails its check keeps nothing more). What became of each file is kept
// for the process and told to one observer. Safe from any thread; the
// observer is called on the main queue.
#include <QString>
#include <functional>

class SqliteConnection;

class MessageStoreFile {
public:
    struct Event {
        enum class Kind { DamagedFileKeptAside, Failed };
        Kind kind;
        QString detail; // where the damaged file was kept, or why the store failed
    };
    using Observer = std::function<void(const Event&)>;

    // Before the file at path is opened: a file found damaged is kept aside;
    // one that cannot be moved leaves the store failed.
    static void keepAsideIfDamaged(const QString& path);
    // On the database queue, after a write to the file at path failed.
    static void checkAfterFailedWrite(const QString& path, SqliteConnection& db);

    // A failed store stays failed for the rest of the process; the first
    // failure is told, later ones only logged.
    static void markFailed(const QString& path, const QString& why);
    static bool hasFailed(const QString& path);
    // Where the damaged file found at path was kept; empty when none was.
    static QString keptAs(const QString& path);

    // Also gets the events that came before it was set.
    static void setObserver(Observer observer);
};
