#include "im/files/ReceivedShortVideoHelper.h"

#include "im/base/FileTool.h"
#include "im/files/FileServlets.h"
#include "im/files/MediaUpload.h"
#include "os/Log.h"

QString ReceivedShortVideoHelper::constructShortVideoThumbName_localSaved(const QString& videoFileName)
{
    if (videoFileName.isNull()) {
        Log::error(QStringLiteral("[ReceivedShortVideoHelper] 视频文件名为空"));
        return {};
    }
    return FileTool::getFileNameWithoutExt(videoFileName) + QStringLiteral(".jpg");
}

QString ReceivedShortVideoHelper::constructShortVideoThumbName_toServer(const QString& videoMd5)
{
    if (videoMd5.isNull()) {
        Log::error(QStringLiteral("[ReceivedShortVideoHelper] 视频 MD5 为空"));
        return {};
    }
    return videoMd5 + QStringLiteral(".jpg");
}

QString ReceivedShortVideoHelper::constructShortVideoFileName(int durationSeconds, const QString& md5)
{
    if (md5.isNull()) {
        Log::error(QStringLiteral("[ReceivedShortVideoHelper] 视频 MD5 为空"));
        return {};
    }
    return QStringLiteral("%1_%2.mp4").arg(qint64(durationSeconds) * 1000).arg(md5);
}

QString ReceivedShortVideoHelper::getReceivedFileSavedDir()
{
    return MediaUpload::dir(QStringLiteral("shortvideo"));
}

QString ReceivedShortVideoHelper::getReceivedFileSavedDirHasSlash()
{
    return MediaUpload::dirHasSlash(QStringLiteral("shortvideo"));
}

QString ReceivedShortVideoHelper::getShortVideoDownloadURL(const QString& fileName, const QString& md5)
{
    const QString uid = FileServlets::localUid();
    if (uid.isNull())
        return {};
    return FileServlets::downloadUrl(QStringLiteral("ShortVideoDownloader"), { uid, fileName, md5 });
}

QString ReceivedShortVideoHelper::getShortVideoThumbDownloadURL(
    const QString& thumbFileName, const QString& videofileMd5)
{
    const QString uid = FileServlets::localUid();
    if (uid.isNull())
        return {};
    return FileServlets::downloadUrl(QStringLiteral("ShortVideoThumbDownloader"), { uid, thumbFileName, videofileMd5 });
}
