#include "im/files/SendShortVideoHelper.h"

#include "im/base/FileTool.h"
#include "im/files/FileCatalogue.h"
#include "im/files/FileServlets.h"
#include "im/files/FileUploadHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SafeFileName.h"
#include "im/files/SendFileHelper.h"
#include "im/files/ShortVideoUploadTaskListenerForChat.h"
#include "os/Log.h"

#include <QFileInfo>

bool SendShortVideoHelper::beforeSend_check(const QString& path, ViewController* vc)
{
    return SendFileHelper::check(path, vc,
        { FileCatalogue::limit(QStringLiteral("shortVideo")), FileCatalogue::text(QStringLiteral("videoMissing")),
            FileCatalogue::text(QStringLiteral("videoNotAFile")),
            FileCatalogue::text(QStringLiteral("videoTooLargeTitle")),
            FileCatalogue::text(QStringLiteral("videoTooLarge")) });
}

void SendShortVideoHelper::beforeSend_calculateMD5(
    const QString& path, QWidget* parent, std::function<void(bool, const QString&)> complete)
{
    SendFileHelper::calculateMD5(path, parent, FileCatalogue::text(QStringLiteral("videoHud")), std::move(complete));
}

QString SendShortVideoHelper::renameUseMD5(const QString& path, const QString& md5, int durationSeconds)
{
    if (path.isNull() || md5.isNull())
        return {};
    const QString dir = ReceivedShortVideoHelper::getReceivedFileSavedDir();
    FileTool::tryCreateDirs(dir);
    const QString dest = dir + u'/' + ReceivedShortVideoHelper::constructShortVideoFileName(durationSeconds, md5);
    // A recording already under its final name is kept as it is: renaming a
    // file onto itself would first remove the target, that is the file.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(dest).absoluteFilePath() && FileTool::fileExists(dest))
        return dest;
    const bool hadSource = FileTool::fileExists(path);
    if (FileTool::renameFile(path, dest))
        return dest;
    Log::error(FileCatalogue::logText(QStringLiteral("renameFailed")).arg(path));
    // Without a recording nothing was moved: a file already bearing the name
    // belongs to an earlier message of the same video and stays.
    if (hadSource)
        FileTool::removeFile(dest);
    FileTool::removeFile(path);
    return {};
}

void SendShortVideoHelper::processShortVideoUpload(const QString& fileName, const QString& filePath,
    const QString& fileMd5, std::shared_ptr<CVXMessage> cme, ObserverCallback uploadedSucessObserver)
{
    auto listener = std::make_shared<ShortVideoUploadTaskListenerForChat>(std::move(cme));
    listener->setFileUploadedSucessObserver(std::move(uploadedSucessObserver));
    auto beforeTask = [fileName, filePath, fileMd5, listener] {
        listener->onUploading(fileName, fileMd5, filePath, 0, -1, -1);
        const QString localThumb = SafeFileName::pathIn(ReceivedShortVideoHelper::getReceivedFileSavedDir(),
            ReceivedShortVideoHelper::constructShortVideoThumbName_localSaved(fileName));
        if (localThumb.isNull() || !FileTool::fileExists(localThumb)) {
            Log::warn(QStringLiteral("【短视频上传】预览图不存在，视频照常上传：%1").arg(localThumb));
            return;
        }
        // The video does not wait for its preview.
        FileUploadHelper::uploadFileImpl(
            localThumb, ReceivedShortVideoHelper::constructShortVideoThumbName_toServer(fileMd5),
            FileServlets::servletUrl(QStringLiteral("ShortVideoThumbUploader")),
            { { QStringLiteral("user_uid"), FileServlets::localUid() },
                { QStringLiteral("file_name"),
                    ReceivedShortVideoHelper::constructShortVideoThumbName_toServer(fileMd5) },
                { QStringLiteral("token"), FileServlets::tokenPlaceholder() } },
            {}, [](const QVariant&) { Log::info(QStringLiteral("【短视频上传】预览图上传成功")); },
            [](const QString& error) { Log::warn(QStringLiteral("【短视频上传】预览图上传失败：%1").arg(error)); });
    };
    SendFileHelper::processChunkedUpload(
        fileName, filePath, fileMd5, listener, 1, QStringLiteral("ShortVideoUploader"), beforeTask);
}
