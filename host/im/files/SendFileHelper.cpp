#include "im/files/SendFileHelper.h"

#include "im/base/FileTool.h"
#include "im/base/FileWork.h"
#include "im/files/BigFileUploadManager.h"
#include "im/files/BigFileUploadTask.h"
#include "im/files/BigFileUploadTaskListenerForChat.h"
#include "im/files/FileCatalogue.h"
#include "im/files/FilePrompts.h"
#include "im/files/FileServlets.h"
#include "im/rest/HttpRestHelper.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

bool SendFileHelper::check(const QString& path, ViewController* vc, const CheckTexts& texts)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Log::warn(QStringLiteral("[SendFileHelper] 文件不存在：%1").arg(path));
        FilePrompts::current().alertWarn(texts.missing, vc);
        return false;
    }
    if (QFileInfo(path).isDir()) {
        Log::warn(QStringLiteral("[SendFileHelper] 不是文件：%1").arg(path));
        FilePrompts::current().alertWarn(texts.notAFile, vc);
        return false;
    }
    const qint64 size = FileTool::fileSizeAtPath(path);
    if (size < 1 || size > texts.limit) {
        Log::warn(QStringLiteral("[SendFileHelper] 文件大小 %1 超出范围：%2").arg(size).arg(path));
        FilePrompts::current().alert(texts.tooLargeTitle,
            texts.tooLarge.arg(FileTool::getConvenientFileSize(texts.limit)),
            FileCatalogue::text(QStringLiteral("gotIt")), vc);
        return false;
    }
    Log::info(QStringLiteral("[SendFileHelper] 发送前检查通过：%1").arg(path));
    return true;
}

bool SendFileHelper::beforeSend_check(const QString& path, ViewController* vc)
{
    return check(path, vc,
        { FileCatalogue::limit(QStringLiteral("bigFile")), FileCatalogue::text(QStringLiteral("fileMissing")),
            FileCatalogue::text(QStringLiteral("fileNotAFile")),
            FileCatalogue::text(QStringLiteral("fileTooLargeTitle")),
            FileCatalogue::text(QStringLiteral("fileTooLarge")) });
}

namespace {
// Copies the source beside (never over) another file of the same name; md5 is
// the source's, computed here at its first need when it comes in null.
bool copyKeepingOthers(const QString& srcPath, const QString& destPath, QString& md5, QString* actualPath)
{
    const QFileInfo dest(destPath);
    const QString dir = dest.absolutePath();
    const QString base = dest.completeBaseName();
    const QString suffix = dest.suffix().isEmpty() ? QString() : u'.' + dest.suffix();
    const qint64 size = QFileInfo(srcPath).size();
    QString candidate = destPath;
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        if (md5.isNull())
            md5 = FileTool::getFileMD5WithPath(srcPath);
        if (!md5.isEmpty() && QFileInfo(candidate).size() == size && FileTool::getFileMD5WithPath(candidate) == md5) {
            Log::info(QStringLiteral("[SendFileHelper] 文件已存在，无需复制：%1").arg(candidate));
            if (actualPath)
                *actualPath = candidate;
            return true;
        }
        // Another file of that name: it may belong to an earlier message, so keep it.
        candidate = QStringLiteral("%1/%2(%3)%4").arg(dir, base).arg(n).arg(suffix);
    }
    const bool copied = FileTool::copyFile(srcPath, candidate);
    Log::info(QStringLiteral("[SendFileHelper] 复制 %1 到 %2：%3").arg(srcPath, candidate, copied ? "成功" : "失败"));
    if (copied && actualPath)
        *actualPath = candidate;
    return copied;
}
} // namespace

template <typename Result>
void SendFileHelper::behindHud(
    QWidget* parent, const QString& hudText, std::function<Result()> work, std::function<void(const Result&)> done)
{
    QPointer<QWidget> view(parent);
    FilePrompts::current().showHud(parent, hudText);
    FileWork::run(std::move(work), [view, done = std::move(done)](const Result& result) {
        FilePrompts::current().hideHud(view);
        if (done)
            done(result);
    });
}

void SendFileHelper::calculateMD5(
    const QString& path, QWidget* parent, const QString& hudText, std::function<void(bool, const QString&)> complete)
{
    behindHud<QString>(
        parent, hudText, [path] { return FileTool::getFileMD5WithPath(path); },
        [complete](const QString& md5) {
            Log::info(QStringLiteral("[SendFileHelper] MD5 计算结果：%1").arg(md5));
            if (complete)
                complete(!md5.isEmpty(), md5.isEmpty() ? QString() : md5);
        });
}

