#pragma once
// The soundness of a SQLite store's files, read before the store first opens
// them: a file that is empty, cut short, not a database, whose schema cannot
// be read, whose write-ahead log does not match the log's index (recent
// writes the database itself does not hold yet), or whose log has a damaged
// frame among those written (SQLite would replay only those before it): one
// the index counts as committed, one with sound frames after it, or, with no
// index left, one at the log's end that a stop while writing cannot leave.
// Plain readings of the headers, the log and the schema; the walk of every
// page, which reads the whole of a large store (a few tenths of a second for
// a hundred thousand messages), only when asked for, off the main thread.
// Safe from any thread.
#include <QString>
#include <QStringList>

namespace StoreFile {

enum class Check { Schema, EveryPage };

// Why the file at path cannot be a sound store; empty when nothing says so
// (no file, or one out of reach: out of reach is not damaged).
QString damageOf(const QString& path, Check check = Check::Schema);

// What is wrong with the write-ahead log beside the file at path alone; empty
// when it is sound or there is none. Damage there loses the store's last
// writes, those made just before the program stopped.
QString logDamageOf(const QString& path);

// The companions SQLite keeps beside a database, which go wherever it goes.
inline QStringList companions()
{
    return { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") };
}

} // namespace StoreFile
