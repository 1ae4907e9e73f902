#include "os/StoreFile.h"

#include "os/LibSqlite.h"

#include <QByteArray>
#include <QFile>
#include <cstring>
#include <sqlite3.h>

namespace {

quint32 bigEndianAt(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

quint32 nativeAt(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

QByteArray readStart(const QString& path, qint64 size, qint64* fileSize = nullptr)
{
    QFile file(path);
    if (fileSize)
        *fileSize = file.exists() ? file.size() : -1;
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(size);
}

constexpr quint32 kWalMagic = 0x377f0682;
constexpr quint32 kWalVersion = 3007000;
constexpr int kWalHeader = 32;
constexpr int kFrameHeader = 24;

// SQLite's own checksum over the log's header, in the byte order the magic
// number names.
bool walHeaderChecks(const QByteArray& header)
{
    const bool big = bigEndianAt(header, 0, 4) & 1;
    quint32 s1 = 0, s2 = 0;
    for (int i = 0; i < 24; i += 8) {
        const auto word = [&](int at) {
            const quint32 b = bigEndianAt(header, at, 4);
            return big ? b : (b >> 24) | ((b >> 8) & 0xff00) | ((b << 8) & 0xff0000) | (b << 24);
        };
        s1 += word(i) + s2;
        s2 += word(i + 4) + s1;
    }
    return s1 == bigEndianAt(header, 24, 4) && s2 == bigEndianAt(header, 28, 4);
}

// What is wrong with the write-ahead log beside a database of that page size.
QString walDamageOf(const QString& path, quint32 pageSize)
{
    qint64 walSize = -1;
    const QByteArray wal = readStart(path + QStringLiteral("-wal"), kWalHeader, &walSize);
    if (walSize > 0) {
        if (wal.size() < kWalHeader || (bigEndianAt(wal, 0, 4) & ~1u) != kWalMagic
            || bigEndianAt(wal, 4, 4) != kWalVersion || !walHeaderChecks(wal))
            return QStringLiteral("a damaged write-ahead log (%1 bytes)").arg(walSize);
    }
    // The log's index, left by a process that did not close the store, says
    // how many of the log's frames the database does not hold yet.
    const QByteArray index = readStart(path + QStringLiteral("-shm"), 136);
    if (index.size() < 136 || std::memcmp(index.constData(), index.constData() + 48, 48) != 0)
        return {};
    if (nativeAt(index, 0) != kWalVersion || quint8(index.at(12)) != 1)
        return {};
    const quint32 frames = nativeAt(index, 16);
    const quint32 backfilled = nativeAt(index, 96);
    if (frames <= backfilled)
        return {};
    const qint64 needed = kWalHeader + qint64(frames) * (kFrameHeader + pageSize);
    if (walSize < needed || std::memcmp(wal.constData() + 16, index.constData() + 32, 8) != 0)
        return QStringLiteral(
            "a write-ahead log that does not match its index (%1 of %2 bytes, %3 frames not in the file)")
            .arg(qMax<qint64>(walSize, 0))
            .arg(needed)
            .arg(frames - backfilled);
    return {};
}

} // namespace

QString StoreFile::damageOf(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    // SQLite writes its header with the first table, at once: an empty file
    // where a store was is one whose contents went.
    if (file.size() == 0)
        return QStringLiteral("emptied (0 bytes)");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3", 16)))
        return QStringLiteral("not a database file");
    quint32 pageSize = bigEndianAt(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("a damaged header (page size %1)").arg(pageSize);
    // The page count the header holds counts only while its change counter
    // matches the version it was written for.
    const quint32 pages = bigEndianAt(header, 28, 4);
    if (pages > 0 && bigEndianAt(header, 24, 4) == bigEndianAt(header, 92, 4) && file.size() < qint64(pages) * pageSize)
        return QStringLiteral("cut short (%1 of %2 bytes)").arg(file.size()).arg(qint64(pages) * pageSize);
    file.close();
    // Read before SQLite opens the file: it would drop a log it cannot use.
    if (const QString wal = walDamageOf(path, pageSize); !wal.isEmpty())
        return wal;
    sqlite3* db = nullptr;
    if (LIBSQLITE(sqlite3_open_v2)(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        LIBSQLITE(sqlite3_close_v2)(db);
        return {};
    }
    LIBSQLITE(sqlite3_extended_result_codes)(db, 1);
    QString damage;
    char* err = nullptr;
    const int rc = LIBSQLITE(sqlite3_exec)(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, &err);
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
        damage = err ? QString::fromUtf8(err) : QString::fromUtf8(LIBSQLITE(sqlite3_errstr)(rc));
    LIBSQLITE(sqlite3_free)(err);
    LIBSQLITE(sqlite3_close_v2)(db);
    return damage;
}
