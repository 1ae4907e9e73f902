#include "im/files/SendImageHelper.h"

#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/core/ToolKits.h"
#include "im/files/FileCatalogue.h"
#include "im/files/FileServlets.h"
#include "im/files/MediaUpload.h"
#include "im/files/UploadPhotoHelper.h"
#include "os/Log.h"

namespace {
QString modeDir(int forPhoto)
{
    return forPhoto == 1 ? UploadPhotoHelper::getSendPhotoSavedDir() : SendImageHelper::getSendPicSavedDir();
}
}

QString SendImageHelper::constructImageFileName(const QString& md5)
{
    if (md5.isNull()) {
        Log::error(QStringLiteral("[SendImageHelper] constructImageFileName: md5 为空"));
        return {};
    }
    return md5 + QStringLiteral(".jpg");
}

QString SendImageHelper::getSendPicSavedDir()
{
    return MediaUpload::dir(QStringLiteral("image"));
}

QString SendImageHelper::getSendPicSavedDirHasSlash()
{
    return MediaUpload::dirHasSlash(QStringLiteral("image"));
}

QString SendImageHelper::getImageDownloadURL(const QString& fileName, bool dump)
{
    const QString uid = FileServlets::localUid();
    if (uid.isNull())
        return {};
    const QString url = FileServlets::downloadUrl(QStringLiteral("BinaryDownloader:image_d"),
        { uid, fileName, dump ? QStringLiteral("1") : QStringLiteral("0") });
    Log::debug(QStringLiteral("[SendImageHelper] %1").arg(url));
    return url;
}

QString SendImageHelper::preparedImageForUpload(const QImage& image, int forPhoto)
{
    const QString dir = modeDir(forPhoto);
    const QString temp = QString::number(ToolKits::getTimeStampWithMillisecond_l()) + QStringLiteral(".jpg");
    const QString path = BasicTool::imageCompressForQualityAndWidth(image, 0.75, 1000, dir, temp);
    if (path.isEmpty())
        return {};
    const QString name = constructImageFileName(FileTool::getFileMD5WithPath(path));
    if (name.isNull())
        return {};
    const bool renamed = FileTool::renameFile(path, dir + u'/' + name);
    Log::info(QStringLiteral("[SendImageHelper] 图片重命名为 %1：%2").arg(name, renamed ? "成功" : "失败"));
    return name;
}

void SendImageHelper::processImageUpload(const QString& fileName, int forPhoto, std::function<void()> processing,
    std::function<void()> processFaild, std::function<void()> processOk)
{
    const bool profile = forPhoto == 1;
    MediaUpload::Job job;
    job.logTag = QStringLiteral("[SendImageHelper]");
    job.dir = modeDir(forPhoto);
    job.limit = FileCatalogue::limit(profile ? QStringLiteral("profilePhoto") : QStringLiteral("chatImage"));
    job.emptyText
        = FileCatalogue::text(profile ? QStringLiteral("imageEmptyProfile") : QStringLiteral("imageEmptyChat"));
    job.tooLargeText
        = FileCatalogue::text(profile ? QStringLiteral("imageTooLargeProfile") : QStringLiteral("imageTooLargeChat"));
    job.servlet = profile ? QStringLiteral("MyPhotoUploder") : QStringLiteral("MsgImageUploader");
    MediaUpload::process(job, fileName, FileServlets::currentLoginUserId(), std::move(processing),
        std::move(processFaild), std::move(processOk));
}

void SendImageHelper::uploadMsgImageFile(const QString& fileName, const QString& localUid, int usedFor,
    std::function<void(const QString&)> completeFail, std::function<void(const QVariant&)> completeSucess)
{
    MediaUpload::upload(modeDir(usedFor), fileName, localUid,
        usedFor == 1 ? QStringLiteral("MyPhotoUploder") : QStringLiteral("MsgImageUploader"), true, {},
        std::move(completeFail), std::move(completeSucess));
}
