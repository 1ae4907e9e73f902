#include "im/files/MediaUpload.h"

#include "im/base/FileTool.h"
#include "im/files/FileCatalogue.h"
#include "im/files/FilePrompts.h"
#include "im/files/FileServlets.h"
#include "im/files/FileUploadHelper.h"
#include "im/files/SafeFileName.h"
#include "os/Log.h"

QString MediaUpload::dir(const QString& kind)
{
    return FileTool::getCachedPath() + FileCatalogue::mediaDir(kind);
}

QString MediaUpload::dirHasSlash(const QString& kind)
{
    const QString d = dir(kind);
    return d.isNull() ? QString() : d + u'/';
}

void MediaUpload::process(
    const Job& job, const QString& fileName, const QString& uid, Block processing, Block processFaild, Block processOk)
{
    if (processing)
        processing();
    const QString name = SafeFileName::baseName(fileName);
    if (name.isEmpty()) {
        Log::warn(QStringLiteral("%1 没有文件名，上传取消（%2）").arg(job.logTag, fileName));
        if (processFaild)
            processFaild();
        return;
    }
    const QString path = job.dir + u'/' + name;
    const qint64 size = FileTool::fileSizeAtPath(path);
    if (size <= 0) {
        FilePrompts::current().toastWarn(job.emptyText);
        if (processFaild)
            processFaild();
        return;
    }
    if (size > job.limit) {
        FilePrompts::current().toastWarn(job.tooLargeText);
        if (processFaild)
            processFaild();
        return;
    }
    const QString tag = job.logTag;
    upload(
        job.dir, name, uid, job.servlet, job.withTokenField,
        [tag](qint64 done, qint64 total) {
            Log::debug(QStringLiteral("%1 上传进度 %2/%3").arg(tag).arg(done).arg(total));
        },
        [tag, processFaild](const QString& error) {
            Log::warn(QStringLiteral("%1 上传失败：%2").arg(tag, error));
            if (processFaild)
                processFaild();
        },
        [tag, processOk](const QVariant&) {
            Log::info(QStringLiteral("%1 上传成功").arg(tag));
            if (processOk)
                processOk();
        });
}

void MediaUpload::upload(const QString& dir, const QString& fileName, const QString& uid, const QString& servlet,
    bool withTokenField, std::function<void(qint64, qint64)> progress, std::function<void(const QString&)> completeFail,
    std::function<void(const QVariant&)> completeSucess)
{
    // The name may come from a caller's message: it must not leave its folder.
    const QString name = SafeFileName::baseName(fileName);
    const QString path = SafeFileName::pathIn(dir, name);
    if (path.isNull()) {
        if (completeFail)
            completeFail(QStringLiteral("no file name"));
        return;
    }
    QVariantMap fields { { QStringLiteral("user_uid"), uid }, { QStringLiteral("file_name"), name } };
    if (withTokenField)
        fields.insert(QStringLiteral("token"), FileServlets::tokenPlaceholder());
    FileUploadHelper::uploadFileImpl(path, name, FileServlets::servletUrl(servlet), fields, std::move(progress),
        std::move(completeSucess), std::move(completeFail));
}
