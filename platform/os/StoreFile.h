#pragma once
// The soundness of a SQLite store's files, read before the store first opens
// them: a file that is empty, cut short, not a database, whose schema cannot
// be read, or whose write-ahead log does not match the log's index (recent
// writes the database itself does not hold yet). Only plain readings of the
// headers and the schema: a full check would read every page of a large store
// at each start. Safe from any thread.
#include <QString>
#include <QStringList>

namespace StoreFile {

// Why the file at path cannot be a sound store; empty when nothing says so
// (no file, or one out of reach: out of reach is not damaged).
QString damageOf(const QString& path);

// The companions SQLite keeps beside a database, which go wherever it goes.
inline QStringList companions()
{
    return { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") };
}

} // namespace StoreFile
