#pragma once
// Image loads through the shared image cache (user and group avatars, profile
// photos, chat images and short-video previews) and plain file downloads into
// a folder. Main thread; completions come on the main thread, synchronously in
// the caller when the image came from the cache. Bad arguments are logged with
// the caller's log tag and reported as (false, null image).
#include "os/Network.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>

class FileDownloadHelper {
public:
    using ImageComplete = std::function<void(bool ok, const QImage& image)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;
    using Complete = std::function<void(bool ok, const QString& savedPath)>;

    // From the memory store when the flag is set, else from the disk store.
    static QImage getUserAvatarFromSDImageCache(const QString& url, bool donotLoadFromDisk);
    // The avatar URL of uid; by file name it carries the file name as a cache tag,
    // so that a new avatar gets a new cache key.
    static QString getUserAvatarDownloadURLExt(bool byFileName, const QString& fileName, const QString& uid);
    static void loadUserAvatar(bool byFileName, const QString& fileName, const QString& uid, const QString& logTag,
        ImageComplete complete, bool donotLoadFromDisk);
    static void loadUserAvatarWithFileName(
        const QString& fileName, const QString& uid, const QString& logTag, ImageComplete complete);
    static void loadUserAvatarWithUID(
        const QString& uid, const QString& logTag, ImageComplete complete, bool donotLoadFromDisk);
    static void loadUserAvatarIntelligent(const QString& fileName, const QString& uid, const QString& logTag,
        ImageComplete complete, bool donotLoadFromDisk);
    static QImage loadUserAvatarFromCacheOnly(const QString& url, bool donotLoadFromDisk);
    static void loadUserAvatarFromInternetOnly(const QString& url, const QString& logTag, ImageComplete complete);
    static void loadUserPhoto(const QString& fileName, const QString& logTag, ImageComplete complete);
    // The "gavartar_d" URL of a group with the local user's uid; null without one.
    static QString getGroupAvatarDownloadURL(const QString& gid);
    static void loadGroupAvatar(const QString& gid, const QString& logTag, ImageComplete complete);
    static void clearGroupAvatarCache(const QString& gid);
    static void loadChattingImgWithURL(const QString& url, const QString& logTag, ImageComplete complete);
    static void loadChattingShortVideoPreviewImgWithURL(
        const QString& url, const QString& logTag, ImageComplete complete);

    // GETs the URL into toDir (made when missing) under fileName, which must be
    // a plain base name; whatever name the server suggests is ignored. With an
    // expected MD5 a body that does not match is dropped and reported as a
    // failure. The body is checked and saved on a worker; complete runs on
    // the main thread. Returns the running transfer (null when refused at once).
    static QPointer<net::Reply> downloadCommonFile(const QString& url, const QString& toDir, const QString& fileName,
        Progress pg, Complete complete, const QString& expectedMd5 = {});
    // What became of a download: saved; gone (the server answered that it
    // holds no such file, or served another body than the named one), which
    // trying again does not mend; or failed on the way (no connection, no
    // answer, a server error, a file that could not be written), which it may.
    enum class DownloadResult { Saved, Gone, Failed };
    using ResultComplete = std::function<void(DownloadResult result, const QString& savedPath)>;
    // downloadCommonFile, telling a file that is gone from a failed transfer.
    static QPointer<net::Reply> downloadCommonFileTellingWhy(const QString& url, const QString& toDir,
        const QString& fileName, Progress pg, ResultComplete complete, const QString& expectedMd5 = {});
    // The MD5 a voice or short-video file name carries ("<ms>_<md5>.<ext>"),
    // lower case; null when the name carries none.
    static QString md5InMediaFileName(const QString& fileName);
};
