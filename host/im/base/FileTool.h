#pragma once
// File and directory helpers on plain file-system paths. Stateless; safe from
// any thread, except the video frame operations (main thread).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

class FileTool {
public:
    // The documents folder: the base of every folder the host keeps files in.
    static QString getCachedPath();
    static bool fileExists(const QString& path);
    // False when nothing was there or the deletion failed (logged).
    static bool removeFile(const QString& path);
    // Creates a missing directory with its parents; false when it already
    // existed or could not be made.
    static bool tryCreateDirs(const QString& path);
    static qint64 fileSizeAtPath(const QString& path);
    static QString getFileNameWithoutExt(const QString& path);
    // "1023字节", "1.00KB", "1.00MB", ... (units of 1024, two decimals).
    static QString getConvenientFileSize(qint64 bytes);
    // Lower-case hex MD5 of the content, read in blocks; null when unreadable.
    static QString getFileMD5WithPath(const QString& path);
    // Replaces an existing target, then moves the file.
    static bool renameFile(const QString& from, const QString& to);
    // Fails when the target exists.
    static bool copyFile(const QString& from, const QString& to);
    // Up to blockSize bytes from the offset (fewer at the end); null when the
    // file cannot be opened.
    static QByteArray readBlockFromFile(const QString& path, qint64 offset, qint64 blockSize);
    // The first frame of a video with its rotation applied; a null image (and a
    // log line) when none can be read. Main thread; waits at most a few seconds.
    static QImage getVideoPreViewImageFromPath(const QString& path);
    static QImage getVideoPreViewImage(const QUrl& fileUrl);
};
