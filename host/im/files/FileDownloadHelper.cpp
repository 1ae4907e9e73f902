#include "im/files/FileDownloadHelper.h"

#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/base/FileWork.h"
#include "im/base/md5.h"
#include "im/files/AvatarHelper.h"
#include "im/files/FileServlets.h"
#include "im/files/ImageCache.h"
#include "im/files/SafeFileName.h"
#include "im/files/UploadPhotoHelper.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {
void report(const FileDownloadHelper::ImageComplete& complete, bool ok, const QImage& image)
{
    if (complete)
        complete(ok, image);
}

// A finished load reports (true, image) when an image came, else (false, null).
ImageCache::Done finishedOnly(FileDownloadHelper::ImageComplete complete)
{
    return [complete](const QImage& image, bool finished) {
        if (finished)
            report(complete, !image.isNull(), image);
    };
}

// The disk store first; on a miss the load with the given options.
void fromDiskOrLoad(const QString& url, int options, FileDownloadHelper::ImageComplete complete)
{
    const QImage cached = ImageCache::shared().imageFromDisk(url);
    if (!cached.isNull()) {
        report(complete, true, cached);
        return;
    }
    ImageCache::shared().load(url, options, finishedOnly(std::move(complete)));
}
}

QImage FileDownloadHelper::getUserAvatarFromSDImageCache(const QString& url, bool donotLoadFromDisk)
{
    return donotLoadFromDisk ? ImageCache::shared().imageFromMemory(url) : ImageCache::shared().imageFromDisk(url);
}

