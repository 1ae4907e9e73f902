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
    return size < 0 ? file.readAll() : file.read(size);
}

constexpr quint32 kWalMagic = 0x377f0682;
constexpr quint32 kWalVersion = 3007000;
constexpr int kWalHeader = 32;
constexpr int kFrameHeader = 24;

// SQLite's running checksum, in the byte order the log's magic number names,
// over words of the bytes from `at` (a multiple of 8 bytes), seeded with s.
void walChecksum(const QByteArray& bytes, qsizetype at, qsizetype size, bool big, quint32 s[2])
{
    const auto word = [&](qsizetype i) {
        const quint32 b = bigEndianAt(bytes, int(i), 4);
        return big ? b : (b >> 24) | ((b >> 8) & 0xff00) | ((b << 8) & 0xff0000) | (b << 24);
    };
    for (qsizetype i = at; i < at + size; i += 8) {
        s[0] += word(i) + s[1];
        s[1] += word(i + 4) + s[0];
    }
}

bool walHeaderChecks(const QByteArray& header)
{
    quint32 s[2] = { 0, 0 };
    walChecksum(header, 0, 24, bigEndianAt(header, 0, 4) & 1, s);
    return s[0] == bigEndianAt(header, 24, 4) && s[1] == bigEndianAt(header, 28, 4);
}

// The log's frames after its header. SQLite replays them up to the first that
// does not check (its salts those of the header, its checksum running on from
// the frame before) and drops the rest without a word: a frame of this round
// that checks after one that does not holds writes that would be lost. Each
// frame is checked against the checksum the frame before it holds, so that a
// frame after a damaged one can still be told to be sound.
struct WalFrames {
    qsizetype count = 0; // whole frames in the file
    qsizetype firstBad = -1; // the first that does not check, -1 when none
    bool firstBadInRound = false; // it carries this round's salts: written by this round
    bool firstBadEarlier = false; // it carries the salt of an earlier round of the log
    qsizetype soundAfterBad = 0; // frames of this round that check after it
    qsizetype tail = 0; // bytes after the last whole frame
    bool tailInRound = false; // they start a frame header with this round's salts
};

bool sameRoundAt(const QByteArray& wal, qsizetype at)
{
    return std::memcmp(wal.constData() + at + 8, wal.constData() + 16, 8) == 0;
}

// SQLite adds one to the log's first salt at each restart of the log, and
// counts the restarts in the header: a frame left from an earlier round
// carries the first salt of now less at least one and at most that count.
// Bytes that overwrote a frame carry no such salt but by a rare chance.
bool earlierRoundAt(const QByteArray& wal, qsizetype at)
{
    const quint32 back = bigEndianAt(wal, 16, 4) - bigEndianAt(wal, int(at + 8), 4);
    return back >= 1 && back <= bigEndianAt(wal, 12, 4);
}

WalFrames walFramesOf(const QByteArray& wal, quint32 pageSize)
{
    WalFrames frames;
    const bool big = bigEndianAt(wal, 0, 4) & 1;
    const qsizetype frameSize = kFrameHeader + qsizetype(pageSize);
    quint32 previous[2] = { bigEndianAt(wal, 24, 4), bigEndianAt(wal, 28, 4) };
    qsizetype at = kWalHeader;
    for (; at + frameSize <= wal.size(); at += frameSize, ++frames.count) {
        quint32 s[2] = { previous[0], previous[1] };
        walChecksum(wal, at, 8, big, s);
        walChecksum(wal, at + kFrameHeader, pageSize, big, s);
        const bool sameRound = sameRoundAt(wal, at);
        const bool checks
            = sameRound && s[0] == bigEndianAt(wal, int(at + 16), 4) && s[1] == bigEndianAt(wal, int(at + 20), 4);
        if (!checks && frames.firstBad < 0) {
            frames.firstBad = frames.count;
            frames.firstBadInRound = sameRound;
            frames.firstBadEarlier = !sameRound && earlierRoundAt(wal, at);
        } else if (checks && frames.firstBad >= 0)
            ++frames.soundAfterBad;
        previous[0] = bigEndianAt(wal, int(at + 16), 4);
        previous[1] = bigEndianAt(wal, int(at + 20), 4);
    }
    frames.tail = wal.size() - at;
    frames.tailInRound = frames.tail >= 16 && sameRoundAt(wal, at);
    return frames;
}

// The page size a database's header gives (1 stands for 65536).
quint32 pageSizeOf(const QByteArray& header)
{
    const quint32 size = bigEndianAt(header, 16, 2);
    return size == 1 ? 65536 : size;
}

