#pragma once
// The soundness of the message database's file: checked, every page of it,
// when its queue first opens it (off the main thread: the check reads the
// whole file), and again after a write that was not stored. A damaged file is
// renamed aside with its companions, never deleted, so that a fresh one takes
// its place; one that cannot be moved leaves the store failed (it keeps
// nothing more). What became of each file is kept for the process and told
// to one observer. Safe from any thread; the observer is called on the main
// queue.
#include <QString>
#include <functional>

class SqliteConnection;

class MessageStoreFile {
public:
    struct Event {
        enum class Kind { DamagedFileKeptAside, Failed };
        Kind kind;
        QString detail; // where the damaged file was kept, or why the store failed
        // A file kept aside for its damaged log: the last messages stored
        // before the program stopped are in the kept files only.
        bool lastWritesLost = false;
    };
    using Observer = std::function<void(const Event&)>;

    // Before the file at path is opened: a file found damaged is kept aside;
    // one that cannot be moved leaves the store failed.
    static void keepAsideIfDamaged(const QString& path);
    // On the database queue, after a write to the file at path failed: why
    // the file is damaged, empty when it passes its check (the write was
    // refused for its own reasons).
    static QString checkAfterFailedWrite(const QString& path, SqliteConnection& db);
    // For a file found damaged while open, once every connection to it is
    // closed: kept aside and told as at opening; false, with the store
    // failed, when it cannot be moved.
    static bool keepAsideDamaged(const QString& path, const QString& damage, bool lastWritesLost = false);

    // A failed store stays failed for the rest of the process; the first
    // failure is told, later ones only logged.
    static void markFailed(const QString& path, const QString& why);
    static bool hasFailed(const QString& path);
    // Where the damaged file found at path was kept; empty when none was.
    static QString keptAs(const QString& path);

    // Also gets the events that came before it was set.
    static void setObserver(Observer observer);
};