QString FileDownloadHelper::getUserAvatarDownloadURLExt(bool byFileName, const QString& fileName, const QString& uid)
{
    const QString url = AvatarHelper::getUserAvatarDownloadURL(uid);
    if (!byFileName)
        return url;
    return QStringLiteral("%1&ioslocalcachetag=%2").arg(url, QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
}

void FileDownloadHelper::loadUserAvatar(bool byFileName, const QString& fileName, const QString& uid,
    const QString& logTag, ImageComplete complete, bool donotLoadFromDisk)
{
    if ((byFileName && fileName.isNull()) || uid.isNull()) {
        Log::error(QStringLiteral("%1 无效的参数：fileName=%2, uid=%3").arg(logTag, fileName, uid));
        report(complete, false, {});
        return;
    }
    const QString url = getUserAvatarDownloadURLExt(byFileName, fileName, uid);
    const QImage cached = getUserAvatarFromSDImageCache(url, donotLoadFromDisk);
    if (!cached.isNull()) {
        report(complete, true, cached);
        return;
    }
    loadUserAvatarFromInternetOnly(url, logTag, std::move(complete));
}

void FileDownloadHelper::loadUserAvatarWithFileName(
    const QString& fileName, const QString& uid, const QString& logTag, ImageComplete complete)
{
    loadUserAvatar(true, fileName, uid, logTag, std::move(complete), false);
}

void FileDownloadHelper::loadUserAvatarWithUID(
    const QString& uid, const QString& logTag, ImageComplete complete, bool donotLoadFromDisk)
{
    loadUserAvatar(false, QString(), uid, logTag, std::move(complete), donotLoadFromDisk);
}

void FileDownloadHelper::loadUserAvatarIntelligent(
    const QString& fileName, const QString& uid, const QString& logTag, ImageComplete complete, bool)
{
    if (!BasicTool::isStringEmpty(fileName))
        loadUserAvatarWithFileName(fileName, uid, logTag, std::move(complete));
    else
        loadUserAvatarWithUID(uid, logTag, std::move(complete), false);
}

QImage FileDownloadHelper::loadUserAvatarFromCacheOnly(const QString& url, bool donotLoadFromDisk)
{
    return getUserAvatarFromSDImageCache(url, donotLoadFromDisk);
}

void FileDownloadHelper::loadUserAvatarFromInternetOnly(const QString& url, const QString&, ImageComplete complete)
{
    ImageCache::shared().load(
        url, ImageCache::RetryFailed | ImageCache::RefreshCached, finishedOnly(std::move(complete)));
}

void FileDownloadHelper::loadUserPhoto(const QString& fileName, const QString& logTag, ImageComplete complete)
{
    const QString url = fileName.isNull() ? QString() : UploadPhotoHelper::getPhotoDownloadURL(fileName);
    if (url.isNull()) {
        Log::error(QStringLiteral("%1 无效的照片文件名或没有本地用户").arg(logTag));
        report(complete, false, {});
        return;
    }
    fromDiskOrLoad(url, ImageCache::RetryFailed, std::move(complete));
}

QString FileDownloadHelper::getGroupAvatarDownloadURL(const QString& gid)
{
    const QString uid = FileServlets::localUid();
    if (uid.isNull() || gid.isNull())
        return {};
    return FileServlets::downloadUrl(QStringLiteral("BinaryDownloader:gavartar_d"), { uid, gid });
}

void FileDownloadHelper::loadGroupAvatar(const QString& gid, const QString& logTag, ImageComplete complete)
{
    const QString url = getGroupAvatarDownloadURL(gid);
    if (url.isNull()) {
        Log::error(QStringLiteral("%1 无效的群组 id 或没有本地用户").arg(logTag));
        report(complete, false, {});
        return;
    }
    fromDiskOrLoad(url, ImageCache::RetryFailed | ImageCache::RefreshCached, std::move(complete));
}

void FileDownloadHelper::clearGroupAvatarCache(const QString& gid)
{
    const QString url = getGroupAvatarDownloadURL(gid);
    if (url.isNull())
        return;
    ImageCache::shared().remove(url);
    Log::info(QStringLiteral("[FileDownloadHelper] 已清除群 %1 的头像缓存").arg(gid));
}

void FileDownloadHelper::loadChattingImgWithURL(const QString& url, const QString&, ImageComplete complete)
{
    ImageCache::shared().load(url, ImageCache::RetryFailed, [complete](const QImage& image, bool finished) {
        report(complete, finished && !image.isNull(), finished ? image : QImage());
    });
}

void FileDownloadHelper::loadChattingShortVideoPreviewImgWithURL(
    const QString& url, const QString& logTag, ImageComplete complete)
{
    loadChattingImgWithURL(url, logTag, std::move(complete));
}

QString FileDownloadHelper::md5InMediaFileName(const QString& fileName)
{
    // "<duration in ms>_<md5>.<extension>", as voice and short-video names are made.
    static const QRegularExpression re(QStringLiteral("^[0-9]+_([0-9a-fA-F]{32})\\.[A-Za-z0-9]+$"));
    const QRegularExpressionMatch m = re.match(fileName);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QPointer<net::Reply> FileDownloadHelper::downloadCommonFile(const QString& url, const QString& toDir,
    const QString& fileName, Progress pg, Complete complete, const QString& expectedMd5)
{
    return downloadCommonFileTellingWhy(
        url, toDir, fileName, std::move(pg),
        [complete = std::move(complete)](DownloadResult result, const QString& savedPath) {
            if (complete)
                complete(result == DownloadResult::Saved, savedPath);
        },
        expectedMd5);
}

QPointer<net::Reply> FileDownloadHelper::downloadCommonFileTellingWhy(const QString& url, const QString& toDir,
    const QString& fileName, Progress pg, ResultComplete complete, const QString& expectedMd5)
{
    // The name is ours, never the server's: a reply naming another file must
    // not overwrite it.
    const QString path = SafeFileName::baseName(fileName) == fileName
        ? QDir::cleanPath(SafeFileName::pathIn(toDir, fileName))
        : QString();
    if (path.isEmpty()) {
        Log::warn(QStringLiteral("[FileDownloadHelper] 无效的文件名：%1").arg(fileName));
        if (complete)
            complete(DownloadResult::Gone, {});
        return nullptr;
    }
    net::Request request { QUrl(url) };
    FileServlets::setupRequest(&request);
    auto* nam = new net::AccessManager(QCoreApplication::instance()); // stopped with the app if still busy at quit
    net::Reply* reply = nam->get(request);
    QObject::connect(reply, &net::Reply::downloadProgress, reply, [pg](qint64 received, qint64 total) {
        if (pg)
            pg(received, total);
    });
    QObject::connect(reply, &net::Reply::finished, reply, [reply, nam, toDir, path, expectedMd5, complete] {
        reply->deleteLater();
        nam->deleteLater();
        const int status = reply->httpStatus();
        if (reply->error() != net::Reply::NoError || status < 200 || status > 299) {
            Log::warn(QStringLiteral("[FileDownloadHelper] 下载失败：%1").arg(reply->errorString()));
            // Only the server's own word says the file is not there.
            const bool gone = status == 404 || status == 410;
            if (complete)
                complete(gone ? DownloadResult::Gone : DownloadResult::Failed, {});
            return;
        }
        // The check and the save (a short video is up to 50 MB) run on a
        // worker; the caller hears on the main thread.
        FileWork::run(
            [body = reply->readAll(), toDir, path, expectedMd5] {
                // A body that is not the named file never lands on disk.
                if (!expectedMd5.isEmpty() && md5::md5HashOfData(body) != expectedMd5.toLower()) {
                    Log::warn(QStringLiteral("[FileDownloadHelper] 下载的内容与 MD5 %1 不符，已丢弃：%2")
                            .arg(expectedMd5, path));
                    return DownloadResult::Gone;
                }
                FileTool::tryCreateDirs(toDir);
                QSaveFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(body) < 0 || !file.commit()) {
                    Log::warn(QStringLiteral("[FileDownloadHelper] 保存失败：%1").arg(path));
                    return DownloadResult::Failed;
                }
                return DownloadResult::Saved;
            },
            [complete, path](DownloadResult result) {
                if (complete)
                    complete(result, result == DownloadResult::Saved ? path : QString());
            });
    });
    return reply;
}