bool soundPageSize(quint32 size)
{
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// What is wrong with the write-ahead log beside a database of that page size.
QString walDamageOf(const QString& path, quint32 pageSize)
{
    qint64 walSize = -1;
    // The whole log: a store's log holds a few thousand pages at most before
    // it is copied into the file.
    const QByteArray wal = readStart(path + QStringLiteral("-wal"), -1, &walSize);
    WalFrames frames;
    if (walSize > 0) {
        if (wal.size() < kWalHeader || (bigEndianAt(wal, 0, 4) & ~1u) != kWalMagic
            || bigEndianAt(wal, 4, 4) != kWalVersion || !walHeaderChecks(wal))
            return QStringLiteral("a damaged write-ahead log (%1 bytes)").arg(walSize);
        // The log's frames are of the page size its header gives.
        const quint32 logPage = bigEndianAt(wal, 8, 4);
        frames = walFramesOf(wal, logPage >= 512 && logPage <= 65536 ? logPage : pageSize);
        if (frames.soundAfterBad > 0)
            return QStringLiteral(
                "a write-ahead log damaged in the middle (frame %1 of %2; %3 later frames would be dropped)")
                .arg(frames.firstBad + 1)
                .arg(frames.count)
                .arg(frames.soundAfterBad);
    }
    // The log's index, left by a process that did not close the store, says
    // how many of the log's frames the database does not hold yet. SQLite
    // builds the index again from the log when it next opens the store, and
    // keeps only what comes before the log's first frame that does not check.
    const QByteArray index = readStart(path + QStringLiteral("-shm"), 136);
    const bool indexed = index.size() >= 136 && std::memcmp(index.constData(), index.constData() + 48, 48) == 0
        && nativeAt(index, 0) == kWalVersion && quint8(index.at(12)) == 1;
    if (indexed) {
        const quint32 committed = nativeAt(index, 16);
        const quint32 backfilled = nativeAt(index, 96);
        if (committed <= backfilled)
            return {};
        const qint64 needed = kWalHeader + qint64(committed) * (kFrameHeader + pageSize);
        if (walSize < needed || std::memcmp(wal.constData() + 16, index.constData() + 32, 8) != 0)
            return QStringLiteral(
                "a write-ahead log that does not match its index (%1 of %2 bytes, %3 frames not in the file)")
                .arg(qMax<qint64>(walSize, 0))
                .arg(needed)
                .arg(committed - backfilled);
        // Here the frames past the last committed one may be torn by a stop
        // while they were written; those before it were committed, wherever
        // they lie.
        if (frames.firstBad >= 0 && frames.firstBad < qsizetype(committed))
            return QStringLiteral("a write-ahead log damaged in a committed frame (frame %1 of the %2 committed)")
                .arg(frames.firstBad + 1)
                .arg(committed);
        return {};
    }
    if (walSize <= kWalHeader)
        return {};
    // Without its index only the log tells. A program stopped while it wrote
    // leaves whole frames and at most one frame header alone after them (the
    // header and the page are written one after the other), and a log begun
    // again leaves the frames of its earlier rounds after those of this one:
    // a frame at the end that does not check and is neither of this round
    // nor of an earlier one, or one of this round, or a piece of one other
    // than its header, is damage to what was written.
    if (frames.firstBad >= 0 && (frames.firstBadInRound || !frames.firstBadEarlier))
        return QStringLiteral("a write-ahead log damaged at its end (frame %1 of %2)")
            .arg(frames.firstBad + 1)
            .arg(frames.count);
    const bool tornInsideAFrame = frames.tail >= 16 ? frames.tailInRound && frames.tail != kFrameHeader
                                                    : frames.tail > 0 && frames.count > 0 && frames.firstBad < 0;
    if (frames.firstBad < 0 && tornInsideAFrame)
        return QStringLiteral("a write-ahead log cut inside a frame (%1 bytes of frame %2)")
            .arg(frames.tail)
            .arg(frames.count + 1);
    return {};
}

} // namespace

QString StoreFile::logDamageOf(const QString& path)
{
    const QByteArray header = readStart(path, 100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3", 16)))
        return {};
    const quint32 pageSize = pageSizeOf(header);
    return soundPageSize(pageSize) ? walDamageOf(path, pageSize) : QString();
}

QString StoreFile::damageOf(const QString& path, Check check)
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
    const quint32 pageSize = pageSizeOf(header);
    if (!soundPageSize(pageSize))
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
    err = nullptr;
    if (damage.isEmpty() && check == Check::EveryPage) {
        // SQLite's own walk of every page: its first finding, or "ok".
        QString verdict;
        const auto first = [](void* into, int columns, char** values, char**) {
            if (columns > 0 && values[0] && static_cast<QString*>(into)->isEmpty())
                *static_cast<QString*>(into) = QString::fromUtf8(values[0]);
            return 0;
        };
        const int checked = LIBSQLITE(sqlite3_exec)(db, "PRAGMA quick_check(1)", first, &verdict, &err);
        if ((checked & 0xff) == SQLITE_CORRUPT || (checked & 0xff) == SQLITE_NOTADB)
            damage = err ? QString::fromUtf8(err) : QString::fromUtf8(LIBSQLITE(sqlite3_errstr)(checked));
        else if (checked == SQLITE_OK && verdict != QLatin1String("ok"))
            damage = QStringLiteral("damaged pages (%1)").arg(verdict);
        LIBSQLITE(sqlite3_free)(err);
    }
    LIBSQLITE(sqlite3_close_v2)(db);
    return damage;
}