void SendFileHelper::beforeSend_calculateMD5(
    const QString& path, QWidget* parent, std::function<void(bool, const QString&)> complete)
{
    calculateMD5(path, parent, FileCatalogue::text(QStringLiteral("fileHud")), std::move(complete));
}

bool SendFileHelper::tryCopy(const QString& srcPath, const QString& destPath, QString* actualPath)
{
    QString md5;
    return copyKeepingOthers(srcPath, destPath, md5, actualPath);
}

SendFileHelper::Prepared SendFileHelper::copyForSend(const QString& srcPath, const QString& destPath)
{
    // The source is read once: its MD5 both finds an earlier copy and names the upload.
    QString md5 = FileTool::getFileMD5WithPath(srcPath);
    if (md5.isEmpty())
        return {};
    QString actual;
    if (!copyKeepingOthers(srcPath, destPath, md5, &actual))
        return {};
    return { actual, md5 };
}

void SendFileHelper::beforeSend_copy(
    const QString& srcPath, const QString& destPath, QWidget* parent, std::function<void(const Prepared&)> complete)
{
    behindHud<Prepared>(
        parent, FileCatalogue::text(QStringLiteral("fileHud")),
        [srcPath, destPath] { return copyForSend(srcPath, destPath); }, std::move(complete));
}

void SendFileHelper::processChunkedUpload(const QString& fileName, const QString& filePath, const QString& fileMd5,
    std::shared_ptr<BigFileUploadTaskDelegate> listener, int fileType, const QString& servlet,
    std::function<void()> beforeTask)
{
    // The REST client may report a transport failure both through its
    // local-error block and its completion: the message hears of it once.
    auto reported = std::make_shared<bool>(false);
    auto reportError = [fileName, fileMd5, filePath, listener, reported] {
        if (*reported)
            return;
        *reported = true;
        listener->onError(fileName, fileMd5, filePath, -1, -1, -1);
    };
    BigFileUploadManager& manager = BigFileUploadManager::sharedInstance();
    if (manager.isUploading(fileMd5)) {
        Log::warn(QStringLiteral("[SendFileHelper] 相同的文件正在上传中：%1").arg(fileMd5));
        reportError();
        return;
    }
    if (fileName.isEmpty() || filePath.isEmpty() || fileMd5.isEmpty()) {
        Log::warn(QStringLiteral("[SendFileHelper] 无效的参数：fileName=%1, filePath=%2, fileMd5=%3")
                .arg(fileName, filePath, fileMd5));
        reportError();
        return;
    }
    const QString uid = FileServlets::localUid();
    if (uid.isNull()) {
        Log::warn(QStringLiteral("[SendFileHelper] 没有本地用户，不上传"));
        return;
    }
    HttpRestHelper::sharedInstance().queryBigFileInfoFromServer(
        fileMd5, uid, fileType,
        [=](bool success, const QString& retCode, int chunkCount, RestOutcome outcome) {
            if (!success || outcome != RestOutcome::Ok) {
                Log::warn(QStringLiteral("[SendFileHelper] 查询文件信息失败：%1").arg(fileMd5));
                reportError();
                return;
            }
            if (retCode == QLatin1String("1")) {
                Log::info(QStringLiteral("[SendFileHelper] 服务器已有整个文件，无需上传：%1").arg(fileMd5));
                listener->onUploadSuccess(fileName, fileMd5, filePath, -1, -1);
                return;
            }
            const int first = retCode == QLatin1String("2") ? std::max(1, chunkCount) : 1;
            if (beforeTask)
                beforeTask();
            BigFileUploadManager::sharedInstance().addUploadTask(BigFileUploadTask::initWith(fileMd5,
                FileServlets::servletUrl(servlet), fileName, filePath, fileMd5, first, listener, std::nullopt));
        },
        nullptr,
        [=](const QString& error) {
            Log::warn(QStringLiteral("[SendFileHelper] 查询文件信息时网络出错：%1").arg(error));
            reportError();
        });
}

void SendFileHelper::processBigFileUpload(const QString& fileName, const QString& filePath, const QString& fileMd5,
    std::shared_ptr<CVXMessage> cme, ObserverCallback uploadedSucessObserver)
{
    auto listener = std::make_shared<BigFileUploadTaskListenerForChat>(std::move(cme));
    listener->setFileUploadedSucessObserver(std::move(uploadedSucessObserver));
    processChunkedUpload(fileName, filePath, fileMd5, listener, 0, QStringLiteral("BigFileUploader"), {});
}
